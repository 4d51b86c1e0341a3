/*
 * Answers three membership operations from an in-memory map of business numbers to contacts. The
 * constructor registers each answer with the fake through Run, which takes the lock and plays a
 * queued scripted reply, if there is one, in place of the computed one. Tests queue replies with
 * Next and read the outcome through Count and Ids, which take the same lock.
 */
#include "MemberBook.h"

namespace fakebaro {

MemberBook::MemberBook(FakeBarobill& fake)
{
    // The operation name and answer are captured by copy because they outlive this constructor.
    // The book is captured by pointer, so it must exist for as long as the fake may call it.
    auto install = [this, &fake](const QString& op, std::function<Reply(const Call&)> answer) {
        fake.Answer(op, [this, op, answer](const Call& c) { return Run(op, c, answer); });
    };
    install("RegistCorp", [this](const Call& c) {
        const QString corp = c["str_CorpNum"].text;
        // An empty number gets the same code as a known one, and neither touches the stored
        // contacts.
        if (corp.isEmpty() || members_.count(corp))
            return Reply::Text(QString::number(kAlreadyMember));
        members_[corp].push_back({c["str_ID"].text, c["str_MemberName"].text, c["str_Email"].text,
                                  c["str_TEL"].text, c["str_HP"].text});
        return Reply::Text("1");
    });
    install("CheckCorpIsMember",
            [this](const Call& c) { return Reply::Text(members_.count(c["str_CheckCorpNum"].text) ? "1" : "0"); });
    install("GetCorpMemberContacts", [this](const Call& c) {
        QString xml;
        const auto it = members_.find(c["str_CheckCorpNum"].text);
        if (it != members_.end())
            for (const Contact& k : it->second)
                xml += RecordXml("Contact", {{"ID", k.id},
                                             {"ContactName", k.name},
                                             {"Grade", ""},
                                             {"Email", k.email},
                                             {"TEL", k.tel},
                                             {"HP", k.hp}});
        return Reply::Xml(xml);
    });
}

Reply MemberBook::Run(const QString& op, const Call& call, const std::function<Reply(const Call&)>& answer)
{
    // The answers run with this lock held, so they read members_ directly; calling Count or Ids
    // from one would deadlock.
    std::lock_guard g(lock_);
    auto& queue = next_[op];
    if (queue.empty())
        return answer(call);
    Scripted s = queue.front();
    queue.pop_front();
    // The change is made but its own reply is dropped: a scripted RegistCorp fault can go out
    // while the number is already a member.
    if (s.afterChange)
        answer(call);
    return s.reply;
}

int MemberBook::Count() const
{
    std::lock_guard g(lock_);
    return int(members_.size());
}

QStringList MemberBook::Ids(const QString& corpNum) const
{
    std::lock_guard g(lock_);
    QStringList out;
    const auto it = members_.find(corpNum);
    if (it != members_.end())
        for (const Contact& k : it->second)
            out << k.id;
    return out;
}

void MemberBook::Next(const QString& operation, Reply reply, bool afterChange)
{
    std::lock_guard g(lock_);
    next_[operation].push_back({std::move(reply), afterChange});
}

} // namespace fakebaro
