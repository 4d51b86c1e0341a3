/*
 * Loads the messaging library at run time and opens and closes a session on it with the account
 * from the settings. Library() does the loading once and keeps the outcome; login and logout both
 * fetch their function through it and treat an unloaded library as a failed call. Login starts the
 * result text afresh and logout adds to it, so one pair of calls leaves one log.
 */
#include "shellui/modXroshot.h"

#include "shell/Config.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <cstdlib>

namespace modXroshot {

// Touches no shared state, so it needs no lock on the library's thread.
int32_t OnSubmitAck(const char*, const char*, const char*, int32_t, int32_t, int32_t)
{
    return 1;
}

int32_t OnReport(const char*, const char*, const char*, int32_t, int32_t, const char*, int32_t,
                 const char*, const char*, int32_t, int32_t)
{
    return 1;
}

QString TrimNulBuffer(QString& buffer)
{
    // Blanks replace the NULs first, so one loop trims both: AB followed by two NULs becomes AB,
    // while a NUL between A and B stays as a blank. A text of nothing else ends up empty.
    buffer.replace(QChar(0), QChar(' '));
    qsizetype end = buffer.size();
    while (end > 0 && buffer.at(end - 1) == QChar(' '))
        --end;
    buffer.truncate(end);
    return buffer;
}

QString LibraryPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libduvessa_d.so"));
}

namespace {

Gateway Load()
{
    Gateway g;
    // The library reads its settings while it loads.
    if (qEnvironmentVariableIsEmpty("DUVESSA_CONF")) {
        // Used only when the variable is unset or empty. Without the file it is left alone.
        const QString conf = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("duvessa.conf"));
        if (QFileInfo::exists(conf))
            qputenv("DUVESSA_CONF", QFile::encodeName(conf));
    }
    // An absolute path: never a library found through the current folder or the search path.
    const QByteArray path = QFile::encodeName(LibraryPath());
    // RTLD_NOW resolves every symbol here, so an incomplete library fails at this point and not in
    // the middle of a later call.
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Reading dlerror also clears it, so the text is fetched once and kept.
        const char* why = dlerror();
        g.loadError = why ? QString::fromLocal8Bit(why) : QStringLiteral("cannot load %1").arg(LibraryPath());
        return g;
    }
    // Kept loaded: its connection threads live from a bind to the unbind.
    auto bind = reinterpret_cast<BindFn>(dlsym(handle, "fn_x_bind"));
    auto unbind = reinterpret_cast<UnbindFn>(dlsym(handle, "fn_x_unbind"));
    auto submit = reinterpret_cast<SubmitFn>(dlsym(handle, "fn_x_submit"));
    // All or nothing: the pointers go into the result only when all three were found, so loaded()
    // never sees a partial set.
    if (!bind || !unbind || !submit) {
        g.loadError = QStringLiteral("%1 lacks fn_x_bind, fn_x_unbind or fn_x_submit").arg(LibraryPath());
        return g;
    }
    g.fn_x_bind = bind;
    g.fn_x_unbind = unbind;
    g.fn_x_submit = submit;
    return g;
}

} // namespace

const Gateway& Library()
{
    // A failed load is kept as well; it is not tried again in this process.
    static const Gateway gateway = Load();
    return gateway;
}

} // namespace modXroshot

// The account is read once here, so a later change of the settings does not reach this object.
XroshotConnection::XroshotConnection()
    : x_user_id(Config::Value(QStringLiteral("xroshot/user_id")))
    , x_user_pwd(Config::Value(QStringLiteral("xroshot/password")))
    , x_user_domain(Config::Value(QStringLiteral("xroshot/domain")))
    , x_user_phone_id(Config::Value(QStringLiteral("xroshot/phone_id")))
{
}

short XroshotConnection::xroshot_login()
{
    const modXroshot::Gateway& g = modXroshot::Library();
    // Stays 0 when the library is not loaded, which then reads as an error below.
    int32_t result = 0;
    if (g.loaded()) {
        // Copies for this call only; the library takes UTF-8.
        const QByteArray id = x_user_id.toUtf8(), pwd = x_user_pwd.toUtf8(), domain = x_user_domain.toUtf8();
        int32_t out = 0;
        result = g.fn_x_bind(1, id.constData(), pwd.constData(), domain.constData(), 1, &modXroshot::OnSubmitAck,
                             0, &modXroshot::OnReport, &out);
    }
    txtResult = "BIND=" + x_user_id + (result == 1 ? " BIND 성공" : " BIND 에러") + "\n";
    // Only a result of exactly 1 is success.
    return result == 1 ? -1 : 0;
}

short XroshotConnection::xroshot_logout()
{
    const modXroshot::Gateway& g = modXroshot::Library();
    int32_t result = 0;
    if (g.loaded()) {
        const QByteArray id = x_user_id.toUtf8(), pwd = x_user_pwd.toUtf8();
        result = g.fn_x_unbind(id.constData(), pwd.constData());
    }
    txtResult += "UNBIND=" + x_user_id + (result == 1 ? " UNBIND 성공" : " UNBIND 에러") + "\n";
    // Set whether or not the unbind succeeded.
    msg_id = 1;
    return result == 1 ? -1 : 0;
}
