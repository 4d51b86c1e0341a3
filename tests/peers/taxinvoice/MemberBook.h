#pragma once
// The members of the fake Barobill, for the sign-up: RegistCorp makes a member of a new business
// number with the registering user as its first contact and refuses a number that is a member
// already; CheckCorpIsMember answers 1 for a member and 0 otherwise; GetCorpMemberContacts lists a
// member's contacts. Per call, a scripted reply instead, given before or after the members changed
// (a lost or late reply).
#include "FakeBarobill.h"

#include <deque>

namespace fakebaro {

class MemberBook {
public:
    static constexpr int kAlreadyMember = -32000;

    // Installs the book's answers of the three operations into the fake.
    explicit MemberBook(FakeBarobill& fake);

    int Count() const;
    // The contacts' user ids of a member (none when it is no member).
    QStringList Ids(const QString& corpNum) const;

    // The next call of the operation is answered with `reply`; with `afterChange` the members change
    // as usual first.
    void Next(const QString& operation, Reply reply, bool afterChange = false);

private:
    struct Contact {
        QString id, name, email, tel, hp;
    };
    struct Scripted {
        Reply reply;
        bool afterChange;
    };
    Reply Run(const QString& op, const Call& call, const std::function<Reply(const Call&)>& answer);

    mutable std::mutex lock_;
    std::map<QString, std::vector<Contact>> members_;
    std::map<QString, std::deque<Scripted>> next_;
};

} // namespace fakebaro
