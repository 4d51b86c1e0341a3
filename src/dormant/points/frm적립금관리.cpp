/*
 * Lists the point entries of a period and writes back the payout date and remark edited in the
 * grid. menu_find fills the list and keeps each entry's ID in the tag of column 1; editing marks
 * the row, and saving or deleting goes back to the database by that ID. A payout takes another
 * path: a dialog fills the gWithdraw globals, relay_ sends the request, and its success reloads
 * the list.
 */
#include "dormant/points/frm적립금관리.h"

#include "controls/Activation.h"
#include "controls/GridExport.h"
#include "controls/IniColumnLayout.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dormant/points/PointsGrid.h"
#include "dormant/points/pop포인트출금.h"
#include "payments/BankRelayExchange.h"
#include "payments/Withdrawal.h"
#include "payments/pop출금정보입력.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/ListReload.h"
#include "shell/MenuRights.h"
#include "shell/modMain.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMdiSubWindow>

#include <array>

using namespace modMain;

namespace {

const QColor kEditable(255, 255, 224);

// The index in kDesigned plus one is the column code. field names the column of the query result,
// which can differ from the title, and a width of 0 means the constructor sets no width.
struct Designed {
    const char* title;
    double width;
    const char* field;
};
const std::array<Designed, frm적립금관리::kColumns> kDesigned = {{{"날짜", 13, "날짜"},
                                                                 {"거래처명", 18.37, "거래처명"},
                                                                 {"아이디", 13.33, "아이디"},
                                                                 {"내용", 18, "내용"},
                                                                 {"요청포인트", 11.5, "포인트"},
                                                                 {"은행명", 17.75, "은행명"},
                                                                 {"계좌번호", 17.5, "계좌번호"},
                                                                 {"예금주", 17.5, "예금주"},
                                                                 {"지급일자", 12.25, "지급일자"},
                                                                 {"비고", 29.25, "비고"},
                                                                 {"처리자", 0, "처리자"}}};

const IniColumnLayout::PresentationTable& Presentation()
{
    // Built once, on first use. The keys are column codes as text and cover 1 to 11, because the
    // constructor looks up each of them.
    static const IniColumnLayout::PresentationTable t = [] {
        IniColumnLayout::PresentationTable p;
        for (int c : {1, 8, 9, 11})
            p.insert(QString::number(c), {CellType::Edit, HAlign::Center});
        for (int c : {2, 3, 4, 6, 7, 10})
            p.insert(QString::number(c), {CellType::Edit, HAlign::Left});
        p.insert(QStringLiteral("5"), {CellType::Number, std::nullopt, 0, true});
        return p;
    }();
    return t;
}

void Say(const QString& text) { MsgBox(text, MsgIcon::Question); }

int CodeOf(const Spread& grid, int col) { return PointsGrid::CodeOf(grid, col, frm적립금관리::kColumns); }

} // namespace

