/*
 * Reads and changes a file of sections line by line as bytes, decoding only the names it compares
 * and the value it returns. A read takes the first matching key. A write applies its entries in
 * turn to one list of lines, so a later entry finds a section that an earlier one added, and then
 * replaces the whole file at once or, when a step fails, leaves the old one.
 */
#include "shell/modINI.h"

#include "shell/Cp949.h"

#include <QByteArrayList>
#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

namespace modINI {

namespace {

QByteArrayList readLines(const QString& path, bool* ok = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    if (ok)
        *ok = true;
    QByteArray all = f.readAll();
    QByteArrayList lines = all.split('\n');
    // Text that ends in a line break splits into one empty piece too many: "a\nb\n" gives a, b and
    // an empty one. Kept, it would add a blank line at every write.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// "[name]" -> name, else null
QByteArray sectionName(const QByteArray& line)
{
    QByteArray t = line.trimmed();
    if (t.startsWith('[')) {
        qsizetype end = t.indexOf(']');
        if (end > 0)
            return t.mid(1, end - 1).trimmed();
    }
    return {};
}

bool sameName(const QByteArray& a, const QString& b)
{
    return Cp949::Decode(a).compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

QString ReadIniValue(const QString& section, const QString& key, const QString& path)
{
    bool inSection = false;
    for (const QByteArray& line : readLines(path)) {
        QByteArray name = sectionName(line);
        if (!name.isNull()) {
            // A section that occurs twice is searched in both places.
            inSection = sameName(name, section);
            continue;
        }
        if (!inSection)
            continue;
        qsizetype eq = line.indexOf('=');
        if (eq < 0 || !sameName(line.left(eq).trimmed(), key))
            continue;
        QByteArray value = line.mid(eq + 1).trimmed();
        // Quotes keep the outer spaces of a value through the trimming above. A lone quote mark is
        // one byte long and stays as it is.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return Cp949::CutToBytes(Cp949::Decode(value), kMaxValueBytes);
    }
    return {};
}

bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& path)
{
    return WriteIniValues({{section, key, value}}, path);
}

bool WriteIniValues(const std::vector<IniEntry>& entries, const QString& path)
{
    QByteArrayList lines = readLines(path);
    for (const IniEntry& e : entries) {
        const QByteArray entry = Cp949::Encode(e.key.trimmed()) + '=' + Cp949::Encode(e.value);
        qsizetype sectionAt = -1, insertAt = -1;
        bool done = false;
        for (qsizetype i = 0; i < lines.size() && !done; ++i) {
            QByteArray name = sectionName(lines[i]);
            if (!name.isNull()) {
                if (sectionAt >= 0)
                    break; // the next section begins: the key was not in ours
                if (sameName(name, e.section)) {
                    sectionAt = i;
                    insertAt = i + 1;
                }
                continue;
            }
            if (sectionAt < 0)
                continue;
            // A new key goes after the last line with text, before the blank lines that part the
            // sections: with [a], x=1, a blank line and [b], insertAt ends at 2.
            if (!lines[i].trimmed().isEmpty())
                insertAt = i + 1;
            qsizetype eq = lines[i].indexOf('=');
            if (eq >= 0 && sameName(lines[i].left(eq).trimmed(), e.key)) {
                lines[i] = entry;
                done = true;
            }
        }
        if (!done) {
            if (sectionAt >= 0)
                lines.insert(insertAt, entry);
            else
                lines << '[' + Cp949::Encode(e.section.trimmed()) + ']' << entry;
        }
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // the file holds sign-in values: readable by its owner only (an older 0644 file is narrowed too)
    if (::fchmod(f.handle(), S_IRUSR | S_IWUSR) != 0)
        return false;
    QByteArray out = lines.join("\r\n");
    out += "\r\n";
    // This goes to a temporary file. The commit puts it in place of the old one, and returns false
    // if the write failed.
    f.write(out);
    return f.commit();
}

} // namespace modINI
