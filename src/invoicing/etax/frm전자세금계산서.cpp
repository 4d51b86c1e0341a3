/*
 * Lists a period's tax invoices from the company database, lays their state at Barobill over the
 * grid, and issues, cancels, deletes, sends or mails again the ticked ones. Loading runs from
 * linkRead_ through sp_load to StatePass; hidden grid columns carry the invoice content along with
 * the visible ones. Issuing and the state actions copy the ticked rows first and find them again
 * by ID, because DoEvents lets the grid change while they run. An issue claims the row in the
 * database, builds the invoice from what the claim read, then registers, optionally attaches a
 * file, and issues. Their changing calls go through SendOnce, which answers a lost reply by
 * reading the state instead of sending again.
 */
#include "invoicing/etax/frm전자세금계산서.h"

#include "controls/ListBox.h"
#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "invoicing/barobill/BaroService_SMS.h"
#include "invoicing/barobill/BaroService_TI.h"
#include "invoicing/etax/EtaxPrompt.h"
#include "invoicing/etax/EtaxRules.h"
#include "invoicing/etax/pop진행중.h"
#include "invoicing/etax/popWeb.h"
#include "shell/Busy.h"
#include "shell/Config.h"
#include "shell/DbFetch.h"
#include "shell/Func.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "util/modMail.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QPushButton>

#include <cmath>
#include <functional>
#include <map>
#include <optional>

using namespace modMain;
using barobill::BaroServiceError;
using etax::Ask;
using etax::kNotMember;
using etax::kNothingTicked;
using etax::Tell;
using Vb::Px;

namespace {

// Colours carry meaning in the grid: grey text marks a row not meant for issue, light red one
// without a key, orange a ticked one, and light blue the link and state columns. Red and teal mark
// special state texts.
const QColor kGrey(195, 195, 195), kLightRed(255, 224, 224), kRed(255, 0, 0), kTeal(0, 128, 128),
    kBlue(0, 0, 255), kLightBlue(224, 240, 255), kOrange(255, 224, 128);

// A failure raised by a Barobill client, through the data-error message.
void ShowServiceError(const BaroServiceError& e)
{
    ShowDataError(QString::number(e.number()), e.description());
}
// No answer, a dropped connection, a time-out or an unreadable answer: the call may have been done.
bool IsLostReply(const BaroServiceError& e)
{
    return e.kind() == BaroServiceError::Kind::Transport || e.kind() == BaroServiceError::Kind::BadReply;
}
// Tells why an action cannot start (no Barobill account, then no ticked row); true when it can.
bool CanStart(bool member, bool ticked)
{
    if (!member) {
        Tell(kNotMember);
        return false;
    }
    if (!ticked) {
        Tell(kNothingTicked);
        return false;
    }
    return true;
}
// Passes true for the ticked part, so only the account is tested; the message about a missing
// account is still shown.
bool IsMember() { return CanStart(!gTaxInvoiceCorpNo.isEmpty(), true); }
// A page address from the service; empty after a failure (shown) or an error code.
QString PageAddress(const std::function<QString()>& call)
{
    QString url;
    try {
        url = call();
    } catch (const BaroServiceError& e) {
        ShowServiceError(e);
        return {};
    }
    // The service reports an error as a negative number in place of an address, hence the test for
    // a leading minus. The caller gets an empty text in both cases and simply opens nothing.
    if (url.trimmed().isEmpty() || url.startsWith('-'))
        return {};
    return url;
}

QString Cert() { return barobill::CertKey(); }

// A whole amount without grouping; other amounts as their shortest text.
QString Plain(double v)
{
    // 12000 gives "12000" and 1234.5 gives "1234.5". From 1e15 up even a whole value takes the
    // second form, which may use an exponent.
    if (std::floor(v) == v && std::fabs(v) < 1e15)
        return QString::number(v, 'f', 0);
    return QString::number(v, 'g', 15);
}

// Shown columns; the date, business number and link time get the room their texts need in this font.
const double kWidths[] = {3, 10, 16.5, 16.5, 12.5, 6.75, 13.75, 15, 10.25, 10.25, 10.25, 11, 18.5, 7.25};

// Entry i titles column i + 1, so an entry added in the middle shifts every later column. Titles
// that start with an underscore belong to hidden columns that only carry data; the last one holds
// the key under which Barobill knows the invoice.
const QStringList kTitles = {
    "", "날짜", "거래처명", "사업자명", "사업자번호", "담당자", "이메일", "품목", "공급가", "세액", "합계", "발생일자",
    "발행상태", "인쇄여부", "_주소", "_업종", "_업태", "_대표자명", "_사업자번호", "_전화번호", "_휴대폰번호",
    "_Item1", "_Item2", "_Item3", "_Item4", "_spec1", "_spec2", "_spec3", "_spec4", "_cnt1", "_cnt2", "_cnt3",
    "_cnt4", "_price1", "_price2", "_price3", "_price4", "_money1", "_money2", "_money3", "_money4", "_vat1",
    "_vat2", "_vat3", "_vat4", "_영수청구", "_비고", "_공급자사업자번호", "_공급자명", "_공급자업태", "_공급자종목",
    "_공급자대표", "_공급자주소", "_Gubun", "_거래처코드", "_계약코드", "_Num", "_등록번호"};

// The list statement's fields, each named after its grid column.
const char* const kListSql =
    "select ? || substr(eday, 1, 2) || '-' || substr(eday, 3, 2) || '-' || substr(eday, 5, 2) as c2, "
    "rightCompname as c3, rightCompname as c4, rightNumber as c5, coalesce(계산서담당, '') as c6, "
    "coalesce(담당이메일, '') as c7, item1 as c8, stotal as c9, sVAT as c10, stotal + sVAT as c11, "
    "coalesce(to_char(연동일자, 'MM-DD HH24:MI'), '') as c12, rightAddr as c15, rightJongmok as c16, "
    "rightUptae as c17, rightUsername as c18, rightNumber as c19, item1 as c22, item2 as c23, item3 as c24, "
    "item4 as c25, cnt1 as c30, cnt2 as c31, cnt3 as c32, cnt4 as c33, price1 as c34, price2 as c35, "
    "price3 as c36, price4 as c37, money1 as c38, money2 as c39, money3 as c40, money4 as c41, vat1 as c42, "
    "vat2 as c43, vat3 as c44, vat4 as c45, spart as c46, coalesce(비고, '') as c47, "
    "coalesce(leftNumber, '') as c48, coalesce(leftCompname, '') as c49, coalesce(leftUptae, '') as c50, "
    "coalesce(leftJongmok, '') as c51, coalesce(leftUsername, '') as c52, coalesce(leftAddr, '') as c53, "
    "gubun as c54, ID as c57, coalesce(바로빌코드, '') as c58 "
    "from 세금계산서 where eday >= ? and eday <= ?";

// The columns of an invoice's content as the list loads them (not the link time, the ID or the key).
const int kInvoiceColumns[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 15, 16, 17, 18, 19, 22, 23, 24, 25, 30, 31, 32,
                               33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54};

// The list statement for one invoice (by ID), its row locked.
QString RowSql()
{
    // Keeps the select list and replaces the condition, so the claim reads the same fields in the
    // same form as the grid. The first parameter stays the century, the second is the ID. The
    // words "where eday" must stay in kListSql exactly as they are, since the cut depends on
    // finding them.
    const QString list = QString::fromUtf8(kListSql);
    return list.left(list.indexOf("where eday")) + "where ID = ? for update";
}

// Does the row still hold what the list showed? Amounts and quantities compare as numbers.
bool SameInvoice(const std::map<int, QString>& shown, const std::map<int, QString>& now)
{
    // A column absent on one side counts as empty, so it still matches an empty text on the other.
    // Numeric columns (9 to 11 and 30 to 45) are compared by value, because the grid may group
    // digits: "1,200" equals "1200". The remaining columns must match character by character.
    for (int c : kInvoiceColumns) {
        const QString a = shown.count(c) ? shown.at(c) : QString(), b = now.count(c) ? now.at(c) : QString();
        const bool number = (c >= 9 && c <= 11) || (c >= 30 && c <= 45);
        if (number ? Vb::Val(QString(a).remove(',')) != Vb::Val(QString(b).remove(',')) : a != b)
            return false;
    }
    return true;
}

const QString kLookAgain = QStringLiteral("다시 조회하면 바로빌에 기록된 발행상태를 볼 수 있습니다.");

} // namespace