frm적립금관리::frm적립금관리(QWidget* parent) : QWidget(parent)
{
    SetListReload(*this, [this] { menu_find(); });
    Vbc::MarkAsForm(this);
    // Every activation while the list is empty loads it.
    Activation::OnEvery(*this, [this] {
        // The list is also empty when the period has no entries or the query failed, so the next
        // activation queries again.
        if (sp->MaxRows() == 0)
            menu_find();
    });
    setWindowTitle(QStringLiteral("포인트관리"));
    setFont(Vbc::Font("굴림", 9));
    SSPanel7 = new QFrame(this);
    SSPanel4 = new QFrame(SSPanel7);
    SSPanel4->setFrameShape(QFrame::StyledPanel);
    auto* period = new rLabel(SSPanel4);
    period->SetCaption(QStringLiteral("조회기간"));
    period->Move(120, 120, 1000, 345);
    for (int i = 0; i < 2; ++i) {
        mskeday[i] = new rDatePicker(SSPanel4);
        mskeday[i]->setGeometry(Vb::Px(1180 + i * 1700), Vb::Px(120), Vb::Px(1600), Vb::Px(345));
    }
    auto* search = new rLabel(SSPanel4);
    search->SetCaption(QStringLiteral("검색품목"));
    search->Move(4600, 120, 1000, 345);
    검색품목 = new rTextBox(SSPanel4);
    검색품목->Move(5660, 120, 2000, 345);
    PointsGrid::FindOnEnter(*검색품목, [this] { menu_find(); });
    const char* captions[] = {"  조회", "     적립금이체", "    저장", "  닫 기", "    삭제", "    추가", "     엑셀저장"};
    // A caption's place is the button index that cmdArr_Click switches on. Button 6 starts at 7900
    // + 6 * 1250 = 15400 twips; Form_Resize later moves button 3 to the right edge.
    for (int i = 0; i < 7; ++i) {
        cmdArr[i] = new rButton(SSPanel4);
        cmdArr[i]->Index = i;
        cmdArr[i]->SetCaption(QString::fromUtf8(captions[i]));
        cmdArr[i]->Move(7900 + i * 1250, 90, 1200, 420);
        cmdArr[i]->Click = [this, i] { cmdArr_Click(i); };
    }

    sp = new Spread(SSPanel7);
    sp->SetMaxCols(kColumns);
    // No stored layout has been applied yet, so position and column code are still the same number
    // here.
    for (int c = 1; c <= kColumns; ++c) {
        sp->SetHeaderText(c, 0, QString::fromUtf8(kDesigned[c - 1].title));
        if (kDesigned[c - 1].width > 0)
            sp->SetColWidth(c, kDesigned[c - 1].width);
        const auto& p = Presentation()[QString::number(c)];
        sp->Column(c).SetType(p.type).SetVAlign(VAlign::Center);
        if (p.hAlign)
            sp->Column(c).SetHAlign(*p.hAlign);
    }
    // The presentation of code 5 carries no alignment, so the loop above set none for it.
    sp->Column(5).SetNumber(0, true).SetHAlign(HAlign::Right);
    spb = new Spread(SSPanel7);
    PointsGrid::SetUpList(*sp, *spb);

    // The period starts out as the first of the current month up to today.
    const QDate today = Today();
    mskeday[0]->SetDate(QDate(today.year(), today.month(), 1));
    mskeday[1]->SetDate(today);

    sp->SetReDraw(false);
    // The stored layout decides where a code stands, so it is loaded before ColumnOf is asked for
    // codes 9 and 10 below.
    IniColumnLayout::LoadColumnLayout(*sp, kLayout, Presentation());
    // Only the payout date and the remark can be edited, wherever the layout put them.
    sp->Block(1, -1, kColumns, -1).SetLock(true);
    // Lifts the lock just put on the whole grid. ColumnOf gives 0 for a code the grid lacks, and
    // that one is skipped.
    for (int code : {9, 10})
        if (const int c = ColumnOf(code))
            sp->Column(c).SetLock(false).SetBackColor(kEditable);
    sp->SetReDraw(true);
    modSpread::SetupTotalsBar(*sp, *spb);

    PointsGrid::KeepLayout(*sp, *spb, kLayout);
    // The grid switches mode with the cell under the mouse: a payout date or remark cell goes
    // straight into editing, any other spot selects rows. The test goes by code, so it follows a
    // moved column.
    sp->MouseDown = [this](short&, short&, float& x, float& y) {
        int c = -1, r = -1;
        sp->CellAt(x, y, c, r);
        const int code = c >= 1 ? CodeOf(*sp, c) : 0;
        if (r >= 1 && (code == 9 || code == 10)) {
            sp->SetOperationMode(OperationMode::Normal);
            sp->SetEditModePermanent(true);
        } else {
            sp->SetOperationMode(OperationMode::ExtendedSelect);
            sp->SetEditModePermanent(false);
        }
    };
    // Both events set the same tag, so a row edited several times is still saved once.
    sp->EditChange = [this](int, int row) { PointsGrid::MarkRow(*sp, row); };
    sp->Change = [this](int, int row) { PointsGrid::MarkRow(*sp, row); };
    relay_ = new BankRelayExchange(QStringLiteral("적립금이체"), this);
    // The list is reloaded when the relay reports success, not when the request is sent.
    relay_->Succeeded = [this](const QString&) { menu_find(); };
    resize(clientSize());
    Form_Resize();
}

frm적립금관리::~frm적립금관리()
{
    // Leaves a waiting payout marked while the window's parts still stand.
    delete relay_;
    relay_ = nullptr;
}

