// frm운송현황: window, loading, layout boxes, grid events, grouping.
#include "reports/frm운송현황.h"

#include "controls/ListBox.h"
#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpdSearch.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dispatch/GridLayouts.h"
#include "dispatch/pop배차일보.h"
#include "reports/pop조건검색.h"
#include "shell/MenuRights.h"
#include "shell/Outage.h"
#include "shell/RecordStamp.h"
#include "shell/Vb.h"
#include "shell/WindowReads.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <set>

using namespace modMain;
using Vb::Px;

// One window class lists transport history in five variants, and the window title, taken from the
// global gTransportHistoryMode at construction, decides which. The filters feed 조회, which loads
// the main grid, and 하단조회, which loads the period summary; the chosen print form supplies the
// grid's columns. An edited cell is written back field by field, checked against the stamp taken
// when its row was read, and then the row or the summary is read again. Subtotal rows live in the
// same grid as data and are told apart by the tag of column 1. While noEvents is -1, several
// handlers stay quiet so that code can fill controls without starting queries.
QString frm운송현황::선택된날짜;
// Column 1's cell tag holds the record key on a data row and this mark on a subtotal row. Code
// that turns rows into keys has to rule the mark out, as OpenRow and SelectedKeys do.
const QString frm운송현황::kSubtotalTag = QStringLiteral("#소계");

namespace {

// The position of a caption is its Kind value, because KindOfCaption casts the loop index to Kind.
// Reordering these strings without the enum would open the wrong variant.
const char* const kCaptions[] = {"전체운송내역조회", "거래처운송내역", "주선사운송내역", "등록차량운송내역",
                                 "기타차량운송내역"};

// Returns a reference, so the same function serves to register a window and to clear it. Being a
// QPointer, the global also turns null by itself when its window is destroyed.
QPointer<QWidget>& instanceGlobal(frm운송현황::Kind k)
{
    switch (k) {
    case frm운송현황::Kind::Client: return gTransportHistoryClient;
    case frm운송현황::Kind::Forwarder: return gTransportHistoryForwarder;
    case frm운송현황::Kind::Vehicle: return gTransportHistoryVehicle;
    case frm운송현황::Kind::OtherVehicle: return gTransportHistoryOtherVehicle;
    default: return gTransportHistoryAll;
    }
}

QFont uiFont() { return Vbc::Font("굴림", 9); }

} // namespace

// This colour doubles as state: sp_LeaveCell compares a cell's background with it to learn whether
// the row is settled. Rows painted in another shade would lose their mark after a cell is left.
QColor frm운송현황::SettledColor() { return QColor(255, 224, 224); }

// The search starts at 1 because entry 0 is the fallback anyway: an empty or unknown caption gives
// Kind::All.
frm운송현황::Kind frm운송현황::KindOfCaption(const QString& caption)
{
    for (int i = 1; i < 5; ++i)
        if (caption == QString::fromUtf8(kCaptions[i]))
            return Kind(i);
    return Kind::All;
}

// The kind is not stored but worked out from the title on each call. Before the constructor sets
// the title the answer is All, and changing the title later would change the window's rights,
// layouts and queries.
frm운송현황::Kind frm운송현황::kind() const { return KindOfCaption(windowTitle()); }

QString frm운송현황::MenuId() const
{
    switch (kind()) {
    case Kind::Client: return QStringLiteral("frm화주별운송현황");
    case Kind::Forwarder: return QStringLiteral("frm주선사별운송현황");
    case Kind::Vehicle: return QStringLiteral("frm차량별운송현황");
    case Kind::OtherVehicle: return QStringLiteral("frm기타운송현황");
    default: return QStringLiteral("frm기간별운송현황");
    }
}

// The name under which layouts are stored. It is not the window caption: the Vehicle window is
// titled 등록차량운송내역 but keeps its layouts under 차량운송내역, so the two must not be swapped.
QString frm운송현황::LayoutKind() const
{
    switch (kind()) {
    case Kind::Client: return QStringLiteral("거래처운송내역");
    case Kind::Forwarder: return QStringLiteral("주선사운송내역");
    case Kind::Vehicle: return QStringLiteral("차량운송내역");
    case Kind::OtherVehicle: return QStringLiteral("기타운송내역");
    default: return QStringLiteral("운송현황");
    }
}

QString frm운송현황::RememberedKey() const { return LayoutKind() + QStringLiteral("출력폼"); }

// ---------------------------------------------------------------------------------------------
// Loading

frm운송현황* frm운송현황::OpenForParty(const QString& mode, const QString& name, QWidget* over, const QDate& from,
                                         const QDate& to)
{
    // Has to come before the construction, since the constructor copies this global into the title
    // and builds the variant from it.
    gTransportHistoryMode = mode;
    auto* w = new frm운송현황;
    instanceGlobal(KindOfCaption(mode)) = w;
    // Keeps the name list of the party box from opening while its text is set here. It must be
    // back at 0 before the user takes over, or the type-ahead and the print form box stay dead.
    w->noEvents = -1;
    w->compname->SetText(name);
    // Both dates must be valid to replace the period; otherwise the current month chosen by the
    // constructor stays.
    if (from.isValid() && to.isValid()) {
        w->fndEday[0]->setDate(from);
        w->fndEday[1]->setDate(to);
    }
    w->noEvents = 0;
    w->조회(QString(), QString());
    w->하단조회();
    QApplication::processEvents();
    w->setAttribute(Qt::WA_DeleteOnClose);
    // When the calling window sits in an MDI frame, the new one joins the same area as a maximized
    // sub window. Otherwise it becomes a top-level window with the size of the caller.
    auto* sub = over ? qobject_cast<QMdiSubWindow*>(over->parentWidget()) : nullptr;
    if (sub && sub->mdiArea()) {
        QMdiSubWindow* own = sub->mdiArea()->addSubWindow(w);
        own->setAttribute(Qt::WA_DeleteOnClose);
        // Queued, so the frame is closed from the event loop and not in the middle of the widget's
        // destruction. Without this link an emptied frame could stay behind in the area.
        QObject::connect(w, &QObject::destroyed, own, &QMdiSubWindow::close, Qt::QueuedConnection);
        own->setGeometry(sub->mdiArea()->viewport()->rect());
        own->showMaximized();
        w->show();
        sub->mdiArea()->setActiveSubWindow(own);
    } else {
        if (over)
            w->resize(over->size());
        w->move(0, 0);
        w->show();
        w->raise();
    }
    return w;
}

