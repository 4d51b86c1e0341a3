/*
 * Builds and runs a freight order screen: an entry panel, a board grid of orders, a map search tab
 * and a log of calls. A row chosen on the board is read again from the central database into the
 * panel. Saving inserts when the hidden serial box 일련번호 is empty and updates otherwise, then
 * reloads the board and blanks the panel. The flags built_, settingUp_ and loading_ hold back
 * layout and change rules while controls are made or filled by code. Grid columns are identified
 * by the field number in their header tag, so the user can reorder them freely.
 */
#include "orders/frm화물정보입력.h"

#include "controls/RecordPick.h"
#include "controls/IniColumnLayout.h"
#include "controls/KeyRoute.h"
#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "masterdata/FormParts.h"
#include "masterdata/popCID추가.h"
#include "orders/OrderForms.h"
#include "shell/Busy.h"
#include "shell/Config.h"
#include "shell/DbFetch.h"
#include "shell/Func.h"
#include "shell/Http.h"
#include "shell/WindowReads.h"
#include "shell/MenuRights.h"
#include "shell/Outage.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shell/modPush.h"
#include "shellui/frmMain.h"
#include "telephony/TelephonyControl.h"
#include "util/WebView.h"

#include <QApplication>
#include <cmath>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>
#include <optional>

using namespace modMain;
using Vb::Px;
using OrderForms::Caption;
using OrderForms::Combo;
using OrderForms::DatePicker;

namespace {

// A call time of the line's log, "yyyy-mm-dd hh:mm:ss" with or without a fraction, read by its
// parts: its minute, or an invalid value when the text is no such time.
QDateTime callMinute(const QString& text)
{
    // Anchored at the start but not at the end, so seconds and fractions after the minute are
    // accepted and dropped. One-digit parts also match, such as "9:05" after the date.
    static const QRegularExpression form(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})[ T]+(\d{1,2}):(\d{1,2}))");
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    // A matching text can still name an impossible day, such as month 13; QDate is then invalid
    // and so is the result, which LoadIncomingCalls answers by showing the raw text.
    return QDateTime(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
                     QTime(m.captured(4).toInt(), m.captured(5).toInt()));
}

// One designed grid column. designGrid gives 'N' a right-aligned number cell and every other
// letter an edit cell, centred for 'C' and left-aligned for the rest.
struct FieldDesign {
    const char* title;
    double width;
    char format; // C centred, L left, N number
};

// The 19 designed columns by field number (1-based).
const FieldDesign kFields[19] = {
    {"입력일시", 19.12, 'C'}, {"운행상태", 8.43, 'C'}, {"상차지", 17.25, 'L'},   {"하차지", 17.25, 'L'},
    {"운송료", 12, 'N'},     {"수수료", 12, 'N'},     {"운송구분", 8.43, 'C'}, {"차량톤수", 6.75, 'C'},
    {"중량", 8.43, 'L'},     {"차종", 8.43, 'C'},     {"화물구분", 8.43, 'C'}, {"하차구분", 8.43, 'C'},
    {"화물정보", 34.25, 'L'}, {"차량번호", 10.25, 'C'}, {"차주명", 8.5, 'C'},    {"차주연락처", 13.58, 'L'},
    {"톤수", 7.37, 'C'},     {"차종", 8.75, 'C'},     {"입력자", 8.43, 'C'},
};

// Formats a stored field order gives its columns: 5, 6 numbers; 3, 4, 13, 16 left; others centred.
IniColumnLayout::PresentationTable presentation()
{
    // Keyed by field number as text, the same form as the header tags, so a format follows its
    // field and not the position where the user has put the column.
    IniColumnLayout::PresentationTable t;
    for (int f = 1; f <= 19; ++f) {
        IniColumnLayout::ColumnPresentation p;
        if (f == 5 || f == 6) {
            p.type = CellType::Number;
            p.hAlign = HAlign::Right;
        } else {
            p.hAlign = (f == 3 || f == 4 || f == 13 || f == 16) ? HAlign::Left : HAlign::Center;
        }
        t.insert(QString::number(f), p);
    }
    return t;
}

// These captions are both the option buttons and the text stored with an order. ShowBoardOrder
// finds the option again by exact match, so a changed spelling no longer matches the orders
// already saved; a changed position does no harm.
const QStringList kTons{"1t", "1.5t", "2.5t", "3.5t", "5t", "5t프러스", "5t축", "11t", "18t", "25t", "퀵"};
const QStringList kKinds{"카고", "윙", "카/윙", "축", "탑", "호루", "리프트", "오토", "다마스", "라보"};
const QStringList kMethods{"지게차", "수작업", "호이스트", "크레인"};

// Gives -1 for a text outside the list. The callers pass that on to Select as it is, and SaveOrder
// refuses a group whose Selected() is negative.
int indexOfCaption(const QStringList& list, const QString& value)
{
    return int(list.indexOf(value));
}

} // namespace

// The statement of the board list: every grid field computed by the server, the newest change first
// (the grid shows the query order reversed). Parameters: now, then the party and period values.
QString frm화물정보입력::BoardQuery(int shipperIds, bool restricted)
{
    // Builds the condition for one period. With two shippers it reads: company and period, or
    // writer in (?, ?) and period. That takes 3 + 4 = 7 parameters, and 불러오기 must push its values
    // in exactly this order.
    auto party = [&](const QString& period) {
        QString arms = "(작성회사아이디 = ? and " + period + ")";
        // The same test stands in 불러오기, where the values are collected. If the two differ, the
        // number of placeholders no longer fits the number of values.
        if (!restricted && shipperIds > 0) {
            QString in;
            for (int i = 0; i < shipperIds; ++i)
                in += i ? ", ?" : "?";
            arms += " or (작성아이디 in (" + in + ") and " + period + ")";
        }
        return arms;
    };
    // Half-open on purpose of the time part: the caller passes the day after the last one as the
    // upper bound, so a record made late on the last day is still inside.
    const QString recorded = "기록시간 >= cast(? as timestamp) and 기록시간 < cast(? as timestamp)";
    // The request time is text, so its first ten characters are compared as a day. Here both ends
    // are included, and the caller passes the last day itself.
    const QString loading = "left(상차요청일시, 10) between ? and ?";
    // Fields stand at the index equal to their number, f0 being the order key. f12 is an empty
    // placeholder that keeps f13 to f19 at 13 to 19, since 불러오기 uses a header tag directly as
    // field index. The status cases are tried in order: cancelled wins over dispatched, dispatched
    // over held. An undispatched order due at 09:30 is held at 10:00, while one due at 00:00 stays
    // open however late it is.
    return "select btrim(일련번호) as f0,"
           " to_char(기록시간, 'YYYY-MM-DD HH24:MI:SS') as f1,"
           " case when 화물취소 = 1 then '취소'"
           "      when btrim(coalesce(배차차량번호, '')) <> '' then '완료'"
           "      when length(btrim(상차요청일시)) > 10 and right(btrim(상차요청일시), 5) <> '00:00'"
           "           and btrim(상차요청일시) collate \"C\" < ? collate \"C\" then '보류'"
           "      else '오더' end as f2,"
           " 상차지 as f3, 하차지 as f4,"
           " case when coalesce(후불, 0) = 0 then '' else trim_scale(후불)::text end as f5,"
           " case when coalesce(수수료, 0) = 0 then '' else trim_scale(수수료)::text end as f6,"
           " case when coalesce(인수, 0) <> 0 then '인수' when coalesce(선착, 0) <> 0 then '선/착' else '' end as f7,"
           " 차량톤수 as f8, 중량 as f9, 차종 as f10,"
           " case 적재구분 when 1 then '혼적' when 2 then '왕복' else '독차' end as f11,"
           " '' as f12,"
           " btrim(coalesce(화물정보1, '') || ' ' || coalesce(메모, '')) as f13,"
           " 배차차량번호 as f14, 배차차주명 as f15, 배차차주연락번호 as f16, 배차차량톤수 as f17, 배차차종 as f18,"
           " 입력자명 as f19, 상차요청일시 as load_at, 하차요청일시 as unload_at"
           " from vw_화물오더 where "
        + party(recorded) + " or " + party(loading)
        + " order by 수정일시 desc nulls last, 기록시간 desc";
}


// A snapshot of the panel, taken once by readPanel before a write. Insert and update both take
// their values from it, so the conversion from controls to stored values stands in one place.
struct frm화물정보입력::PanelValues {
    QString 상차권역, 상차지, 하차권역, 하차지, 상차요청일시, 하차요청일시, 차량톤수, 차종, 상하차방법, 화물정보1, 메모,
        거래처명, 입력자명, 연락처;
    int 적재구분 = 0, 인수 = 0, 선착 = 0;
    double 후불 = 0, 수수료 = 0;
};

// ---------------------------------------------------------------------------------------------
// Building

frm화물정보입력::frm화물정보입력(QWidget* parent) : QWidget(parent)
{
    // The order of the steps matters. The rules need the controls, the list loader needs the grid,
    // Form_Resize does nothing until built_ is set, and Form_Load comes last because it lays out
    // the form and runs the first queries through all of these.
    setWindowTitle(QStringLiteral("오더등록"));
    buildControls();
    wireRules();
    list_ = std::make_shared<ListLoad>(*this, *sp, nullptr, [this] { 불러오기(true); });
    built_ = true;
    상차희망일->edit->installEventFilter(this);
    하차희망일->edit->installEventFilter(this);
    // A date box is one stop: Enter acts as Tab, and Tab and Shift+Tab leave it (its fields are
    // stepped with the arrows).
    const auto enterInDate = [this](QWidget* w, int key) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab && key != Qt::Key_Backtab)
            return false;
        // The key may arrive at a child of the date box rather than the box itself, hence the
        // ancestor test. The function returns true once it has moved the focus and false for keys
        // and widgets it leaves alone.
        for (rDatePicker* p : {상차희망일, 하차희망일})
            if (w == p->edit || p->edit->isAncestorOf(w)) {
                if (key == Qt::Key_Backtab)
                    focusPreviousChild();
                else
                    focusNextChild();
                return true;
            }
        return false;
    };
    // F2, F4 and F5 go to 버튼배열_Click, whose numbers differ from those of 버튼_Click: 3 reloads the
    // lists here, while in the other it closes the window.
    new KeyRoute(*this,
                 {{Qt::Key_F2, [this] { 버튼배열_Click(1); }},
                  {Qt::Key_F4, [this] { 버튼배열_Click(0); }},
                  {Qt::Key_F5, [this] { 버튼배열_Click(3); }},
                  {Qt::Key_Escape, [this] { closeRegionLists(); }, true}},
                 enterInDate);
    Form_Load();
}