bool frm적립금관리::PayoutWaiting() const { return relay_->Waiting(); }
popWait* frm적립금관리::PayoutWaitPanel() const { return relay_->WaitPanel(); }

int frm적립금관리::ColumnOf(int code) const { return PointsGrid::ColumnOf(*sp, code, kColumns); }

QSize frm적립금관리::clientSize() const
{
    return FillSize(*this, QSize(1280, 720));
}

void frm적립금관리::RunMember(const QString& name)
{
    // Names other than these two are ignored without a message.
    if (name == QLatin1String("menu_find"))
        menu_find();
    else if (name == QLatin1String("menu_del"))
        menu_del();
}

void frm적립금관리::Form_Resize()
{
    // Inside an MDI subwindow the subwindow sets the size; standing elsewhere, the window sizes
    // itself.
    if (!qobject_cast<QMdiSubWindow*>(parentWidget()))
        resize(clientSize());
    const double w = Vb::Twips(width()), h = Vb::Twips(height());
    SSPanel7->setGeometry(0, 0, width(), height());
    const double inner = std::max(0.0, w - 255);
    SSPanel4->setGeometry(Vb::Px(120), Vb::Px(120), Vb::Px(inner), Vb::Px(600));
    cmdArr[3]->Move(std::max(0.0, inner - 1185), 90, 1200, 420);
    // The list starts at 810 and leaves 810 free below it, where the totals bar stands from h -
    // 495 to h - 105.
    sp->Move(120, 810, inner, std::max(0.0, h - 810 - 810));
    spb->Move(120, h - 495, inner, 390);
    // These are grid positions, not column codes: whichever columns stand second, third and eighth
    // take the spare room.
    PointsGrid::ShareSpareWidth(*sp, {2, 3, 8});
    // Comes after the widths have been shared out, so that the totals bar is set up from the new
    // ones.
    modSpread::SetupTotalsBar(*sp, *spb);
    sp->SetRowHeight(-1, gRowHeight);
}

void frm적립금관리::cmdArr_Click(int index)
{
    if (!cmdArr[index]->isEnabled())
        return;
    switch (index) {
    case 0: menu_find(); break;
    case 1: RequestPointPayout(); break;
    case 2: SavePointRows(); break;
    case 3: close(); break;
    case 4: menu_del(); break;
    case 5: AddWithdrawal(); break;
    case 6: ExportList(); break;
    default: break;
    }
}

void frm적립금관리::RequestPointPayout()
{
    // Both refusals come before the globals are cleared, so a payout still waiting keeps its
    // values.
    if (relay_->RefuseWhileWaiting() || Withdrawal::RefuseWhileOpen(gVirtualAccount))
        return;
    // The dialog reports through globals. Without clearing them, values left by an earlier payout
    // would pass for a confirmation when the user merely closes the dialog.
    ClearWithdrawGlobals();
    {
        pop출금정보입력 dlg(this);
        seams().ExecDialog(dlg);
    }
    // Closed without confirming.
    if (gWithdrawNote.isEmpty() || gWithdrawToken.isEmpty())
        return;
    // The user did confirm here, so a missing bank gets a message, unlike a closed dialog.
    if (gWithdrawBankCode.isEmpty()) {
        MsgBox(QStringLiteral("은행명을 목록에서 선택하세요.\n출금 요청은 전송되지 않았습니다."), MsgIcon::Question);
        return;
    }
    // Text that is not a plain whole number converts to 0, so "abc", "0" and "-5" all end here,
    // without a message.
    if (gWithdrawAmount.isEmpty() || gWithdrawAmount.toLongLong() <= 0)
        return;
    relay_->Submit();
}