frm운송현황::frm운송현황(QWidget* parent) : QWidget(parent)
{
    // A flag shared by the program, set while the window is being built; showEvent or the next
    // activation puts it back to 0.
    gSuppressResize = -1;
    Vbc::MarkAsForm(this);
    buildControls();
    list_ = std::make_shared<ListLoad>(*this, *sp, spb, [this] {
        조회(QString(), QString());
        하단조회();
    });
    list_->AlsoEmpty([this] { tradeBalance_ = 0; });
    // Connected before the boxes get their first values, because the month box relies on its
    // handler to set the period. Boxes whose filling must not start a query are filled with their
    // signals blocked.
    wireEvents();
    resize(clientSize());

    sp->SetMaxRows(0);
    sp1->SetMaxRows(0);
    SortOrder = QStringLiteral("ASC");

    const QDate today = Today();
    fndEday[0]->setDate(QDate(today.year(), today.month(), 1));
    fndEday[1]->setDate(today);

    // From here on kind() gives the real variant, so everything that depends on it has to follow
    // this line.
    setWindowTitle(gTransportHistoryMode);
    const Kind k = kind();
    chk전체->setVisible(k == Kind::All);
    const bool general = k == Kind::All;
    rLabel8->setVisible(general);
    버튼배열[10]->setVisible(general);
    버튼배열[11]->setVisible(general);
    switch (k) {
    case Kind::Client: rLabel1->SetCaption(QStringLiteral("화주명")); break;
    case Kind::Forwarder: rLabel1->SetCaption(QStringLiteral("주선사명")); break;
    case Kind::Vehicle: rLabel1->SetCaption(QStringLiteral("차량번호")); break;
    case Kind::OtherVehicle:
        compname->setVisible(false);
        rLabel1->setVisible(false);
        break;
    default: rLabel1->SetCaption(QStringLiteral("거래처")); break;
    }
    // Settling and cancelling apply to one party's account, so both buttons and the summary grid
    // appear only for clients, forwarders and registered vehicles.
    const bool settles = k != Kind::All && k != Kind::OtherVehicle;
    버튼배열[4]->setVisible(settles);
    버튼배열[8]->setVisible(settles);
    sp1->setVisible(settles);
    placeButtons();

    // Months from a year back to a year ahead; the current month (entry 12) sets the period.
    FillMonthList(*배차월, today.addYears(-1), today.addYears(1));
    // currentIndexChanged fires only on a real change, so the box is set to -1 first to make sure
    // the next call reaches the handler. With today in 2024-03 the list starts at 2023-03, entry
    // 12 is 2024-03, and the dates become 2024-03-01 to 2024-03-31, replacing the end date of
    // today set above.
    배차월->setCurrentIndex(-1);
    배차월->setCurrentIndex(12);

    users_ = std::make_unique<OpeningRead>(*this, gCompanyDb, [this] { return loadUsers(); });
    users_->Run();

    {
        const QSignalBlocker block(간편조회);
        간편조회->clear();
        for (const char* item : {"", "상차지", "하차지", "차량번호", "차량연락처", "인수증", "출금일", "기타차량"})
            간편조회->addItem(QString::fromUtf8(item));
        간편조회->setCurrentIndex(-1);
    }

    printForms_ = std::make_unique<OpeningRead>(*this, gCompanyDb, [this] { return LoadPrintFormList(QString()); });
    // Must exist before printForms_ runs: LoadPrintFormList ends in ApplyPrintForm, which goes
    // through applied_ when there is one and would otherwise apply the layout with no retry.
    applied_ = std::make_unique<OpeningRead>(*this, gCompanyDb, [this] { return applyPrintForm(); });
    printForms_->Run();

    // a right that could not be read (the server out of reach) is read again once it answers
    payRight_ = std::make_unique<OpeningRead>(*this, gCompanyDb, [this] {
        const bool mayPay = Func::CheckMenuRight(QStringLiteral("frm거래대금처리"), QStringLiteral("저장"), true);
        버튼배열[4]->setEnabled(mayPay);
        버튼배열[8]->setEnabled(mayPay);
        // Tells a refusal from a failed read. A refusal with the connection open returns true and
        // is final; a refusal with the connection closed returns false, so the right is asked for
        // again later.
        return mayPay || (gCompanyDb && gCompanyDb->IsOpen());
    });
    payRight_->Run();
    Form_Resize();
}

frm운송현황::~frm운송현황()
{
    // Closing empties the global of the kind, whichever window it named.
    instanceGlobal(kind()) = nullptr;
}