// Builds the window in code, with positions in twips that Px turns into pixels. These positions
// are a starting point: layOut later moves whatever hangs on the right or bottom edge.
frm전자세금계산서::frm전자세금계산서(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("전자세금계산서"));
    SSPanel7 = new QFrame(this);
    SSPanel4 = new QFrame(SSPanel7);
    SSPanel4->setFrameShape(QFrame::StyledPanel);
    SSPanel4->setGeometry(Px(120), Px(90), Px(18525), Px(1095));

    auto label = [](QWidget* p, const QString& caption, double l, double t, double w) {
        auto* x = new rLabel(p);
        x->Move(l, t, w, 300);
        x->SetCaption(caption);
        return x;
    };
    label(SSPanel4, "조회기간", 240, 240, 1095);
    for (int i = 0; i < 2; ++i) {
        fndEday[i] = new QDateEdit(SSPanel4);
        fndEday[i]->setDisplayFormat("yyyy-MM-dd");
        fndEday[i]->setCalendarPopup(true);
        rDatePicker::TakeTypedDates(*fndEday[i]);
        fndEday[i]->setGeometry(Px(i == 0 ? 1440 : 3120), Px(240), Px(1455), Px(330));
    }
    auto* tilde = new QLabel("~", SSPanel4);
    tilde->setGeometry(Px(2940), Px(315), Px(135), Px(180));
    label(SSPanel4, "거래처", 240, 615, 1095);
    검색거래처 = new rTextBox(SSPanel4);
    검색거래처->Move(1440, 615, 3105, 300);
    검색거래처->SetIMEMode(10);
    lstCode = new ListBox(this);
    lstCode->hide();

    struct B {
        int index;
        const char* caption;
        double l, t, w, h;
        const char* tip;
    };
    const B buttons[] = {
        {4, "  검 색", 4680, 195, 1215, 735, ""},
        {12, "    발행예정-승인요청", 7230, 240, 1995, 315,
         "발행예정은 상대방 승인 이후에도 국세청에 자동전송되지 않고 발행대기로 변경됩니다. 발행대기건은 즉시발행해야 "
         "국세청에 전송됩니다."},
        {0, "    즉시발행-익일전송", 7230, 600, 1995, 315,
         "초기설정에 따라 익일 오후2시에 자동전송되거나 즉시전송될 수 있습니다."},
        {1, "    발행예정취소", 9255, 240, 1455, 315, "상대방 확인여부 관계없이 취소 가능합니다."},
        {2, "    즉시발행취소", 9255, 600, 1470, 315, "초기설정이 익일 오후2시인 경우에 한해 취소기능이 제공됩니다."},
        {11, "    이메일 재전송", 10800, 600, 1695, 315, ""},
        {7, "   삭제", 14655, 240, 855, 315, ""},
        {6, "    국세청 즉시전송", 15555, 240, 1695, 315,
         "쉬프트키를 누르면서 국세청즉시전송을 누르면 발행상태와 관계없이 무조건 국세청으로 전송됩니다."},
        {3, "   닫기", 17280, 240, 1095, 320, ""},
        {9, "    바로빌 홈페이지", 4980, -30, 1815, 315, ""},
    };
    for (const B& b : buttons) {
        auto* x = new rButton(SSPanel4);
        x->Index = b.index;
        x->SetCaption(QString::fromUtf8(b.caption));
        x->Move(b.l, b.t, b.w, b.h);
        x->setToolTip(QString::fromUtf8(b.tip));
        cmdArr[b.index] = x;
    }
    cmdArr[9]->hide();
    chk파일첨부 = new QCheckBox(QStringLiteral("거래명세서 첨부"), SSPanel4);
    chk파일첨부->setGeometry(Px(10800), Px(300), Px(1815), Px(255));
    chk파일첨부->setToolTip(QStringLiteral("전자세금계산서 발송시 거래명세서등을 파일형태로 첨부할수 있습니다."));
    Label2 = new QLabel(QStringLiteral("* 표시는 전자세금계산서 발행대상에서 제외한 항목입니다."), SSPanel4);
    Label2->setGeometry(Px(13620), Px(690), Px(4770), Px(180));

    sp = new Spread(SSPanel7);
    sp->SetMaxCols(kCols);
    sp->SetMaxRows(0);
    for (int c = 1; c <= kCols; ++c)
        sp->SetText(c, 0, kTitles[c - 1]);
    for (int c = 1; c <= 14; ++c)
        sp->SetColWidth(c, kWidths[c - 1]);
    for (int c = 14; c <= kCols; ++c)
        sp->SetColHidden(c, true);
    // Check box is the column's default type. LockTick changes single cells to text cells, and
    // that difference is what allCheck_Click uses to tell which rows may be ticked.
    sp->Column(kTick).SetType(CellType::CheckBox);
    for (int c : {2, 5, 12, 14})
        sp->Column(c).SetHAlign(HAlign::Center);
    sp->Column(6).SetMaxEditLen(60);
    sp->Block(9, -1, 11, -1).SetType(CellType::Number).SetNumber(0, true, -10000000000.0, 10000000000.0);
    sp->Block(2, -1, kCols, -1).SetLock(true);
    sp->Block(12, -1, 14, -1).SetForeColor(kBlue).SetBackColor(kLightBlue);
    sp->SetUserColAction(2);
    sp->ButtonClicked = [this](int col, int row, short) {
        if (col == kTick && row >= 1)
            TickClicked(row);
    };
    // The grid changes mode by the column under the pointer. On the tick column it takes normal
    // mode with permanent editing, so that the press reaches the check box; elsewhere it goes back
    // to row selection with editing off.
    sp->MouseDown = [this](short&, short&, float& x, float& y) {
        int col = -1, row = -1;
        sp->CellAt(x, y, col, row);
        if (col == kTick) {
            sp->SetOperationMode(OperationMode::Normal);
            sp->SetEditModePermanent(true);
        } else {
            sp->SetOperationMode(OperationMode::ExtendedSelect);
            sp->SetEditModePermanent(false);
            sp->SetActiveCell(1, 0);
        }
    };
    // A double-click opens the invoice from column 10 rightwards only, and the row test keeps the
    // title row out.
    sp->DblClick = [this](int col, int row) {
        if (col >= 10 && row >= 1)
            InvoiceView(row);
    };
    spb = new Spread(SSPanel7);
    modSpread::SetupTotalsBar(*sp, *spb);
    list_ = std::make_shared<ListLoad>(*this, *sp, spb, [this] { sp_load(); });

    allCheck = new QCheckBox(SSPanel7);
    allCheck->setGeometry(Px(720), Px(1350), Px(255), Px(255));
    connect(allCheck, &QCheckBox::clicked, this, [this] { allCheck_Click(); });

    lblMoney = label(SSPanel7, "충전잔액", 0, 0, 1335);
    txtMoney2 = new rTextBox(SSPanel7);
    txtMoney2->ReadProperties({{"BackColor", 0xC0C0C0}, {"TextType", 5}, {"Locked", true}});
    for (int i : {8, 10}) {
        auto* x = new rButton(SSPanel7);
        x->Index = i;
        x->SetCaption(i == 8 ? "    잔액충전" : "    문자전송내역");
        cmdArr[i] = x;
    }
    cmdArr[5] = new rButton(this); // never seen: hidden (behind the back panel, or below a short window)
    cmdArr[5]->Index = 5;
    cmdArr[5]->SetCaption("    취소요청취소");
    cmdArr[5]->setToolTip(QStringLiteral("발행취소 요청한 내용을 취소할때"));
    cmdArr[5]->Move(0, 12000, 1455, 375);
    cmdArr[5]->hide();
    // Hooks buttons 0 to 12 in one place, so every slot of cmdArr must be filled by now. The index
    // is both the slot and the case in cmdArr_Click; a new button needs this bound raised as well.
    for (int i = 0; i < 13; ++i) {
        rButton* b = cmdArr[i];
        // The click callback carries no modifier keys, so the Shift state is remembered at the
        // press and used up by cmdArr_Click.
        b->MouseDown = [this](short&, short& shift, float&, float&) { shiftOnPress_ = (shift & 1) != 0; };
        b->Click = [this, i] { cmdArr_Click(i); };
    }

    // The search box offers customer names and vehicle numbers in one list. Each half of the union
    // has its own placeholder, which is why the typed text is passed twice. An empty box, or a
    // request for the whole list, uses the statement without parameters.
    modSpdSearch::TypeAhead o;
    o.query = [](const QString& value, bool all) {
        if (all || value.isEmpty())
            return modSpdSearch::NameQuery{
                "select 거래처명 as vName from 거래처정보 union all select 차량번호 from 차량정보 order by vName", {}};
        return modSpdSearch::NameQuery{
            "select 거래처명 as vName from 거래처정보 where 거래처명 like ? escape '\\' "
            "union all select 차량번호 from 차량정보 where 차량번호 like ? escape '\\' order by vName",
            {modSpdSearch::LikeContains(value), modSpdSearch::LikeContains(value)}};
    };
    o.enter = modSpdSearch::EnterDoesNothing;
    o.wholeListOnClick = true;
    o.wholeListWhenEmpty = true;
    modSpdSearch::BindTypeAhead(*검색거래처, *lstCode, o);

    setTabOrder(fndEday[0], fndEday[1]);
    resize(Px(18780), Px(10110));
    // Comes last because it can lead to sp_load, which needs the grid, the totals bar, the date
    // fields and list_ to exist.
    Form_Load();
}

