/*
 * Lists the rows of table Sutag whose date lies in a chosen period, deletes the selected ones and
 * opens a double-clicked one in pop수탁증. The grid's hidden ninth column carries each row's ID, by
 * which deleting and reopening find the record. After a deletion or a closed dialog the list is
 * queried again, so the grid is not patched by hand. The totals bar spb follows the grid's columns
 * and scrolling.
 */
#include "dormant/members/certificates/frm수탁증내역.h"

#include "controls/Spread.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "documents/pop수탁증.h"
#include "dormant/members/register/ListLayout.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <set>

using namespace modMain;
using Vb::Px;

frm수탁증내역::frm수탁증내역(QWidget* parent) : QWidget(parent)
{
    setWindowTitle("수탁증발행내역");
    backPanel = new QFrame(this);
    backPanel->setAutoFillBackground(true);
    // Captions are looked up by button index. Index 1 has no button, hence its empty caption and
    // the i - 1 below: buttons 0, 2 and 3 stand at 120, 960 and 1800.
    const QStringList captions{"조회", "", "삭제", "종료"};
    for (int i : {0, 2, 3}) {
        버튼배열[i] = new rButton(backPanel);
        버튼배열[i]->Index = i;
        버튼배열[i]->SetCaption(captions[i]);
        버튼배열[i]->Move(120 + (i == 0 ? 0 : i - 1) * 840, 120, 825, 825);
    }
    SSPanel4 = new QFrame(backPanel);
    SSPanel4->setFrameShape(QFrame::StyledPanel);
    SSPanel4->setGeometry(Px(2700), Px(120), Px(9000), Px(840));
    auto* strip = SSPanel2 = new QFrame(backPanel);
    strip->setFrameShape(QFrame::StyledPanel);
    strip->setGeometry(Px(120), Px(1080), Px(12000), Px(540));
    auto* label = new rLabel(strip);
    label->SetCaption("기간");
    label->Move(120, 120, 900, 300);
    for (int i = 0; i < 2; ++i) {
        fndEday[i] = new rDatePicker(strip);
        fndEday[i]->check->setVisible(false); // a period: always two dates
        fndEday[i]->setGeometry(Px(1100 + i * 1750), Px(100), Px(1455), Px(330));
    }
    // "~" in the middle of the gap, clear of the first picker's drop-down button
    auto* tilde = new QLabel("~", strip);
    tilde->adjustSize();
    const int margin = 4, gapLeft = fndEday[0]->geometry().right() + 1;
    // Moves the second picker right only when the gap is too small. A tilde 10 pixels wide needs
    // 18, with 4 free on each side.
    fndEday[1]->move(std::max(fndEday[1]->x(), gapLeft + tilde->width() + 2 * margin), fndEday[1]->y());
    tilde->move(gapLeft + (fndEday[1]->x() - gapLeft - tilde->width()) / 2,
                fndEday[0]->y() + (fndEday[0]->height() - tilde->height()) / 2);
    hint = new QLabel("※ 더블클릭 하시면 수정편집 하실수 있습니다.", strip);
    hint->setStyleSheet("color: #000080; font-weight: bold;");
    hint->setGeometry(Px(5000), Px(120), Px(4300), Px(300));
    const QDate today = Today();
    // The period starts as the current month up to today.
    fndEday[0]->SetDate(QDate(today.year(), today.month(), 1));
    fndEday[1]->SetDate(today);

    sp = new Spread(backPanel);
    sp->SetMaxCols(9);
    // The titles follow the column order of the select in QueryCertificates; change both together.
    const QStringList titles{"발행일", "화주", "위탁자", "수탁자", "출발지", "도착지", "운임구분", "운임", ""};
    const double widths[] = {10.33, 11.83, 11.83, 11.83, 12.5, 12.5, 8.25, 11.83, 0};
    for (int c = 1; c <= 9; ++c) {
        sp->SetText(c, 0, titles[c - 1]);
        sp->SetColWidth(c, widths[c - 1]);
        sp->Column(c).SetLock(true);
    }
    sp->Column(1).SetHAlign(HAlign::Center);
    sp->Column(7).SetHAlign(HAlign::Center);
    sp->Column(8).SetType(CellType::Number).SetNumber(0, true);
    sp->Column(8).SetHAlign(HAlign::Right);
    // Holds the ID that DeleteCertificates and ReopenCertificate read back, so it must stay filled
    // although nobody sees it.
    sp->SetColHidden(9, true);
    sp->SetMaxRows(0);
    sp->SetOperationMode(OperationMode::ExtendedSelect);
    spb = new Spread(backPanel);
    modSpread::SetupTotalsBar(*sp, *spb);

    버튼배열[0]->Click = [this] { QueryCertificates(); };
    버튼배열[2]->Click = [this] { DeleteCertificates(); };
    버튼배열[3]->Click = [this] { close(); };
    sp->DblClick = [this](int, int row) { ReopenCertificate(row); };
    // The bar is set up again after a width change so that its columns keep matching the grid.
    sp->ColWidthChange = [this](int, int) { modSpread::SetupTotalsBar(*sp, *spb); };
    sp->TopLeftChange = [this](int, int, int newLeft, int) { spb->SetLeftCol(newLeft); };
}

