/*
 * Lists the company's shipper orders for a period in a grid and lets the user accept an order or
 * withdraw the acceptance. LoadShipperOrders builds the query from the filter boxes, fills the
 * rows and stores each order's key in the cell tag of column 1. AcceptShipperOrder and
 * CancelOrderAcceptance read that tag from the active row, so they depend on a loaded list, and
 * both reload it after their work. Columns are addressed by a fixed code from 1 to 22, not by
 * position, because the user's stored layout is applied over the designed one. The constructor
 * sets the designed columns first, then the stored layout, then the cell locks.
 */
#include "dormant/points/frm화주오더조회.h"

#include "controls/Activation.h"
#include "controls/GridExport.h"
#include "controls/IniColumnLayout.h"
#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpdSearch.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dormant/points/PointsGrid.h"
#include "dormant/points/pop운송료입력.h"
#include "printing/modPrint.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Func.h"
#include "shell/MenuRights.h"
#include "shell/modMain.h"

#include <QDateEdit>
#include <QFrame>
#include <QMdiSubWindow>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <memory>

using namespace modMain;

namespace {

void Say(const QString& text) { MsgBox(text, MsgIcon::Question); }

// The designed look of one column. A width of 0 sets no width, so the column keeps what the grid
// gives it.
struct Designed {
    const char* title;
    double width;
    HAlign align;
    bool number;
};
// The place in this table is the column code: the first entry is code 1, the last is code 22. The
// order must agree with the switch in LoadShipperOrders and with Editable. Titles cannot serve as
// keys, because 차종 stands twice: code 13 is the type asked for in the order, code 21 the type of
// the dispatched vehicle.
const std::array<Designed, frm화주오더조회::kColumns> kDesigned = {{
    {"입력일시", 19.12, HAlign::Center, false},  {"거래처명", 15.58, HAlign::Left, false},
    {"사업자번호", 13.33, HAlign::Center, false}, {"연락처", 11.75, HAlign::Left, false},
    {"핸드폰번호", 11.75, HAlign::Left, false},   {"운행상태", 0, HAlign::Center, false},
    {"상차지", 17.25, HAlign::Left, false},      {"하차지", 17.25, HAlign::Left, false},
    {"운송료", 12, HAlign::Right, true},         {"포인트", 12, HAlign::Right, true},
    {"운송구분", 0, HAlign::Center, false},      {"차량톤수", 6.75, HAlign::Center, false},
    {"차종", 0, HAlign::Center, false},          {"화물구분", 0, HAlign::Center, false},
    {"하차구분", 0, HAlign::Center, false},      {"화물정보", 34.25, HAlign::Left, false},
    {"차량번호", 10.25, HAlign::Left, false},     {"차주명", 8.5, HAlign::Center, false},
    {"차주연락처", 13.58, HAlign::Left, false},   {"톤수", 7.37, HAlign::Center, false},
    {"차종", 8.75, HAlign::Center, false},       {"입력자", 0, HAlign::Center, false},
}};

// Takes a code, not a grid position. The two amounts (9, 10) and the dispatched vehicle's number,
// phone and tonnage (17, 19, 20) can be typed over; the driver's name (18) and vehicle type (21)
// stay locked.
bool Editable(int code) { return code == 9 || code == 10 || code == 17 || code == 19 || code == 20; }

// Built once, on the first call, and shared afterwards. The keys are the column codes as decimal
// text, "1" to "22".
const IniColumnLayout::PresentationTable& Presentation()
{
    static const IniColumnLayout::PresentationTable t = [] {
        IniColumnLayout::PresentationTable p;
        for (int c = 1; c <= frm화주오더조회::kColumns; ++c) {
            const Designed& d = kDesigned[size_t(c - 1)];
            p.insert(QString::number(c), PointsGrid::Presented(d.number, d.align));
        }
        return p;
    }();
    return t;
}

int CodeOf(const Spread& grid, int col) { return PointsGrid::CodeOf(grid, col, frm화주오더조회::kColumns); }

// Zero becomes an empty text, which the fill loop then skips, so the cell stays blank. Other
// values are rounded to whole numbers: 12500.0 gives "12500".
QString NumberText(double v) { return v != 0 ? QString::number(v, 'f', 0) : QString(); }

using PointsGrid::kOrderOfCompany;

} // namespace