void frm운송현황::buildControls()
{
    setFont(uiFont());
    backPanel = new QFrame(this);
    backPanel->setAutoFillBackground(true);

    // The index of a button is its command number in 버튼배열_Click and its identity in placeButtons,
    // so captions may be reworded here but not reordered.
    버튼배열.resize(13);
    const char* const captions[] = {"조회", "인쇄", "엑셀로", "닫기", "운송료결제", "출력폼", "이메일", "검색어 설명",
                                    "결제취소", "날짜변경", "+", "-", "조건검색"};
    for (int i = 0; i < 13; ++i) {
        auto* b = new rButton(backPanel);
        b->Index = i;
        b->SetCaption(QString::fromUtf8(captions[i]));
        b->SetFont(uiFont());
        b->Click = [this, i] { 버튼배열_Click(i); };
        버튼배열[i] = b;
    }
    버튼배열[7]->setVisible(false);

    SSPanel2 = new QFrame(backPanel);
    SSPanel2->setFrameShape(QFrame::StyledPanel);
    auto label = [this](const QString& caption) {
        auto* l = new rLabel(SSPanel2);
        l->SetCaption(caption);
        l->SetFont(uiFont());
        return l;
    };
    rLabel배차월 = label(QStringLiteral("배차월"));
    배차월 = new QComboBox(SSPanel2);
    rLabel1 = label(QStringLiteral("거래처"));
    compname = new rTextBox(SSPanel2);
    compname->SetIMEMode(10);
    chk전체 = new QCheckBox(QStringLiteral("전체거래처"), SSPanel2);
    chk전체->setChecked(true);
    rLabel간편조회 = label(QStringLiteral("간편조회"));
    간편조회 = new QComboBox(SSPanel2);
    txtFind = new rTextBox(SSPanel2);
    rLabel5 = label(QStringLiteral("입력자"));
    작성자 = new QComboBox(SSPanel2);
    rLabel기간 = label(QStringLiteral("기간"));
    for (int i = 0; i < 2; ++i) {
        fndEday[i] = new QDateEdit(SSPanel2);
        fndEday[i]->setCalendarPopup(true);
        fndEday[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        rDatePicker::TakeTypedDates(*fndEday[i]);
    }
    auto* tilde = new QLabel(QStringLiteral("~"), SSPanel2);
    tilde->setObjectName(QStringLiteral("tilde"));
    rLabel결제 = label(QStringLiteral("결제여부"));
    const char* const states[] = {"전체", "완결", "미결"};
    for (int i = 0; i < 3; ++i)
        조회구분[i] = new QRadioButton(QString::fromUtf8(states[i]), SSPanel2);
    조회구분[0]->setChecked(true);
    // The 완결 option carries the colour of settled rows and so serves as the legend of the grid.
    // The background has to be filled, or the palette colour would not be painted.
    조회구분[1]->setAutoFillBackground(true);
    QPalette pal = 조회구분[1]->palette();
    pal.setColor(QPalette::Window, SettledColor());
    조회구분[1]->setPalette(pal);
    // The period option stays on 일별 (its panel is hidden in every kind).
    auto* periodPanel = new QFrame(SSPanel2);
    periodPanel->setVisible(false);
    기간옵션[0] = new QRadioButton(QStringLiteral("일별"), periodPanel);
    기간옵션[1] = new QRadioButton(QStringLiteral("월별"), periodPanel);
    기간옵션[0]->setChecked(true);
    rLabel8 = label(QStringLiteral("출력양식"));
    cboReport = new QComboBox(SSPanel2);
    // These two were created on the back panel before the filter panel existed. They move over
    // here because Form_Resize places them in the filter panel's coordinates.
    버튼배열[10]->setParent(SSPanel2);
    버튼배열[11]->setParent(SSPanel2);

    sp = new Spread(backPanel);
    sp->SetOperationMode(OperationMode::ExtendedSelect);
    sp->SetAllowColMove(true);
    sp->SetUserResizeCol(1);
    spb = new Spread(backPanel);
    spb->SetColHeadersShow(false);
    spb->SetMaxRows(1);
    sp1 = new Spread(backPanel);
    sp1->SetMaxCols(4);
    const char* const heads[] = {"날짜", "적요", "금액", "누계"};
    const double widths[] = {10.5, 16, 10.75, 10.75}; // a date, a balance with its sign
    for (int c = 1; c <= 4; ++c) {
        sp1->SetHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
        sp1->SetColWidth(c, widths[c - 1]);
    }
    sp1->Block(3, -1, 4, -1).SetType(CellType::Number).SetNumber(0, true, -9999999999.0, 9999999999.0)
        .SetHAlign(HAlign::Right);
    sp1->Block(1, -1, 4, -1).SetLock(true);

    lstCode = new ListBox(backPanel);
    lstCode->hide();

    // Fixed places of the filter panel (twips).
    rLabel배차월->Move(120, 60, 800, 345);
    배차월->setGeometry(Px(960), Px(60), Px(1300), Px(345));
    rLabel1->Move(2340, 60, 900, 345);
    compname->Move(3280, 60, 2200, 345);
    chk전체->setGeometry(Px(5540), Px(60), Px(1400), Px(345));
    rLabel간편조회->Move(7000, 60, 900, 345);
    간편조회->setGeometry(Px(7940), Px(60), Px(1300), Px(345));
    txtFind->Move(9300, 60, 1800, 345);
    rLabel기간->Move(120, 480, 800, 345);
    fndEday[0]->setGeometry(Px(960), Px(480), Px(1500), Px(345));
    tilde->setGeometry(Px(2500), Px(480), Px(200), Px(345));
    fndEday[1]->setGeometry(Px(2740), Px(480), Px(1500), Px(345));
    rLabel결제->Move(4340, 480, 900, 345);
    for (int i = 0; i < 3; ++i)
        조회구분[i]->setGeometry(Px(5280 + i * 800), Px(480), Px(780), Px(345));
}

// Lays the command buttons out from left to right; order[i] is the button in slot i. Where
// settling is not offered, buttons 4 and 8 are hidden, and 9, 5 and 3 move up to close the gap:
// button 9 goes from 7170 to 5070, the place of button 4.
void frm운송현황::placeButtons()
{
    const Kind k = kind();
    const bool compact = k == Kind::All || k == Kind::OtherVehicle;
    const int order[] = {0, 12, 1, 2, 6, 4, 8, 9, 5, 3};
    const double lefts[] = {120, 1110, 2100, 3090, 4080, 5070, 6180, 7170, 8160, 9150};
    for (int i = 0; i < 10; ++i) {
        double left = lefts[i];
        if (compact) {
            if (order[i] == 9) left = 5070;
            if (order[i] == 5) left = 6060;
            if (order[i] == 3) left = 7050;
        }
        버튼배열[order[i]]->Move(left, 60, order[i] == 4 ? 1065 : 945, 885);
    }
}

// Fills the user box and returns false when the read failed, which is what makes OpeningRead
// repeat it. The first entry is a prompt and is there even without data. Signals are blocked
// because each index change of this box runs both queries.
bool frm운송현황::loadUsers()
{
    const QSignalBlocker block(작성자);
    작성자->clear();
    작성자->addItem(QStringLiteral("- 사원선택 -"));
    Runner run;
    Recordset rs;
    const bool read = run.Open(rs, gCompanyDb, QStringLiteral("select 아이디 from 로그인 order by 아이디"));
    for (; read && !rs.Eof(); rs.MoveNext())
        작성자->addItem(rs.Text("아이디"));
    작성자->setCurrentIndex(0);
    return read;
}

void frm운송현황::wireEvents()
{
    // Sets the period to the whole month chosen and starts no query. The last day is found by
    // going to the next month and one day back: 2024-02 gives 2024-02-01, then 2024-03-01, then
    // 2024-02-29.
    connect(배차월, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        const QDate first = QDate::fromString(배차월->itemText(index) + "-01", QStringLiteral("yyyy-MM-dd"));
        if (!first.isValid())
            return;
        fndEday[0]->setDate(first);
        fndEday[1]->setDate(first.addMonths(1).addDays(-1));
    });
    connect(간편조회, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == 0)
            txtFind->SetText(QString());
        if (index >= 0 && txtFind->isVisible())
            txtFind->SetFocus();
    });
    // Only the display changes here; the dates keep their day, and period() widens them to whole
    // months when it builds the range.
    for (int i = 0; i < 2; ++i)
        connect(기간옵션[i], &QRadioButton::clicked, this, [this, i] {
            const QString format = i == 1 ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd");
            fndEday[0]->setDisplayFormat(format);
            fndEday[1]->setDisplayFormat(format);
        });
    connect(작성자, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        조회(QString(), QString());
        하단조회();
    });
    for (int i = 0; i < 3; ++i)
        connect(조회구분[i], &QRadioButton::clicked, this, [this] { 조회(QString(), QString()); });
    // clicked comes from the user only, so setting the box in code starts nothing. Ticking it
    // empties the party name before the reload; unticking leaves the list as it is until a party
    // is picked.
    connect(chk전체, &QCheckBox::clicked, this, [this] {
        if (noEvents == -1 || !chk전체->isChecked())
            return;
        compname->SetText(QString());
        DoEvents();
        조회(QString(), QString());
        하단조회();
    });
    // LoadPrintFormList selects a title with noEvents at -1 and applies the layout itself at the
    // end. Without this test the layout would be built twice.
    connect(cboReport, &QComboBox::currentIndexChanged, this, [this](int) {
        if (noEvents == -1)
            return;
        ApplyPrintForm();
    });

    txtFind->KeyDown = [this](short& keyCode, short&) {
        if (keyCode == 13) {
            keyCode = 0;
            버튼배열_Click(0);
        }
    };

    // The party box and its name list.
    modSpdSearch::TypeAhead o;
    // Builds the name query for what was typed. Blank text or a request for the whole list leaves
    // the filter out. The text travels as a bound parameter with its wildcards escaped, so a typed
    // % is searched for as a character.
    o.query = [this](const QString& value, bool all) {
        const QString text = value.trimmed();
        const bool filter = !all && !text.isEmpty();
        const QString like = QStringLiteral(" like ? escape '\\'");
        QString sql;
        QVariantList params;
        switch (kind()) {
        case Kind::Client:
        case Kind::Forwarder:
            sql = QStringLiteral("select 거래처명 as vName from 거래처정보 where 거래처구분 = ?");
            params << (kind() == Kind::Client ? 0 : 1);
            if (filter) {
                sql += " and 거래처명" + like;
                params << modSpdSearch::LikeContains(text);
            }
            sql += QStringLiteral(" order by vName");
            break;
        case Kind::Vehicle:
            sql = QStringLiteral("select 차량번호 as vName from 차량정보 where 차량구분 = 0");
            if (filter) {
                sql += " and 차량번호" + like;
                params << modSpdSearch::LikeContains(text);
            }
            sql += QStringLiteral(" order by vName");
            break;
        // Two tables are joined into one list, each with its own placeholder, so the pattern is
        // bound twice. Adding a third part to the union means adding a third value.
        default:
            sql = QStringLiteral("select 거래처명 as vName from 거래처정보") +
                  (filter ? " where 거래처명" + like : QString()) +
                  QStringLiteral(" union all select 차량번호 as vName from 차량정보") +
                  (filter ? " where 차량번호" + like : QString()) + QStringLiteral(" order by vName");
            if (filter)
                params << modSpdSearch::LikeContains(text) << modSpdSearch::LikeContains(text);
            break;
        }
        return modSpdSearch::NameQuery{sql, params};
    };
    o.picked = [this](const QString&) {
        compname->SetSelStart(0);
        compname->SetSelLength(short(compname->Text().size()));
        short key = 13;
        EnterKeyToTab(key);
        DoEvents();
        DoEvents();
        조회(QString(), QString());
        하단조회();
    };
    o.enter = modSpdSearch::EnterDoesNothing;
    // While another window fills the box, and while this window is hidden, no list opens.
    o.loading = [this] { return noEvents == -1 || !isVisible(); };
    o.wholeListOnClick = true;
    o.wholeListWhenEmpty = true;
    modSpdSearch::BindTypeAhead(*compname, *lstCode, o);

    // ---- the list grid ----
    sp->Click = [this](int col, int row) {
        if (col == 0 && row >= 1)
            OpenRow(row);
    };
    sp->DblClick = [this](int col, int row) { sp_DblClick(col, row); };
    sp->EditChange = [this](int, int) { CellEdited = true; };
    sp->LeaveCell = [this](int col, int row, int, int, bool&) { sp_LeaveCell(col, row); };
    sp->MouseDown = [this](short&, short&, float& x, float& y) { sp_MouseDown(x, y); };
    // A column drag ends in a mouse release, but so does every plain click; SaveColumnOrder
    // compares layouts to tell them apart.
    sp->MouseUp = [this](short&, short&, float&, float&) { SaveColumnOrder(); };
    sp->ColWidthChange = [this](int, int) { SaveColumnWidths(); };
}