frm전자세금계산서::~frm전자세금계산서() = default;

void frm전자세금계산서::Form_Load()
{
    if (parentWidget())
        setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
    const QDate today = Today();
    // The period starts as the first of the current month up to today; sp_load may still move the
    // start forward to the link's first day.
    fndEday[0]->setDate(QDate(today.year(), today.month(), 1));
    fndEday[1]->setDate(today);
    sp->SetMaxRows(0);
    // Both clients are created before the opening read runs, because the list load that follows it
    // calls ti_ in StatePass.
    ti_ = std::make_unique<BaroService_TI>();
    sms_ = std::make_unique<BaroService_SMS>();
    // the period is held to the link's start: read again after an outage, then the list over it
    linkRead_ = std::make_unique<OpeningRead>(*this, gCentralDb, [this] {
        Runner run;
        Recordset rs;
        if (!run.Open(rs, gCentralDb, "select 연동개시일자 from 거래처 where 회사아이디 = ?", {gCompanyId}))
            return false;
        // No company row or an empty date leaves linkStart_ empty, which sp_load takes as no lower
        // limit. Only a failed query returns false, so that a missing date is not confused with an
        // outage.
        linkStart_ = rs.Eof() ? QString() : rs.Text("연동개시일자").trimmed();
        return true;
    });
    // The follow-up is registered before the read is started, so it is in place when the read
    // succeeds.
    linkRead_->After([this] { sp_load(); });
    linkRead_->Run();
}

// Loads an empty list when the window is activated on its own. Inside the main window's workspace
// the hook set in showEvent does this job, and inWorkspace_ keeps the two from both loading. A
// grid that already has rows is left alone, so coming back does not lose ticks.
void frm전자세금계산서::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !inWorkspace_ && sp->MaxRows() == 0)
        sp_load();
}

void frm전자세금계산서::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt sends a show event each time the window is shown again. Without this flag every showing
    // would connect another activation handler, and one activation would then start several loads.
    if (shown_)
        return;
    shown_ = true;
    Form_Resize();
    // Inside the main window's workspace: the first showing and every activation of this tab.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (QMdiArea* area = sub->mdiArea()) {
            inWorkspace_ = true;
            connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
                if (w == sub && sp->MaxRows() == 0)
                    sp_load();
            });
            // The first load waits for the event loop, so the window can appear before the
            // database and Barobill are asked. The grid is tested again at that point because the
            // activation hook or the opening read may have filled it by then.
            QTimer::singleShot(0, this, [this] {
                if (sp->MaxRows() == 0)
                    sp_load();
            });
        }
}

void frm전자세금계산서::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

// Fits the window to its parent, or to itself when it has none. It runs from showEvent and from
// each resizeEvent, and does nothing while the size is the one it last laid out.
void frm전자세금계산서::Form_Resize()
{
    QWidget* host = parentWidget();
    const int w = host ? host->width() : width();
    const int h = host ? host->height() : height();
    if (w == lastW_ && h == lastH_)
        return;
    // The size is stored before setGeometry is called, because that call can raise a resize event
    // that comes straight back here; the comparison above then ends it.
    lastW_ = w;
    lastH_ = h;
    if (host)
        setGeometry(0, 0, w, h);
    layOut(w, h);
}

void frm전자세금계산서::layOut(int wPx, int hPx)
{
    // The layout is worked out in twips, the unit of the original positions, and turned back into
    // pixels at the end. Controls on the right are placed by their distance from the right edge,
    // so they keep their spacing at any width.
    const double W = Vb::Twips(wPx), H = Vb::Twips(hPx);
    SSPanel7->setGeometry(0, 0, wPx, hPx);
    SSPanel4->setGeometry(Px(120), Px(90), Px(W - 255), Px(1095));
    sp->Move(120, 1230, W - 255, H - 2235);
    spb->Move(120, H - 1020, W - 255, 390);
    const double G = W - 255, P = W - 255;
    lblMoney->Move(G - 6345, H - 460, 1335, 300);
    txtMoney2->Move(G - 4905, H - 460, 2160, 300);
    cmdArr[8]->Move(G - 2655, H - 510, 1095, 375);
    cmdArr[10]->Move(G - 1485, H - 510, 1575, 375);
    // Changes the horizontal position only; the height at which the constructor put the control
    // stays.
    auto left = [](QWidget* x, double l) { x->move(Px(l), x->y()); };
    left(cmdArr[3], P - 1245);
    left(cmdArr[6], P - 2970);
    left(cmdArr[7], P - 3870);
    left(Label2, P - 4905);
    left(chk파일첨부, P - 7725);
    left(cmdArr[11], P - 7725);
    left(cmdArr[1], P - 9270);
    left(cmdArr[2], P - 9270);
    left(cmdArr[12], P - 11295);
    left(cmdArr[0], P - 11295);
    // The box lies over the title row of the grid (its top is 1350, the grid begins at 1230), so
    // it has to be on top to be seen and clicked.
    allCheck->raise();

    // The four text columns share what the shown columns leave free.
    sp->SetReDraw(false);
    const double* widths = kWidths;
    double sum = std::round(Vb::Twips(sp->verticalHeader()->width()));
    for (int c = 1; c <= 13; ++c)
        sum = std::round(sum + Spread::ColWidthToTwips(widths[c - 1]));
    // What remains after the row header, the 13 shown columns and a reserve of 501 twips is split
    // in four. With 2000 twips left, columns 3, 4, 7 and 8 each grow by 500; a negative rest
    // narrows them. Every pass starts from kWidths and not from the current widths, so repeated
    // resizing does not add up.
    const double free = std::round(Vb::Twips(sp->width()) - sum - 501);
    for (int c = 1; c <= 13; ++c) {
        const bool shares = c == 3 || c == 4 || c == 7 || c == 8;
        sp->SetColWidth(c, shares ? Spread::TwipsToColWidth(Spread::ColWidthToTwips(widths[c - 1]) + free / 4)
                                  : widths[c - 1]);
    }
    if (gRowHeight > 0)
        sp->SetRowHeight(-1, gRowHeight);
    // Done after the column widths are final. The bar's tick cell is then made a plain text cell,
    // since a total has nothing to tick.
    modSpread::SetupTotalsBar(*sp, *spb);
    spb->Cell(kTick, 1).SetType(CellType::Edit);
    sp->SetReDraw(true);
}

// ---------------------------------------------------------------- list and states

QString frm전자세금계산서::T(int col, int row) const { return sp->GetText(col, row).trimmed(); }

double frm전자세금계산서::N(int col, int row) const
{
    return Vb::Val(sp->GetText(col, row).remove(',').trimmed());
}

// Fills the grid in three stages: the rows from the database, the marks for rows that cannot be
// issued, and the state of each keyed row from Barobill. It gives up before the first stage while
// the link's start date cannot be read, because the period could not be limited without it.
void frm전자세금계산서::sp_load()
{
    if (!linkRead_->Ensure())
        return list_->NotLoaded(gCompanyDb);
    sp->SetReDraw(false);
    // Both sides are yyyy-MM-dd text, so comparing them as text compares the dates; the length
    // test keeps other forms out. The date field itself is moved, so the user sees the period that
    // is really searched.
    if (linkStart_.size() == 10 && fndEday[0]->date().toString("yyyy-MM-dd") < linkStart_) {
        const QDate d = QDate::fromString(linkStart_, "yyyy-MM-dd");
        if (d.isValid())
            fndEday[0]->setDate(d);
    }
    QString sql = QString::fromUtf8(kListSql);
    // The table keeps dates as yymmdd text, so the period is passed in that form and the century
    // is put in front for display: "20" and "250304" give "2025-03-04". The century is today's,
    // whatever the period.
    QVariantList params = {Today().toString("yyyy").left(2), fndEday[0]->date().toString("yyMMdd"),
                           fndEday[1]->date().toString("yyMMdd")};
    const QString search = 검색거래처->TextVal();
    if (!search.isEmpty()) {
        sql += " and rightCompname like ? escape '\\'";
        params << modSpdSearch::LikeContains(search);
    }
    sql += " order by eday desc, ID";
    gSqlText = sql;
    ColumnResult rows;
    Runner run;
    if (!list_->Fetch(run, gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return;
    std::vector<FieldColumn> fields;
    // Each number is both the field name in kListSql and the grid column. The issue state is not
    // among them: ApplyState writes it later from Barobill's answer.
    for (int c : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 22, 23, 24, 25, 30, 31, 32, 33, 34, 35, 36,
                  37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 57, 58})
        fields.push_back({"c" + QString::number(c), c});
    sp->LoadRows(rows, fields);
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        const bool sales = T(kKind, r) == QStringLiteral("매출");
        if (T(kEmail, r).isEmpty() || !sales) {
            // Without an e-mail, or a purchase (the company would be seller and buyer): not for issue.
            sp->Block(1, r, kCols, r).SetForeColor(kGrey);
            // The cell is emptied as well as locked, so the row shows no box and TickedInvoices
            // passes it over.
            LockTick(r, true);
        } else if (T(kKey, r).isEmpty()) {
            // Light red means the row has no key yet. TickClicked puts the same colour back when
            // such a row is unticked, so the two must stay in step.
            sp->Block(1, r, kCols, r).SetBackColor(kLightRed);
        } else if (T(kKey, r) == etax::kHandWritten) {
            // Written at Barobill itself: never ticked, whatever the state pass later finds.
            LockTick(r, false);
        }
    }
    modSpread::SumColumnsIntoTotalsBar(*sp, *spb);
    sp->SetReDraw(true);
    // Without an account the list is still useful from the database alone; stopping here also
    // avoids the membership message of ShowBaroBalance at every load.
    if (gTaxInvoiceCorpNo.isEmpty())
        return;
    // After a failed state request the balance is not asked for, which spares the user a second
    // error from the same service.
    if (!StatePass())
        return;
    DoEvents();
    ShowBaroBalance();
    sp->setFocus();
}

