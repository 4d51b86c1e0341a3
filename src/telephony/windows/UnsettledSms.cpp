#include "telephony/windows/UnsettledSms.h"

#include "shell/KeptFile.h"
#include "shell/modMain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace UnsettledSms {

namespace {

const QString kFileName = QStringLiteral("sms_unsettled.json");

struct State {
    bool loaded = false;
    QString company; // whose open send was loaded
    std::optional<Send> open;
};
State& state()
{
    static State s;
    return s;
}
// A reset is a restart: what was open is read again from the kept file.
const bool kReset = modMain::AtReset([] { state() = {}; });

QDateTime recordTime(const QString& text)
{
    QDateTime t = QDateTime::fromString(text.left(19), "yyyy-MM-dd HH:mm:ss");
    if (!t.isValid())
        t = QDateTime::fromString(text.left(16), "yyyy-MM-dd HH:mm");
    return t;
}

// Calendar-month boundaries from a record's time to the send's.
int monthsBefore(const QDateTime& at, const Send& send)
{
    const QDate from = at.date(), to = send.began.date();
    return (to.year() * 12 + to.month()) - (from.year() * 12 + from.month());
}

QJsonObject readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Changes a kept file under its lock (other programs of the user keep their companies' sends in the
// same file): `edit` changes the entries it holds now or returns false to leave it alone.
bool changeFile(const QString& path, const std::function<bool(QJsonObject&)>& edit)
{
    const QFileInfo file(path);
    return KeptFile::Change(file.absolutePath(), file.fileName(), [&](QByteArray& content) {
        QJsonObject all = QJsonDocument::fromJson(content).object();
        if (!edit(all))
            return false;
        content = all.isEmpty() ? QByteArray() : QJsonDocument(all).toJson(QJsonDocument::Indented);
        return true;
    });
}

std::optional<Send> fromJson(const QJsonValue& v)
{
    const QJsonObject o = v.toObject();
    Send s;
    s.text = o.value("text").toString();
    for (const QJsonValue& r : o.value("recipients").toArray())
        s.recipients << r.toString();
    s.began = QDateTime::fromString(o.value("began").toString(), Qt::ISODate);
    s.beforeKnown = o.contains("before");
    for (const QJsonValue& r : o.value("before").toArray())
        s.before << r.toString();
    if (s.text.isEmpty() || !s.began.isValid())
        return std::nullopt;
    return s;
}

QJsonObject toJson(const Send& s)
{
    if (!s.beforeKnown)
        return {{"text", s.text}, {"recipients", QJsonArray::fromStringList(s.recipients)},
                {"began", s.began.toString(Qt::ISODate)}};
    return {{"text", s.text}, {"recipients", QJsonArray::fromStringList(s.recipients)},
            {"began", s.began.toString(Qt::ISODate)}, {"before", QJsonArray::fromStringList(s.before)}};
}

// The company's entry removed from a file that holds it; false when the file could not be rewritten.
bool removeFrom(const QString& path, const QString& company)
{
    if (!readFile(path).contains(company))
        return true;
    return changeFile(path, [&](QJsonObject& all) {
        all.remove(company);
        return true;
    });
}

State& loaded()
{
    State& s = state();
    if (s.loaded && s.company == modMain::gCompanyId)
        return s;
    s = {};
    s.loaded = true;
    s.company = modMain::gCompanyId;
    for (const QString& path : Files()) { // the later send wins where both folders hold one
        const std::optional<Send> kept = fromJson(readFile(path).value(s.company));
        if (kept && (!s.open || kept->began > s.open->began))
            s.open = kept;
    }
    return s;
}

} // namespace

bool IsRecordOf(const Telephony::SmsRecord& record, const Send& send)
{
    if (record.kind == 3 || record.text != send.text)
        return false;
    if (!send.recipients.contains(Telephony::StoredNumber(record.recipient)))
        return false;
    if (send.beforeKnown && send.before.contains(record.identity))
        return false;
    const QDateTime at = recordTime(record.time);
    return at.isValid() && monthsBefore(at, send) <= 1;
}

bool IsBeforeWindow(const Telephony::SmsRecord& record, const Send& send)
{
    const QDateTime at = recordTime(record.time);
    return at.isValid() && monthsBefore(at, send) > 1;
}

std::optional<Send> Open() { return loaded().open; }

bool Keep(const Send& send)
{
    State& s = loaded();
    s.open = send;
    const QStringList files = Files();
    for (int i = 0; i < files.size(); ++i) {
        const bool kept = changeFile(files[i], [&](QJsonObject& all) {
            all.insert(s.company, toJson(send));
            return true;
        });
        if (kept) {
            for (int j = i + 1; j < files.size(); ++j) // an older entry elsewhere is stale now
                removeFrom(files[j], s.company);
            return true;
        }
    }
    return false;
}

void Forget()
{
    State& s = loaded();
    s.open.reset();
    for (const QString& path : Files())
        removeFrom(path, s.company);
}

QStringList Files()
{
    QStringList files;
    for (const QString& folder : KeptFile::Folders())
        files << folder + "/" + kFileName;
    return files;
}

} // namespace UnsettledSms