void frm운송현황::closeWindow()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void frm운송현황::버튼배열_Click(int index)
{
    switch (index) {
    // The plain search drops the condition left by the condition search. The other reloads in this
    // code leave gSearchCondition alone, and Enter in the find box comes through here as well.
    case 0:
        gSearchCondition.clear();
        조회(QString(), QString());
        하단조회();
        break;
    case 1: 인쇄(QString()); break;
    case 2: ExportHistory(); break;
    case 3: closeWindow(); break;
    case 4: SettleFreightCharges(); break;
    case 5: EditPrintForm(); break;
    case 6: MailHistory(); break;
    case 7: FaxHistory(); break;
    case 8: CancelSettlement(); break;
    case 9: ChangeDispatchDate(); break;
    case 10: AddPrintForm(); break;
    case 11: DeletePrintForm(); break;
    case 12: OpenConditionSearch(); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Size and activation

QSize frm운송현황::clientSize() const
{
    return FillSize(*this, QSize(1280, 720));
}

void frm운송현황::Form_Resize()
{
    // Inside an MDI frame the frame decides the size; only a free-standing window sizes itself.
    if (!qobject_cast<QMdiSubWindow*>(parentWidget()))
        resize(clientSize());
    const double w = Vb::Twips(width()), h = Vb::Twips(height());
    backPanel->setGeometry(0, 0, width(), height());
    const double p = w - 225;
    SSPanel2->setGeometry(Px(120), Px(1005), Px(std::max(0.0, p)), Px(900));
    const bool summary = kind() == Kind::Client || kind() == Kind::Forwarder || kind() == Kind::Vehicle;
    sp1->setVisible(summary);
    // With the summary grid on the right, the list ends at w - 6435 and the summary starts at w -
    // 6390, a gap of 45 twips, and it ends 120 before the edge. Without the summary the list takes
    // the full width. The max calls keep tiny windows from giving negative sizes.
    const double spWidth = summary ? w - 6555 : p;
    const double top = 1965;
    sp->Move(120, top, std::max(0.0, spWidth), std::max(0.0, h - 2730));
    spb->Move(120, h - 540, std::max(0.0, spWidth), 330);
    sp1->Move(w - 6390, top, 6270, std::max(0.0, h - 2340));
    // These controls hang on the right edge, so they are placed again at each resize. The form box
    // ends at p - 1395, the + button covers p - 1335 to p - 735, and the - button starts at p -
    // 705.
    버튼배열[11]->Move(p - 705, 480, 600, 345);
    버튼배열[10]->Move(p - 1335, 480, 600, 345);
    cboReport->setGeometry(Px(p - 3375), Px(480), Px(1980), Px(345));
    작성자->setGeometry(Px(p - 3375), Px(60), Px(1980), Px(345));
    rLabel8->Move(p - 4635, 480, 1200, 345);
    rLabel5->Move(p - 4635, 60, 1200, 345);
    modSpread::SetupTotalsBar(*sp, *spb);
    sp1->SetReDraw(false);
    sp1->SetRowHeight(-1, gRowHeight);
    sp1->SetRowHeight(0, sp->RowHeight(0));
    sp1->SetReDraw(true);
}

void frm운송현황::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const double w = Vb::Twips(width()), h = Vb::Twips(height());
    // The back panel still has the size of the last layout, so equal sizes mean there is nothing
    // to do. This also ends the recursion, since Form_Resize may resize the window itself. The
    // null test covers a resize before the controls exist.
    if (backPanel && (backPanel->width() != width() || backPanel->height() != height()) && w > 0 && h > 0)
        Form_Resize();
}

void frm운송현황::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    gSuppressResize = 0;
    if (!activated_) {
        activated_ = true;
        const Kind k = kind();
        // Done on the first showing only, so coming back to the window does not pull the focus
        // away. The zero timer puts it off until the show event has been dealt with.
        if (k == Kind::Client || k == Kind::Forwarder || k == Kind::Vehicle)
            QTimer::singleShot(0, this, [this] { compname->SetFocus(); });
    }
}