// Turning the cell into a text cell is what keeps allCheck_Click away from the row. With clearText
// false an existing "1" stays and still counts as ticked, so code that locks a ticked row must
// clear the tick itself, as showState in RunStateAction does.
void frm전자세금계산서::LockTick(int row, bool clearText)
{
    sp->Cell(kTick, row).SetType(CellType::Edit).SetLock(true).SetHAlign(HAlign::Center).SetVAlign(VAlign::Center);
    if (clearText)
        sp->SetText(kTick, row, QString());
}

// Asks for states in groups of ten keys and hands the answers out by position, since the rows are
// not looked up by key. With 12 rows and no key in row 3, the first request covers rows 1 to 11,
// its third answer goes to row 4, and row 12 is left for the last request. Returns false as soon
// as one request fails; rows already filled keep their state.
bool frm전자세금계산서::StatePass()
{
    DoEvents();
    int first = 1;
    QStringList keys;
    auto request = [&](int last, bool pump) {
        sp->SetReDraw(false);
        barobill::List states;
        try {
            states = ti_->GetTaxInvoiceStates(Cert(), gTaxInvoiceCorpNo, etax::StateKeyList(keys));
        } catch (const BaroServiceError& e) {
            sp->SetReDraw(true);
            ShowServiceError(e);
            return false;
        }
        size_t next = 0;
        for (int k = first; k <= last; ++k) {
            if (pump) {
                DoEvents();
                DoEvents();
            }
            // Must skip exactly the rows that the collecting loop below skipped. Otherwise every
            // later answer would land on the wrong invoice.
            if (T(kKey, k).isEmpty())
                continue;
            if (next < states.size())
                ApplyState(k, states[next].As<barobill::TaxInvoiceState>());
            // Moves on even when the service returned fewer answers than keys; those rows keep the
            // text they had.
            ++next;
        }
        sp->SetReDraw(true);
        return true;
    };
    const int rows = sp->MaxRows();
    for (int r = 1; r <= rows; ++r) {
        if (!T(kKey, r).isEmpty())
            keys << T(kKey, r);
        if (keys.size() == 10) {
            if (!request(r, true))
                return false;
            first = r + 1;
            keys.clear();
        }
    }
    // A list without keys, or one whose last group was just full, needs no further call and counts
    // as success.
    return keys.isEmpty() || request(rows, false);
}

void frm전자세금계산서::ApplyState(int row, const std::shared_ptr<barobill::TaxInvoiceState>& s)
{
    // A missing record leaves the row as it is.
    if (!s)
        return;
    // The tax office's state is tested first, so it wins over both the hand-written mark and
    // Barobill's own code. In these three states the row can no longer be ticked.
    if (s->NTSSendState == 4 || s->NTSSendState == 5) {
        sp->SetText(kState, row, s->NTSSendState == 4 ? "국세청 전송완료" : "국세청 전송실패");
        sp->Cell(kState, row).SetForeColor(kRed);
        LockTick(row, false);
    } else if (s->NTSSendState == 3) {
        sp->SetText(kState, row, "국세청 전송중");
        LockTick(row, false);
    } else if (T(kKey, row) == etax::kHandWritten) {
        sp->SetText(kState, row, "바로빌 직접작성");
        sp->Cell(kState, row).SetForeColor(kTeal);
        LockTick(row, false);
    } else {
        // A code without a text clears the cell, for example 1000 of an invoice that is registered
        // but not sent. The tick stays usable here, because such a row may still be issued or
        // cancelled.
        sp->SetText(kState, row, etax::BaroStateText(QString::number(s->BaroBillState)));
    }
}

// A negative amount is an error code and is not shown, so the field keeps its last value.
void frm전자세금계산서::ShowBaroBalance()
{
    if (!IsMember())
        return;
    try {
        const double amount = ti_->GetBalanceCostAmount(Cert(), gTaxInvoiceCorpNo);
        if (amount >= 0)
            txtMoney2->SetText(Plain(amount));
    } catch (const BaroServiceError& e) {
        ShowServiceError(e);
    }
}

bool frm전자세금계산서::AnyRowChecked() const
{
    int n = 0;
    for (int r = 1; r <= sp->MaxRows(); ++r)
        if (T(kTick, r) == "1")
            ++n;
    return n != 0;
}

// Sets or clears the ticks of rows that still have a check box. Cells that LockTick turned into
// text are passed over, so ticking everything cannot select purchases, rows without an e-mail or
// hand-written invoices.
void frm전자세금계산서::allCheck_Click()
{
    sp->SetReDraw(false);
    for (int r = 1; r <= sp->MaxRows(); ++r)
        if (sp->Format(kTick, r).type == CellType::CheckBox)
            sp->SetText(kTick, r, allCheck->isChecked() ? "1" : "0");
    sp->SetReDraw(true);
}

void frm전자세금계산서::TickClicked(int row)
{
    if (T(kTick, row) == "1") {
        sp->Block(1, row, kCols, row).SetBackColor(kOrange);
    } else {
        // The order of the colours matters: the whole row first, then the blue columns over it,
        // and last the light red of a row without a key, which covers the blue ones too, as after
        // a load.
        sp->Block(1, row, kCols, row).SetBackColor(Qt::white);
        sp->Block(12, row, 14, row).SetBackColor(kLightBlue);
        if (T(kCols, row).isEmpty())
            sp->Block(1, row, kCols, row).SetBackColor(kLightRed);
    }
    sp->ClearSelection();
}

void frm전자세금계산서::InvoiceView(int row)
{
    QString url;
    try {
        // The invoice's key is read from the last grid column.
        url = ti_->GetTaxInvoicePrintURL(Cert(), gTaxInvoiceCorpNo, T(sp->MaxCols(), row), gTaxInvoiceUserId,
                                         gTaxInvoicePassword);
    } catch (const BaroServiceError& e) {
        ShowServiceError(e);
        return;
    }
    if (url.isEmpty() || url.startsWith('-'))
        return;
    popWeb::Open(QStringLiteral("세금계산서 보기"), url);
}

// ---------------------------------------------------------------- dispatch

void frm전자세금계산서::cmdArr_Click(int index)
{
    // The Shift state is taken and cleared at once, so a later click from the keyboard, which has
    // no mouse press before it, cannot inherit it and force a send.
    const bool shift = shiftOnPress_;
    shiftOnPress_ = false;
    // Issue and the state actions guard themselves; resending is not started again while one runs.
    std::optional<BusyAction> busy;
    if (index == 11) {
        busy.emplace(*this);
        if (!busy->Entered())
            return;
    }
    // Cases that break go on to refresh the balance after the action; those that return leave the
    // shown balance alone.
    switch (index) {
    case 0: IssueRun(false); break;
    case 1: RunStateAction(StateAction::CancelPreIssue, false); break;
    case 2: RunStateAction(StateAction::CancelIssued, false); break;
    case 3: close(); return;
    case 4: sp_load(); return;
    case 5: RunStateAction(StateAction::UndoCancelRequest, false); break;
    case 6: RunStateAction(StateAction::SendToNts, shift); break;
    case 7: RunStateAction(StateAction::Delete, false); return;
    case 8: OpenCashCharge(); return;
    case 9: OpenBaroBillSite(); return;
    case 10: OpenSmsHistory(); return;
    case 11: ResendInvoiceEmails(); return;
    case 12: IssueRun(true); return;
    default: return;
    }
    ShowBaroBalance();
}

