/*
 * Hands a printout to the fax window: Run looks up the messaging login, lets the owner print into
 * a private page folder and opens the window on that folder. A missing login or an unusable folder
 * ends it with a message before anything is printed. The recipient's values travel in globals that
 * the opener sets before calling Run.
 */
#include "invoicing/frmFaxReady.h"

#include "printing/FaxPages.h"
#include "shell/Db.h"
#include "shell/Seams.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QLabel>

using namespace modMain;

namespace modMain {
QString gFaxRecipientName, gFaxDocumentKind, gFaxRecipientNumber;
QString gGatewayFallbackId, gGatewayFallbackPassword;
} // namespace modMain

namespace {
const bool kReset = modMain::AtReset([] {
    gFaxRecipientName.clear();
    gFaxDocumentKind.clear();
    gFaxRecipientNumber.clear();
    gGatewayFallbackId.clear();
    gGatewayFallbackPassword.clear();
    frmFaxReady::OpenFaxWindow = nullptr;
});
} // namespace

std::function<std::unique_ptr<QDialog>(const QString&, int)> frmFaxReady::OpenFaxWindow;

frmFaxReady::frmFaxReady(std::function<void(const QString&)> print, QWidget* owner)
    : print_(std::move(print)), owner_(owner)
{
}

void frmFaxReady::Run()
{
    // Zeroed first, so an early return does not leave the count of an earlier run.
    pages_ = 0;
    QString id, password;
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, "select xroshotid, xroshotpw from codeuser where defuser = 1 order by ID limit 1"))
        return;
    if (!rs.Eof()) {
        id = rs.Text("xroshotid");
        password = rs.Text("xroshotpw");
    }
    // Id and password are replaced as a pair: one blank value is enough to drop both, so a stored
    // id is not combined with the fallback password.
    if (id.trimmed().isEmpty() || password.trimmed().isEmpty()) {
        id = gGatewayFallbackId;
        password = gGatewayFallbackPassword;
    }
    if (id.trimmed().isEmpty() || password.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("팩스를 보내시려면 먼저 크로샷에 가입하신 후 가입하신 아이디를\n"
                              "[코드관리]-[사용자관리]에서 저장해 주셔야 합니다."),
               MsgIcon::Question);
        return;
    }

    const QString preparing = QStringLiteral("팩스로 보낼 내용을 준비중입니다...");
    QLabel panel(preparing, owner_,
                 Qt::Tool | Qt::FramelessWindowHint);
    panel.resize(361, 57);
    panel.setAlignment(Qt::AlignCenter);
    panel.show();
    // Lets the panel paint before the page work occupies the thread.
    DoEvents();

    // Declared before the fax window, hence destroyed after it: the pictures stay in place while
    // the dialog reads them.
    FaxPages::PageFolder folder;
    if (!folder.Valid()) {
        MsgBox(QStringLiteral("팩스 페이지를 만들 폴더가 없습니다."), MsgIcon::Exclamation);
        return;
    }
    QString why;
    int leftOut = 0;
    const int made = FaxPages::PreparePages(
        folder.Path(),
        [this](PrintSurface&) {
            print_(QStringLiteral("fax"));
            return true;
        },
        &why, 200,
        [&](int page) {
            panel.setText(preparing + "(" + QString::number(page) + ")");
            DoEvents();
        },
        [&leftOut](int page, const QString& reason) {
            ++leftOut;
            MsgBox(QStringLiteral("팩스 %1쪽은 보내지 않습니다.\n").arg(page) + reason, MsgIcon::Exclamation);
        });
    // A negative result counts as no pages.
    pages_ = made > 0 ? made : 0;
    panel.hide();
    DoEvents();
    if (!OpenFaxWindow)
        return;
    std::unique_ptr<QDialog> fax = OpenFaxWindow(folder.Path(), leftOut);
    if (fax)
        seams().ExecDialog(*fax);
}