bool frm운송현황::event(QEvent* e)
{
    // The flag is global, so building another window of this class sets it again; activation
    // releases it for this one.
    if (e->type() == QEvent::WindowActivate)
        gSuppressResize = 0;
    return QWidget::event(e);
}

QString frm운송현황::party() const { return compname->TextVal(); }

// Gives the range as yyyy-MM-dd text. In monthly mode both ends widen to whole months: 2024-01-15
// to 2024-02-10 becomes 2024-01-01 to 2024-02-29.
void frm운송현황::period(QString& from, QString& to) const
{
    QDate a = fndEday[0]->date(), b = fndEday[1]->date();
    if (!기간옵션[0]->isChecked()) {
        a = QDate(a.year(), a.month(), 1);
        b = QDate(b.year(), b.month(), 1).addMonths(1).addDays(-1);
    }
    from = a.toString(QStringLiteral("yyyy-MM-dd"));
    to = b.toString(QStringLiteral("yyyy-MM-dd"));
}

// ---------------------------------------------------------------------------------------------
// Layouts

bool frm운송현황::LoadPrintFormList(const QString& title)
{
    const QString remembered = modINI::ReadIniValue(QStringLiteral("옵션"), RememberedKey(), gSettingIniPath);
    QStringList titles;
    if (!GridLayouts::ListTitles(LayoutKind(), titles))
        return false;
    {
        const QSignalBlocker block(cboReport);
        cboReport->clear();
        cboReport->addItems(titles);
        cboReport->setCurrentIndex(-1);
    }
    noEvents = -1;
    const QString wanted = !title.isEmpty() ? title : (titles.contains(remembered) ? remembered : QString());
    if (!wanted.isEmpty()) {
        int index = 0;
        // Searched from the end, so of two equal titles the later one is taken. A title that is no
        // longer in the list leaves index at 0, which is how the box falls back after a deletion.
        for (int i = titles.size() - 1; i >= 0; --i)
            if (titles[i] == wanted) {
                index = i;
                break;
            }
        cboReport->setCurrentIndex(index);
    }
    noEvents = 0;
    if (cboReport->currentIndex() < 0 && cboReport->count() > 0) {
        // noEvents is already 0 here, so the signal is blocked instead; the layout is applied
        // once, by the call below.
        const QSignalBlocker block(cboReport);
        cboReport->setCurrentIndex(0);
    }
    return ApplyPrintForm();
}

bool frm운송현황::ApplyPrintForm()
{
    if (noEvents == -1)
        return true;
    // one that failed is applied again once the server answers
    return applied_ ? applied_->Run() : applyPrintForm();
}