// Defined here and not in the class because destroying the unique_ptr members needs the complete
// types RecordPick and RegionSearch.
frm화물정보입력::~frm화물정보입력() = default;

void frm화물정보입력::buildControls()
{
    // SSPanel7 is the parent of everything on the form. The calls below depend on each other:
    // tabOrder uses the save and new buttons made by the loop, and buildFloating hands panel boxes
    // made by buildPanel to the region search.
    SSPanel7 = new QFrame(this);
    SSPanel7->setAutoFillBackground(true);
    auto hiddenBox = [this] {
        auto* b = new rTextBox(SSPanel7);
        b->Move(0, 0, 1000, 345);
        b->setVisible(false);
        return b;
    };
    // Holds the key of the order in the panel. Empty means a new order: SaveOrder chooses between
    // insert and update by it, and the two cancels refuse to run without it.
    일련번호 = hiddenBox();
    txtFocus = hiddenBox();
    txtIME = hiddenBox();
    하차기준 = Combo(SSPanel7, 0, 0, 1200, false);
    하차기준->setVisible(false);

    buildPanel();

    // Commands beside the panel, top to bottom.
    const std::vector<std::pair<int, const char*>> bar{{0, "신규[F4]"}, {1, "저장[F2]"}, {8, "화물복사"},
                                                       {9, "화물취소"}, {6, "배차취소"}, {3, "닫기"}};
    // The first number of a pair is the command, not the position. The third button, for instance,
    // stands at 60 + 2 * 580 = 1220 and runs command 8. The click handler captures a copy of the
    // command because the loop variable is gone when it runs.
    for (size_t k = 0; k < bar.size(); ++k) {
        auto* b = new rButton(SSPanel7);
        b->Index = bar[k].first;
        b->SetCaption(QString::fromUtf8(bar[k].second));
        b->Move(10560, 60 + double(k) * 580, 1380, 540);
        const int i = bar[k].first;
        b->Click = [this, i] { 버튼_Click(i); };
        버튼[i] = b;
    }

    tabOrder();
    buildBand();
    buildTabs();

    // A second grid with the same design that stays hidden; ResetColumnLayout passes it along with
    // the live grid.
    sp_org = new Spread(SSPanel7);
    designGrid(*sp_org);
    sp_org->setVisible(false);
    sp = new Spread(SSPanel7);
    designGrid(*sp);

    buildFloating();
}

void frm화물정보입력::buildPanel()
{
    SSPanel4_3 = new QFrame(SSPanel7);
    SSPanel4_3->setFrameShape(QFrame::StyledPanel);
    SSPanel4_3->setGeometry(Px(60), Px(60), Px(10400), Px(3480));
    QWidget* p = SSPanel4_3;
    auto y = [](int line) { return 45.0 + line * 375; };
    const PropertyBag hangul{{"IMEMode", 10}};
    const PropertyBag amount{{"TextType", 5}};
    const PropertyBag grey{{"BackColor", 0xC0C0C0}};
    auto box = [p](double left, double top, double width, const PropertyBag& bag = {}) {
        return FormParts::NewTextBox(p, left, top, width, bag);
    };
    auto cap = [this, p](const QString& text, double left, double top, double width = 700) {
        QLabel* l = Caption(p, text, left, top, width);
        // Captions are kept under their own text. Form_Resize and ShowTab look some of them up by
        // that text, so a caption changed here or in the other builders must be changed there too.
        captions[text] = l;
        return l;
    };
    cap("상차지", 60, y(0));
    상차권역 = box(780, y(0), 800, grey);
    상차권역->SetLocked(true);
    상차지 = box(1620, y(0), 3060, hangul);
    cap("하차지", 4800, y(0));
    하차권역 = box(5520, y(0), 800, grey);
    하차권역->SetLocked(true);
    하차지 = box(6360, y(0), 3060, hangul);

    cap("운송료", 60, y(1));
    후불 = box(780, y(1), 1500, amount);
    cap("수수료", 2400, y(1));
    수수료 = box(3120, y(1), 1500, amount);
    cap("결제", 4800, y(1));
    결제구분.Build(p, {"인수", "선/착"}, 5520, y(1), 1800);
    cap("적재", 7380, y(1), 600);
    적재구분.Build(p, {"독차", "혼적", "왕복"}, 7980, y(1), 2340);

    cap("차량톤수", 60, y(2));
    톤수배열.Build(p, kTons, 780, y(2), 9540);
    cap("차종", 60, y(3));
    차종배열.Build(p, kKinds, 780, y(3), 9540);
    cap("상,하차", 60, y(4));
    상하차배열.Build(p, kMethods, 780, y(4), 3900);
    cap("도착", 4800, y(4));
    당착구분.Build(p, {"당착", "낼착", "후착"}, 5520, y(4), 2700);

    cap("상차일시", 60, y(5));
    상차희망일 = DatePicker(p, 780, y(5), 1700);
    상차시각 = Combo(p, 2520, y(5), 900, true);
    상차분 = Combo(p, 3460, y(5), 900, true);
    cap("하차일시", 4800, y(5));
    하차희망일 = DatePicker(p, 5520, y(5), 1700);
    하차시각 = Combo(p, 7260, y(5), 900, true);
    하차분 = Combo(p, 8200, y(5), 900, true);

    cap("화물정보", 60, y(6));
    화물정보1 = box(780, y(6), 9540, grey);
    // Locked because its text is composed from the dates, times and loading method by
    // ComposeCargoInfo, or loaded with a stored order.
    화물정보1->SetLocked(true);
    cap("메모", 60, y(7));
    메모 = box(780, y(7), 9540, hangul);
    cap("거래처명", 60, y(8));
    거래처명 = box(780, y(8), 2500, hangul);
    cap("입력자", 3400, y(8));
    입력자 = box(4100, y(8), 1500, hangul);
    cap("연락처", 5720, y(8));
    연락처 = box(6440, y(8), 2000);

}

