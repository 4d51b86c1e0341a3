#pragma once
// The messaging-gateway connection: the service account, the results of the fax window's last
// submission, and the bind and unbind around a batch of submissions. The main window holds the one
// connection (frmMain::xroshot); the fax window logs in, submits its pages and logs out in one go.
//
// The gateway library is not linked: libduvessa_d.so is loaded from the program folder at the first
// call that needs it (the build copies it there) and fn_x_bind, fn_x_unbind and fn_x_submit are bound
// by name. Its own settings (service addresses, waits) are read by the library from the file named by
// DUVESSA_CONF; when that is not set, the program points it at duvessa.conf in the program folder.
//
// The account comes from velquen.conf (Config.h): xroshot/user_id, xroshot/password, xroshot/domain,
// xroshot/phone_id.
#include <QString>

#include <cstdint>

namespace modXroshot {

// Handed to the library at bind: one call per submission acknowledgement and per delivery report.
// Both return 1 and do nothing else (they run on the library's reader thread).
int32_t OnSubmitAck(const char* userId, const char* domain, const char* phoneId, int32_t result,
                    int32_t jobNo1, int32_t jobNo2);
int32_t OnReport(const char* userId, const char* domain, const char* phoneId, int32_t jobNo1,
                 int32_t jobNo2, const char* jobText, int32_t result, const char* timeFrom,
                 const char* timeTo, int32_t timeValue, int32_t pages);

using BindFn = int32_t (*)(int32_t, const char*, const char*, const char*, int32_t,
                           decltype(&OnSubmitAck), int32_t, decltype(&OnReport), int32_t*);
using UnbindFn = int32_t (*)(const char*, const char*);
using SubmitFn = int32_t (*)(int32_t, const char*, const char*, const char*, const char*, int32_t,
                             const char*, const char*, const char*, int32_t, const char*,
                             const char*, int32_t, const char*);

// The bound functions; all null when the library or one of them could not be bound (loadError()
// says why). Loaded once per process on the first call.
struct Gateway {
    BindFn fn_x_bind = nullptr;
    UnbindFn fn_x_unbind = nullptr;
    SubmitFn fn_x_submit = nullptr;
    QString loadError;
    bool loaded() const { return fn_x_bind && fn_x_unbind && fn_x_submit; }
};
const Gateway& Library();
// <program folder>/libduvessa_d.so
QString LibraryPath();

// A fixed-size text the library filled: every NUL becomes a blank, trailing blanks go; stored back
// into the argument and returned.
QString TrimNulBuffer(QString& buffer);

} // namespace modXroshot

class XroshotConnection {
public:
    // Reads the service account from the settings; everything else starts at 0.
    XroshotConnection();

    QString x_user_id;
    QString x_user_pwd;
    QString x_user_domain;
    QString x_user_phone_id;
    int32_t x_pro_status = 0;   // the fax window refuses to send while it is not 0
    int32_t msg_id = 0;         // the fax window's message id of each submission
    int16_t func_Ret_Code = 0;  // result of the fax window's last submission

    // The result lines of binds and unbinds.
    QString txtResult;

    // Bind in login mode: txtResult becomes the one "BIND=" line; -1 when the library reports
    // success, else 0 (also when the library cannot be loaded).
    short xroshot_login();
    // Unbind: appends the "UNBIND=" line and sets msg_id to 1; -1 on success, else 0.
    short xroshot_logout();
};