// True means the run may go on. The question comes at the first late invoice and stands for the
// whole selection, so the user is asked once at most.
bool frm전자세금계산서::Late(const std::vector<Ticked>& ticked)
{
    const QDate today = Today();
    for (const Ticked& t : ticked) {
        if (!etax::IsLateIssue(t.texts.at(kDate), today))
            continue;
        return Ask("선택하신 내용중 가산세에 해당하는 내용이 있습니다.\n계속하시겠습니까?");
    }
    return true;
}

// ---------------------------------------------------------------- ticked invoices

std::vector<frm전자세금계산서::Ticked> frm전자세금계산서::TickedInvoices() const
{
    // Copies what the grid shows now, so that the claim can later compare it with the database.
    // Commas are removed from the ID because the grid may group it ("1,234" becomes "1234"), and
    // RowOfId strips them the same way. The row number is kept only as a start value for the key's
    // last digits, not to find the row again.
    std::vector<Ticked> out;
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        if (T(kTick, r) != "1")
            continue;
        Ticked t{T(kId, r).remove(','), T(kKey, r), r, {}};
        for (int c : kInvoiceColumns)
            t.texts[c] = sp->Value(c, r).trimmed();
        out.push_back(std::move(t));
    }
    return out;
}

int frm전자세금계산서::RowOfId(const QString& id) const
{
    // Searches afresh at each call, since a sort or reload may have moved the row. 0 means it is
    // no longer listed; row 0 is the title row, so it cannot be mistaken for an invoice.
    for (int r = 1; r <= sp->MaxRows(); ++r)
        if (T(kId, r).remove(',') == id)
            return r;
    return 0;
}

void frm전자세금계산서::SetTextOf(const QString& id, int col, const QString& text)
{
    // Does nothing when the invoice has left the grid, which is normal after a reload during a
    // run.
    if (const int r = RowOfId(id))
        sp->SetText(col, r, text);
}

// Makes the call once and sorts the outcome. Done means a result of 0 or more, or a lost reply
// whose state passes doneWhen; Refused means a negative result; Unsettled means a lost reply with
// no sign of success; Stop means an error already shown to the user. The caller may read result
// only after Refused, as a lost reply does not set it. A non-null seen tells that the outcome came
// from the state and not from a direct answer.
frm전자세금계산서::Sent frm전자세금계산서::SendOnce(const QString& key, const std::function<int32_t()>& call,
                                                  int32_t& result,
                                                  const std::function<bool(const barobill::TaxInvoiceState&)>& doneWhen,
                                                  std::shared_ptr<barobill::TaxInvoiceState>* seen)
{
    try {
        result = call();
        return result >= 0 ? Sent::Done : Sent::Refused;
    } catch (const BaroServiceError& e) {
        // Any other kind of failure is a definite one, so there is no open question to settle by
        // reading the state.
        if (!IsLostReply(e)) {
            ShowServiceError(e);
            return Sent::Stop;
        }
    }
    std::shared_ptr<barobill::TaxInvoiceState> s;
    try {
        s = ti_->GetTaxInvoiceState(Cert(), gTaxInvoiceCorpNo, key);
    } catch (const BaroServiceError& e) {
        Tell("바로빌의 응답을 받지 못했고 계산서 상태도 확인할 수 없어 작업을 멈춥니다.\n관리번호: " + key + "\n" +
             e.description() + "\n" + kLookAgain);
        return Sent::Stop;
    }
    // An empty record stands in for a missing one, so doneWhen always has something to test.
    if (!s)
        s = std::make_shared<barobill::TaxInvoiceState>();
    if (seen)
        *seen = s;
    return doneWhen(*s) ? Sent::Done : Sent::Unsettled;
}

// ---------------------------------------------------------------- issue and pre-issue

