// frmRUV거래대금처리: the bank bulk-transfer list.
#include "reports/frmRUV거래대금처리.h"

#include "controls/GridExport.h"
#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "invoicing/ConfirmMailAddr.h"
#include "printing/modPrint.h"
#include "shell/Config.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/MenuRights.h"
#include "shell/Seams.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "util/modMail.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>

using namespace modMain;
using Vb::Px;

// Reuses the frame with one row and five buttons but does not call FinishLoad: the month list is
// hidden here and stays unfilled. The steps still needed are done at the end, so the period
// remains the first of the month to today.
frmRUV거래대금처리::frmRUV거래대금처리(QWidget* parent)
    : ReportFrame(QStringLiteral("frm거래대금처리"), false, 5, parent)
{
    setWindowTitle(QStringLiteral("거래대금처리"));
    // The layout numbers are changed before Form_Resize runs at the end, which is the first to use
    // them.
    sideMargin = 285;
    gridBottomMargin = 2025 - 870; // the grid's height is the window's less 2025 twips
    // Offsets go by button index, not by place: mail (index 4, offset 2385) stands between CSV
    // (3555) and close (1215), each 1125 wide with 45 twips between.
    buttonOffsets = {5895, 4725, 3555, 1215, 2385};
    rLabel7->setVisible(false);
    배차월->setVisible(false);
    rLabel2->Move(120, 150, 1185, 345);
    fndEday[0]->setGeometry(Px(1350), Px(150), Px(1455), Px(345));
    tilde->setGeometry(Px(2910), Px(255), Px(135), Px(180));
    fndEday[1]->setGeometry(Px(3150), Px(150), Px(1455), Px(345));
    rLabel4 = new rLabel(SSPanel2);
    rLabel4->SetCaption(QStringLiteral("은행"));
    rLabel4->Move(4680, 150, 1185, 345);
    은행 = new QComboBox(SSPanel2);
    은행->setFont(Vbc::Font("굴림", 11.25));
    은행->setGeometry(Px(5910), Px(150), Px(1755), Px(345));
    // Filled before the signal is connected, so the first bank becomes current without a layout
    // call; the constructor makes that call itself.
    은행->addItems({QStringLiteral("국민은행"), QStringLiteral("신한은행"), QStringLiteral("기업은행")});
    connect(은행, &QComboBox::currentIndexChanged, this, [this](int) { LayoutBankColumns(); });

    ButtonClick = [this](int index) {
        switch (index) {
        case 0: LoadTransferList(); break;
        case 1: PrintTransferList(); break;
        case 2: ExportTransferList(); break;
        case 3: CloseWindow(); break;
        case 4: MailTransferList(); break;
        default: break;
        }
    };
    // A double-click names no order here; the grid's own selection handles presses.
    LayoutBankColumns();
    resize(clientSize());
    sp->SetMaxRows(0);
    const QDate today = Today();
    fndEday[0]->setDate(QDate(today.year(), today.month(), 1));
    fndEday[1]->setDate(today);
    sp->SetRowHeight(-1, gRowHeight);
    Form_Resize();
}

// Has to agree with the column lists in LayoutBankColumns: the amount is fifth for 기업은행, where a
// bank code column comes in, and fourth for the others.
int frmRUV거래대금처리::amountColumn() const { return 은행->currentText() == QStringLiteral("기업은행") ? 5 : 4; }

// Rebuilds the grid for the chosen bank. The rows go with the old columns, so after a change of
// bank the list has to be queried again.
void frmRUV거래대금처리::LayoutBankColumns()
{
    struct Col {
        const char* caption;
        double width;
    };
    const QString bank = 은행->currentText();
    // 성명 holds a company's account holder ("주식회사 …") as well as a person's name.
    std::vector<Col> cols;
    if (bank == QStringLiteral("신한은행"))
        cols = {{"성명", 17.5}, {"입금계좌번호", 24}, {"은행명", 20}, {"금액", 13}};
    else if (bank == QStringLiteral("기업은행"))
        cols = {{"성명", 17.5}, {"은행코드", 10}, {"은행명", 16}, {"계좌번호", 22}, {"입금액", 13}, {"비고", 24}};
    else
        cols = {{"성명", 17.5}, {"은행명", 16}, {"계좌번호", 20}, {"금액", 13}, {"비고", 30}};
    sp->SetReDraw(false);
    // Going down to no columns first drops the former bank's set before the new one is made.
    sp->SetMaxCols(0);
    sp->SetMaxRows(0);
    sp->SetMaxCols(int(cols.size()));
    for (int c = 1; c <= int(cols.size()); ++c) {
        sp->SetHeaderText(c, 0, QString::fromUtf8(cols[size_t(c - 1)].caption));
        sp->SetColWidth(c, cols[size_t(c - 1)].width);
    }
    sp->Block(1, -1, sp->MaxCols(), -1).SetType(CellType::Edit).SetLock(true).SetHAlign(HAlign::Center);
    // Comes after the block call, which makes every column a text cell; in the other order the
    // amount would lose its number type.
    sp->Column(amountColumn()).SetType(CellType::Number).SetNumber(0, true, -9999999999.0, 9999999999.0)
        .SetHAlign(HAlign::Center);
    sp->SetReDraw(true);
    modSpread::SetupTotalsBar(*sp, *spb);
}