// Does the work behind ApplyPrintForm, whose name differs only in the first letter; callers use
// that one to get the retry. False is returned only when the layout could not be read. A title
// with no stored layout, or one that cannot be built, counts as finished, since running it again
// would not help.
bool frm운송현황::applyPrintForm()
{
    const QString title = cboReport->currentText().trimmed();
    modINI::WriteIniValue(QStringLiteral("옵션"), RememberedKey(), title, gSettingIniPath);
    // Rows and columns are removed before the read, so a failure leaves an empty grid and not the
    // columns of the previous form under the new title.
    sp->SetMaxRows(0);
    sp->SetMaxCols(0);
    storedLayout_.clear();
    if (!title.isEmpty()) {
        GridLayouts::Layout layout;
        bool found = false;
        if (!GridLayouts::Read(*sp, LayoutKind(), title, layout, found))
            return false;
        if (!found)
            return true;
        if (!GridLayouts::BuildColumns(*sp, layout))
            return true; // the error was shown: the operation ends there
        // The layout as just built is the baseline that SaveColumnOrder compares with. It is taken
        // only after the columns stand, so an unfinished grid never becomes the baseline.
        storedLayout_ = layoutShown();
    }
    modSpread::SetupTotalsBar(*sp, *spb);
    for (int c = 1; c <= spb->MaxCols(); ++c)
        spb->SetText(c, 1, QString());
    // read again by itself after an outage: the list only when it can load without asking
    const bool retried = (printForms_ && printForms_->Retrying()) || (applied_ && applied_->Retrying());
    // The first apply happens in the constructor, while the window is hidden, so opening the
    // window does not query the list here.
    if (isVisible() && !(retried && !missingParty().isEmpty()))
        조회(QString(), QString());
    return true;
}

void frm운송현황::EditPrintForm()
{
    const QString title = cboReport->currentText().trimmed();
    if (title.isEmpty()) {
        MsgBox(QStringLiteral("출력양식이 입력되거나 선택되지 않았습니다."), MsgIcon::Question);
        cboReport->setFocus();
        return;
    }
    GridLayouts::EditLayout(*sp, LayoutKind(), title, nullptr);
    LoadPrintFormList(cboReport->currentText().trimmed());
}

void frm운송현황::AddPrintForm()
{
    선택된출력폼.clear();
    선택된출력폼 = GridLayouts::AskNewTitle(LayoutKind());
    if (선택된출력폼.isEmpty())
        return;
    cboReport->addItem(선택된출력폼);
    // EditPrintForm works on the selected title, so the new one has to be current before the call.
    cboReport->setCurrentIndex(cboReport->count() - 1);
    EditPrintForm();
}

void frm운송현황::DeletePrintForm()
{
    const QString title = cboReport->currentText().trimmed();
    if (!GridLayouts::DeleteChosen(LayoutKind(), cboReport->currentText()))
        return;
    LoadPrintFormList(title);
    if (cboReport->count() > 0 && cboReport->currentIndex() != 0)
        cboReport->setCurrentIndex(0);
}

// Gives the item numbers of the current form in column order. The result is false both for a
// failed read and for a form that does not exist; a caller that must tell them apart passes
// failed.
bool frm운송현황::layoutEntries(QStringList& entries, bool* failed)
{
    GridLayouts::Layout layout;
    bool found = false;
    const bool read = GridLayouts::Fetch(LayoutKind(), cboReport->currentText().trimmed(), layout, found);
    if (failed)
        *failed = !read;
    if (!read || !found)
        return false;
    entries = GridLayouts::Entries(layout.order);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Column widths and order

void frm운송현황::SaveColumnWidths()
{
    // Widths are part of the remembered layout, so the old baseline no longer holds. While it is
    // empty, the next mouse release stores the whole grid once and sets a new one.
    storedLayout_.clear();
    if (!GridLayouts::SaveWidths(*sp, LayoutKind(), cboReport->currentText().trimmed()))
        return;
    DoEvents();
    modSpread::SetupTotalsBar(*sp, *spb);
}

void frm운송현황::SaveColumnOrder()
{
    if (cboReport->currentText().trimmed().isEmpty())
        return; // no title to keep the layout under
    // a click that moved no column stores nothing again (and, the server away, tells nothing)
    const QString shown = layoutShown();
    if (!storedLayout_.isEmpty() && shown == storedLayout_)
        return;
    // Emptied before the write and set again only after it succeeds, so a failed save is tried
    // again at the next mouse release.
    storedLayout_.clear();
    if (!GridLayouts::SaveGrid(*sp, LayoutKind(), cboReport->currentText(),
                               [this](const QString& caption) { return 배차항목번호(caption); }))
        return;
    storedLayout_ = shown;
    modSpread::SumColumnsIntoTotalsBar(*sp, *spb);
}

// Joins title, column order and widths into one string, so a single comparison notices a change in
// any of them.
QString frm운송현황::layoutShown() const
{
    return cboReport->currentText() + '|'
        + GridLayouts::CaptureOrder(*sp, [this](const QString& caption) { return 배차항목번호(caption); }) + '|'
        + GridLayouts::CaptureWidths(*sp);
}

// ---------------------------------------------------------------------------------------------
// Grid events: row opening, in-place edit, header sort

void frm운송현황::OpenRow(int row)
{
    const QString key = sp->CellTag(1, row).trimmed();
    if (key == kSubtotalTag || Vb::Val(key) <= 0)
        return;
    const bool reload = pop배차일보::EditDispatch(key, this);
    if (frmMain::exists())
        frmMain::instance().setFocus();
    if (!reload)
        return;
    refreshRow(row, key);
    modSpread::SumColumnsIntoTotalsBar(*sp, *spb);
    하단조회();
}

void frm운송현황::refreshRow(int row, const QString& key)
{
    QStringList entries;
    if (!layoutEntries(entries))
        return;
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, QStringLiteral("select * from vw_배차일보 where 일련번호 = ?"), {key}))
        return;
    if (rs.Eof()) {
        // Deleted in the pop-up: the row leaves the list.
        sp->DeleteRows(row, 1);
        sp->SetMaxRows(sp->MaxRows() - 1);
        return;
    }
    store_.Read(rs);
    // Replaces the stamp with that of the record just read. Otherwise the next edit in this row
    // would be compared with the older state and be taken for a conflict.
    stamps_[key] = RecordStamp::Of(rs);
    bool settled = false;
    if (PartyKind()) {
        // The party can stand on either side of a record. If it equals field 2, the amounts of the
        // other side are blanked and field 20 chooses the date that counts: with 50000 in field
        // 20, field 22 must be filled, and with 0 it is field 21. On the other side field 18
        // chooses, and the two dates swap roles. Filled means ten characters, the length of a
        // yyyy-MM-dd date.
        const bool sales = compname->Text() == store_.Raw(2);
        auto filled = [](const QString& t) { return t.trimmed().size() == 10; };
        if (sales) {
            store_.Set(16, "0");
            store_.Set(18, "0");
            settled = DispatchFields::Amount(store_.Raw(20)) == 0 ? filled(store_.Raw(21)) : filled(store_.Raw(22));
        } else {
            store_.Set(15, "0");
            store_.Set(20, "0");
            settled = DispatchFields::Amount(store_.Raw(18)) == 0 ? filled(store_.Raw(22)) : filled(store_.Raw(21));
        }
    }
    // Every field is written: a value that became 0 empties its cell.
    for (int i = 0; i < entries.size() && i + 1 <= sp->MaxCols(); ++i) {
        const QString v = 배차추가항목(int(Vb::Val(entries[i])));
        sp->SetText(i + 1, row, v == QStringLiteral("0") ? QString() : v);
    }
    if (PartyKind())
        sp->Block(1, row, sp->MaxCols(), row).SetBackColor(settled ? SettledColor() : QColor(Qt::white));
}