// The Tab order of the panel: each option group is one stop (its chosen option, see OrderBoardGroup).
void frm화물정보입력::tabOrder()
{
    // Qt chains two widgets per call, so the full order is collected first and then linked pair by
    // pair. The sequence is not the visual one: the save and new buttons follow the memo, and the
    // dates come near the end.
    QList<QWidget*> order{&상차지->Edit(), &하차지->Edit(), &후불->Edit(), &수수료->Edit()};
    auto group = [&order](OrderBoardGroup& g) {
        for (OrderBoardOption* o : g.b)
            order.push_back(o);
    };
    group(톤수배열);
    group(차종배열);
    group(상하차배열);
    order << &화물정보1->Edit() << &메모->Edit() << &버튼[1]->Inner() << &버튼[0]->Inner() << &거래처명->Edit()
          << &입력자->Edit() << &연락처->Edit() << 상차시각 << 상차분 << 하차시각 << 하차분;
    group(당착구분);
    order << 상차희망일->edit << 하차희망일->edit;
    group(적재구분);
    group(결제구분);
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void frm화물정보입력::buildBand()
{
    QWidget* p = SSPanel7;
    const double rowA = 3640, rowB = 4060, rowC = 4520;
    const char* boards[] = {"전체회원", "내회원", "화물오더", "배차완료", "미배차", "취소"};
    for (int i = 0; i < 6; ++i) {
        // Six caption and box pairs at a step of 1460. The last starts at 60 + 5 * 1460 = 7360,
        // its box runs from 8140 to 8780, and so it ends before the balance caption at 8880. A
        // wider step would overlap it.
        const double left = 60 + i * 1460;
        captions[QString::fromUtf8(boards[i])] = Caption(p, QString::fromUtf8(boards[i]), left, rowA, 780);
        상태판[size_t(i)] = FormParts::NewTextBox(p, left + 780, rowA, 640, {});
        상태판[size_t(i)]->Edit().setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    captions["가상계좌잔액"] = Caption(p, "가상계좌잔액", 8880, rowA, 1100);
    가상계좌잔액 = FormParts::NewTextBox(p, 9980, rowA, 1960, {});
    가상계좌잔액->SetLocked(true);
    가상계좌잔액->Edit().setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    captions["조회기간"] = Caption(p, "조회기간", 60, rowB, 800);
    조회기간[0] = DatePicker(p, 880, rowB, 1650);
    조회기간[1] = DatePicker(p, 2580, rowB, 1650);
    auto command = [this, p](int index, const QString& text, double left, double top, double width) {
        auto* b = new rButton(p);
        b->Index = index;
        b->SetCaption(text);
        b->Move(left, top, width, 400);
        b->Click = [this, index] { cmdArr_Click(index); };
        cmdArr[index] = b;
        return b;
    };
    command(0, QStringLiteral("    조회"), 4330, rowB - 30, 1200);
    command(4, QStringLiteral("    가상계좌내역"), 5600, rowB - 30, 1800);
    command(3, QStringLiteral("    표초기화"), 10400, rowC - 30, 1500);

    // The captions are given with an empty count; 불러오기 rewrites the whole text with the number
    // after each successful load. The array must keep the order of the texts below it.
    QLabel** counts[] = {&일반오더상태, &배차완료상태, &화물취소상태, &오더보류상태, &전체오더상태};
    const char* texts[] = {"일반오더 ( )건", "배차완료 ( )건", "화물취소 ( )건", "오더보류 ( )건", "전체오더 ( )건"};
    for (int i = 0; i < 5; ++i)
        *counts[i] = Caption(p, QString::fromUtf8(texts[i]), 60 + i * 1700, rowC, 1650);
}

void frm화물정보입력::buildTabs()
{
    // Both pages share the one frame tabArea; no page widget exists. Controls of the two pages
    // therefore lie on top of each other, and ShowTab decides which of them are visible.
    SSTab1 = new QTabBar(SSPanel7);
    SSTab1->addTab(QStringLiteral("지도"));
    SSTab1->addTab(QStringLiteral("CID"));
    tabArea = new QFrame(SSPanel7);
    tabArea->setFrameShape(QFrame::StyledPanel);
    QWidget* t = tabArea;
    captions["검색어"] = Caption(t, "검색어", 90, 60, 700);
    지도검색 = FormParts::NewTextBox(t, 840, 60, 3000, {{"IMEMode", 10}});
    auto* c1 = new rButton(t);
    c1->Index = 1;
    c1->SetCaption(QStringLiteral("    조회"));
    c1->Click = [this] { cmdArr_Click(1); };
    cmdArr[1] = c1;
    지도 = new WebView(t);
    지도->setContextMenuPolicy(Qt::NoContextMenu);
    지도안내 = OrderBoard::NewMapNotice(*지도);

    captions["CID 수신목록"] = Caption(t, "CID 수신목록", 90, 60, 2000);
    통화수 = FormParts::NewTextBox(t, 0, 60, 640, {});
    // The starting number of calls to ask for; LoadIncomingCalls reads the box again on each run.
    통화수->SetText("100");
    auto* b4 = new rButton(t);
    b4->Index = 4;
    b4->SetCaption(QStringLiteral("검색"));
    b4->Click = [this] { 버튼_Click(4); };
    버튼[4] = b4;
    sp1 = new Spread(t);
    sp1->SetMaxCols(5);
    const QStringList titles{"수신시각", "수신번호", "업체명", "담당자", "메모"};
    const double widths[] = {11, 14, 11.83, 5.75, 7.25}; // time and number readable whole
    for (int c = 1; c <= 5; ++c) {
        sp1->SetText(c, 0, titles[c - 1]);
        sp1->SetColWidth(c, widths[c - 1]);
    }
    sp1->Column(-1).SetLock(true).SetVAlign(VAlign::Center);
    sp1->SetOperationMode(OperationMode::SingleSelect);
    sp1->SetMaxRows(0);
    // Connected last. Adding the first tab already changes the current page, and ShowTab touches
    // aSp, which buildFloating makes only later.
    QObject::connect(SSTab1, &QTabBar::currentChanged, this, [this](int page) { ShowTab(page); });
}

void frm화물정보입력::buildFloating()
{
    // The list of found places is a child of SSPanel7 and not of the tab frame, so Form_Resize has
    // to add the offset of the tab when it lays it over the map.
    aSp = new Spread(SSPanel7);
    aSp->SetMaxCols(3);
    const QStringList placeTitles{"주소", "X좌표", "Y좌표"};
    const double placeWidths[] = {29.12, 10, 10};
    for (int c = 1; c <= 3; ++c) {
        aSp->SetText(c, 0, placeTitles[c - 1]);
        aSp->SetColWidth(c, placeWidths[c - 1]);
    }
    aSp->Column(-1).SetLock(true);
    aSp->SetOperationMode(OperationMode::SingleSelect);
    aSp->SetMaxRows(0);
    aSp->setVisible(false);

    // Columns 4 and 5 are the button columns: wireRules sends a click in 4 to AddTown and one in 5
    // to DeleteRegion.
    fSP = RegionSearch::NewGrid(SSPanel7, {8.08, 10.5, 15.08, 5.12, 5.12}, 5625, 2580);
    // "새로운지역" stands over both button columns; a short header and compact rows.
    fSP->AddHeaderSpan(4, 0, 2);
    fSP->SetRowHeight(0, 18.2);
    fSP->SetRowHeight(-1, 14);

    noPanel = new QFrame(SSPanel7);
    noPanel->setFrameShape(QFrame::Box);
    noPanel->setAutoFillBackground(true);
    noPanel->setGeometry(0, 0, Px(4065), Px(2100));
    Caption(noPanel, "권역", 90, 90, 800);
    권역 = new rComboBox(noPanel);
    권역->Move(900, 90, 3000, 0);
    Caption(noPanel, "시/군", 90, 540, 800);
    시 = new rComboBox(noPanel);
    시->Move(900, 540, 3000, 0);
    Caption(noPanel, "지역명", 90, 990, 800);
    지역명 = FormParts::NewTextBox(noPanel, 900, 990, 3000, {{"IMEMode", 10}});
    auto* add = new rButton(noPanel);
    add->Index = 2;
    add->SetCaption(QStringLiteral("새로운 지역으로 등록"));
    add->Move(900, 1440, 3000, 500);
    add->Click = [this] { 버튼_Click(2); };
    버튼[2] = add;
    // A hidden second button for the same action. Both number 2 entries, in 버튼 and in 버튼배열, end in
    // AddRegion.
    auto* twin = new rButton(noPanel);
    twin->Index = 2;
    twin->SetCaption(QStringLiteral("새로운 지역으로 등록"));
    twin->setVisible(false);
    twin->Click = [this] { 버튼배열_Click(2); };
    버튼배열[2] = twin;
    auto* use = new rButton(noPanel);
    use->Index = 4;
    use->SetCaption(QStringLiteral("입력한 명칭 사용"));
    use->Move(90, 1440, 780, 500);
    use->Click = [this] { 버튼배열_Click(4); };
    버튼배열[4] = use;
    noPanel->setVisible(false);
    // Must follow buildPanel and the controls above, since the region search receives the pointers
    // themselves, among them the place boxes it works on.
    regions_ = std::make_unique<RegionSearch>(RegionSearch::Parts{
        SSPanel7, fSP, noPanel, 권역, 시, 지역명, txtIME, {상차권역, 상차지, 하차권역, 하차지, 후불, 상차희망일->edit}});
}

void frm화물정보입력::designGrid(Spread& grid)
{
    grid.SetMaxCols(kColumns);
    grid.SetMaxRows(0);
    for (int c = 1; c <= kColumns; ++c) {
        const FieldDesign& f = kFields[c - 1];
        grid.SetText(c, 0, QString::fromUtf8(f.title));
        grid.SetColWidth(c, f.width);
        // The header tag carries the field number and is what 불러오기 goes by. Titles could not
        // serve: 차종 appears twice, as field 10 for the order and field 18 for the assigned
        // vehicle.
        grid.SetCellTag(c, 0, QString::number(c));
        auto block = grid.Column(c);
        if (f.format == 'N')
            block.SetType(CellType::Number).SetNumber(0, true).SetHAlign(HAlign::Right);
        else
            block.SetType(CellType::Edit).SetHAlign(f.format == 'C' ? HAlign::Center : HAlign::Left);
        block.SetVAlign(VAlign::Center);
    }
    grid.Column(-1).SetLock(true);
    grid.SetOperationMode(OperationMode::ExtendedSelect);
    grid.SetUserResizeCol(1);
    grid.SetAllowColMove(true);
}

void frm화물정보입력::numberColumns()
{
    // Gives the columns the numbers 1, 2, 3 from left to right, so it is right only while they
    // stand in the designed order, as after a layout reset.
    for (int c = 1; c <= sp->MaxCols(); ++c)
        sp->SetCellTag(c, 0, QString::number(c));
}

// ---------------------------------------------------------------------------------------------
// Set-up, size, keys

void frm화물정보입력::Form_Load()
{
    // showEvent sets this back to 0. settingUp_ stays on until the end of this method, so setting
    // the two period dates below does not start a load for each of them.
    gSuppressResize = -1;
    Form_Resize();
    fSP->SetMaxRows(0);
    sp->SetMaxRows(0);
    sp1->SetMaxRows(0);
    sp_org->SetMaxRows(0);
    SSTab1->setCurrentIndex(0);
    ShowTab(0);
    // Stored widths, the field numbers 1 to 19, then the stored titles and order.
    LoadColumnLayout();
    const QDate today = Today();
    조회기간[0]->SetDate(today);
    조회기간[1]->SetDate(today);
    // While this flag is on, arrivalClicked returns at once, so a half-set pair of dates cannot
    // move the unloading day.
    loading_ = true; // the dates are set together; their rules run below
    상차희망일->SetDate(today);
    하차희망일->SetDate(today);
    loading_ = false;
    // The sequence from here on has a reason: the time lists must be filled before 불러오기(false)
    // runs 신규, which sets them to "00" and composes the cargo text from them.
    SetArrivalDayOption();
    InitInputLists();
    LoadIncomingCalls();
    불러오기(false);
    SetupMapBrowser();
    ShowMapPage({}, {});
    ShowVirtualAccountBalance();
    // From now on a change of a period date reloads the calls and the board.
    settingUp_ = false;
}

void frm화물정보입력::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The form was laid out once during Form_Load, before it was shown; it is laid out again here
    // with the size it has now.
    gSuppressResize = 0;
    Form_Resize();
}

QSize frm화물정보입력::clientSize() const
{
    return FillSize(*this, QSize(1500, 900));
}

void frm화물정보입력::Form_Resize()
{
    // Resizing can be asked for before the controls exist, and the code below uses their pointers
    // without a test.
    if (!built_)
        return;
    const QSize client = clientSize();
    setGeometry(0, 0, client.width(), client.height());
    SSPanel7->setGeometry(0, 0, client.width(), client.height());
    // The layout is worked out in twips and turned back to pixels by Px. Both the tab area and the
    // board end 135 short of the right edge: 12090 + (W - 12225) and 120 + (W - 255) both give W -
    // 135. The max calls keep widths from going negative in a small window.
    const double W = Vb::Twips(client.width()), H = Vb::Twips(client.height());
    const double tabLeft = 12090, tabTop = 120, TH = 4065;
    const double TW = std::max(2400.0, W - 12225);
    SSTab1->setGeometry(Px(tabLeft), Px(tabTop), Px(TW), Px(330));
    tabArea->setGeometry(Px(tabLeft), Px(tabTop + 330), Px(TW), Px(TH - 330));
    지도검색->Move(840, 60, std::max(300.0, TW - 3180), 345);
    cmdArr[1]->Move(std::max(1200.0, TW - 1635), 40, 1500, 400);
    지도->setGeometry(Px(90), Px(510), Px(std::max(0.0, TW - 480 + 300)), Px(std::max(0.0, TH - 600 - 330)));
    지도안내->setGeometry(지도->rect());
    // Covers the map exactly: the map stands at 90, 510 inside the tab frame, and the frame itself
    // at tabLeft, tabTop + 330. A change of the map position has to be repeated here.
    aSp->setGeometry(Px(tabLeft + 90), Px(tabTop + 330 + 510), 지도->width(), 지도->height());
    captions["CID 수신목록"]->setGeometry(Px(90), Px(60), Px(std::max(300.0, TW - 2415)), Px(345));
    통화수->Move(std::max(300.0, TW - 2265), 60, 640, 345);
    버튼[4]->Move(std::max(1000.0, TW - 1545), 40, 1400, 400);
    sp1->Move(90, 510, std::max(0.0, TW - 480 + 300), std::max(0.0, TH - 675 - 330 + 75));

    const double gridLeft = 120, gridTop = 5100;
    const double gridW = std::max(0.0, W - 255), gridH = std::max(0.0, H - 5250);
    sp->Move(gridLeft, gridTop, gridW, gridH);
    sp_org->setGeometry(0, 0, 0, 0);
    cmdArr[3]->Move(gridLeft + gridW - 1500, 4490, 1500, 400);

    // The drawing state is saved and put back rather than switched on, so a caller that has
    // suspended drawing keeps it suspended.
    const bool redraw = sp->ReDraw();
    sp->SetReDraw(false);
    if (gRowHeight > 0)
        sp->SetRowHeight(-1, gRowHeight);
    sp->SetReDraw(redraw);
    // The result list and the call list: one column takes up the width left over.
    auto fit = [](Spread* g, int col, double margin) {
        const bool r = g->ReDraw();
        g->SetReDraw(false);
        double sum = 0;
        for (int c = 0; c <= g->MaxCols(); ++c)
            sum += Spread::ColWidthToTwips(g->ColWidth(c));
        // Adds what is left of the grid to the chosen column. With columns of 5000 in a grid of
        // 6000, a margin of 380 and a column of 2000, the new width is 2000 + (6000 - 5000 - 380)
        // = 2620. The sum starts at column 0 to count the row header, and a result of zero or less
        // leaves the width alone.
        const double width = Spread::ColWidthToTwips(g->ColWidth(col)) + std::round(Vb::Twips(g->width()) - sum - margin);
        if (width > 0)
            g->SetColWidth(col, Spread::TwipsToColWidth(width));
        if (gRowHeight > 0)
            g->SetRowHeight(-1, gRowHeight);
        g->SetReDraw(r);
    };
    fit(aSp, 1, 380);
    fit(sp1, 3, 420);
}

bool frm화물정보입력::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == 상차희망일->edit || watched == 하차희망일->edit)) {
        // The edit position moves from the first date field to the third, once the box has
        // placed it itself.
        auto* edit = static_cast<QDateEdit*>(watched);
        // Delayed to the next turn of the event loop. The box is the context object, so the call
        // is dropped if the box is destroyed first, and the focus is tested again because it may
        // have moved on meanwhile.
        QTimer::singleShot(0, edit, [edit] {
            if (edit->hasFocus())
                edit->setSelectedSection(QDateTimeEdit::DaySection);
        });
    }
    return QWidget::eventFilter(watched, event);
}