// The first matching rule wins, so a cancelled order shows 취소 even with a vehicle, and a
// dispatched one is never overdue. The colour is written only when the caller passes a pointer.
QString frm화주오더조회::OrderState(bool cancelled, const QString& plate, const QString& loading, const QDateTime& now,
                                    QColor* colour)
{
    auto give = [colour](const char* text, QColor c) {
        if (colour)
            *colour = c;
        return QString::fromUtf8(text);
    };
    if (cancelled)
        return give("취소", QColor(255, 0, 0));
    if (!plate.trimmed().isEmpty())
        return give("완료", QColor(0, 0, 0));
    // Both texts run from year to minute with fixed digits, so comparing them as text compares the
    // times. Loading at 14:30 is overdue at 15:00 of the same day, but not yet at 14:30 itself. A
    // text of ten characters or fewer has no time of day, and one ending in 00:00 is left out too;
    // neither becomes overdue.
    const QString l = loading.trimmed();
    if (l.size() > 10 && !l.endsWith(QLatin1String("00:00")) && l < now.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
        return give("보류", QColor(0, 128, 0));
    return give("오더", QColor(0, 0, 255));
}

// Counts calendar days between the first ten characters of both texts; the time of day plays no
// part. The same day gives 당착 and the next day 낼착, also across a month's end: the 31st to the 1st
// is one day. A missing or unreadable date counts as -1 and so falls to 후착, like two days or more.
QString frm화주오더조회::UnloadKind(const QString& loading, const QString& unloading)
{
    const QDate a = QDate::fromString(loading.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate b = QDate::fromString(unloading.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    const qint64 days = a.isValid() && b.isValid() ? a.daysTo(b) : -1;
    return days == 0 ? QStringLiteral("당착") : days == 1 ? QStringLiteral("낼착") : QStringLiteral("후착");
}

frm화주오더조회::frm화주오더조회(QWidget* parent) : QWidget(parent)
{
    Vbc::MarkAsForm(this);
    // Every activation while the list is empty loads it.
    Activation::OnEvery(*this, [this] {
        if (sp->MaxRows() == 0)
            LoadShipperOrders();
    });
    setWindowTitle(QStringLiteral("화주오더조회"));
    setFont(Vbc::Font("굴림", 9));
    backPanel = new QFrame(this);
    SSPanel2 = new QFrame(backPanel);
    SSPanel2->setFrameShape(QFrame::StyledPanel);
    auto label = [this](const char* caption, double left) {
        auto* l = new rLabel(SSPanel2);
        l->SetCaption(QString::fromUtf8(caption));
        l->Move(left, 120, 1185, 420);
    };
    label("조회기간", 120);
    for (int i = 0; i < 2; ++i) {
        fndEday[i] = new QDateEdit(SSPanel2);
        fndEday[i]->setCalendarPopup(true);
        fndEday[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        rDatePicker::TakeTypedDates(*fndEday[i]);
        fndEday[i]->setGeometry(Vb::Px(1350 + i * 1410), Vb::Px(120), Vb::Px(1365), Vb::Px(420));
        // Both ends start at today, so the first load covers a single day.
        fndEday[i]->setDate(Today());
    }
    const char* options[] = {"전체", "완결", "미결"};
    for (int i = 0; i < 3; ++i) {
        조회구분[i] = new QRadioButton(QString::fromUtf8(options[i]), SSPanel2);
        조회구분[i]->setGeometry(Vb::Px(4380 + i * 750), Vb::Px(210), Vb::Px(735), Vb::Px(255));
        // Uses clicked, which setChecked does not emit. The default choice below is set while the
        // grid does not exist yet, and a toggled handler would run LoadShipperOrders on a null sp.
        connect(조회구분[i], &QRadioButton::clicked, this, [this] { LoadShipperOrders(); });
    }
    조회구분[0]->setChecked(true);
    label("거래처명", 6750);
    거래처명 = new rTextBox(SSPanel2);
    거래처명->Move(7980, 120, 1965, 420);
    label("사업자번호", 9990);
    사업자번호 = new rTextBox(SSPanel2);
    사업자번호->Move(11220, 120, 1965, 420);
    // Caption and left edge in twips. The index is what 버튼배열_Click switches on, so a new order
    // here needs the same change there and in Form_Resize. Buttons 4 and 5 belong to the form
    // itself, not to the filter bar, and stand below the list.
    const std::array<std::pair<const char*, double>, 7> buttons = {{{"    조회", 13260},
                                                                   {"    인쇄", 17010},
                                                                   {"    엑셀로", 18180},
                                                                   {"    닫기", 19350},
                                                                   {"    화물오더로 등록", 1470},
                                                                   {"    화물오더 등록취소", 3420},
                                                                   {"    저장", 14460}}};
    for (int i = 0; i < 7; ++i) {
        버튼배열[i] = new rButton(i == 4 || i == 5 ? static_cast<QWidget*>(this) : SSPanel2);
        버튼배열[i]->Index = i;
        버튼배열[i]->SetCaption(QString::fromUtf8(buttons[size_t(i)].first));
        버튼배열[i]->Move(buttons[size_t(i)].second, i == 4 || i == 5 ? 7650 : 120, i == 4 ? 1905 : i == 5 ? 2025 : 1125,
                         420);
        버튼배열[i]->Click = [this, i] { 버튼배열_Click(i); };
    }
    lstCode = new ListBox(this);
    lstCode->hide();

    sp = new Spread(backPanel);
    sp->SetMaxCols(kColumns);
    // Here position and code are still the same, so c can index the design table directly. After
    // the stored layout is loaded below, this no longer holds and CodeOf must be asked.
    for (int c = 1; c <= kColumns; ++c) {
        const Designed& d = kDesigned[size_t(c - 1)];
        sp->SetHeaderText(c, 0, QString::fromUtf8(d.title));
        if (d.width > 0)
            sp->SetColWidth(c, d.width);
        if (d.number)
            sp->Column(c).SetType(CellType::Number).SetNumber(0, true, -9999999999.99, 9999999999.99);
        sp->Column(c).SetHAlign(d.align).SetVAlign(VAlign::Center);
    }
    sp->SetEditModePermanent(true);
    spb = new Spread(backPanel);
    PointsGrid::SetUpList(*sp, *spb);
    spb->SetMaxCols(2);

    sp->SetReDraw(false);
    IniColumnLayout::LoadColumnLayout(*sp, kLayout, Presentation());
    // Locks everything first and then opens the editable columns. This has to follow the loading
    // of the layout, since a column is recognised by the code at its present position.
    sp->Block(1, -1, kColumns, -1).SetLock(true);
    for (int c = 1; c <= kColumns; ++c)
        if (Editable(CodeOf(*sp, c)))
            sp->Column(c).SetLock(false);
    sp->SetReDraw(true);

    // The column under the mouse decides the mode before the click is handled: an editable column
    // gets normal mode for typing, any other selects whole rows. The test c >= 1 keeps the row
    // header and a miss (-1) away from CodeOf.
    sp->MouseDown = [this](short&, short&, float& x, float& y) {
        int c = -1, r = -1;
        sp->CellAt(x, y, c, r);
        sp->SetOperationMode(c >= 1 && Editable(CodeOf(*sp, c)) ? OperationMode::Normal
                                                                 : OperationMode::ExtendedSelect);
    };
    // Stores the layout after every mouse release on the grid, whether or not a column was
    // changed.
    sp->MouseUp = [this](short&, short&, float&, float&) { IniColumnLayout::SaveColumnLayout(*sp, kLayout); };
    // The marks set here are what ConfirmSaveMarkedOrders counts.
    sp->EditChange = [this](int, int row) { PointsGrid::MarkRow(*sp, row); };
    sp->TopLeftChange = [this](int, int, int newLeft, int) { spb->SetLeftCol(newLeft); };

    modSpdSearch::TypeAhead o;
    o.query = [](const QString& value, bool all) {
        return PointsGrid::ShipperClients(all, modSpdSearch::LikeContains(value));
    };
    // Picking a client only puts the focus back into the box; this handler does not reload the
    // list.
    o.picked = [this](const QString&) { 거래처명->SetFocus(); };
    o.enter = modSpdSearch::EnterDoesNothing;
    o.wholeListOnClick = true;
    o.wholeListWhenEmpty = true;
    modSpdSearch::BindTypeAhead(*거래처명, *lstCode, o);
    resize(clientSize());
    // Has to come last, because it places the widgets made above and uses the number box's font.
    Form_Resize();
}

int frm화주오더조회::ColumnOf(int code) const { return PointsGrid::ColumnOf(*sp, code, kColumns); }

QSize frm화주오더조회::clientSize() const
{
    return FillSize(*this, QSize(1280, 720));
}

// Called with a method's name as text. Only this one name is known, and any other is ignored
// without a message, so renaming the method means changing the string with its callers.
void frm화주오더조회::RunMember(const QString& name)
{
    if (name == QLatin1String("LoadShipperOrders"))
        LoadShipperOrders();
}

// Places everything from the current size, computing in twips and converting to pixels only for
// setGeometry. Outside an MDI subwindow the form first takes its own size; inside one, the
// subwindow governs it.
void frm화주오더조회::Form_Resize()
{
    if (!qobject_cast<QMdiSubWindow*>(parentWidget()))
        resize(clientSize());
    const double w = Vb::Twips(width()), h = Vb::Twips(height());
    backPanel->setGeometry(0, 0, width(), height());
    const double inner = std::max(0.0, w - 285);
    // Load and save stand after the number box at their places; a narrower window moves them left
    // and narrows the number box down to a business number's width. Narrower still, the buttons go
    // to a second row of the bar, right-aligned, so that none covers a filter or another button.
    const double minBox =
        Vb::Twips(사업자번호->Edit().fontMetrics().horizontalAdvance(QStringLiteral("000-00-00000")) + 8);
    // Print starts at inner - 3585, and 1170 is one button (1125) plus a gap of 45. From inner =
    // 19215 upwards save keeps its designed 14460, load stands at 13260 and the number box has its
    // full 1965. With inner = 18000, save moves to 13245, load to 12045, and 750 remains for the
    // box; if that is less than minBox, the second row is used.
    const double oneRowSave = std::min(14460.0, inner - 3585 - 1170);
    const bool oneRow = oneRowSave - 1200 - 75 - 11220 >= minBox;
    const double row = oneRow ? 120 : 660;
    const double bar = oneRow ? 660 : 1200;
    SSPanel2->setGeometry(Vb::Px(120), Vb::Px(120), Vb::Px(inner), Vb::Px(bar));
    버튼배열[3]->Move(inner - 1245, row, 1125, 420);
    버튼배열[2]->Move(inner - 2415, row, 1125, 420);
    버튼배열[1]->Move(inner - 3585, row, 1125, 420);
    const double save = oneRow ? oneRowSave : inner - 3585 - 1170;
    const double load = save - 1200;
    버튼배열[6]->Move(save, row, 1125, 420);
    버튼배열[0]->Move(load, row, 1125, 420);
    사업자번호->Move(11220, 120, oneRow ? std::min(1965.0, load - 75 - 11220) : 1965.0, 420);
    // The second row makes the bar 540 higher and moves the list down by as much, from 840 to
    // 1380. In the height below top cancels out, so the list ends at h - 855 in both cases, as
    // long as the window is high enough.
    const double top = 840 + (bar - 660);
    sp->Move(120, top, inner, std::max(0.0, h - 975 - top + 120));
    spb->Move(120, h - 540 - 390, inner, 390);
    버튼배열[4]->Move(1470, h - 480, 1905, 420);
    버튼배열[5]->Move(3420, h - 480, 2025, 420);
    // The back panel covers the whole form and these two buttons are its siblings, so they must
    // lie above it to be seen and clicked.
    버튼배열[4]->raise();
    버튼배열[5]->raise();
    sp->SetRowHeight(-1, gRowHeight);
}

void frm화주오더조회::버튼배열_Click(int index)
{
    switch (index) {
    case 0: LoadShipperOrders(); break;
    case 1: PrintShipperOrders(); break;
    case 2: ExportShipperOrdersToExcel(); break;
    case 3: close(); break;
    case 4: AcceptShipperOrder(); break;
    case 5: CancelOrderAcceptance(); break;
    case 6: ConfirmSaveMarkedOrders(); break;
    default: break;
    }
}

// Empties the grid, reads the orders that fit the filters and fills the grid from the bottom up.
// If the query fails, the list stays empty, and the next activation tries again.
void frm화주오더조회::LoadShipperOrders()
{
    sp->SetMaxRows(0);
    PointsGrid::RedrawOff redraw(*sp);
    const QString from = fndEday[0]->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = fndEday[1]->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The result is read by position, so these columns and the enum F below must keep the same
    // order.
    QString sql = QStringLiteral(
        "select o.일련번호, to_char(o.기록시간, 'yyyy-mm-dd hh24:mi:ss') as 기록시간, o.거래처명, o.사업자번호, "
        "o.전화번호, o.휴대폰, o.상차지, o.하차지, o.후불, o.수수료, o.선착, o.인수, o.차량톤수, o.차종, o.적재구분, "
        "o.상차요청일시, o.하차요청일시, o.화물정보1, o.메모, o.배차차량번호, o.배차차주명, o.배차차주연락번호, "
        "o.배차차량톤수, o.배차차종, o.입력자명, o.화물취소 from vw_화주오더 o where ") + kOrderOfCompany;
    // Parameters follow the question marks in the text: the company twice for kOrderOfCompany, the
    // period twice, then the optional client and business number. A new condition must add its
    // text and its values at the same point.
    QVariantList params{gCompanyId, gCompanyId};
    if (조회구분[1]->isChecked())
        sql += QStringLiteral(" and o.주선사확인 = 1");
    else if (조회구분[2]->isChecked())
        sql += QStringLiteral(" and o.주선사확인 = 0");
    // Either date is enough: an order recorded before the period is listed when its loading day
    // lies within it. A start after the end finds nothing.
    sql += QStringLiteral(" and (to_char(o.기록시간, 'yyyy-mm-dd') between ? and ? "
                          "or left(o.상차요청일시, 10) between ? and ?)");
    params << from << to << from << to;
    const QString client = 거래처명->TextVal().trimmed();
    if (!client.isEmpty()) {
        // Searches 화주거래처명, while the 거래처명 column shows another field of the view.
        sql += QStringLiteral(" and o.화주거래처명 like ? escape '\\'");
        params << modSpdSearch::LikeContains(client);
    }
    const QString biz = 사업자번호->TextVal().trimmed();
    if (!biz.isEmpty()) {
        sql += QStringLiteral(" and replace(o.사업자번호, '-', '') like ? escape '\\'");
        params << modSpdSearch::LikeContains(biz);
    }
    // Ascending on purpose, since the fill loop reverses the order. Orders without a change time
    // come first here and so end at the bottom of the list.
    sql += QStringLiteral(" order by o.수정일시 nulls first, o.기록시간 nulls first");

    Runner run;
    ColumnResult rows;
    if (!run.Run(gCentralDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return;
    // The F at the end of two names keeps them from hiding the text boxes of the same name.
    enum F { 일련번호, 기록시간, 거래처명F, 사업자번호F, 전화번호, 휴대폰, 상차지, 하차지, 후불, 수수료, 선착, 인수,
             차량톤수, 차종, 적재구분, 상차요청일시, 하차요청일시, 화물정보1, 메모, 배차차량번호, 배차차주명,
             배차차주연락번호, 배차차량톤수, 배차차종, 입력자명, 화물취소 };
    // Looks up each column's code once per load instead of once per cell. Index 0 is unused, so
    // that c can be the index.
    std::array<int, kColumns + 1> codeAt{};
    for (int c = 1; c <= kColumns; ++c)
        codeAt[size_t(c)] = CodeOf(*sp, c);
    const int n = rows.RowCount();
    const QDateTime now = Now();
    sp->SetMaxRows(n);
    for (int i = 0; i < n; ++i) {
        // Each result goes on top: the last one ends on row 1.
        const int row = n - i;
        // The row header carries the place in the query result: of three orders, the one on row 1
        // shows 3 and the one on row 3 shows 1.
        sp->SetText(0, row, QString::number(i + 1));
        auto text = [&](int f) { return rows.Text(i, f); };
        QColor colour;
        // Computed for every order, even if no column shows the state, because the colour applies
        // to the whole row.
        const QString state = OrderState(rows.Number(i, 화물취소) == 1, text(배차차량번호), text(상차요청일시), now, &colour);
        for (int c = 1; c <= kColumns; ++c) {
            QString v;
            switch (codeAt[size_t(c)]) {
            case 1: v = text(기록시간); break;
            case 2: v = text(거래처명F); break;
            case 3: v = text(사업자번호F); break;
            case 4: v = text(전화번호); break;
            case 5: v = Func::FilterPhoneNumber(text(휴대폰)); break;
            case 6: v = state; break;
            case 7: v = text(상차지); break;
            case 8: v = text(하차지); break;
            case 9: v = NumberText(rows.Number(i, 후불)); break;
            case 10: v = NumberText(rows.Number(i, 수수료)); break;
            case 11:
                // 인수 takes precedence when both marks are set; with neither the cell stays blank.
                v = rows.Number(i, 인수) != 0   ? QStringLiteral("인수")
                    : rows.Number(i, 선착) != 0 ? QStringLiteral("선/착")
                                               : QString();
                break;
            case 12: v = text(차량톤수); break;
            case 13: v = text(차종); break;
            case 14: {
                const double kind = rows.Number(i, 적재구분);
                // Everything other than 1 or 2 counts as 독차, including 0.
                v = kind == 1 ? QStringLiteral("혼적") : kind == 2 ? QStringLiteral("왕복") : QStringLiteral("독차");
                break;
            }
            case 15: v = UnloadKind(text(상차요청일시), text(하차요청일시)); break;
            // Trimmed after joining, so a missing part leaves no blank at either end.
            case 16: v = (text(화물정보1) + " " + text(메모)).trimmed(); break;
            case 17: v = text(배차차량번호); break;
            case 18: v = text(배차차주명); break;
            case 19: v = Func::FilterPhoneNumber(text(배차차주연락번호)); break;
            case 20: v = text(배차차량톤수); break;
            case 21: v = text(배차차종); break;
            case 22: v = text(입력자명); break;
            // A code outside 1 to 22 goes on to the next column; the continue belongs to the for
            // loop, so nothing is written.
            default: continue;
            }
            if (!v.isEmpty())
                sp->SetText(c, row, v);
        }
        sp->Block(1, row, kColumns, row).SetForeColor(colour);
        // The tag is the only link from a row back to its order. It sits at position 1, whichever
        // column stands there.
        sp->SetCellTag(1, row, text(일련번호).trimmed());
    }
    sp->SetRowHeight(-1, gRowHeight);
    // A load on a form that is not shown leaves the focus where it is.
    if (isVisible())
        sp->setFocus();
}

void frm화주오더조회::ConfirmSaveMarkedOrders()
{
    const size_t count = PointsGrid::MarkedRows(*sp).size();
    if (count == 0)
        return;
    // The question only: nothing is saved either way.
    MsgBox(QString::number(count) + QStringLiteral(" 개의 내용을 저장하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo);
}

// Joins the title and the two days as digits only, with "_" and "~" between them. The days come
// from the date boxes, not from the rows.
QString frm화주오더조회::ExportName() const
{
    return QStringLiteral("화주오더조회_") + fndEday[0]->date().toString(QStringLiteral("yyyyMMdd")) + "~" +
           fndEday[1]->date().toString(QStringLiteral("yyyyMMdd"));
}

void frm화주오더조회::PrintShipperOrders()
{
    if (!Func::CheckMenuRight(QStringLiteral("frm화주오더조회"), QStringLiteral("출력"), false))
        return;
    if (sp->MaxRows() == 0) {
        Say(QStringLiteral("인쇄할 자료가 없습니다."));
        return;
    }
    // The copy comes first; the width and the header are then set on the print grid, where a later
    // copy could replace them. Column 6 is 운행상태 in the designed order and has no designed width,
    // so it is given one for the paper.
    modPrint::CopyGridForPrint(*sp, modPrint::spp(), spb);
    modPrint::spp().SetColWidth(6, 10);
    modPrint::spp().PrintHeader = modPrint::ReportHeader(QStringLiteral("화주오더조회"), 36, fndEday[0]->date(),
                                                         fndEday[1]->date(), modPrint::PrintDateLine());
    modPrint::PreviewSpreadPrint(QString());
    sp->setFocus();
}

// Needs the same 출력 right as printing. The output is CSV.
void frm화주오더조회::ExportShipperOrdersToExcel()
{
    if (!Func::CheckMenuRight(QStringLiteral("frm화주오더조회"), QStringLiteral("출력"), false))
        return;
    ExportSpreadToCsv(*sp, ExportName());
}

// Opens the charge dialog for the active row. The dialog does the update itself; this method only
// hands over the key and the present amounts, and reloads the list however the dialog was closed.
void frm화주오더조회::AcceptShipperOrder()
{
    const int row = sp->ActiveRow();
    if (row < 1 || row > sp->MaxRows()) {
        Say(QStringLiteral("목록에서 오더를 선택해주세요."));
        return;
    }
    const QString key = sp->CellTag(1, row).trimmed();
    if (key.isEmpty())
        return;
    // The form is the parent, yet the unique_ptr deletes the dialog on return. Qt takes a deleted
    // child off its parent, so it is not deleted twice.
    auto pop = std::make_unique<pop운송료입력>(this);
    Recordset rs;
    Runner run;
    // Reads the amounts from the table, not from the grid, whose cells can be typed over and show
    // zero as blank. A null amount leaves its box empty. When no row is found the dialog still
    // opens, and its own update then reports the missing order.
    if (!run.Open(rs, gCentralDb,
                  QStringLiteral("select 후불, 수수료 from 화물오더 o where o.일련번호 = ? and ") + kOrderOfCompany,
                  {key, gCompanyId, gCompanyId}))
        return;
    if (!rs.Eof()) {
        pop->운송료->SetText(rs.Value(QStringLiteral("후불")).isNull() ? QString() : QString::number(rs.Number(QStringLiteral("후불")), 'f', 0));
        pop->수수료->SetText(rs.Value(QStringLiteral("수수료")).isNull() ? QString() : QString::number(rs.Number(QStringLiteral("수수료")), 'f', 0));
    }
    pop->변수일련번호 = key;
    seams().ExecDialog(*pop);
    LoadShipperOrders();
}

// Takes back the acceptance mark and its date; the freight charge and fee stay as they were saved.
void frm화주오더조회::CancelOrderAcceptance()
{
    const int row = sp->ActiveRow();
    // An empty list says so as well, rather than asking a question that then does nothing.
    if (row < 1 || row > sp->MaxRows()) {
        Say(QStringLiteral("목록에서 오더를 선택해주세요."));
        return;
    }
    if (MsgBox(QStringLiteral("선택하신 화물오더를 취소하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return;
    const QString key = sp->CellTag(1, row).trimmed();
    if (key.isEmpty())
        return;
    // One conditional update: a vehicle dispatched in the meantime keeps the acceptance.
    int updated = 0;
    Runner run;
    // The coalesce is needed because a null plate compared with '' is neither true nor false in
    // SQL, and such an order would not be updated.
    if (!run.Execute(gCentralDb,
                     QStringLiteral("update 화물오더 o set 주선사확인 = 0, 확인일자 = null where o.일련번호 = ? "
                                    "and btrim(coalesce(o.배차차량번호, '')) = '' and ") + kOrderOfCompany,
                     {key, gCompanyId, gCompanyId}, &updated))
        return;
    // No row changed can mean a dispatched vehicle or an order that no longer matches. The second
    // query tells them apart: only a dispatched one gets the message and keeps the list as it is;
    // otherwise the reload below shows the present state.
    if (updated == 0) {
        Recordset rs;
        if (!run.Open(rs, gCentralDb,
                      QStringLiteral("select 1 from 화물오더 o where o.일련번호 = ? "
                                     "and btrim(coalesce(o.배차차량번호, '')) <> '' and ") + kOrderOfCompany,
                      {key, gCompanyId, gCompanyId}))
            return;
        if (!rs.Eof()) {
            Say(QStringLiteral("이미 배차된 화물오더입니다.\n\n취소하실 수 없습니다."));
            return;
        }
    }
    LoadShipperOrders();
}