void frm전자세금계산서::IssueRun(bool preIssue)
{
    // Taken before anything else: DoEvents inside the run lets further clicks through, and a
    // second run over the same rows must not start.
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (!CanStart(!gTaxInvoiceCorpNo.isEmpty(), AnyRowChecked()))
        return;
    // The run's invoices, by ID: a sort or a new load of the grid meanwhile changes nothing of it.
    std::vector<Ticked> ticked = TickedInvoices();
    // Invoices written at Barobill itself are never registered or issued from here.
    QStringList handWritten;
    for (auto it = ticked.begin(); it != ticked.end();) {
        if (it->shown != etax::kHandWritten) {
            ++it;
            continue;
        }
        // The tick, date and name are used before erase, after which the entry no longer exists.
        SetTextOf(it->id, kTick, QString());
        handWritten << it->texts.at(kDate) + " " + it->texts.at(3);
        it = ticked.erase(it);
    }
    if (!handWritten.isEmpty()) {
        Tell("바로빌에서 직접 작성한 계산서(수기작성)는 발행하지 않으므로 선택에서 뺐습니다.\n" +
             handWritten.join("\n"));
        if (ticked.empty())
            return;
    }
    const QString cert = Cert(), corp = gTaxInvoiceCorpNo;
    // Keys Barobill already holds: issued ones stop the run. One registered but never sent (state
    // 1000 or below) is deleted there first and the row registered afresh under a new key of this
    // run's kind, so what goes out is the row as it stands now.
    std::map<QString, QString> held; // ID -> key
    // All keyed rows are checked before any question is asked or anything is changed, so one
    // invoice already sent stops the run with nothing touched. A state of 0, which is also what no
    // answer leaves, means the key is unknown there and the row needs no deletion; 1 to 1000 goes
    // into held; anything above ends the run.
    for (const Ticked& t : ticked) {
        if (t.shown.isEmpty())
            continue;
        int state = 0;
        try {
            const barobill::List states = ti_->GetTaxInvoiceStates(cert, corp, etax::StateKeyList({t.shown}));
            if (!states.empty())
                if (auto s = states.front().As<barobill::TaxInvoiceState>())
                    state = s->BaroBillState;
        } catch (const BaroServiceError& e) {
            ShowServiceError(e);
            return;
        }
        if (state > 1000) {
            Tell("이미 발송한 내용입니다.\n다시 발송하시면 중복발행되므로 발송하실 수 없습니다.");
            return;
        }
        if (state >= 1)
            held[t.id] = t.shown;
    }
    if (!Late(ticked))
        return;
    if (!Ask(preIssue ? "선택한 내용의 전자세금계산서를 발행예정으로 등록하시겠습니까?"
                      : "선택한 내용의 전자세금계산서를 발행후 국세청으로 즉시 발송하시겠습니까?"))
        return;
    const int n = int(ticked.size());
    QString remote;
    const bool attach = chk파일첨부->isChecked();
    if (attach) {
        if (n != 1) {
            Tell("파일첨부에 체크할때에는 하나의 내용만 선택가능합니다.");
            return;
        }
        // Uploaded before the first registration, so that a failed upload leaves nothing behind at
        // Barobill and no key in the row.
        remote = UploadInvoiceAttachment();
        if (remote.isEmpty()) {
            Tell("파일 업로드에 실패했습니다.");
            return;
        }
    }
    Runner run;
    Recordset profile;
    gSqlText = "select 이메일주소, 전화번호 from 주선사정보 where 기본사용자 = 1";
    if (!run.Open(profile, gCompanyDb, gSqlText))
        return;
    // The seller's address and telephone are read once for the whole run. Without a default
    // profile both stay empty and the run continues.
    const QString sellerEmail = profile.Eof() ? QString() : profile.Text("이메일주소").trimmed();
    const QString sellerTel = profile.Eof() ? QString() : profile.Text("전화번호").trimmed();
    profile.Close();

    // Owned by a pointer so that each early return in the loop below also closes the progress
    // window. Every invoice must pass nextRow once, or the count does not reach n.
    auto progress = std::make_unique<pop진행중>(n);
    DoEvents();
    bool failed = false;
    QStringList unanswered;
    const QString prefix = preIssue ? "AVS" : "TVK";
    // Also the test for registration and attachment, where the invoice normally still stands at
    // 1000 or below. A lost reply to either therefore ends as Unsettled and the row is not issued
    // in this run; the next run finds the key in held, deletes it and starts afresh.
    const auto sentOut = [](const barobill::TaxInvoiceState& s) { return s.BaroBillState > 1000; };
    // Sends one call of the row; a lost reply is settled by the key's state, never by sending again.
    auto send = [&](const QString& key, const std::function<int32_t()>& call, int32_t& result,
                    const std::function<bool(const barobill::TaxInvoiceState&)>& doneWhen) {
        const Sent sent = SendOnce(key, call, result, doneWhen);
        if (sent == Sent::Unsettled)
            unanswered << key;
        return sent;
    };
    // The number is shown even when the service cannot supply its text.
    auto errorBox = [&](int32_t r) {
        QString text;
        try {
            text = ti_->GetErrString(cert, r);
        } catch (const BaroServiceError&) {
        }
        MsgBox(QString::number(r) + "\n\n" + text, MsgIcon::None, MsgButtons::Ok);
    };

    for (const Ticked& t : ticked) {
        const QString& id = t.id;
        auto nextRow = [&] {
            progress->UpdateStatus(1);
            DoEvents();
        };
        int32_t res = 0;

        // A registration Barobill holds unsent goes first, so that only the row's current content
        // can be issued, and under this run's kind of key.
        if (held.count(id)) {
            const Sent gone = send(t.shown, [&] { return ti_->DeleteTaxInvoice(cert, corp, t.shown); }, res,
                                   [](const barobill::TaxInvoiceState& s) { return s.BaroBillState == 0; });
            if (gone == Sent::Stop)
                return;
            // If the old registration could not be removed, the row is left out and keeps its old
            // key. Going on would put a second registration of the same invoice beside the first.
            if (gone != Sent::Done) {
                if (gone == Sent::Refused)
                    errorBox(res);
                failed = true;
                nextRow();
                continue;
            }
        }

        QString key;
        RowTexts current;
        // The new key is stored in the database before Barobill hears of it. If the run breaks off
        // later, the row still names the registration to check.
        const Claim claim = ClaimRow(t, prefix, key, current);
        if (claim == Claim::Failed)
            return;
        if (claim != Claim::Claimed) {
            Tell(claim == Claim::Changed ? etax::kChangedSinceLoad : etax::kTakenByOther);
            failed = true;
            nextRow();
            continue;
        }
        // Shown at once and not after the issue, because the database already holds this key. The
        // next claim compares the grid's key with the stored one and would otherwise report the
        // row as taken.
        SetTextOf(id, kKey, key);

        // What goes out is the row as the claim read it.
        const auto invoice = BuildInvoice(current, key, corp, sellerEmail, sellerTel);

        bool issued = false;
        Sent sent = send(key, [&] { return ti_->RegistTaxInvoice(cert, corp, invoice); }, res, sentOut);
        if (sent == Sent::Stop)
            return;
        if (sent == Sent::Refused)
            errorBox(res);
        // The row is marked as failed but the loop continues; since sent is not Done, the later
        // steps are skipped.
        if (sent != Sent::Done)
            failed = true;
        const bool lateStop = !preIssue;
        // The outcome of a step after the registration; false ends the run.
        auto settle = [&] {
            if (sent == Sent::Stop)
                return false;
            // On an immediate issue these two codes mean a penalty-tax invoice that the account
            // does not let through. They end the whole run with that explanation, while a
            // pre-issue shows them in the ordinary error box.
            if (sent == Sent::Refused && lateStop && (res == -26013 || res == -26012)) {
                Tell("가산세가 부가되는 계산서입니다.\n발행이 가능하도록 설정되어있는지 확인해주세요.");
                return false;
            }
            if (sent == Sent::Refused)
                errorBox(res);
            if (sent != Sent::Done)
                failed = true;
            return true;
        };
        // The file has to go between registration and issue: the key must exist at Barobill first,
        // and the issue must not go out without the attachment. If attaching fails, sent is no
        // longer Done and the issue below is skipped.
        if (sent == Sent::Done && attach) {
            sent = send(key, [&] { return ti_->AttachFileByFTP(cert, corp, key, remote, QString()); }, res, sentOut);
            if (!settle())
                return;
        }
        if (sent == Sent::Done) {
            if (preIssue)
                sent = send(key, [&] { return ti_->PreIssueTaxInvoice(cert, corp, key, true, QString()); }, res,
                            sentOut);
            else
                sent = send(key, [&] { return ti_->IssueTaxInvoice(cert, corp, key, true, 1, true, QString()); },
                            res, sentOut);
            if (!settle())
                return;
            issued = sent == Sent::Done;
        }
        if (issued) {
            // The key in the condition makes sure the time is written only while the row still
            // belongs to this issue.
            if (!run.Execute(gCompanyDb, "update 세금계산서 set 연동일자 = localtimestamp where ID = ? and 바로빌코드 = ?",
                             {id, key}))
                return;
            // Same form as the list statement's to_char, so the cell looks as it will after the
            // next load. The tick is removed for issued rows only; a failed one stays ticked for
            // another try.
            SetTextOf(id, kLinked, Now().toString("MM-dd HH:mm"));
            SetTextOf(id, kState, "미개봉");
            SetTextOf(id, kKey, key);
            SetTextOf(id, kTick, QString());
        }
        const QStringList parts = current.at(kEmail).split(';');
        for (int i = 1; i < parts.size(); ++i)
            ResendInvoiceEmail(parts[i], key);
        nextRow();
    }
    progress.reset();
    DoEvents();
    QString text;
    if (preIssue)
        text = "전자계산서 발행예정 등록이 완료되었습니다.";
    else
        text = failed ? "에러가 발생하였습니다.\n\n일부내용은 발행되지 않았을 수 있습니다."
                      : "전자계산서 즉시발행 및 국세청전송이 완료되었습니다.";
    // These keys stay in their rows, so the check at the start of the next run asks Barobill about
    // them before anything is sent.
    if (!unanswered.isEmpty())
        text += "\n\n바로빌의 응답을 받지 못한 계산서가 있습니다. 다음 발행 때 같은 관리번호로 확인합니다.\n" +
                unanswered.join(", ");
    Tell(text);
}

// Reserves an invoice for this run by writing a fresh key into its locked row. A second user who
// loaded the same list then finds a stored key other than the one shown and gets Taken. Changed
// means the key still matches but the content does not; Failed means a database error was met or
// no free key was found. On Claimed, current holds the content as read under the lock.
frm전자세금계산서::Claim frm전자세금계산서::ClaimRow(const Ticked& t, const QString& prefix, QString& key,
                                                   RowTexts& current)
{
    const QString sql = RowSql();
    const QString century = Today().toString("yyyy").left(2);
    Claim claim = Claim::Taken;
    // Runs again after a lost connection and decides afresh: a claim that went through before the
    // loss then finds the row taken, and nothing is sent for it.
    const auto work = [&](DbConnection& db) {
        // Both results are reset at each run of the transaction, so a repeated one cannot keep
        // half of the earlier attempt. An invoice that no longer exists leaves the claim at Taken.
        claim = Claim::Taken;
        current.clear();
        Recordset rs;
        db.Query(sql, {century, t.id}, &rs);
        if (rs.Eof())
            return;
        for (int c : kInvoiceColumns)
            current[c] = rs.Text("c" + QString::number(c)).trimmed();
        const QString stored = rs.Text("c58").trimmed();
        // The key is compared before the content, so a row another user has claimed is reported as
        // taken even if its content changed too.
        if (stored != t.shown || stored == etax::kHandWritten)
            return;
        if (!SameInvoice(t.texts, current)) {
            claim = Claim::Changed;
            return;
        }
        db.Query("update 세금계산서 set 바로빌코드 = ?, 연동일자 = localtimestamp where ID = ?", {key, t.id}, nullptr);
        claim = Claim::Claimed;
    };
    // Read once, so that only the last two digits differ between attempts. Starting from row 98
    // they run 98, 99, 00, 01 and so on; 100 steps try each ending once.
    const QDateTime now = Now();
    for (int step = 0; step < 100; ++step) {
        key = etax::ManagementKey(prefix, now, t.row + step);
        if (key == t.shown) // a held key just deleted at Barobill: the new one differs
            continue;
        try {
            Runner(Runner::Policy::Throw).Transaction(gCompanyDb, work);
            return claim;
        } catch (const DbError& e) {
            // 23505 is PostgreSQL's code for a unique violation. The failed attempt is rolled
            // back, so the next one locks and checks the row again from the start.
            if (e.code() == "23505") // the key is taken: the last two digits move on
                continue;
            // Other database errors are final. A lost connection or an unknown outcome falls
            // through to the one repeat below, with the same key.
            if (e.kind() != DbError::Kind::LostConnection && e.kind() != DbError::Kind::OutcomeUnknown) {
                ShowDataError(e.code(), e.description());
                return Claim::Failed;
            }
        }
        // Reopened and decided again under the pattern.
        Runner run;
        return run.Transaction(gCompanyDb, work) ? claim : Claim::Failed;
    }
    return Claim::Failed;
}

