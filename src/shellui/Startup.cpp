/*
 * Takes the program from its command line to its first window. Main reads the settings, tells a
 * launcher start from a normal one by whether there are arguments, opens the databases and hands
 * over to FinishStartup, which loads the company's data and shows the main or the login window.
 * State passes between the steps through modMain's globals, where -1 stands for yes in flags such
 * as gDialogConfirmed and gDbConnected. A false result means that start-up stops. The input-method
 * hook goes in before the first window is built.
 */
#include "shellui/Startup.h"

#include "shell/Config.h"
#include "shell/Vb.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shell/modUpdate.h"
#include "shellui/frmLogin.h"
#include "shellui/frmMain.h"
#include "shellui/pop새로운사용자등록.h"
#include "shellui/pop회사정보입력.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputMethod>
#include <QLineEdit>

#include <sodium.h>

namespace modMain {

namespace {

const QString kDbMessage = QStringLiteral("데이터베이스에 접속할 수 없습니다.\n접속상태를 확인해보세요.");

// Ends the program and returns false, so a caller can leave start-up with one return statement. An
// empty message ends it without a box, as after a sign-in that was not confirmed.
bool endWith(const QString& message)
{
    if (!message.isEmpty())
        MsgBox(message, MsgIcon::Question, MsgButtons::Ok);
    EndProgram(0);
    return false;
}

void openDatabases(const std::function<void()>& meanwhile = {})
{
    short counter = 0;
    OpenCentralDatabases(counter);
    // The same variable serves both openings, so it is set back to give the company database a
    // count from zero.
    counter = 0;
    OpenCompanyDatabase(counter, QString(), meanwhile);
}

} // namespace

// Blanks are not merged: "a b c d e" gives five fields, while "a b  c d e" gives six, one of them
// empty, and is rejected. A user name containing a blank therefore fails too.
QStringList LauncherFields(const QString& line)
{
    const QStringList fields = line.split(' ');
    return fields.size() == 5 ? fields : QStringList();
}

// Lengths are compared as UTF-8 bytes first, because sodium_memcmp reads the same number of bytes
// from both sides. Its running time does not depend on where the bytes differ. A negative
// sodium_init means the library could not start, and the token is refused.
bool LaunchTokenAccepted(const QString& offered)
{
    const QByteArray configured = Config::Value("launcher/token").toUtf8();
    const QByteArray given = offered.toUtf8();
    if (configured.isEmpty() || configured.size() != given.size() || sodium_init() < 0)
        return false;
    return sodium_memcmp(configured.constData(), given.constData(), static_cast<size_t>(given.size())) == 0;
}

bool Main(const QStringList& arguments)
{
    gCopyCompanyMaster = 0;
    gSettingIniPath = SettingIniPath();
    if (QFileInfo::exists(gSettingIniPath)) {
        gCompanyId = modINI::ReadIniValue("서버", "회사아이디", gSettingIniPath);
        gAuthNo = modINI::ReadIniValue("서버", "인증번호", gSettingIniPath);
    } else {
        CreateDefaultSettings(gSettingIniPath);
        gCompanyId.clear();
        gAuthNo.clear();
    }

    const QString line = arguments.join(' ');
    const bool launcher = !line.isEmpty();
    if (!launcher) {
        terminateProcess::CloseWindowsByTitle(QStringLiteral("온라인 업데이트"));
        if (CheckForUpdate())
            return false; // the updater runs; the program has ended
    } else {
        const QStringList f = LauncherFields(line);
        if (!f.isEmpty()) {
            gCompanyId = f[0];
            gLoginId = f[1];
            gUserName = f[2];
            gAuthNo = f[3];
        }
        // With a wrong field count f is empty and f.value(4) yields an empty string, which
        // LaunchTokenAccepted refuses. A malformed line thus ends here as a bad token does, before
        // any database is opened.
        if (!LaunchTokenAccepted(f.value(4)))
            return endWith(QStringLiteral("허용되지 않은 사용입니다.\n프로그램을 종료합니다."));
    }

    if (!LoadScratchTableNames())
        return false;
    modWin8_1_TextBox_Err_Check::InstallImeFocusHook();

    // A normal start without a company id has to sign in first, with the central databases already
    // open. The id and authentication number are then read again from the settings file, and they
    // must be in place before the company database is opened.
    if (!launcher && gCompanyId.isEmpty()) {
        gDialogConfirmed = 0;
        short counter = 0;
        OpenCentralDatabases(counter);
        {
            pop회사정보입력 signIn;
            seams().ExecDialog(signIn);
        }
        if (gDialogConfirmed != -1)
            return endWith({});
        gCompanyId = modINI::ReadIniValue("서버", "회사아이디", gSettingIniPath);
        gAuthNo = modINI::ReadIniValue("서버", "인증번호", gSettingIniPath);
        openDatabases();
    } else {
        // The sign-in window is built while the company's server starts the session; it shows
        // only once the databases have answered.
        openDatabases(launcher ? std::function<void()>() : [] { frmLogin::instance(); });
        if (launcher)
            gNoErrorTrap = -1;
    }
    if (gDbConnected != -1) {
        const QString refusal = OpenRefusalText();
        return endWith(refusal.isEmpty() ? kDbMessage : kDbMessage + QStringLiteral("\n\n") + refusal);
    }
    short mode = launcher ? -1 : 0;
    return FinishStartup(mode);
}

bool FinishStartup(short& launcherMode)
{
    LoadMachineGuid();
    // These statements run outside the data-error pattern: a failure ends start-up with the
    // database message.
    Runner run(Runner::Policy::Throw);
    // Under this policy a failed statement throws DbError, so one catch covers the user count, the
    // company data and the row height. The launcher's main window is also created inside it.
    try {
        Recordset rs;
        if (launcherMode != -1) {
            run.Open(rs, gCompanyDb, "select count(*) as vCnt from 로그인");
            // No row counts as zero users. The registration dialog then has to set
            // gNewUserRegistered, or start-up ends without a further message.
            if ((rs.Eof() ? 0 : rs.Number("vCnt")) == 0) {
                MsgBox(QStringLiteral("등록된 사용자가 없습니다.\n새로운 사용자 등록화면으로 이동하겠습니다."),
                       MsgIcon::Question, MsgButtons::Ok);
                gNewUserRegistered = 0;
                {
                    pop새로운사용자등록 first;
                    seams().ExecDialog(first);
                }
                if (gNewUserRegistered == 0)
                    return endWith({});
            }
        }
        LoadCompanyRecord(run);
        LoadDefaultProfile(run);
        gDialogConfirmed = 0;
        if (launcherMode == -1) {
            frmMain::instance(); // loads first: its load reads the settings file's row height
            run.Open(rs, gCompanyDb, "select * from 환경설정");
            if (!rs.Eof())
                gRowHeight = static_cast<int32_t>(Vb::CLng(Vb::Val(rs.Text("표높이"))));
        }
    } catch (const DbError&) {
        return endWith(kDbMessage);
    }

    if (launcherMode == -1) {
        gDialogConfirmed = -1;
        frmMain& main = frmMain::instance();
        // errors are untrapped here: a failed build has shown its error and ends the start
        if (!main.메뉴설정신형())
            return ProgramEnded() ? false : endWith(kDbMessage);
        main.show();
        return true;
    }
    if (gDbConnected != -1)
        return false;
    frmLogin::instance().ShowCentered();
    return true;
}

} // namespace modMain

namespace modWin8_1_TextBox_Err_Check {

namespace {
// Installed on the application, so it sees a FocusOut before the line edit does and can commit the
// composing text while that box is still the target. It returns false, so the event goes on to the
// widget as usual.
class CommitOnFocusLoss : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(watched))
            QGuiApplication::inputMethod()->commit();
        return false;
    }
};
} // namespace

void InstallImeFocusHook()
{
    // The static pointer keeps a second call from adding a second filter. If no application exists
    // yet nothing is stored, and a later call can still install it.
    static CommitOnFocusLoss* hook = nullptr;
    if (!hook && QApplication::instance()) {
        hook = new CommitOnFocusLoss(QApplication::instance());
        QApplication::instance()->installEventFilter(hook);
    }
}

} // namespace modWin8_1_TextBox_Err_Check

namespace modIMEForce {
void SetImeMode(short&) {}
} // namespace modIMEForce

namespace modTab {
void OnFormActivate(QWidget*) {}
void OnFormUnload() {}
} // namespace modTab