// Turns a double-clicked cell into an editable one. Colour, position and text are saved before the
// cell is painted green, so sp_LeaveCell can restore them. The active cell must move first,
// because leaving the old cell resets editRow_ and editCol_.
void frm운송현황::sp_DblClick(int col, int row)
{
    if (row < 1 || col < 1)
        return;
    if (sp->ActiveCol() != col || sp->ActiveRow() != row)
        sp->SetActiveCell(col, row); // leaving the previous cell ends its edit first
    sp->SetOperationMode(OperationMode::Normal);
    editBase_ = sp->Format(col, row).backColor;
    editRow_ = row;
    editCol_ = col;
    editShown_ = sp->GetText(col, row);
    sp->Cell(col, row).SetBackColor(QColor(224, 255, 224));
    sp->SetEditMode(true);
}

// Ends an edit: restores the colour, goes back to row selection and, if something was typed,
// writes the field. If the right is missing or the write fails, the cell returns to the stored
// value, or to the text shown before the edit when even that cannot be read.
void frm운송현황::sp_LeaveCell(int col, int row)
{
    if (col < 1 || row < 1) {
        sp->SetOperationMode(OperationMode::ExtendedSelect);
        return;
    }
    sp->SetOperationMode(OperationMode::ExtendedSelect);
    QColor base = sp->Format(col, row).backColor;
    const bool edited = col == editCol_ && row == editRow_;
    // The cell is green at this moment, so its own colour says nothing about the row; the one
    // saved at the double-click does. A cell edited in a settled row turns back to the settled
    // colour, while in row 4 of an unsettled list it gets the grey stripe.
    if (edited)
        base = editBase_;
    // A settled row keeps its colour; other cells take the stripe of their row.
    const QColor stripe = (row % 2 == 0) ? QColor(239, 239, 239) : QColor(255, 255, 255);
    sp->Cell(col, row).SetBackColor(base == SettledColor() ? SettledColor() : stripe);
    editRow_ = editCol_ = -1;
    if (!CellEdited)
        return;
    CellEdited = false;
    // The field is found by its header text and not by the column number, since the user can move
    // columns.
    const QString caption = sp->GetText(col, 0).trimmed();
    const QString text = sp->GetText(col, row).trimmed();
    const QString key = sp->CellTag(1, row).trimmed();
    const QString shown = edited ? editShown_ : text;
    // the grid's handler runs this: the runner's messages wait until it has returned
    HeldMessages held;
    // The bar adds up the rows the grid holds, whatever became of the edit (no new query).
    struct Recount {
        frm운송현황& w;
        ~Recount() { modSpread::SumColumnsIntoTotalsBar(*w.sp, *w.spb); }
    } recount{*this};
    // refused or not written, the cell shows what is stored or what was read: nothing left unread
    WindowReads::Attempt attempt;
    if (!Func::CheckMenuRight(MenuId(), QStringLiteral("저장"), false)) {
        showStoredField(col, row, key, caption, shown); // refused, or the right could not be read
        attempt.Forgive();
        return;
    }
    if (배차항목수정(key, caption, text)) {
        // the period summary is read again from what is stored now, once the edit has ended
        QTimer::singleShot(0, this, [this] { 하단조회(); });
        return;
    }
    if (changedSinceRead_) {
        refreshRow(row, key); // changed since it was read (told): the row as stored
        return;
    }
    // The write failed (message shown): the cell shows what is stored.
    showStoredField(col, row, key, caption, shown);
    attempt.Forgive();
}

// Puts the stored value back into one cell. The runner throws instead of showing a message, as the
// caller's failure has been reported already; on an error the earlier text is used. If the record
// is gone or the header matches no item, the cell stays as it is.
void frm운송현황::showStoredField(int col, int row, const QString& key, const QString& caption, const QString& shown)
{
    const int n = 배차항목번호(caption);
    Runner quiet(Runner::Policy::Throw);
    Recordset rs;
    try {
        quiet.Open(rs, gCompanyDb, QStringLiteral("select * from 배차일보 where 일련번호 = ?"), {key});
        if (!rs.Eof() && n > 0) {
            DispatchFields::Store one;
            one.Read(rs);
            const QString v = one.Item(n);
            sp->SetText(col, row, v == QStringLiteral("0") ? QString() : v);
        }
    } catch (const DbError&) {
        sp->SetText(col, row, shown); // as it was read before the edit
    }
}

// Hands over the stamp taken when the row was read, so that a change made by someone else in
// between can be noticed and flagged in changedSinceRead_. A key with no recorded stamp passes
// null and has nothing to compare with.
bool frm운송현황::배차항목수정(const QString& key, const QString& caption, const QString& text)
{
    const auto read = stamps_.find(key);
    if (read == stamps_.end())
        return DispatchFields::UpdateField(key, caption, text, nullptr, &changedSinceRead_);
    return DispatchFields::UpdateField(key, caption, text, &read->second, &changedSinceRead_);
}