// Sums the purchase amounts of the period per bank, account and holder, and places them in the
// current bank's columns with a total row at the end.
void frmRUV거래대금처리::LoadTransferList()
{
    // Empty and missing account data are one group.
    const QString sql = QStringLiteral(
        "select coalesce(예금주, '') as 은행명, coalesce(계좌번호, '') as 계좌번호, coalesce(예금주2, '') as 예금주, "
        "sum(coalesce(매입금액, 0)) as 금액 from 배차일보 where 날짜 between ? and ? "
        "group by coalesce(예금주, ''), coalesce(계좌번호, ''), coalesce(예금주2, '') order by 3");
    // The result columns are 0 bank name, 1 account number, 2 holder and 3 amount. The query names
    // them anew: column 예금주 supplies the bank name and 예금주2 the holder. "order by 3" counts from 1
    // and so sorts by holder.
    ColumnResult rows;
    Runner run(Runner::Reopen::All, true);
    if (!list->Fetch(run, gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, {FromText(), ToText()}); }))
        return;
    const QString bank = 은행->currentText();
    std::vector<std::pair<int, int>> map; // result column -> grid column
    // The targets follow LayoutBankColumns and change with it. For 기업은행 the account goes to column
    // 4 and the amount to 5, while 은행코드 and 비고 get no data; 비고 of the default layout stays empty
    // too.
    if (bank == QStringLiteral("신한은행"))
        map = {{2, 1}, {1, 2}, {0, 3}, {3, 4}};
    else if (bank == QStringLiteral("기업은행"))
        map = {{2, 1}, {0, 3}, {1, 4}, {3, 5}};
    else
        map = {{2, 1}, {0, 2}, {1, 3}, {3, 4}};
    sp->LoadRows(rows, map);
    double total = 0;
    for (int r = 0; r < rows.RowCount(); ++r)
        total += rows.Number(r, 3);
    // An empty result gets no total row, so the grid keeps 0 rows and the empty checks of printing
    // and mailing still work. Otherwise the total is an ordinary row and goes along into print,
    // CSV and mail.
    if (sp->MaxRows() > 0) {
        const int row = sp->MaxRows() + 1;
        sp->SetMaxRows(row);
        sp->SetText(1, row, QStringLiteral("- 합계 -"));
        sp->SetText(amountColumn(), row, QString::number(total, 'f', 2));
    }
    if (isVisible())
        sp->setFocus();
}

void frmRUV거래대금처리::PrintTransferList()
{
    // The list carries its own total row: no blank totals row under it.
    PrintGrid(QStringLiteral("거래대금처리"), 36, {.totals = false, .preview = QStringLiteral("FALSE")});
}

void frmRUV거래대금처리::ExportTransferList() { ExportGridCsv(QStringLiteral("거래대금처리_")); }

// Mails the grid as a workbook. Sender and recipient pass through the globals gMailFrom,
// gMailFromName and gMailTo, which ConfirmMailAddr works with between the query and the sending.
void frmRUV거래대금처리::MailTransferList()
{
    if (!Func::CheckMenuRight(rightsKey, QStringLiteral("출력"), false))
        return;
    if (sp->MaxRows() == 0) {
        MsgBox(QStringLiteral("자료가 없습니다."), MsgIcon::Question);
        return;
    }
    const QString from = FromText(), to = ToText();
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, QStringLiteral("select 사용자상호, 이메일주소 from 주선사정보 where 기본사용자 = 1 limit 1")))
        return;
    // Without a default user row the globals keep what an earlier mail left in them; the fallbacks
    // below apply to empty values.
    if (!rs.Eof()) {
        gMailFrom = rs.Text("이메일주소");
        gMailFromName = rs.Text("사용자상호");
    }
    if (gMailFrom.isEmpty())
        gMailFrom = gLoginId + "@" + Config::Value(QStringLiteral("mail/statement_domain"));
    if (gMailFromName.isEmpty())
        gMailFromName = QStringLiteral("미지정");
    // The marker of a mail not sent is never offered as a recipient.
    if (gMailTo == QStringLiteral("NOTSEND"))
        gMailTo.clear();
    {
        // The inner block destroys the dialog before the workbook is written and sent.
        ConfirmMailAddr confirm(this);
        seams().ExecDialog(confirm);
    }
    // The marker now means that the user gave up the mail, so no workbook is made.
    if (gMailTo == QStringLiteral("NOTSEND"))
        return;
    // The name is fixed, so each mail writes to the same path.
    const QString path = ProgramFolder() + QStringLiteral("/email.xlsx");
    if (!ExportSpreadToExcelBook(*sp, path)) {
        // Removes a partly written workbook, so that a failed export leaves none behind.
        QFile::remove(path);
        MsgBox(QStringLiteral("첨부파일을 만들지 못했습니다."), MsgIcon::Question);
        return;
    }
    modMail::SendMailWithAttachment(QStringLiteral("email.xlsx"), path, gMailTo, gMailFrom, gMailFromName, from, to);
}