// The invoice of a row: seller from the account and the row, buyer, amounts and line items.
std::shared_ptr<barobill::TaxInvoice> frm전자세금계산서::BuildInvoice(const RowTexts& row, const QString& key,
                                                                 const QString& corp, const QString& sellerEmail,
                                                                 const QString& sellerTel) const
{
    // These two hide the members of the same name: here a column number reads the texts that the
    // claim returned, not the grid, which may have changed since. An absent column reads as empty,
    // or as 0.
    const auto T = [&](int c) {
        const auto it = row.find(c);
        return it == row.end() ? QString() : it->second.trimmed();
    };
    const auto N = [&](int c) { return Vb::Val(T(c).remove(',')); };
    auto invoice = std::make_shared<barobill::TaxInvoice>();
    invoice->IssueDirection = 1;
    invoice->TaxInvoiceType = 1;
    invoice->PurposeType = T(46) == QStringLiteral("영수") ? 1 : 2;
    invoice->TaxCalcType = 1;
    invoice->TaxType = 1;
    invoice->SerialNum = QString();
    auto seller = std::make_shared<barobill::InvoiceParty>();
    // The key becomes the seller's management number, under which the later calls address the
    // invoice.
    seller->MgtNum = key;
    // The seller's number comes from the account and not from the row, while name, address and
    // trade are the row's own.
    seller->CorpNum = corp;
    seller->CorpName = T(49);
    seller->ContactName = T(49);
    seller->ContactID = gTaxInvoiceUserId;
    seller->CEOName = T(52);
    seller->Addr = T(53);
    seller->BizType = T(50);
    seller->BizClass = T(51);
    seller->Email = sellerEmail;
    seller->TEL = sellerTel;
    invoice->InvoicerParty = seller;
    auto buyer = std::make_shared<barobill::InvoiceParty>();
    buyer->CorpNum = T(19).remove('-');
    buyer->CorpName = T(4);
    buyer->CEOName = T(18);
    buyer->Addr = T(15);
    buyer->BizType = T(17);
    buyer->BizClass = T(16);
    buyer->ContactID = QString();
    buyer->TEL = T(20);
    buyer->HP = T(21);
    const QString mails = T(kEmail), names = T(6);
    // With several addresses the first goes into the invoice, together with the first contact
    // name. With a single address the name field is taken whole.
    if (mails.contains(';')) {
        buyer->Email = mails.section(';', 0, 0);
        buyer->ContactName = names.section(';', 0, 0);
    } else {
        buyer->Email = mails;
        buyer->ContactName = names;
    }
    invoice->InvoiceeParty = buyer;
    invoice->AmountTotal = Plain(N(9));
    invoice->TaxTotal = Plain(N(10));
    invoice->TotalAmount = Plain(N(11));
    const QString writeDate = T(kDate).remove('-');
    invoice->WriteDate = writeDate;
    // Empty items between filled ones keep their place: with items 1 and 3 filled, lastItem is 3
    // and the second entry stays without a record. Trailing empty items are dropped.
    int lastItem = 0;
    for (int k = 1; k <= 4; ++k)
        if (!T(21 + k).isEmpty())
            lastItem = k;
    invoice->TaxInvoiceTradeLineItems.resize(lastItem);
    for (int k = 1; k <= lastItem; ++k) {
        if (T(21 + k).isEmpty())
            continue;
        auto item = std::make_shared<barobill::TaxInvoiceTradeLineItem>();
        item->Name = T(21 + k);
        item->Information = T(25 + k);
        // Quantities go out as whole numbers: 2.6 gives 3, and under the default rounding mode an
        // exact half goes to the even neighbour, so 2.5 gives 2. A quantity that ends as 0 is left
        // out, as is a price of 0.
        const int qty = int(std::nearbyint(N(29 + k)));
        if (qty != 0)
            item->ChargeableUnit = QString::number(qty);
        const double price = N(33 + k);
        if (price != 0)
            item->UnitPrice = Plain(price);
        item->Amount = Plain(N(37 + k));
        item->Tax = Plain(N(41 + k));
        item->PurchaseExpiry = writeDate;
        item->Description = QString();
        invoice->TaxInvoiceTradeLineItems[k - 1].record = item;
    }
    invoice->Remark1 = T(47);
    return invoice;
}

// Returns the name under which the file lies on the server, or an empty text. A cancelled file
// dialog, an upload result of 0 and an exception all give the empty text, so the caller cannot
// tell them apart.
QString frm전자세금계산서::UploadInvoiceAttachment()
{
    QString path = seams().OpenFileName(this, QString(), QString(), QStringLiteral("모든파일 (*.*)"));
    if (path.isEmpty())
        return {};
    QString remote = "_" + QFileInfo(path).fileName();
    try {
        if (modMail::Upload_BaroBillFile(remote, path) != 0)
            return remote;
    } catch (const std::exception&) {
    }
    return {};
}

// Shows its own errors, so IssueRun can ignore the result: a mail that fails does not stop the
// remaining invoices.
bool frm전자세금계산서::ResendInvoiceEmail(const QString& address, const QString& key)
{
    try {
        const int32_t r = ti_->ReSendEmail(Cert(), gTaxInvoiceCorpNo, key, address);
        if (r < 0) {
            Tell("전송실패입니다.\n에러코드:" + QString::number(r));
            return false;
        }
        return true;
    } catch (const BaroServiceError& e) {
        ShowServiceError(e);
        return false;
    }
}

// ---------------------------------------------------------------- state actions