// Esc: the region lists close and the focus goes back to the box they were opened from.
void frm화물정보입력::closeRegionLists()
{
    // Emptied as well as hidden, so no rows of an earlier search are left in the grid. The place
    // list is looked at before mRegionSource, because that value still names the last region
    // search even when a map search came after it.
    fSP->SetMaxRows(0);
    fSP->setVisible(false);
    noPanel->setVisible(false);
    if (aSp->isVisible()) {
        aSp->setVisible(false);
        지도검색->SetFocus();
    } else if (mRegionSource == "상차지") {
        상차지->SetFocus();
    } else {
        하차지->SetFocus();
    }
}

void frm화물정보입력::ShowTab(int page)
{
    const bool map = page == 0;
    captions["검색어"]->setVisible(map);
    지도검색->setVisible(map);
    cmdArr[1]->setVisible(map);
    지도->setVisible(map);
    captions["CID 수신목록"]->setVisible(!map);
    통화수->setVisible(!map);
    버튼[4]->setVisible(!map);
    sp1->setVisible(!map);
    // The place list lies outside the tab frame, so it would stay above the call list when the
    // page changes.
    if (!map)
        aSp->setVisible(false);
    지도검색->SetText({});
    // During set-up the form is not shown yet and the box not visible, so the focus is left alone
    // then.
    if (지도검색->isVisible())
        지도검색->SetFocus();
}

// ---------------------------------------------------------------------------------------------
// Panel rules

void frm화물정보입력::wireRules()
{
    // The arrival option is brought in line with the new day first, then the cargo text is
    // composed again.
    하차희망일->Change = [this] {
        SetArrivalDayOption();
        ComposeCargoInfo();
    };
    상차희망일->Change = [this] { ComposeCargoInfo(); };
    for (QComboBox* c : {상차시각, 상차분, 하차시각, 하차분})
        QObject::connect(c, qOverload<int>(&QComboBox::activated), this, [this](int) { ComposeCargoInfo(); });
    QObject::connect(하차기준, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (i == 0)
            SetUnloadSameDay();
        else if (i == 1)
            SetUnloadNextDay();
    });
    당착구분.Click = [this](int i) { arrivalClicked(i); };
    상하차배열.Click = [this](int) { ComposeCargoInfo(); };
    for (OrderBoardOption* o : 상하차배열.b)
        o->KeyDown = [this](short& k) {
            // Setting the key to 0 consumes Enter, so the option does not act on it after the
            // focus has gone to the memo.
            if (k == 13) {
                k = 0;
                메모->SetFocus();
            }
        };
    for (auto* g : {&차종배열, &톤수배열, &적재구분})
        for (OrderBoardOption* o : g->b)
            o->KeyDown = [](short& k) { EnterKeyToTab(k); };
    for (auto* g : {&적재구분, &결제구분, &당착구분})
        for (OrderBoardOption* o : g->b)
            o->FocusChanged = nullptr; // these groups keep their colours

    // Not held back by loading_: ShowBoardOrder therefore settles the payment kind again after it
    // has set the fee.
    수수료->Change = [this] { paymentFromFee(); };
    // The hint is real text in the box, in grey. It has to be removed on entry and put back when
    // the box is left empty, and memoValue keeps it out of the stored order.
    메모->GotFocus = [this] {
        메모->SetForeColor(QColor(0, 0, 0));
        if (메모->Text().trimmed() == QString::fromUtf8(kMemoHint))
            메모->SetText({});
    };
    메모->LostFocus = [this] {
        if (메모->Text().trimmed().isEmpty()) {
            메모->SetText(QString::fromUtf8(kMemoHint));
            메모->SetForeColor(QColor(192, 192, 192));
        } else {
            메모->SetForeColor(QColor(0, 0, 0));
        }
    };
    화물정보1->GotFocus = [this] { 화물정보1->SetSelStart(short(화물정보1->Text().size())); };
    // The last argument lets these bound rules ask whether an order is being loaded.
    OrderForms::BindFeeAndPlaceBoxes(수수료, 상차지, 상차권역, 하차지, 하차권역, [this] { return loading_; });
    for (rTextBox* b : 상태판)
        b->GotFocus = [this] { txtFocus->SetFocus(); };
    for (rDatePicker* d : 조회기간)
        d->Change = [this] {
            // Set-up changes both dates by code and loads the lists itself afterwards.
            if (settingUp_)
                return;
            LoadIncomingCalls();
            불러오기(false);
        };

    for (rTextBox* box : {상차지, 하차지}) {
        box->KeyDown = [this, box](short& k, short&) {
            // Enter on an empty box is not consumed and starts no search. On a filled one it first
            // records which place is being searched, because PickRegion, CheckRegion and AddRegion
            // read mRegionSource later to know where the result belongs.
            if (k == 13 && !box->TextVal().isEmpty()) {
                k = 0;
                mRegionSource = box == 상차지 ? "상차지" : "하차지";
                SearchRegion(box);
            }
        };
        box->GotFocus = [box] { modIME::SetImeHangul(&box->Edit()); };
    }
    권역->LostFocus = [this] { LoadCities(); };
    시->LostFocus = [this] { 시->closePanel(); };

    지도검색->KeyDown = [this](short& k, short&) {
        if (k == 13) {
            k = 0;
            cmdArr_Click(1);
        } else if ((k == 40 || k == 38) && aSp->isVisible()) {
            k = 0;
            aSp->setFocus();
        }
    };
    aSp->DblClick = [this](int, int row) { PickPlace(row); };
    aSp->KeyDown = [this](short& k, short&) {
        if (k == 13) {
            k = 0;
            PickPlace(aSp->ActiveRow());
        }
    };

    fSP->ButtonClicked = [this](int col, int row, short) {
        if (row < 1)
            return;
        if (col == 4)
            AddTown(row);
        else if (col == 5)
            DeleteRegion(row);
    };
    fSP->DblClick = [this](int, int row) { PickRegion(row); };
    fSP->KeyDown = [this](short& k, short&) {
        if (k == 13 && fSP->ActiveRow() >= 1) {
            k = 0;
            PickRegion(fSP->ActiveRow());
        }
    };
    fSP->MouseMove = [this](short&, short&, float& x, float& y) {
        int col = -1, row = -1;
        fSP->CellAt(x, y, col, row);
        if (row < 1 || col < 1)
            return;
        // The two button columns work as single cells while the pointer is over them; over the
        // other columns the grid selects rows.
        fSP->SetOperationMode(col == 4 || col == 5 ? OperationMode::Normal : OperationMode::ExtendedSelect);
    };

    // The order key is read from the tag of the first cell in the row, where LoadRows puts it. It
    // belongs to column position 1, whichever field the user has moved there.
    pick_ = std::make_unique<RecordPick>(*sp, [this](int row) { return sp->CellTag(1, row).trimmed(); });
    sp->Click = [this](int, int row) {
        if (row >= 1)
            LoadBoardOrder(row);
    };
    sp->KeyDown = [this](short& k, short&) {
        if (sp->MaxRows() == 0)
            return;
        // The neighbouring order is loaded before the grid moves its active row. A load that fails
        // consumes the key; at the first and last row nothing is loaded and the key is left to the
        // grid.
        if (k == 40) {
            if (sp->ActiveRow() + 1 <= sp->MaxRows() && !LoadBoardOrder(sp->ActiveRow() + 1))
                k = 0; // the row of the order shown stays the active one
            sp->setFocus();
        } else if (k == 38) {
            if (sp->ActiveRow() - 1 >= 1 && !LoadBoardOrder(sp->ActiveRow() - 1))
                k = 0;
        }
    };
    sp->ColWidthChange = [this](int, int) { IniColumnLayout::SaveColumnWidths(*sp, kLayoutName); };
    // Moving a column by its header ends with the release of the mouse button, so the order is
    // saved at that moment, and also after releases that moved nothing.
    sp->MouseUp = [this](short&, short&, float&, float&) { SaveColumnLayout(); };
    sp1->Click = [this](int, int row) { RegisterCaller(row); };
}

// The payment kind follows the fee: 선/착 with a fee, 인수 without one.
void frm화물정보입력::paymentFromFee()
{
    // The old choice is unchecked before 인수 is selected. An amount that reads as 0, including an
    // empty box, counts as no fee.
    if (Vb::ValAmount(수수료->TextVal()) != 0) {
        결제구분.Select(1);
    } else {
        결제구분.b[1]->setChecked(false);
        결제구분.Select(0);
    }
}

void frm화물정보입력::arrivalClicked(int index)
{
    // Selecting an option from code must not move a stored unloading day, so a click is ignored
    // during loading.
    if (loading_)
        return;
    // Sets the unloading day relative to the loading day: option 0 the same day, 1 the next, any
    // other two days later. Loading on the 30th with option 1 gives the 31st, or the 1st in a
    // month of 30 days.
    if (index == 0)
        SetUnloadSameDay();
    else if (index == 1)
        SetUnloadNextDay();
    else
        SetUnloadInTwoDays();
    if (isVisible())
        상차지->SetFocus();
    ComposeCargoInfo();
}