void frm적립금관리::menu_find()
{
    // The old rows go before the query runs: a failed query leaves an empty list, and edits not
    // yet saved are lost with the rows.
    sp->SetMaxRows(0);
    PointsGrid::RedrawOff redraw(*sp);
    // Only entries of this company's shipper accounts.
    const QString sql = QStringLiteral(
        "select p.ID, p.날짜, a.거래처명, p.아이디, p.내용, p.포인트, p.은행명, p.계좌번호, p.예금주, p.지급일자, "
        "p.비고, p.처리자 from 포인트 p join 화주아이디 a on a.화주아이디 = p.아이디 "
        "where a.회사아이디 = ? and p.날짜 between ? and ? order by p.날짜, p.ID");
    // The values follow the order of the question marks. between includes both bounds, so the
    // first and the last day belong to the period.
    const QVariantList params{gCompanyId, mskeday[0]->Date().toString(QStringLiteral("yyyy-MM-dd")),
                              mskeday[1]->Date().toString(QStringLiteral("yyyy-MM-dd"))};
    Runner run(Runner::Policy::Pattern, Runner::Reopen::All, true);
    ColumnResult rows;
    if (!run.Run(gCentralDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return;
    const ColumnMap map = PointsGrid::MapByCode(*sp, rows, kColumns, [](int code) { return kDesigned[code - 1].field; });
    // The ID goes into the tag of column 1 by position, away from the edit mark, which sits in the
    // tag of the last column.
    sp->LoadRows(rows, map, rows.FieldIndex(QStringLiteral("ID")), 1);
    sp->SetRowHeight(-1, gRowHeight);
}

void frm적립금관리::SavePointRows()
{
    const std::vector<int> marked = PointsGrid::MarkedRows(*sp);
    if (marked.empty()) {
        Say(QStringLiteral("저장할 내용이 없습니다."));
        return;
    }
    if (MsgBox(QStringLiteral("%1개의 자료를 저장하시겠습니까?").arg(marked.size()), MsgIcon::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // By column code: a moved column never writes another field.
    const int dateCol = ColumnOf(9), noteCol = ColumnOf(10);
    struct Edit {
        qint64 id;
        QString date, note;
    };
    // IDs and texts are copied out of the grid first, so the transaction works from these values
    // alone.
    std::vector<Edit> edits;
    for (int r : marked)
        edits.push_back({sp->CellTag(1, r).trimmed().toLongLong(), dateCol ? sp->GetText(dateCol, r).trimmed() : QString(),
                         noteCol ? sp->GetText(noteCol, r).trimmed() : QString()});
    Runner run(Runner::Policy::Pattern, Runner::Reopen::All, true);
    // One transaction for the whole batch: if an update fails, none of the rows is changed.
    const bool ok = run.Transaction(gCentralDb, [&](DbConnection& db) {
        // The exists clause ties the entry to an account of this company; an ID outside it matches
        // no row. The current user is written as handler of each saved row.
        for (const Edit& e : edits)
            db.Query(QStringLiteral("update 포인트 p set 기록일자 = localtimestamp, 지급일자 = ?, 비고 = ?, 처리자 = ? "
                                    "where p.ID = ? and exists (select 1 from 화주아이디 a "
                                    "where a.화주아이디 = p.아이디 and a.회사아이디 = ?)"),
                     {e.date, e.note, gUserName, e.id, gCompanyId}, nullptr);
    });
    if (ok)
        Say(QStringLiteral("저장되었습니다."));
}

void frm적립금관리::menu_del()
{
    // Deletes the active row alone, even when several rows are selected.
    const int row = sp->ActiveRow();
    if (row < 1 || row > sp->MaxRows()) {
        Say(QStringLiteral("삭제할 자료를 선택하세요."));
        return;
    }
    if (MsgBox(QStringLiteral("정말로 삭제하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    Runner run(Runner::Policy::Pattern, Runner::Reopen::All, true);
    // The same company condition as in saving. If the statement fails, the list stays as it is.
    if (!run.Execute(gCentralDb,
                     QStringLiteral("delete from 포인트 p where p.ID = ? and exists (select 1 from 화주아이디 a "
                                    "where a.화주아이디 = p.아이디 and a.회사아이디 = ?)"),
                     {sp->CellTag(1, row).trimmed().toLongLong(), gCompanyId}))
        return;
    menu_find();
}

void frm적립금관리::AddWithdrawal()
{
    pop포인트출금::ShowModal(this);
    // Runs however the pop-up was closed, so a new withdrawal shows up at once.
    menu_find();
}

void frm적립금관리::ExportList()
{
    if (!Func::CheckMenuRight(QStringLiteral("frm적립금관리"), QStringLiteral("출력"), false))
        return;
    // On 5 March 2024 the suggested name would be "적립금관리240305".
    ExportSpreadToExcel(*sp, QStringLiteral("적립금관리") + Today().toString(QStringLiteral("yyMMdd")));
}