void frm전자세금계산서::RunStateAction(StateAction action, bool forced)
{
    // One run serves all five state actions. The switch picks the question, the closing text and
    // the test for success; the loop then sends one request per invoice and sorts the keys by
    // outcome, and a single message reports them at the end.
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (!CanStart(action == StateAction::UndoCancelRequest || !gTaxInvoiceCorpNo.isEmpty(), AnyRowChecked()))
        return;
    // The action's invoices, by ID: a sort or a new load of the grid meanwhile changes nothing of it.
    const std::vector<Ticked> ticked = TickedInvoices();
    if (action == StateAction::SendToNts && !Late(ticked))
        return;
    QString question, done, stateCode;
    // The state an invoice shows once the request was done (read after a lost reply).
    std::function<bool(const barobill::TaxInvoiceState&)> doneWhen;
    const auto inState = [](int code) {
        return [code](const barobill::TaxInvoiceState& s) { return s.BaroBillState == code; };
    };
    switch (action) {
    case StateAction::Delete:
        question = "선택한 내용을 삭제하시겠습니까?\n취소나 거부된 문서만 삭제됩니다.";
        done = "삭제를 완료하였습니다.";
        doneWhen = inState(0); // Barobill no longer knows the key
        break;
    case StateAction::CancelPreIssue:
        question = "선택한 내용의 발행예정을 취소하시겠습니까?";
        done = "발행예정취소가 완료되었습니다.";
        stateCode = "5013";
        break;
    case StateAction::CancelIssued:
        question = "선택한 내용의 즉시발행을 취소하시겠습니까?";
        done = "취소요청 하였습니다.";
        stateCode = "5031";
        break;
    case StateAction::UndoCancelRequest:
        question = "선택한 취소요청된 내용을 취소하시겠습니까?";
        done = "취소요청을 취소하였습니다.";
        stateCode = "3033";
        break;
    case StateAction::SendToNts:
        question = forced ? "선택하신 내용을 국세청으로 즉시 전송하시겠습니까?\n현재 상태에 관계없이 무조건 전송됩니다."
                          : "선택하신 내용을 국세청으로 즉시 전송하시겠습니까?";
        done = "국세청 즉시전송이 완료되었습니다.";
        // 3 to 5 stand for sending, sent and failed in ApplyState. Any of them shows that the
        // request reached the tax office's queue, which is all that a lost reply leaves open; it
        // does not say the transfer succeeded.
        doneWhen = [](const barobill::TaxInvoiceState& s) { return s.NTSSendState >= 3 && s.NTSSendState <= 5; };
        break;
    }
    // The remaining actions use stateCode twice: as the state expected after a lost reply, and as
    // the text shown after a direct success. For CancelPreIssue these are 5013 and "자체취소".
    if (!doneWhen)
        doneWhen = inState(stateCode.toInt());
    if (!Ask(question))
        return;
    const QString cert = Cert(), corp = gTaxInvoiceCorpNo;
    QStringList refused, settled, unsettled, sentBefore;
    int32_t firstCode = 0;
    // The row as Barobill reports it, untick.
    const auto showState = [this](const QString& id, const std::shared_ptr<barobill::TaxInvoiceState>& s) {
        if (const int r = RowOfId(id)) {
            // The state is applied first and the tick cleared afterwards, because ApplyState may
            // lock the cell but leaves its text.
            ApplyState(r, s);
            sp->SetText(kTick, r, QString());
        }
    };
    for (const Ticked& t : ticked) {
        const QString& key = t.shown;
        if (forced) {
            // A forced send is never repeated blindly: one sent or being sent stays as it is.
            std::shared_ptr<barobill::TaxInvoiceState> s;
            try {
                s = ti_->GetTaxInvoiceState(cert, corp, key);
            } catch (const BaroServiceError& e) {
                Tell("바로빌에서 계산서 상태를 확인할 수 없어 국세청 전송을 멈췄습니다. 이 계산서부터는 전송하지 "
                     "않았습니다.\n관리번호: " + key + "\n" + e.description());
                return;
            }
            // 5, a failed transfer, is not held back, so a forced send can repeat it. A key
            // without a record is sent as well.
            if (s && (s->NTSSendState == 3 || s->NTSSendState == 4)) {
                sentBefore << key;
                showState(t.id, s);
                DoEvents();
                continue;
            }
        }
        int32_t res = 0;
        std::shared_ptr<barobill::TaxInvoiceState> seen;
        const Sent sent = SendOnce(
            key,
            [&] {
                switch (action) {
                case StateAction::Delete: return ti_->DeleteTaxInvoice(cert, corp, key);
                case StateAction::CancelPreIssue: return ti_->ProcTaxInvoice(cert, corp, key, "CANCEL", QString());
                case StateAction::CancelIssued: return ti_->ProcTaxInvoice(cert, corp, key, "ISSUE_CANCEL", "발행완료취소");
                case StateAction::UndoCancelRequest:
                    return ti_->ProcTaxInvoice(cert, corp, key, "UNDO_CANCELREQ", "연동취소-취소");
                case StateAction::SendToNts:
                    return forced ? ti_->ForceSendToNTS(cert, corp, key) : ti_->SendToNTS(cert, corp, key);
                }
                return int32_t(0);
            },
            res, doneWhen, &seen);
        if (sent == Sent::Stop)
            return;
        const QString named = key.isEmpty() ? QStringLiteral("(관리번호 없음)") : key;
        if (sent == Sent::Refused) {
            refused << named;
            // Only the first refusal's code is kept: the closing message names all refused
            // invoices but explains one code.
            if (firstCode == 0)
                firstCode = res;
        } else if (sent == Sent::Unsettled) {
            unsettled << named;
            showState(t.id, seen);
            // showState has just removed the tick; it is set again so the undecided invoice stays
            // selected for another try.
            SetTextOf(t.id, kTick, "1");
        } else if (action == StateAction::Delete) {
            // seen is set only after a lost reply, so this separates deletions confirmed by the
            // state from those answered directly.
            if (seen)
                settled << named;
            if (const int r = RowOfId(t.id))
                for (int c : {kTick, kLinked, kState, kPrinted})
                    sp->SetText(c, r, QString());
            Runner run;
            // The key in the condition protects a row that was claimed again meanwhile: its new
            // key is not erased.
            if (!run.Execute(gCompanyDb,
                             "update 세금계산서 set 바로빌코드 = null, 연동일자 = null where ID = ? and 바로빌코드 = ?",
                             {t.id, key}))
                return;
        } else if (seen) {
            settled << named;
            showState(t.id, seen);
        } else {
            SetTextOf(t.id, kTick, QString());
            // After a direct answer the state is not read again; the text follows from the action,
            // for example 5031 gives "발행취소".
            SetTextOf(t.id, kState,
                      action == StateAction::SendToNts ? QStringLiteral("국세청 전송완료") : etax::BaroStateText(stateCode));
        }
        DoEvents();
    }
    if (!refused.isEmpty()) {
        QString why;
        try {
            // The explanation is optional: if the service cannot give it, the refused keys and the
            // code are still reported.
            why = ti_->GetErrString(cert, firstCode);
        } catch (const BaroServiceError&) {
        }
        done += QString("\n\n바로빌이 처리하지 않은 계산서 %1건: %2\n%3 %4")
                    .arg(refused.size())
                    .arg(refused.join(", "))
                    .arg(firstCode)
                    .arg(why);
    }
    if (!settled.isEmpty())
        done += QString("\n\n바로빌의 응답을 받지 못했지만 처리된 것을 확인한 계산서 %1건: %2")
                    .arg(settled.size())
                    .arg(settled.join(", "));
    if (!unsettled.isEmpty())
        done += QString("\n\n바로빌의 응답을 받지 못한 계산서 %1건: %2\n지금은 처리되지 않은 상태로 보이지만 바로빌이 "
                        "늦게 처리할 수 있습니다. 잠시 후 다시 조회해서 발행상태를 확인하세요.")
                    .arg(unsettled.size())
                    .arg(unsettled.join(", "));
    if (!sentBefore.isEmpty())
        done += QString("\n\n이미 국세청으로 전송되었거나 전송 중이라 다시 보내지 않은 계산서 %1건: %2")
                    .arg(sentBefore.size())
                    .arg(sentBefore.join(", "));
    Tell(done);
}

// ---------------------------------------------------------------- pages and e-mail

void frm전자세금계산서::OpenCashCharge()
{
    if (!IsMember())
        return;
    QString url;
    try {
        url = ti_->GetCashChargeURL(Cert(), gTaxInvoiceCorpNo, gTaxInvoiceUserId, gTaxInvoicePassword);
        // Unlike InvoiceView, which opens nothing without a word, an error code here is shown
        // together with its text.
        if (url.startsWith('-')) {
            // The page address carries the account's access: only an error code is shown.
            const QString text = ti_->GetErrString(Cert(), url.toInt());
            MsgBox(url + "\n\n" + text, MsgIcon::None, MsgButtons::Ok);
            return;
        }
    } catch (const BaroServiceError& e) {
        ShowServiceError(e);
        return;
    }
    if (url.trimmed().isEmpty())
        return;
    popWeb::Open(QStringLiteral("잔액 충전"), url);
}

void frm전자세금계산서::OpenBaroBillSite()
{
    // Without an account the user is led to the join page on the host from the settings. A missing
    // host is explained instead of opening a broken address.
    if (gTaxInvoiceCorpNo.isEmpty()) {
        const QString host = Config::Value("barobill/site_host").trimmed();
        if (host.isEmpty()) {
            Tell("바로빌 서비스에 가입되어있지 않습니다.\n바로빌 사이트 주소가 설정되어 있지 않아 가입 페이지를 열 수 "
                 "없습니다.\n프로그램 관리자에게 바로빌 사이트 주소를 설정해 달라고 요청하세요.");
            return;
        }
        Tell("바로빌 서비스에 가입되어있지 않습니다.\n바로빌 사이트로 이동합니다.\n연동회원으로 가입해주세요.");
        Func::OpenUrl("https://" + host + "/baro/join/join_step1.asp");
        return;
    }
    const QString url = PageAddress([&] {
        return ti_->GetBaroBillURL(Cert(), gTaxInvoiceCorpNo, gTaxInvoiceUserId, gTaxInvoicePassword, "SALESBOX");
    });
    // PageAddress has already shown a service failure, so nothing is added here.
    if (url.isEmpty())
        return;
    Func::OpenUrl(url);
    DoEvents();
}

void frm전자세금계산서::OpenSmsHistory()
{
    if (!IsMember())
        return;
    const QString url = PageAddress(
        [&] { return sms_->GetSMSHistoryURL(Cert(), gTaxInvoiceCorpNo, gTaxInvoiceUserId, gTaxInvoicePassword); });
    if (url.isEmpty())
        return;
    popWeb::Open(QStringLiteral("문자전송내역"), url);
}

void frm전자세금계산서::ResendInvoiceEmails()
{
    // Relies on the busy guard that cmdArr_Click holds around this call; it has none of its own,
    // so another caller would have to take one.
    if (!CanStart(!gTaxInvoiceCorpNo.isEmpty(), AnyRowChecked()))
        return;
    if (!Ask("선택한 내용의 이메일을 재전송하시겠습니까?"))
        return;
    const int rows = sp->MaxRows();
    for (int r = 1; r <= rows; ++r) {
        if (T(kTick, r) != "1")
            continue;
        const QString key = T(sp->MaxCols(), r);
        // The service takes one address per call.
        int32_t failure = 0;
        int sent = 0;
        for (const QString& part : T(kEmail, r).split(';')) {
            const QString address = part.trimmed();
            // A stray separator, as in a list that ends with a semicolon, must not cause a call
            // with an empty address.
            if (address.isEmpty())
                continue;
            ++sent;
            int32_t res = 0;
            try {
                res = ti_->ReSendEmail(Cert(), gTaxInvoiceCorpNo, key, address);
            } catch (const BaroServiceError& e) {
                ShowServiceError(e);
                return;
            }
            // Keeps the first error code and still tries the remaining addresses of the invoice.
            if (res < 0 && failure == 0)
                failure = res;
        }
        if (sent == 0) {
            // nothing went out: the row stays ticked
            Tell("전송실패입니다.\n이메일 주소가 없습니다.");
        } else if (failure < 0) {
            Tell("전송실패입니다.\n에러코드:" + QString::number(failure));
        } else {
            // The tick goes only when every address was accepted, so a partly failed invoice stays
            // selected. Repeating it mails the addresses that already worked once more.
            sp->SetText(kTick, r, QString());
            Tell("이메일 전송 성공");
        }
        DoEvents();
    }
}