void frm화물정보입력::ComposeCargoInfo()
{
    // Replaces the whole text on each call. Whatever needs the stored text in this box has to set
    // it after the dates, as ShowBoardOrder does.
    화물정보1->SetText(OrderBoard::CargoText(상차희망일->ShownDate(), 상차시각->currentText(), 상차분->currentText(),
                                           상하차배열.Caption(), 하차희망일->ShownDate(), 하차시각->currentText(),
                                           하차분->currentText()));
}

void frm화물정보입력::SetArrivalDayOption()
{
    // The reverse of arrivalClicked: the option is derived from the distance in days between the
    // two dates. Without an unloading day there is no distance, so no option stays selected. The
    // count is negative when unloading lies before loading.
    if (!하차희망일->HasDate()) {
        당착구분.ClearAll();
        return;
    }
    당착구분.Select(OrderBoard::ArrivalOption(상차희망일->ShownDate().daysTo(하차희망일->Date())));
}

void frm화물정보입력::SetUnloadSameDay()
{
    하차희망일->SetDate(상차희망일->ShownDate());
}

void frm화물정보입력::SetUnloadNextDay()
{
    하차희망일->SetDate(상차희망일->ShownDate().addDays(1));
}

void frm화물정보입력::SetUnloadInTwoDays()
{
    하차희망일->SetDate(상차희망일->ShownDate().addDays(2));
}

void frm화물정보입력::InitInputLists()
{
    // A blank comes first, so hour h stands at index h + 1 and index 1 is "00". The minute lists
    // have no blank, which is why they start at index 0.
    QStringList hours{" "};
    for (int h = 0; h < 24; ++h)
        hours << QStringLiteral("%1").arg(h, 2, 10, QChar('0'));
    for (QComboBox* c : {상차시각, 하차시각}) {
        c->addItems(hours);
        c->setCurrentIndex(1);
    }
    for (QComboBox* c : {상차분, 하차분}) {
        c->addItems({"00", "30"});
        c->setCurrentIndex(0);
    }
    const QDate today = Today();
    상차희망일->SetDate(today);
    하차희망일->SetDate(today.addDays(1));
    하차기준->addItems({"당일착", "내일착"});
    하차기준->setCurrentIndex(1);
    SetUnloadNextDay(); // the list's own rule, as a choice by code runs it
    // Position 0 stays empty for no choice; the 17 provinces follow at 1 to 17.
    권역->AddItem(QString(), 0);
    const char* provinces[] = {"서울", "경기", "인천", "강원", "충북", "충남", "대전", "세종", "경북",
                               "경남", "대구", "부산", "울산", "전북", "전남", "광주", "제주"};
    for (int i = 0; i < 17; ++i)
        권역->AddItem(QString::fromUtf8(provinces[i]), i + 1);
}

void frm화물정보입력::cTimeSet(QComboBox& list, const QString& time)
{
    // A negative position means the time has no place in the list, and the present choice is kept.
    const int position = OrderBoard::HalfHourPosition(time);
    if (position >= 0)
        list.setCurrentIndex(position);
}

QString frm화물정보입력::memoValue() const
{
    // Compared with the hint exactly as it stands; a memo the user typed is returned unchanged.
    const QString v = 메모->TextVal();
    return v == QString::fromUtf8(kMemoHint) ? QString() : v;
}

// ---------------------------------------------------------------------------------------------
// The board list

