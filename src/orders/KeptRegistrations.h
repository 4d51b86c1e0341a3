#pragma once
// Shipper order registrations (REG_ORDER, AGAIN_ORDER) whose reply was lost: the service may hold
// the order. They are kept in a file (shell/KeptFile.h) until something settles them, so that they
// outlive the window that sent them and a restart, and the next save of the same order, from any
// window, asks the service's order list first.
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace KeptRegistrations {

struct Entry {
    QString operation, id, key; // id: the order's number on the service, empty for a new order
    QStringList values;         // the ordBoard row written for the key, without the key
    QDate first, last;          // the days the service may list the order under
    bool told = false;          // the order list could not say: the user was told to look
};

// The registration kept for this operation on this order: for an order of the service, the one
// under its number; for a new order, the one of the same content. Key: the one of that key first.
std::optional<Entry> Find(const QString& operation, const QString& id, const QStringList& values,
                          const QString& key = {});
// Keeps (or replaces, by key) an entry; false when no file could take it (it lasts while the
// program runs).
bool Keep(const Entry& entry);
void Forget(const QString& key);
// The entries among these keys (an order list of the service names them) are settled: forgotten.
void Settle(const QStringList& keys);

// An entry lasts while its last day lies in this month or the month before (as of `today`): an
// older one is forgotten when the entries are read.
bool Lasts(const Entry& entry, const QDate& today);

} // namespace KeptRegistrations
