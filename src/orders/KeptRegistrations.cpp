/*
 * Stores order registrations as one JSON line each in a text file that may lie in several folders,
 * with a list in memory for those no folder took. Keep writes to the first folder that accepts the
 * line. Reading goes through all(), which merges the folders in order and then the list, takes the
 * first lasting entry of a key and forgets expired ones, so even Find and Settle can change the
 * files. Keep, Settle and Forget identify an entry by its key alone.
 */
#include "orders/KeptRegistrations.h"

#include "shell/KeptFile.h"
#include "shell/modMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace KeptRegistrations {

namespace {

const QString kFileName = QStringLiteral("order_registrations.txt");

// Entries that could be written to no file.
std::vector<Entry>& unsaved()
{
    static std::vector<Entry> e;
    return e;
}
const bool cleared = modMain::AtReset([] { unsaved().clear(); });

// Compact JSON escapes line breaks inside the values, so an entry stays on one line, the unit in
// which the file is read and changed.
QString lineOf(const Entry& e)
{
    QJsonObject o;
    o["operation"] = e.operation;
    o["id"] = e.id;
    o["key"] = e.key;
    o["values"] = QJsonArray::fromStringList(e.values);
    o["first"] = e.first.toString(Qt::ISODate);
    o["last"] = e.last.toString(Qt::ISODate);
    o["told"] = e.told;
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A line another version wrote, or one cut short, names nothing: it is left as it stands.
std::optional<Entry> parse(const QString& line)
{
    const QJsonDocument d = QJsonDocument::fromJson(line.toUtf8());
    if (!d.isObject())
        return std::nullopt;
    const QJsonObject o = d.object();
    Entry e;
    e.operation = o["operation"].toString();
    e.id = o["id"].toString();
    e.key = o["key"].toString();
    for (const QJsonValue v : o["values"].toArray())
        e.values << v.toString();
    e.first = QDate::fromString(o["first"].toString(), Qt::ISODate);
    e.last = QDate::fromString(o["last"].toString(), Qt::ISODate);
    e.told = o["told"].toBool();
    if (e.operation.isEmpty() || e.key.isEmpty() || !e.first.isValid() || !e.last.isValid())
        return std::nullopt;
    return e;
}

std::vector<Entry> all()
{
    std::vector<Entry> out, expired;
    const QDate today = modMain::Today();
    const auto add = [&](const Entry& e) {
        if (std::any_of(out.begin(), out.end(), [&](const Entry& k) { return k.key == e.key; }))
            return;
        if (Lasts(e, today))
            out.push_back(e);
        else
            expired.push_back(e);
    };
    for (const QString& dir : KeptFile::Folders())
        for (const QString& line : KeptFile::ReadLines(dir + '/' + kFileName))
            if (const auto e = parse(line))
                add(*e);
    for (const Entry& e : unsaved())
        add(e);
    // Forgetting waits until both loops are done, because Forget erases from unsaved(), which the
    // loop above is walking.
    for (const Entry& e : expired)
        Forget(e.key);
    return out;
}

bool removeFrom(QStringList& lines, const QString& key)
{
    return lines.removeIf([&](const QString& l) {
        const auto e = parse(l);
        return e && e->key == key;
    }) > 0;
}

} // namespace

std::optional<Entry> Find(const QString& operation, const QString& id, const QStringList& values, const QString& key)
{
    const std::vector<Entry> entries = all();
    // A match by key also needs the same operation and order id; otherwise the search goes on by
    // id, or by content for a new order.
    for (const Entry& e : entries)
        if (!key.isEmpty() && e.key == key && e.operation == operation && e.id == id)
            return e;
    for (const Entry& e : entries)
        if (e.operation == operation && e.id == id && (!id.isEmpty() || e.values == values))
            return e;
    return std::nullopt;
}

bool Keep(const Entry& entry)
{
    const QString line = lineOf(entry);
    for (const QString& dir : KeptFile::Folders()) {
        if (KeptFile::ChangeLines(dir, kFileName, [&](QStringList& lines) {
                removeFrom(lines, entry.key);
                lines << line;
                return true;
            })) {
            // A copy left in memory by an earlier failed Keep is dropped now that a file holds the
            // key.
            std::erase_if(unsaved(), [&](const Entry& e) { return e.key == entry.key; });
            return true;
        }
    }
    std::erase_if(unsaved(), [&](const Entry& e) { return e.key == entry.key; });
    unsaved().push_back(entry);
    return false;
}

bool Lasts(const Entry& entry, const QDate& today)
{
    // For a today of 2024-03-15 the limit is 2024-02-01: a last day of 2024-02-01 still lasts,
    // 2024-01-31 does not.
    return entry.last >= QDate(today.year(), today.month(), 1).addMonths(-1);
}

void Settle(const QStringList& keys)
{
    // all() returns a copy, so Forget may change the files and the list while this loop runs.
    for (const Entry& e : all())
        if (keys.contains(e.key))
            Forget(e.key);
}

void Forget(const QString& key)
{
    std::erase_if(unsaved(), [&](const Entry& e) { return e.key == key; });
    for (const QString& dir : KeptFile::Folders()) {
        const QStringList lines = KeptFile::ReadLines(dir + '/' + kFileName);
        // A folder whose file lacks the key is passed over without going through ChangeLines.
        if (std::none_of(lines.begin(), lines.end(), [&](const QString& l) {
                const auto e = parse(l);
                return e && e->key == key;
            }))
            continue;
        KeptFile::ChangeLines(dir, kFileName, [&](QStringList& ls) { return removeFrom(ls, key); });
    }
}

} // namespace KeptRegistrations