void frm화물정보입력::불러오기(bool keepEntry)
{
    // Reloads the counts, the board and the status captions for the period shown. With keepEntry
    // the panel is left alone; without it the panel is blanked at the end, which also happens
    // after a search or a reset of the columns. The rows are removed first, so a failed query
    // leaves an empty grid and not old rows.
    sp->SetReDraw(false);
    sp->SetMaxRows(0);
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCentralDb, "select count(*) as vCnt from 차량관리")) {
        sp->SetReDraw(true);
        return;
    }
    상태판[0]->SetText(QString::number(qint64(rs.Number("vCnt"))));
    if (!run.Open(rs, gCentralDb, "select count(*) as vCnt from 차량관리 where 소속회사 = ?", {gCompanyId})) {
        sp->SetReDraw(true);
        return;
    }
    상태판[1]->SetText(QString::number(qint64(rs.Number("vCnt"))));

    const QString restrictedId = Config::Value(QStringLiteral("board/own_orders_company")).trimmed();
    // The company named in the configuration sees its own orders and no others: the shipper list
    // is not read and BoardQuery leaves out the second arm. An empty setting restricts nobody.
    const bool restricted = !restrictedId.isEmpty() && restrictedId.compare(gCompanyId, Qt::CaseInsensitive) == 0;
    QStringList shippers;
    if (!restricted) {
        if (!run.Open(rs, gCentralDb, "select 화주아이디 from 화주아이디 where 회사아이디 = ? group by 화주아이디",
                      {gCompanyId})) {
            sp->SetReDraw(true);
            return;
        }
        for (; !rs.Eof(); rs.MoveNext())
            shippers << rs.Text("화주아이디");
    }
    const QString from = 조회기간[0]->ShownDate().toString("yyyy-MM-dd");
    const QString to = 조회기간[1]->ShownDate().toString("yyyy-MM-dd");
    const QString toNext = 조회기간[1]->ShownDate().addDays(1).toString("yyyy-MM-dd");
    QVariantList params{Now().toString("yyyy-MM-dd HH:mm")};
    // Pushes the values for one call of party in BoardQuery. With two shippers that is 7 values,
    // so both periods and the leading current time make 15. The sequence is company, period,
    // shippers, period again.
    auto party = [&](const QVariant& a, const QVariant& b) {
        params << gCompanyId << a << b;
        if (!restricted && !shippers.isEmpty()) {
            for (const QString& s : shippers)
                params << s;
            params << a << b;
        }
    };
    // The recording time gets the day after as its upper bound and the loading day the last day
    // itself, matching "<" in one condition and "between" in the other. The two calls must keep
    // the order of the conditions in the statement.
    party(from, toNext);
    party(from, to);
    ColumnResult rows;
    const QString sql = BoardQuery(int(shippers.size()), restricted);
    if (!list_->Fetch(run, gCentralDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return;

    // Fields by the header tags, wherever the columns stand; the row number counts down from the
    // top, the order key is the first cell's tag, the arrival word and the phone number are made.
    const int n = rows.RowCount();
    const int loadAt = rows.FieldIndex("load_at"), unloadAt = rows.FieldIndex("unload_at");
    std::vector<std::pair<int, int>> map;
    // Row numbers count down: with three rows the first shows 3 and the last 1. The query puts the
    // newest change first, so that one carries the highest number.
    std::vector<RowColumn> made{{0, [n](const ColumnResult&, int i) { return QString::number(n - i); }}};
    for (int c = 1; c <= sp->MaxCols(); ++c) {
        const QString tag = sp->CellTag(c, 0).trimmed();
        const int f = tag.toInt();
        // Accepts a tag only when it is exactly a number from 1 to 19. toInt gives 0 for other
        // text, and a form such as "05" fails the comparison, so a column with an odd tag stays
        // empty and is not given a wrong field.
        if (f < 1 || f > 19 || tag != QString::number(f))
            continue;
        if (f == 12)
            made.push_back({c, [loadAt, unloadAt](const ColumnResult& r, int i) {
                                // A missing loading or unloading time cannot be compared and
                                // counts as 후착.
                                return r.IsNull(i, loadAt) || r.IsNull(i, unloadAt)
                                           ? QStringLiteral("후착")
                                           : OrderBoard::ArrivalWord(r.Text(i, loadAt), r.Text(i, unloadAt));
                            }});
        else if (f == 16)
            made.push_back({c, [](const ColumnResult& r, int i) { return Func::FilterPhoneNumber(r.Text(i, 16)); }});
        else
            map.emplace_back(f, c);
    }
    // Fields named in map are copied as they come, those in made are computed per row. Argument 0
    // is the field of the order key and 1 the column whose cell tag receives it, which RecordPick
    // reads back later.
    sp->LoadRows(rows, map, 0, 1, {}, made);
    qint64 open = 0, dispatched = 0, cancelled = 0, onHold = 0;
    // One text colour per status.
    CellStyle colours[4];
    for (int k = 0; k < 4; ++k) {
        colours[k].set = CellStyle::Fore;
        colours[k].v.foreColor = OrderBoard::Look(OrderBoard::Status(k)).color;
    }
    std::vector<int> byStatus[4]; // the rows of each status, coloured together at the end
    for (int i = 0; i < n; ++i) {
        // Compared as raw bytes, so the literals must be spelled exactly as in the case expression
        // of BoardQuery. Any other value counts as open.
        const QByteArrayView state = rows.Raw(i, 2);
        OrderBoard::Status s = OrderBoard::Status::Open;
        if (state == "취소") {
            s = OrderBoard::Status::Cancelled;
            ++cancelled;
        } else if (state == "완료") {
            s = OrderBoard::Status::Dispatched;
            ++dispatched;
        } else if (state == "보류") {
            s = OrderBoard::Status::OnHold;
            ++onHold;
        } else {
            ++open;
        }
        // Grid rows start at 1 and result rows at 0. Collecting the rows per status needs at most
        // four colouring calls, however long the list is.
        byStatus[int(s)].push_back(i + 1);
    }
    for (int k = 0; k < 4; ++k)
        sp->ApplyToRows(byStatus[k], colours[k]);
    const qint64 all = open + dispatched + cancelled + onHold;
    // The boxes stay blank for zero, while the captions below always show the number.
    auto countText = [](qint64 v) { return v == 0 ? QString() : QString::number(v); };
    상태판[2]->SetText(countText(all));
    상태판[3]->SetText(countText(dispatched));
    상태판[4]->SetText(countText(onHold));
    상태판[5]->SetText(countText(cancelled));
    일반오더상태->setText(QStringLiteral("일반오더 (%1)건").arg(open));
    배차완료상태->setText(QStringLiteral("배차완료 (%1)건").arg(dispatched));
    화물취소상태->setText(QStringLiteral("화물취소 (%1)건").arg(cancelled));
    오더보류상태->setText(QStringLiteral("오더보류 (%1)건").arg(onHold));
    전체오더상태->setText(QStringLiteral("전체오더 (%1)건").arg(all));
    sp->SetReDraw(true);
    if (isVisible())
        sp->setFocus();
    if (!keepEntry)
        신규(false, true);
}

// ---------------------------------------------------------------------------------------------
// New order, save, post, update

void frm화물정보입력::신규(bool keepFields, bool noFocus)
{
    // Prepares the panel for a new order. keepFields spares the places, amounts, payment, load
    // kind and arrival option; the times, loading day, memo and contact fields are reset in both
    // modes. The vehicle tons, vehicle kind, loading method and unloading day are not reset here.
    for (QComboBox* c : {상차시각, 하차시각, 상차분, 하차분})
        c->setCurrentText("00");
    일련번호->SetText({});
    상차희망일->SetDate(Today());
    if (!keepFields) {
        상차지->SetText({});
        하차지->SetText({});
        당착구분.ClearAll();
        적재구분.Select(0);
        결제구분.b[1]->setChecked(false);
        결제구분.Select(0);
        화물정보1->SetText({});
        후불->SetText({});
        수수료->SetText({});
    }
    메모->SetText(QString::fromUtf8(kMemoHint));
    메모->SetForeColor(QColor(192, 192, 192));
    거래처명->SetText(gCompanyName);
    연락처->SetText(gUserContact);
    입력자->SetText(gUserName);
    // Runs after the loading day is set, since option and text are derived from the dates; an
    // option cleared above is therefore chosen again when an unloading day exists.
    SetArrivalDayOption();
    ComposeCargoInfo();
    sp->ClearSelection();
    sp1->ClearSelection();
    // The token belongs to one attempted order. Kept here, it would make the next insert look like
    // a repetition of the earlier one.
    postToken.clear();
    if (!noFocus && isVisible())
        상차지->SetFocus();
}

frm화물정보입력::PanelValues frm화물정보입력::readPanel() const
{
    PanelValues v;
    v.상차권역 = 상차권역->TextVal();
    v.상차지 = 상차지->TextVal();
    v.하차권역 = 하차권역->TextVal();
    v.하차지 = 하차지->TextVal();
    v.상차요청일시 = OrderBoard::RequestTime(상차희망일->ShownDate(), 상차시각->currentText(), 상차분->currentText());
    // an unloading day left unticked is posted without its date, as the arrival options read it
    v.하차요청일시 = OrderBoard::RequestTime(하차희망일->Date(), 하차시각->currentText(), 하차분->currentText());
    v.차량톤수 = 톤수배열.Caption();
    v.차종 = 차종배열.Caption();
    // 0, 1 and 2 are the numbers BoardQuery turns back into words. With nothing chosen the result
    // would also be 2, so SaveOrder checks the group before a write.
    v.적재구분 = 적재구분.b[0]->isChecked() ? 0 : 적재구분.b[1]->isChecked() ? 1 : 2;
    v.상하차방법 = 상하차배열.Caption();
    v.화물정보1 = 화물정보1->TextVal();
    v.후불 = Vb::ValAmount(후불->TextVal());
    v.수수료 = Vb::ValAmount(수수료->TextVal());
    v.메모 = memoValue();
    v.인수 = 결제구분.b[0]->isChecked() ? 1 : 0;
    v.선착 = 결제구분.b[1]->isChecked() ? 1 : 0;
    v.거래처명 = 거래처명->TextVal();
    v.입력자명 = 입력자->TextVal();
    v.연락처 = 연락처->TextVal();
    return v;
}

void frm화물정보입력::SaveOrder()
{
    // Tells the reason and, where a box can take the entry, puts the focus there. The tests run
    // one after another and the first that fails ends the save, so the user sees one message at a
    // time.
    auto refuse = [](const QString& text, rTextBox* focus) {
        MsgBox(text, MsgIcon::Question);
        if (focus)
            focus->SetFocus();
    };
    if (gVirtualAccount.trimmed().isEmpty())
        return refuse(QStringLiteral("가상계좌가 등록되지 않았습니다.\n가상계좌를 먼저 등록하고 화물오더를 올려주세요."),
                      nullptr);
    if (상차지->Text().trimmed().isEmpty())
        return refuse(QStringLiteral("상차지를 입력해 주십시오."), 상차지);
    if (하차지->Text().trimmed().isEmpty())
        return refuse(QStringLiteral("하차지를 입력해 주십시오."), 하차지);
    if (Vb::ValAmount(후불->TextVal()) == 0)
        return refuse(QStringLiteral("운송료를 입력하세요."), 후불);
    if (톤수배열.Selected() < 0)
        return refuse(QStringLiteral("차량톤수를 선택하세요."), nullptr);
    if (차종배열.Selected() < 0)
        return refuse(QStringLiteral("차종을 선택하세요."), nullptr);
    if (상하차배열.Selected() < 0)
        return refuse(QStringLiteral("상,하차구분을 선택하세요."), nullptr);
    if (적재구분.Selected() < 0)
        return refuse(QStringLiteral("적재구분을 선택하세요."), nullptr);

    // Both writers set this flag to true on entry and clear it when they are through, so each
    // early return inside them counts as a failure without further code.
    writeFailed_ = false;
    if (일련번호->TextVal().trimmed().isEmpty())
        화물정보전송_직접();
    else
        화물정보갱신_직접();
    if (writeFailed_)
        return; // the panel stays as typed for another try
    // The board is reloaded with the entry kept, and the panel is then blanked separately so that
    // the focus ends in the loading place.
    불러오기(true);
    신규(false, false);
}

void frm화물정보입력::화물정보전송_직접()
{
    writeFailed_ = true;
    const PanelValues v = readPanel();
    Runner run;
    Recordset profile;
    if (!run.Open(profile, gCompanyDb, "select 사용자상호,전화번호 from 주선사정보 where 기본사용자 = 1"))
        return;
    QString trade, phone;
    if (!profile.Eof()) {
        trade = profile.Text("사용자상호").trimmed();
        phone = profile.Text("전화번호").trimmed();
    }
    // The row is first inserted under this machine's identifier, without hyphens, in place of a
    // serial number. The stored function called below is given the same value and returns the
    // order number.
    const QString staging = QString(gMachineGuid).remove('-');
    // Drawn once per order and kept when a save fails, so another try carries the same token and
    // an insert that did reach the database can be recognised.
    if (postToken.isEmpty())
        postToken = RandomAlnum(32);
    // The values stand in the order of the column list in the insert below, 29 of each. A new
    // column has to be added in three places: the names, the question marks and here.
    const QVariantList row{staging,      gCompanyId,    trade,       gLoginId,    phone,       gCompanyId,
                           trade,        v.상차권역,    v.상차지,    v.하차권역,  v.하차지,    v.상차요청일시,
                           v.하차요청일시, v.차량톤수,  v.차종,      v.적재구분,  v.상하차방법, v.화물정보1,
                           QString(""),  0,             v.후불,      v.수수료,    v.메모,      v.인수,
                           v.선착,       v.거래처명,    v.입력자명,  v.연락처,    postToken};
    QString number;
    bool numbered = true;
    const bool ok = run.Transaction(gCentralDb, [&](DbConnection& db) {
        // Reset inside the unit, because it may run again after a lost connection and must not see
        // results of the first run.
        number.clear();
        numbered = true;
        Recordset r;
        db.Query("select 일련번호 from 화물오더 where 등록토큰 = ?", {postToken}, &r);
        if (!r.Eof()) {
            number = r.Text("일련번호"); // this unit committed before the connection was lost
            return;
        }
        db.Query("insert into 화물오더 (일련번호, 작성회사아이디, 작성회사명, 작성아이디, 작성회사연락처, 주선사아이디, "
                 "주선사명, 상차권역, 상차지, 하차권역, 하차지, 상차요청일시, 하차요청일시, 차량톤수, 차종, 적재구분, "
                 "상하차방법, 화물정보1, 화물정보2, 운임구분, 후불, 수수료, 메모, 인수, 선착, 거래처명, 입력자명, 연락처, "
                 "등록토큰) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 row, nullptr);
        for (int i = 0; i < kNumberTries && number.isEmpty(); ++i) {
            db.Query("select txtnumber from usp_화물오더저장(?)", {staging}, &r);
            if (!r.Eof())
                number = r.Text("txtnumber").trimmed();
        }
        // No number after the last try: the provisional row is removed again in the same
        // transaction, and the user is told after it has ended. The message box is kept outside so
        // that no transaction waits for an answer.
        if (number.isEmpty()) {
            numbered = false;
            db.Query("delete from 화물오더 where 일련번호 = ?", {staging}, nullptr);
        }
    });
    if (!ok)
        return;
    if (!numbered) {
        MsgBox(QStringLiteral("오더번호를 받지 못했습니다. 다시 저장해 주세요."), MsgIcon::Question);
        return;
    }
    // The order is stored, so the next one must get a token of its own. The other exits keep it
    // for a repeated save.
    postToken.clear();
    writeFailed_ = false;
}

void frm화물정보입력::화물정보갱신_직접()
{
    writeFailed_ = true;
    const PanelValues v = readPanel();
    const QString key = 일련번호->TextVal().trimmed();
    Runner run;
    int changed = 0;
    // The vehicle test and the write are one statement: an order assigned meanwhile stays unchanged.
    if (!run.Execute(gCentralDb,
                     "update 화물오더 set 상차지 = ?, 상차권역 = ?, 하차지 = ?, 하차권역 = ?, 상차요청일시 = ?, "
                     "하차요청일시 = ?, 차량톤수 = ?, 차종 = ?, 적재구분 = ?, 상하차방법 = ?, 화물정보1 = ?, 후불 = ?, "
                     "수수료 = ?, 메모 = ?, 인수 = ?, 선착 = ?, 거래처명 = ?, 연락처 = ?, 수정자명 = ?, "
                     "수정일시 = localtimestamp where 일련번호 = ? and btrim(coalesce(배차차량번호, '')) = ''",
                     {v.상차지, v.상차권역, v.하차지, v.하차권역, v.상차요청일시, v.하차요청일시, v.차량톤수, v.차종,
                      v.적재구분, v.상하차방법, v.화물정보1, v.후불, v.수수료, v.메모, v.인수, v.선착, v.거래처명, v.연락처,
                      gUserName, key},
                     &changed))
        return;
    // The statement itself ran. A refused change counts as finished and not as failed, so
    // SaveOrder goes on to reload the board.
    writeFailed_ = false;
    if (changed > 0)
        return;
    // No row changed has two possible causes: a vehicle was assigned, or the order is no longer
    // there. It is read again so that the message appears for the first cause alone.
    Recordset rs;
    if (!run.Open(rs, gCentralDb, "select 배차차량번호 from 화물오더 where 일련번호 = ?", {key}))
        return;
    if (!rs.Eof() && !rs.Text("배차차량번호").trimmed().isEmpty())
        MsgBox(QStringLiteral("이미 차량이 지정된 내용이므로 수정하실 수 없습니다."), MsgIcon::Question);
}

// ---------------------------------------------------------------------------------------------
// Loading an order, copy, cancels

bool frm화물정보입력::LoadBoardOrder(int row)
{
    if (row < 1 || row > sp->MaxRows())
        return false;
    // The picker is told which order the panel holds before it is asked to take another. It then
    // calls ShowBoardOrder with the key of the row, and false means the order was not loaded.
    pick_->Showing(일련번호->Text().trimmed());
    return pick_->Take(row, [this](const QString& key) { return ShowBoardOrder(key); });
}

bool frm화물정보입력::ShowBoardOrder(const QString& key)
{
    Runner run;
    Recordset rs;
    // The read comes before any change of the panel, so a failed query leaves the order shown
    // before intact.
    if (!run.Open(rs, gCentralDb, "select * from 화물오더 where 일련번호 = ?", {key}))
        return false;
    일련번호->SetText(key);
    // Holds back the rules that answer the user's typing, so the stored regions, places and dates
    // are not replaced by derived ones while the fields are filled one by one.
    loading_ = true;
    if (!rs.Eof()) {
        // A column without a value loads as empty text.
        상차권역->SetText(rs.Text("상차권역"));
        상차지->SetText(rs.Text("상차지"));
        하차권역->SetText(rs.Text("하차권역"));
        하차지->SetText(rs.Text("하차지"));
        QString hour, minute;
        // The stored time is one text; it is split for the two lists, and its first ten characters
        // are read as the day. A text that is no day leaves the date box as it was.
        OrderBoard::SplitRequestTime(rs.Text("상차요청일시"), hour, minute);
        상차시각->setCurrentText(hour);
        상차분->setCurrentText(minute);
        OrderBoard::SplitRequestTime(rs.Text("하차요청일시"), hour, minute);
        하차시각->setCurrentText(hour);
        하차분->setCurrentText(minute);
        const QDate loadDay = QDate::fromString(rs.Text("상차요청일시").trimmed().left(10), "yyyy-MM-dd");
        const QDate unloadDay = QDate::fromString(rs.Text("하차요청일시").trimmed().left(10), "yyyy-MM-dd");
        if (loadDay.isValid())
            상차희망일->SetDate(loadDay);
        if (unloadDay.isValid())
            하차희망일->SetDate(unloadDay);
        톤수배열.Select(indexOfCaption(kTons, rs.Text("차량톤수")));
        차종배열.Select(indexOfCaption(kKinds, rs.Text("차종")));
        const double load = Vb::Val(rs.Text("적재구분"));
        적재구분.Select(load == 1 ? 1 : load == 2 ? 2 : 0);
        상하차배열.Select(indexOfCaption(kMethods, rs.Text("상하차방법")));
        const bool received = Vb::Val(rs.Text("인수")) == 1, prepaid = Vb::Val(rs.Text("선착")) == 1;
        // Unchecks as well as checks, because an order may have neither kind stored and the choice
        // of the order shown before must not remain.
        const auto storedPayment = [&] {
            if (received)
                결제구분.Select(0);
            else
                결제구분.b[0]->setChecked(false);
            if (prepaid)
                결제구분.Select(1);
            else
                결제구분.b[1]->setChecked(false);
        };
        storedPayment();
        // Set after the dates, since a change of a date composes this text anew and would replace
        // the stored wording.
        화물정보1->SetText(rs.Text("화물정보1"));
        후불->SetText(OrderBoard::AmountText(rs.Text("후불")));
        // The fee sets the payment kind as its change does, from an empty box, whatever the order
        // shown before held: a fee selects 선/착, none leaves the stored kind.
        수수료->SetText(OrderBoard::AmountText(rs.Text("수수료")));
        // An order stored as 인수 with a fee of 5000 is shown as 선/착; the same order without a fee
        // is shown as 인수.
        if (Vb::ValAmount(수수료->TextVal()) != 0)
            paymentFromFee();
        else
            storedPayment();
        메모->SetText(rs.Text("메모"));
        메모->SetForeColor(QColor(0, 0, 0));
        거래처명->SetText(rs.Text("거래처명"));
        연락처->SetText(rs.Text("연락처"));
    }
    // Done while loading_ is still on, so that selecting the option does not set the unloading day
    // or compose the cargo text.
    SetArrivalDayOption();
    loading_ = false;
    // A token left from a new order that failed to save must not follow into the order now shown.
    postToken.clear();
    return true;
}

void frm화물정보입력::CopyFreightOrder()
{
    // Counts rows over all selected blocks. A block from row 3 to 3 gives 1, one from 3 to 5 gives
    // 3, and two single rows give 2; anything but 1 is refused.
    int selectedRows = 0;
    for (int i = 0; i < sp->SelectionCount(); ++i) {
        int c = 0, r = 0, c2 = 0, r2 = 0;
        if (sp->GetSelection(i, c, r, c2, r2))
            selectedRows += std::abs(r2 - r) + 1;
    }
    if (selectedRows != 1) {
        MsgBox(QStringLiteral("선택된 내용이 없습니다."), MsgIcon::Question);
        return;
    }
    const int active = sp->ActiveRow();
    const QString key = active >= 1 ? sp->CellTag(1, active).trimmed() : QString();
    if (key.isEmpty()) {
        MsgBox(QStringLiteral("화물복사 할 내용이 없습니다."), MsgIcon::Question);
        return;
    }
    // The row is found again by its key and loaded from the database, so the copy is made from the
    // stored order and not from what was typed in the panel.
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        if (sp->CellTag(1, r).trimmed() != key)
            continue;
        if (!LoadBoardOrder(r))
            return; // not read: nothing to copy
        // With the serial emptied, SaveOrder takes the insert path. It repeats its own checks, so
        // an order lacking a required field is refused as a copy too.
        일련번호->SetText({});
        SaveOrder();
        return;
    }
}

void frm화물정보입력::CancelFreight()
{
    const QString key = 일련번호->TextVal().trimmed();
    if (key.isEmpty()) {
        MsgBox(QStringLiteral("화물취소하려는 자료가 선택되지 않았습니다."), MsgIcon::Question);
        return;
    }
    const QString refusal = QStringLiteral("이미 배차완료 되었습니다.\n배차취소를 먼저 하신 후 다시 시도해보세요.");
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCentralDb, "select 배차차량번호 from 화물오더 where 일련번호 = ?", {key}))
        return;
    // An early test that spares the user the question when a vehicle is already assigned. It
    // cannot replace the condition in the update below, since the question may stay open for a
    // long time.
    if (!rs.Eof() && !rs.Text("배차차량번호").trimmed().isEmpty()) {
        MsgBox(refusal, MsgIcon::Question);
        return;
    }
    if (MsgBox(QStringLiteral("선택하신 내용을 화물취소하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    int changed = 0;
    if (!run.Execute(gCentralDb,
                     "update 화물오더 set 화물취소 = 1 where 일련번호 = ? and btrim(coalesce(배차차량번호, '')) = ''",
                     {key}, &changed))
        return;
    // The update did not touch a row. The order is read once more, and only an assigned vehicle
    // stops here; in other cases the board is reloaded to show the present state.
    if (changed == 0 && run.Open(rs, gCentralDb, "select 배차차량번호 from 화물오더 where 일련번호 = ?", {key})
        && !rs.Eof() && !rs.Text("배차차량번호").trimmed().isEmpty()) {
        MsgBox(refusal, MsgIcon::Question); // assigned since the test above
        return;
    }
    불러오기(true);
    신규(false, false);
}

void frm화물정보입력::CancelDispatch()
{
    const QString key = 일련번호->TextVal().trimmed();
    if (key.isEmpty()) {
        MsgBox(QStringLiteral("배차취소하려는 자료가 선택되지 않았습니다."), MsgIcon::Question);
        return;
    }
    if (MsgBox(QStringLiteral("선택하신 내용의 배차를 취소하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    Runner run;
    // Two databases, no shared transaction: the order row first, then its transfers.
    if (!run.Execute(gCentralDb,
                     "update 화물오더 set 배차차량번호 = null, 배차차주명 = null, 배차차주연락번호 = null, "
                     "배차차종 = null, 배차차량톤수 = null, 배차시간 = null where 일련번호 = ?",
                     {key}))
        return;
    if (!run.Execute(gVacsDb, "delete from vacs_transfer where 일련번호 = ?", {key}))
        return;
    // Reloaded with the panel blanked, because it still shows the order as it was before.
    불러오기(false);
}

// ---------------------------------------------------------------------------------------------
// Commands

void frm화물정보입력::버튼_Click(int index)
{
    // a save, copy or cancel is not started again while one runs
    std::optional<BusyAction> busy;
    // The guard lives in an optional outside the if, so it lasts until the method returns and also
    // covers message boxes opened by the action. Commands that do not write run without it.
    if (index == 1 || index == 6 || index == 8 || index == 9) {
        busy.emplace(*this);
        if (!busy->Entered())
            return;
    }
    // Saving and copying need the right 저장, the two cancels the right 삭제. The test comes before
    // the action, so nothing is read or asked without it.
    auto right = [](const char* r) { return Func::CheckMenuRight(kMenuId, QString::fromUtf8(r), false); };
    switch (index) {
    case 0: 신규(false, false); break;
    case 1: if (right("저장")) SaveOrder(); break;
    case 2: AddRegion(); break;
    case 3: close(); break;
    case 4: LoadIncomingCalls(); break;
    case 6: if (right("삭제")) CancelDispatch(); break;
    case 8: if (right("저장")) CopyFreightOrder(); break;
    case 9: if (right("삭제")) CancelFreight(); break;
    default: break;
    }
}

void frm화물정보입력::버튼배열_Click(int index)
{
    // a save is not started again while one runs
    std::optional<BusyAction> busy;
    if (index == 1) {
        busy.emplace(*this);
        if (!busy->Entered())
            return;
    }
    // Commands of the function keys and of the buttons in the new region panel. The numbers are
    // separate from those of 버튼_Click: 3 reloads and 4 takes the typed place name here.
    switch (index) {
    case 0: 신규(false, false); break;
    case 1:
        if (Func::CheckMenuRight(kMenuId, QStringLiteral("저장"), false))
            SaveOrder();
        break;
    case 2: AddRegion(); break;
    case 3:
        LoadIncomingCalls();
        불러오기(false);
        break;
    case 4: CheckRegion(); break;
    default: break;
    }
}

void frm화물정보입력::cmdArr_Click(int index)
{
    switch (index) {
    case 0:
        LoadIncomingCalls();
        불러오기(false);
        break;
    case 1:
        // The search belongs to the map page, so the command does nothing while the call page is
        // in front.
        if (SSTab1->currentIndex() == 0)
            SearchPlaceOnMap();
        break;
    case 3: ResetColumnLayout(); break;
    case 4: OpenVirtualAccountWindow(); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Column layout

void frm화물정보입력::LoadColumnLayout()
{
    IniColumnLayout::LoadColumnLayout(*sp, kLayoutName, presentation());
}

void frm화물정보입력::SaveColumnLayout()
{
    IniColumnLayout::SaveColumnLayout(*sp, kLayoutName);
}

void frm화물정보입력::ResetColumnLayout()
{
    // The callback numbers the columns before it loads, because 불러오기 fills a column by its header
    // tag and leaves one without a valid number empty.
    IniColumnLayout::ResetGridLayout(
        *sp, *sp_org, kLayoutName,
        [this] {
            numberColumns();
            불러오기(false);
        },
        kResetRowHeight);
}

// ---------------------------------------------------------------------------------------------
// Virtual account

void frm화물정보입력::ShowVirtualAccountBalance()
{
    if (gVirtualAccount.trimmed().isEmpty()) {
        가상계좌잔액->SetText({});
        return;
    }
    Runner run;
    Recordset rs;
    double balance = 0;
    // A failed read and an answer without a row both leave the balance at 0, which is shown as an
    // empty box.
    if (run.Open(rs, gVacsDb, "select 잔액 from usp_가상계좌잔액(?)", {gVirtualAccount.trimmed()}) && !rs.Eof())
        balance = rs.Number("잔액");
    // 17 digits keep a large amount in full: 12345678 stays as it is, where the default precision
    // of 6 would turn it into 1.23457e+07.
    가상계좌잔액->SetText(balance == 0 ? QString() : QString::number(balance, 'g', 17));
}

void frm화물정보입력::OpenVirtualAccountWindow() { OrderForms::OpenVirtualAccountWindow(); }

// ---------------------------------------------------------------------------------------------
// Calls of the office line

void frm화물정보입력::LoadIncomingCalls()
{
    const QString typed = 통화수->TextVal();
    // Thousands separators are removed before conversion, so "1,000" asks for 1000 calls. A text
    // that is no number becomes 0 here and is refused by the next test, which also keeps the later
    // conversion to int within range.
    const double asked = Vb::IsNumeric(typed) ? QString(typed).remove(',').trimmed().toDouble() : 0;
    if (!Vb::IsNumeric(typed) || std::fabs(asked) > 2147483647.0) {
        // also asked from a date box's change: told once that handler has returned
        HeldMessages held;
        HeldMessages::Hold(QStringLiteral("통화수는 숫자로 입력하세요."), MsgIcon::Question);
        held.ShowLater();
        return;
    }
    const int count = int(Vb::CLng(asked));
    QList<Telephony::CallRecord> calls;
    try {
        calls = Telephony::Instance().CallLog(1, 0, count);
    } catch (const std::exception& e) {
        ShowDataError(QStringLiteral("-1"), QString::fromUtf8(e.what()));
        return;
    }
    // No calls means an empty list. It also has to end here, since the statement below would have
    // no rows after "values" and not be valid.
    if (calls.isEmpty()) {
        sp1->SetMaxRows(0);
        return;
    }
    // The calls reach the join as bound values of the one statement: no table is written.
    QString values;
    QVariantList params;
    for (const Telephony::CallRecord& c : calls) {
        // One group of three placeholders per call: two calls give "(?, ?, ?), (?, ?, ?)" and six
        // values. For type 2 the number called is taken, for the others the number calling.
        values += values.isEmpty() ? "(?, ?, ?)" : ", (?, ?, ?)";
        params << c.recordNo << c.time << (c.type == 2 ? c.callee : c.caller);
    }
    // The left join keeps calls from numbers that are not registered, with empty name columns. A
    // number registered twice yields two rows for its call, so the grid may have more rows than
    // the log returned.
    const QString sql = "select c.일련번호, c.수신시각, c.수신번호, u.업체명, u.담당자, u.메모 from (values " + values
        + ") as c(일련번호, 수신시각, 수신번호) left join cid사용자리스트 u on u.수신번호 = c.수신번호"
          " order by c.수신시각 collate \"C\" desc";
    ColumnResult rows;
    Runner run;
    if (!run.Run(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return;
    sp1->SetReDraw(false);
    sp1->SetMaxRows(rows.RowCount());
    for (int r = 0; r < rows.RowCount(); ++r) {
        const QString time = rows.Text(r, 1);
        const QDateTime minute = callMinute(time);
        // The cell shows a short form without the year, while the tag keeps the full minute. A
        // time that cannot be read is shown and tagged as it came.
        sp1->SetText(1, r + 1, minute.isValid() ? minute.toString("MM-dd HH:mm") : time.trimmed());
        sp1->SetText(2, r + 1, Func::FilterPhoneNumber(rows.Text(r, 2)));
        sp1->SetText(3, r + 1, rows.Text(r, 3));
        sp1->SetText(4, r + 1, rows.Text(r, 4));
        sp1->SetText(5, r + 1, rows.Text(r, 5));
        sp1->SetCellTag(1, r + 1, minute.isValid() ? minute.toString("yyyy-MM-dd HH:mm") : time.trimmed());
        // The record number is not displayed; it is kept in the tag of the number cell.
        sp1->SetCellTag(2, r + 1, rows.Text(r, 0).trimmed());
    }
    sp1->SetReDraw(true);
}

void frm화물정보입력::RegisterCaller(int row)
{
    OrderForms::RegisterCaller(*sp1, row);
}

// ---------------------------------------------------------------------------------------------
// Regions

void frm화물정보입력::SearchRegion(rTextBox* box)
{
    regions_->Search(box, box->TextVal());
}

void frm화물정보입력::PickRegion(int row)
{
    // Used in the same way by CheckRegion and AddRegion: true sends the result to the loading
    // place, false to the unloading place. The answer depends on the box in which Enter was
    // pressed last.
    regions_->Pick(row, mRegionSource == "상차지");
}

void frm화물정보입력::AddTown(int row)
{
    regions_->AddTown(row);
}

void frm화물정보입력::DeleteRegion(int row)
{
    regions_->DeleteTown(row);
}

void frm화물정보입력::CheckRegion()
{
    regions_->UseTyped(mRegionSource == "상차지");
}

void frm화물정보입력::AddRegion()
{
    regions_->Add(mRegionSource == "상차지");
}

void frm화물정보입력::LoadCities()
{
    regions_->LoadCities();
}

// ---------------------------------------------------------------------------------------------
// Map and geocoding

void frm화물정보입력::SetupMapBrowser()
{
    // The map page: no dialog of the page is ever shown.
    지도->Silence();
}

void frm화물정보입력::ShowMapPage(QString x, QString y)
{
    // The parameters are taken by value because they are replaced here. The default position is
    // used when both are empty; a single missing coordinate is passed on as it is.
    if (x.isEmpty() && y.isEmpty()) {
        x = "288888";
        y = "527090";
    }
    // Without an address the tab says so rather than stay blank.
    const QString base = OrderBoard::MapSiteOrNotice(*지도안내);
    if (base.isEmpty())
        return;
    지도->load({QUrl(base + "/map/googlemap.asp"), true, {{"Content-Type", "application/x-www-form-urlencoded"}},
               OrderBoard::MapBody(x, y)});
}

void frm화물정보입력::SearchPlaceOnMap()
{
    const QString text = 지도검색->TextVal();
    if (text.isEmpty()) {
        MsgBox(QStringLiteral("검색어를 입력하세요."), MsgIcon::Question);
        지도검색->SetFocus();
        return;
    }
    const QString base = Config::Value(QStringLiteral("geocode/url")).trimmed();
    const QString key = Config::Value(QStringLiteral("geocode/key"), QStringLiteral("9d2e7a41c08b5f63e1a4d7092bc6f85e"));
    // Emptied before the search, since DisplayAddressNode appends and would otherwise add to the
    // places of the search before.
    geocodeText.clear();
    if (base.isEmpty()) {
        MsgBox(NoAddressText(QStringLiteral("지도 검색 서비스"), QStringLiteral("지도검색을 할 수 없습니다")),
               MsgIcon::Exclamation);
        return;
    }
    const WindowReads::Lookup search; // a place search, not a write
    const Http::Reply reply = Http::Post(base + "/api/geocode.php?key=" + key + "&encoding=utf-8&coord=tm128&query="
                                             + modPush::UrlEncode(text),
                                         {}, "application/x-www-form-urlencoded");
    QString values;
    // The reply is read whatever its HTTP status: an error answer in XML is read like any other.
    if (!reply.ok || !OrderBoard::GeocodeValues(reply.body, values)) {
        MsgBox(QStringLiteral("결과 조회 실패"), MsgIcon::Question);
        return;
    }
    DisplayAddressNode(values);
    const QStringList parts = geocodeText.split(';');
    // The first part is not a place value, so n counts the parts after it. An empty text is tested
    // separately because splitting it still gives one part.
    const int n = geocodeText.isEmpty() ? -1 : int(parts.size()) - 1;
    if (n <= 0)
        return;
    // Three values are exactly one place, as x, y and address, so the map goes there directly.
    // With six values there are two places, and the list opens for a choice.
    if (n == 3) {
        ShowMapPage(parts[1], parts[2]);
        return;
    }
    aSp->SetReDraw(false);
    aSp->SetMaxRows(0);
    for (int i = 1; i <= n; ++i) {
        // Values come in threes and the remainder tells which one it is: 1 starts a new row with
        // x, 2 is y, 0 is the address. So values 4, 5 and 6 fill row 2, with the address going to
        // column 1.
        if (i % 3 == 1) {
            aSp->SetMaxRows(aSp->MaxRows() + 1);
            aSp->SetText(2, aSp->MaxRows(), parts[i]);
        } else if (i % 3 == 2) {
            aSp->SetText(3, aSp->MaxRows(), parts[i]);
        } else {
            aSp->SetText(1, aSp->MaxRows(), parts[i]);
        }
    }
    aSp->SetReDraw(true);
    aSp->setVisible(true);
    aSp->raise();
    aSp->setFocus();
    for (int i = 0; i < 2; ++i) {
        DoEvents();
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        // sendEvent delivers the key before it returns, which is why the event may live on the
        // stack; a posted one would have to be allocated.
        QApplication::sendEvent(aSp, &up);
    }
}

void frm화물정보입력::DisplayAddressNode(const QString& values)
{
    if (values.isEmpty())
        return;
    // The separator goes between groups and not before the first, so splitting at ';' gives no
    // empty part at the start.
    if (!geocodeText.isEmpty())
        geocodeText += ';';
    geocodeText += values;
}

void frm화물정보입력::PickPlace(int row)
{
    // Enter and a double click both come here, and either may name the header or no row at all.
    if (row < 1 || row > aSp->MaxRows())
        return;
    // Columns 2 and 3 hold x and y as SearchPlaceOnMap filled them; the address in column 1 is for
    // reading.
    ShowMapPage(aSp->GetText(2, row).trimmed(), aSp->GetText(3, row).trimmed());
    aSp->setVisible(false);
    지도검색->SetFocus();
}