// A press on the header row reloads the list with that column's caption as the sort key. The
// direction is flipped after the query, so the query sees the present value and the next press the
// opposite one.
void frm운송현황::sp_MouseDown(float x, float y)
{
    int col = -1, row = -1;
    sp->CellAt(x, y, col, row);
    if (row != 0)
        return;
    const QString caption = col >= 1 ? sp->GetText(col, 0).trimmed() : QString();
    조회(QString(), caption);
    SortOrder = SortOrder == QStringLiteral("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
}

// Collects the keys of the selected rows, each once, in the order the blocks are met. Blocks may
// run upwards or overlap: 5 to 3 and 4 to 6 give rows 3, 4, 5 and 6. The header row and rows past
// the end are clipped, and subtotal rows are skipped.
QStringList frm운송현황::SelectedKeys() const
{
    std::set<int> seen;
    QStringList keys;
    for (int i = 0; i < sp->SelectionCount(); ++i) {
        int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
        if (!sp->GetSelection(i, c1, r1, c2, r2))
            continue;
        if (r1 > r2)
            std::swap(r1, r2);
        r1 = std::max(r1, 1);
        r2 = std::min(r2, sp->MaxRows());
        for (int r = r1; r <= r2; ++r) {
            if (!seen.insert(r).second)
                continue;
            const QString key = sp->CellTag(1, r).trimmed();
            if (key.isEmpty() || key == kSubtotalTag)
                continue;
            if (!keys.contains(key))
                keys << key;
        }
    }
    return keys;
}

// ---------------------------------------------------------------------------------------------
// Grouping and subtotal rows

bool frm운송현황::IsSubtotalRow(Spread& grid, int row) { return grid.CellTag(1, row) == kSubtotalTag; }

void frm운송현황::집계줄추가(int row, const QString&)
{
    // The grid grows first, so the insert has a free row at the end to push the last row into.
    sp->SetMaxRows(sp->MaxRows() + 1);
    sp->InsertRows(row, 1);
    sp->SetRowHeight(row, 12.27);
    const int last = sp->MaxCols();
    sp->Block(1, row, std::max(1, last), row)
        .SetBackColor(QApplication::palette().color(QPalette::Button))
        .SetForeColor(QColor(0, 0, 192))
        .SetBold(true)
        .SetOutline();
    sp->SetCellTag(1, row, kSubtotalTag);
}

// Sorts the whole list by one column. Empty rows without a tag at the end are left out, so they
// stay at the bottom.
void frm운송현황::스프레드정렬(int column)
{
    int last = sp->MaxRows();
    while (last > 0 && !sp->Data().RowHasData(last) && sp->CellTag(1, last).isEmpty())
        --last;
    if (last >= 1)
        sp->SortRows(1, last, {{column, true}});
}

// Sorts inside each group and leaves the subtotal rows where they are: with subtotals in rows 4
// and 9, it sorts 1 to 3 and 5 to 8. A group is sorted when its subtotal is reached, so this
// relies on 스프레드그룹화 having closed the last group with one.
void frm운송현황::스프레드정렬_추가(int column)
{
    int start = 1;
    for (int i = 1; i <= sp->MaxRows(); ++i) {
        if (IsSubtotalRow(*sp, i)) {
            if (i - 1 > start)
                sp->SortRows(start, i - 1, {{column, true}});
            start = i + 1;
        }
    }
}

namespace {

// Sums the right-aligned columns of the data rows into each subtotal row below them.
void fillSubtotals(Spread& sp)
{
    const int cols = sp.MaxCols();
    std::vector<double> sums(size_t(cols) + 1, 0.0);
    for (int r = 1; r <= sp.MaxRows(); ++r) {
        const bool subtotal = frm운송현황::IsSubtotalRow(sp, r);
        for (int c = 1; c <= cols; ++c) {
            // Right alignment is what marks an amount column; a numeric column aligned otherwise
            // gets no subtotal.
            if (sp.Format(c, r).hAlign != HAlign::Right)
                continue;
            if (subtotal) {
                sp.SetText(c, r, Vb::Str(sums[size_t(c)]));
            } else {
                QString t = sp.GetText(c, r);
                // Commas are taken out first because Val stops at the first character that is not
                // part of a number: "1,200" would count as 1. The sums go back to zero after each
                // subtotal, so each one covers its own group only.
                sums[size_t(c)] += Vb::Val(t.remove(','));
            }
        }
        if (subtotal)
            std::fill(sums.begin(), sums.end(), 0.0);
    }
}

} // namespace

// Groups the list by one column and puts a subtotal row under each group. The column is sorted
// first unless it is already the grouping column. Upper-casing puts "abc" and "ABC" in one group.
void frm운송현황::스프레드그룹화(int column)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (column != groupColumn_)
        스프레드정렬(column);
    groupColumn_ = column;
    // A single space can never equal trimmed text, so the last row always opens a group and gets
    // its subtotal, even when its cell is empty.
    QString previous = QStringLiteral(" ");
    // Runs upwards, so an inserted row shifts only rows already visited. With A, A, B in rows 1 to
    // 3, row 3 adds a subtotal at 4, row 2 adds one at 3, and the result is A, A, subtotal, B,
    // subtotal.
    for (int n = sp->MaxRows(); n >= 1; --n) {
        const QString text = sp->GetText(column, n).trimmed().toUpper();
        if (text != previous) {
            previous = text;
            집계줄추가(n + 1, text);
        }
    }
    sp->SetActiveCell(1, 1);
    fillSubtotals(*sp);
    DoEvents();
    QApplication::restoreOverrideCursor();
}

// Adds a finer grouping inside groups that already have subtotals. The existing rows stay, and
// once fillSubtotals has run, an old subtotal covers only the rows below the nearest new one, no
// longer its whole former group.
void frm운송현황::스프레드그룹화_추가(int column)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (column != groupColumn_)
        스프레드정렬_추가(column);
    groupColumn_ = column;
    QString previous = QStringLiteral(" ");
    bool belowIsData = false;
    for (int n = sp->MaxRows(); n >= 1; --n) {
        const bool isData = !IsSubtotalRow(*sp, n);
        const QString text = sp->GetText(column, n).trimmed().toUpper();
        if (text != previous) {
            previous = text;
            // A row is inserted only between two data rows, since a group that ends at an existing
            // subtotal is closed already. For A, A, B, subtotal, the step from B to the subtotal
            // adds nothing, and the step from A to B adds a row at 3.
            if (isData && belowIsData)
                집계줄추가(n + 1, text);
        }
        belowIsData = isData;
    }
    sp->SetActiveCell(1, 1);
    fillSubtotals(*sp);
    DoEvents();
    QApplication::restoreOverrideCursor();
}