void frm수탁증내역::Form_Resize()
{
    // spareColumns counts grid columns, here 화주, 위탁자 and 수탁자, and must be adapted when the columns
    // are reordered.
    FitListWithTotals(*this, FillSize(*this), *backPanel, *sp, *spb,
                      {.topPanel = SSPanel4, .topPanelMargin = 2835, .strip = SSPanel2, .hint = hint,
                       .spareColumns = {2, 3, 4}});
}

void frm수탁증내역::QueryCertificates()
{
    // Emptied first, so a failed query leaves an empty list and not the rows of an earlier period.
    sp->SetMaxRows(0);
    sp->SetReDraw(false);
    // Both end dates are included. A start date after the end date finds no rows.
    gSqlText = "select Dates, ustr11, ustr1, ustr4, ustr9, ustr10, ustr19, ustr7, ID from Sutag"
               " where Dates >= ? and Dates <= ? order by Dates, ID";
    const QString sql = gSqlText;
    const QVariantList period{fndEday[0]->Date().toString("yyyy-MM-dd"), fndEday[1]->Date().toString("yyyy-MM-dd")};
    ColumnResult rows;
    Runner run;
    if (run.Run(gCompanyDb, [&](DbConnection& db) {
            rows = FetchColumns(db, sql, period);
        }))
        sp->LoadRows(rows, rows.ByPosition(1));
    modSpread::SumColumnsIntoTotalsBar(*sp, *spb);
    // Column 9 holds IDs, whose sum means nothing, so its total is blanked.
    spb->SetText(9, 1, {});
    sp->SetReDraw(true);
}

void frm수탁증내역::DeleteCertificates()
{
    // A set, because overlapping selections may name the same row twice, and the count in the
    // question must be right.
    std::set<int> rows;
    for (int i = 0; i < sp->SelectionCount(); ++i) {
        int c1, r1, c2, r2;
        if (!sp->GetSelection(i, c1, r1, c2, r2))
            continue;
        if (r1 < 0) { // whole columns
            r1 = 1;
            r2 = sp->MaxRows();
        }
        // Sorts and clips each block: a selection from row 5 up to row 2 gives 2 to 5, and header
        // row 0 is left out. In an empty list the loop does not run.
        for (int r = std::max(1, std::min(r1, r2)); r <= std::min(sp->MaxRows(), std::max(r1, r2)); ++r)
            rows.insert(r);
    }
    if (rows.empty()) {
        MsgBox("선택하신 내용이 없습니다.", MsgIcon::Question);
        return;
    }
    if (MsgBox(QString("선택하신 %1건의 자료를 삭제하시겠습니까?").arg(rows.size()), MsgIcon::Question, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return;
    QVariantList ids;
    for (int r : rows)
        ids << qint64(Vb::Val(sp->GetText(9, r)));
    // all selected rows or none
    Runner run;
    // On failure the list is not reloaded, so the selection stays as it was.
    if (!run.Transaction(gCompanyDb, [&](DbConnection& db) {
            for (const QVariant& id : ids)
                db.Query("delete from Sutag where ID = ?", {id}, nullptr);
        }))
        return;
    QueryCertificates();
}

void frm수탁증내역::ReopenCertificate(int row)
{
    // Ignores double clicks on the header, which is row 0.
    if (row < 1 || row > sp->MaxRows())
        return;
    const qint64 id = qint64(Vb::Val(sp->GetText(9, row)));
    if (id == 0)
        return;
    Runner run;
    Recordset rs;
    gSqlText = "select * from Sutag where ID = ?";
    if (!run.Open(rs, gCompanyDb, gSqlText, {id}))
        return;
    // The list may be older than the table, so a row that has vanished is reported and the list
    // refreshed.
    if (rs.Eof()) {
        MsgBox("선택하신 자료가 저장되어있지 않습니다.\n다른 작업자에 의해 삭제되었을수도 있으니 확인 바랍니다.", MsgIcon::Question);
        QueryCertificates();
        return;
    }
    pop수탁증 cert(this);
    cert.SetText(pop수탁증::kDateCell, rs.Text("Dates"));
    // Box n takes column ustr n, for 1 to 18; ustr19 is handled separately below.
    for (int box = 1; box <= 18; ++box)
        cert.SetText(pop수탁증::BoxCell(box), rs.Text(QString("ustr%1").arg(box)));
    // Any value other than exactly "후불", even an empty one, marks the certificate as prepaid.
    if (rs.Text("ustr19") == "후불")
        cert.SetText(pop수탁증::kPaidLaterCell, "1");
    else
        cert.SetText(pop수탁증::kPrepaidCell, "1");
    // Gives the dialog the ID of the record it shows; this must happen before ShowModal, which
    // returns only after closing.
    cert.txtSel->setText(QString::number(id));
    cert.ShowModal();
    QueryCertificates();
}
