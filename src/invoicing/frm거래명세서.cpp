/*
 * Lists one client's dispatches of a period in a grid whose columns come from a stored layout, and
 * prints, exports, mails or faxes that grid. A query takes the layout's item numbers, fetches the
 * rows, writes them with their sums in fillFromFetch and widens the columns in fitColumns. items_
 * holds the row in hand by item number 1 to 30, shared by the methods that read and format a row.
 * Screen widths and stored widths are kept apart: printedWidths_ holds the stored ones, which
 * PrintedColumns puts on the grid while pages are checked or drawn. Methods that may change a
 * layout must first clear layoutKept_, or the next query goes on with the old columns.
 */
#include "invoicing/frm거래명세서.h"

#include "controls/GridExport.h"
#include "controls/ListBox.h"
#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dispatch/GridLayouts.h"
#include "dispatch/pop배차일보.h"
#include "invoicing/ConfirmMailAddr.h"
#include "invoicing/frmFaxReady.h"
#include "invoicing/pop명세서미리보기.h"
#include "printing/modPrint.h"
#include "shell/Config.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Func.h"
#include "shell/MenuRights.h"
#include "shell/Seams.h"
#include "shell/Vb.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shellui/Startup.h"
#include "shellui/frmMain.h"
#include "util/cJpeg.h"
#include "util/modMail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <limits>

using namespace modMain;
using Vb::Px;

namespace {

const QString kMenu = QStringLiteral("frm거래명세서");
const QString kKind = QStringLiteral("거래명세서");

// The 배차일보 column of each row item, 1..30.
const char* const kItemColumns[] = {"",       "날짜",   "매출처", "매입처",   "차량번호", "상차지",  "하차지",
                                    "인수증", "차량톤수", "차종", "중량",     "길이",     "품목",    "비고",
                                    "차량연락처", "매출금액", "매입금액", "착불금", "수수료", "입력자", "보관료",
                                    "입금일", "출금일", "입금액", "출금액", "메모",     "예금주",  "은행명",
                                    "계좌번호", "상차일자", "하차일자"};

// The items that a day's sum row adds up, by their place in kItemColumns: weight and length (10,
// 11), the amounts 15 to 18, the storage fee 20 and the amounts received and paid 23 and 24. The
// gaps are text and dates, such as 입력자 at 19 and 입금일 at 21.
bool Summed(int n) { return n == 10 || n == 11 || (n >= 15 && n <= 18) || n == 20 || n == 23 || n == 24; }

// Four decimal places, as whole ten-thousandths.
qint64 Fixed(double v) { return std::llround(v * 10000.0); }

// Turns ten-thousandths back into text without idle zeros: 30000 gives "3", and 12500 gives
// "1.2500" and then "1.25". Whole values return early, so the loop stops at a digit other than
// zero before it can reach the decimal point.
QString FixedText(qint64 v)
{
    if (v % 10000 == 0)
        return QString::number(v / 10000);
    QString s = QString::number(double(v) / 10000.0, 'f', 4);
    while (s.endsWith('0'))
        s.chop(1);
    return s;
}

// Vb::ValAmount, with the short way for the plain numbers the server writes.
double AmountText(const QString& t)
{
    double v;
    return Vb::PlainDecimal(t.constData(), t.constData() + t.size(), v) ? v : Vb::ValAmount(t);
}

bool HasSpace(const QString& t)
{
    for (QChar c : t)
        if (c == u' ' || c == u'\t' || c == u'\n')
            return true;
    return false;
}

QString WeightText(double w)
{
    // Whole weights print without decimals; the bound keeps the cast within the range of long
    // long. A weight of 12.5 becomes "12.5000" and, with the zeros cut, "12.5".
    if (w == std::trunc(w) && std::fabs(w) < 1e15)
        return QString::number(static_cast<long long>(w));
    return QString::number(w, 'f', 4).remove(QRegularExpression("0+$"));
}

// A stored width entry in twips; false when it is no number.
bool StoredWidth(const QStringList& widths, int col, double& twips)
{
    // Columns count from 1 and the list from 0, so column 3 reads widths[2]. A column beyond the
    // end of the list gives false too, and the callers then work with the width the grid has.
    bool number = false;
    twips = col >= 1 && col <= widths.size() ? widths[col - 1].trimmed().toDouble(&number) : 0;
    return number;
}

// While it lives the statement grid has the layout's stored widths, so that the preview, the
// printout and the page pictures lay out the columns as stored whatever the screen shows; the
// screen's widths come back afterwards. The grid is not redrawn meanwhile.
class PrintedColumns {
public:
    PrintedColumns(Spread& grid, const QStringList& widths) : grid_(grid), redraw_(grid.ReDraw()), unit_(grid.UnitType())
    {
        grid.SetReDraw(false);
        for (int c = 1; c <= grid.MaxCols(); ++c) {
            double twips;
            if (!StoredWidth(widths, c, twips))
                continue;
            // The shown width is read in unit 0 and put back in unit 0 by the destructor, so it
            // makes no round trip through twips. Unit 2 is twips, the unit of the stored list.
            // Only columns with a stored number are remembered, and the others are laid out at
            // their screen width.
            grid.SetUnitType(0);
            shown_.emplace_back(c, grid.ColWidth(c));
            grid.SetUnitType(2);
            grid.SetColWidth(c, twips);
        }
        grid.SetUnitType(unit_);
    }
    ~PrintedColumns()
    {
        grid_.SetUnitType(0);
        // Restores only columns that still exist, in case the grid lost some in the meantime.
        for (const auto& [c, width] : shown_)
            if (c <= grid_.MaxCols())
                grid_.SetColWidth(c, width);
        grid_.SetUnitType(unit_);
        grid_.SetReDraw(redraw_);
    }
    PrintedColumns(const PrintedColumns&) = delete;
    PrintedColumns& operator=(const PrintedColumns&) = delete;

private:
    Spread& grid_;
    const bool redraw_;
    const int unit_;
    std::vector<std::pair<int, double>> shown_;
};

// The widest texts of a column by a rough measure (a letter beyond ASCII counts two) are the ones
// measured in their fonts; this many at most.
constexpr int kMeasured = 64;
// A cell's text is drawn 2 pixels in from each side, and the grid line takes one more.
constexpr int kCellPadding = 6;

// Estimates a width without font metrics: "서울12" is 4 letters plus 2 beyond ASCII, so 6.
// fitColumns uses it to choose which texts are worth measuring exactly.
int RoughWidth(const QString& t)
{
    int w = int(t.size());
    for (QChar ch : t)
        w += ch.unicode() >= 0x80;
    return w;
}

} // namespace

// May be replaced at run time; while it is empty a double click does nothing. A true result makes
// sp_DblClick read the row again.
std::function<bool(const QString&, QWidget*)> frm거래명세서::EditDispatch = [](const QString& serial, QWidget* owner) {
    return pop배차일보::EditDispatch(serial, owner);
};

// ---- print context ----

namespace StatementPrint {

// One context for the whole program: the window that called Fill last owns it. View and Sales read
// from it, so Fill has to come first in each print path.
Context& Current()
{
    static Context c;
    return c;
}

void Fill(frm거래명세서& form)
{
    // The totals are copied at this moment, so a later query shows up in the printout only after
    // another Fill.
    Current() = Context{&form, form.SalesTotal, WeightText(form.WeightTotal)};
}

modPrint::StatementWindow View()
{
    modPrint::StatementWindow v;
    frm거래명세서* f = Current().form;
    if (!f)
        return v;
    v.compname = f->compname->TextVal();
    v.username = f->username->TextVal();
    v.vatIncluded = f->optpart[0]->isChecked();
    v.window = f;
    return v;
}

// The print routine takes a 32-bit sum while the total is 64-bit. A total of 3,000,000,000 is
// passed on as 2,147,483,647 instead of wrapping to a negative number.
int32_t Sales()
{
    const int64_t s = Current().salesTotal;
    return int32_t(std::clamp<int64_t>(s, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace StatementPrint

// ---- window ----

frm거래명세서::frm거래명세서(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("거래명세서"));
    backPanel = new QWidget(this);
    SSPanel2 = new QWidget(backPanel);
    SSPanel2->setAutoFillBackground(true);

    auto label = [this](const QString& text, double x, double y) {
        auto* l = new QLabel(text, SSPanel2);
        l->move(Px(x), Px(y));
        l->adjustSize();
        return l;
    };
    label(QStringLiteral("거래처"), 120, 150);
    compname = new rTextBox(SSPanel2);
    compname->Move(800, 100, 2600, 345);
    lstCode = new ListBox(this);
    lstCode->hide();
    label(QStringLiteral("기간"), 3600, 150);
    for (int i = 0; i < 2; ++i) {
        fndEday[size_t(i)] = new rDatePicker(SSPanel2);
        fndEday[size_t(i)]->setGeometry(Px(4150 + 1950 * i), Px(100), Px(1780), Px(345));
    }
    label(QStringLiteral("~"), 5950, 150);
    label(QStringLiteral("배차월"), 8000, 150);
    배차월 = new QComboBox(SSPanel2);
    배차월->setGeometry(Px(8650), Px(100), Px(1300), Px(345));
    optpart[0] = new QRadioButton(QStringLiteral("부가세포함"), SSPanel2);
    optpart[1] = new QRadioButton(QStringLiteral("부가세제외"), SSPanel2);
    optpart[0]->move(Px(10150), Px(130));
    optpart[1]->move(Px(11550), Px(130));
    optpart[0]->setChecked(true);
    chk일자별합계 = new QCheckBox(QStringLiteral("일자별합계"), SSPanel2);
    chk일자별합계->move(Px(12950), Px(130));
    auto* layoutLabel = label(QStringLiteral("출력양식"), 0, 150);
    layoutLabel->setObjectName("lbl출력양식");
    cboReport = new QComboBox(SSPanel2);
    cboReport->setEditable(true);
    auto* supplier = label(QStringLiteral("공급자"), 0, 600);
    supplier->hide();
    username = new rTextBox(SSPanel2);
    username->hide();

    static const char* captions[] = {"조회", "인쇄", "엑셀로", "닫기", "+", "출력폼", "이메일", "", "-"};
    for (int i = 0; i < 9; ++i) {
        // Index 7 gets no button, though 버튼배열_Click has a case for it. Form_Resize places the
        // buttons by index lists that leave 7 out as well, so its slot in the array is not touched
        // there.
        if (i == 7)
            continue;
        auto* b = new rButton(i == 4 || i == 8 ? SSPanel2 : backPanel);
        b->Index = i;
        b->SetCaption(QString::fromUtf8(captions[i]));
        b->Click = [this, i] { 버튼배열_Click(i); };
        버튼배열[size_t(i)] = b;
    }

    sp = new Spread(backPanel);
    spb = new Spread(backPanel);
    // a dispatch changed from the list whose save may have gone through shows again
    list_ = std::make_shared<ListLoad>(*this, *sp, spb, [this] { QueryStatement(); });
    sp->SetOperationMode(OperationMode::SingleSelect);
    sp->SetUserResizeCol(1);
    sp->Block(-1, -1, -1, -1).SetLock(true);
    sp->DblClick = [this](int c, int r) { sp_DblClick(c, r); };
    sp->ColWidthChange = [this](int col, int) { SaveColumnWidths(col); };

    modSpdSearch::TypeAhead o;
    // An empty box or a request for the whole list gets all names; otherwise the names that
    // contain the typed text. The text is bound as a parameter, and the escape clause belongs to
    // the pattern LikeContains builds.
    o.query = [](const QString& value, bool all) {
        const QString v = value.trimmed();
        if (all || v.isEmpty())
            return modSpdSearch::NameQuery{"select 거래처명 as vName from 거래처정보 order by 거래처명", {}};
        return modSpdSearch::NameQuery{
            "select 거래처명 as vName from 거래처정보 where 거래처명 like ? escape '\\' order by 거래처명",
            {modSpdSearch::LikeContains(v)}};
    };
    o.picked = [this](const QString& name) { takeClient(name); };
    o.changing = [this](const QString&) { clientChanged(); };
    // takeClient sets noEvents to -1 while it writes the chosen name, so that the type-ahead does
    // not take this for typing.
    o.loading = [this] { return noEvents == -1; };
    o.enter = modSpdSearch::EnterDoesNothing;
    o.wholeListOnClick = true;
    o.wholeListWhenEmpty = true;
    modSpdSearch::BindTypeAhead(*compname, *lstCode, o);

    connect(배차월, QOverload<int>::of(&QComboBox::activated), this, [this] { 배차월_Click(); });
    connect(chk일자별합계, &QCheckBox::clicked, this, [this] { QueryStatement(); });
    connect(cboReport, QOverload<int>::of(&QComboBox::activated), this, [this] { cboReport_Click(); });

    // Load.
    Form_Resize();
    sp->SetMaxRows(0);
    const QDate today = Today();
    fndEday[0]->SetDate(QDate(today.year(), today.month(), 1));
    fndEday[1]->SetDate(today);
    FillMonthList(*배차월, today.addYears(-1), today.addYears(1));
    // Twelve months lie before the current one in the list, which puts it at index 12. Setting an
    // index in code does not emit activated, so 배차월_Click is called by hand; it replaces today as
    // the end of the period with the last day of the month.
    배차월->setCurrentIndex(12);
    배차월_Click();
    printForms_ = std::make_unique<OpeningRead>(*this, gCompanyDb, [this] { return LoadPrintFormList(QString()); });
    owner_ = std::make_unique<OpeningRead>(*this, gCompanyDb, [this] { return readOwner(); });
    // When the list of layouts cannot be read, the second read is not tried here. QueryStatement
    // calls Ensure on both before it fetches, so a window opened during an outage can still fill
    // itself later.
    if (printForms_->Run())
        owner_->Run();
}

bool frm거래명세서::readOwner()
{
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, "select 사용자상호 from 주선사정보 where 기본사용자 = 1 limit 1"))
        return false;
    // No default row still counts as a successful read and leaves the supplier box as it is; only
    // a query that fails gives false.
    if (!rs.Eof())
        username->SetText(rs.Text("사용자상호"));
    return true;
}

frm거래명세서::~frm거래명세서()
{
    if (lstCode)
        modSpdSearch::HideNameList(*lstCode);
    // Another statement window may have filled the context since, so only this window's own entry
    // is cleared. Afterwards View returns an empty window description instead of following a
    // dangling pointer.
    if (StatementPrint::Current().form == this)
        StatementPrint::Current() = {};
}

QSize frm거래명세서::clientSize() const
{
    return FillSize(*this, QSize(1440, 820));
}

void frm거래명세서::Form_Resize()
{
    const QSize client = clientSize();
    setGeometry(0, 0, client.width(), client.height());
    backPanel->setGeometry(0, 0, client.width(), client.height());
    const double W = Vb::Twips(client.width()), H = Vb::Twips(client.height());
    // The array gives the order from left to right, which differs from the index order: the fourth
    // place, at 120 + 1170 * 3 = 3630 twips, belongs to index 6, the mail button.
    const int order[] = {0, 1, 2, 6, 5, 3};
    for (int k = 0; k < 6; ++k)
        버튼배열[size_t(order[k])]->Move(120 + 1170 * k, 120, 1095, 405);
    const double panelW = std::max(3000.0, W - 225);
    SSPanel2->setGeometry(Px(120), Px(600), Px(panelW), Px(1080));
    버튼배열[8]->Move(panelW - 705, 580, 585, 345);
    버튼배열[4]->Move(panelW - 1365, 580, 585, 345);
    cboReport->setGeometry(Px(panelW - 3405), Px(580), Px(1950), Px(345));
    if (auto* l = SSPanel2->findChild<QLabel*>("lbl출력양식"))
        l->move(Px(panelW - 4665), Px(630));
    // The grid starts at 1800 and ends 960 twips above the lower edge, which leaves 420 twips
    // between it and the totals bar at H - 540. In a low window the grid keeps a height of 600.
    sp->Move(120, 1800, panelW, std::max(600.0, H - 2760));
    spb->Move(120, H - 540, panelW, 345);
    modSpread::SetupTotalsBar(*sp, *spb);
}

void frm거래명세서::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The connection is made once, at the first show, because the window has its MDI parent only
    // by then. The area signals the activation of whichever sub-window becomes active, hence the
    // comparison with this window's own.
    if (!shown_) {
        shown_ = true;
        Form_Resize();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            if (QMdiArea* area = sub->mdiArea())
                connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
                    if (w == sub)
                        Form_Activate();
                });
    }
    Form_Activate();
}

void frm거래명세서::Form_Activate()
{
    modTab::OnFormActivate(this);
    if (isVisible())
        compname->SetFocus();
}

void frm거래명세서::버튼배열_Click(int index)
{
    switch (index) {
    case 0: QueryStatement(); break;
    case 1: 인쇄(QString()); break;
    case 2: ExportStatement(); break;
    case 3:
        modTab::OnFormUnload();
        close();
        break;
    case 4: AddPrintForm(); break;
    case 5: EditPrintForm(); break;
    case 6: MailStatement(); break;
    case 7: FaxStatement(); break;
    case 8: DeletePrintForm(); break;
    default: break;
    }
}

void frm거래명세서::배차월_Click()
{
    // The entry is a month as yyyy-MM. For "2024-02" the period runs from 2024-02-01 to the day
    // before 2024-03-01, that is 2024-02-29, so month lengths and leap years need no table. Text
    // that is no month leaves both dates alone.
    const QDate first = QDate::fromString(배차월->currentText() + "-01", "yyyy-MM-dd");
    if (!first.isValid())
        return;
    fndEday[0]->SetDate(first);
    fndEday[1]->SetDate(first.addMonths(1).addDays(-1));
}

// ---- client box ----

void frm거래명세서::clientChanged()
{
    // Lines belong to the client named in the box, so they go when the name is cleared. Printing,
    // mail and fax test the row count and then refuse to run.
    if (compname->Text().trimmed().isEmpty())
        sp->SetMaxRows(0);
}

void frm거래명세서::takeClient(const QString& name)
{
    noEvents = -1;
    compname->SetText(name);
    noEvents = 0;
    short key = 13;
    EnterKeyToTab(key);
    // Pending events are handled before the query starts, among them what the Enter handling above
    // has set off.
    DoEvents();
    DoEvents();
    QueryStatement();
}

// ---- row items ----

QString frm거래명세서::배차추가항목(short n) const
{
    // A layout entry outside 1 to 30 yields empty text, and with it a blank column, instead of
    // reading past the array. Item 14, the driver's phone number, is the one item formatted on its
    // way to the grid.
    if (n < 1 || n > 30)
        return QString();
    if (n == 14)
        return Func::FilterPhoneNumber(items_[14]);
    return items_[size_t(n)];
}

// The value of an item for the day's sum, rounded to four decimals; 0 for items that are not
// summed. Blanks are taken out first, so "1 234.56789" is read as 1234.56789 and becomes 12345679
// ten-thousandths, which is 1234.5679.
double frm거래명세서::배차합계항목(short n) const
{
    if (n < 1 || n > 30 || !Summed(n))
        return 0;
    const QString& raw = items_[size_t(n)];
    if (raw.contains(' ') || raw.contains('\t') || raw.contains('\n')) {
        QString t = raw;
        t.remove(' ').remove('\t').remove('\n');
        return double(Fixed(Vb::ValAmount(t))) / 10000.0;
    }
    return double(Fixed(Vb::ValAmount(raw))) / 10000.0;
}

// Takes all 30 items of one row, for the single row read after a double click; fillFromFetch reads
// just the items it needs. A column absent from the result gives empty text, so nothing of an
// earlier row stays behind.
void frm거래명세서::ReadDispatchRow(const ColumnResult& rows, int row)
{
    for (int n = 1; n <= 30; ++n) {
        const int c = rows.FieldIndex(QString::fromUtf8(kItemColumns[n]));
        items_[size_t(n)] = c >= 0 ? rows.Text(row, c) : QString();
    }
}

// ---- query ----

bool frm거래명세서::readLayout(QStringList& items)
{
    const QString title = cboReport->currentText().trimmed();
    // The entries are kept per title and reused until the title changes or layoutKept_ is cleared,
    // which spares a read with each query. A title without a stored layout gives false just like a
    // failed read, and the callers stop there.
    if (layoutKept_ && title == keptTitle_) {
        items = keptItems_;
        return true;
    }
    GridLayouts::Layout layout;
    bool found = false;
    if (!GridLayouts::Fetch(kKind, title, layout, found) || !found)
        return false;
    items = GridLayouts::Entries(layout.order);
    keptTitle_ = title;
    keptItems_ = items;
    layoutKept_ = true;
    return true;
}

namespace {
// Shared by the list query and the single-row query. Fields are looked up by name, so a name added
// to kItemColumns has to be added here too, or its item stays empty.
const QString kRowColumns = QStringLiteral(
    "일련번호, 날짜, 매출처, 매입처, 차량번호, 상차지, 하차지, 인수증, 차량톤수, 차종, 중량, 길이, 품목, 비고, "
    "차량연락처, 매출금액, 매입금액, 착불금, 수수료, 입력자, 보관료, 입금일, 출금일, 입금액, 출금액, 메모, 예금주, "
    "은행명, 계좌번호, 상차일자, 하차일자");
}

// Both ends of the period are included. A 입금일 of exactly ten characters, the length of yyyy-mm-dd,
// marks a dispatch as settled and keeps it off the statement. The order by 날짜 is needed by the
// daily sums: fillFromFetch closes a day as soon as the date changes, so scattered dates would
// give several sum rows for one day.
QString frm거래명세서::StatementSql()
{
    // A 매출처 stored with trailing blanks is the same client (the side rule still compares exactly).
    return "select " + kRowColumns + " from 배차일보 where 날짜 >= ? and 날짜 <= ? and rtrim(매출처) = ? "
           "and (입금일 is null or length(입금일) <> 10) order by 날짜, 일련번호";
}

void frm거래명세서::QueryStatement()
{
    // what the opening could not read first
    if (!printForms_->Ensure() || !owner_->Ensure())
        return list_->NotLoaded(gCompanyDb);
    QStringList items;
    if (!readLayout(items))
        return;
    const QString client = compname->TextVal().trimmed();
    if (client.isEmpty()) {
        MsgBox(QStringLiteral("거래처명을 입력하세요."), MsgIcon::Question);
        compname->SetFocus();
        return;
    }
    // fillFromFetch only adds to these two, so they have to start from zero with each query.
    SalesTotal = 0;
    WeightTotal = 0;
    const QString from = Vb::FormatDate(fndEday[0]->ShownDate(), "yyyy-mm-dd");
    const QString to = Vb::FormatDate(fndEday[1]->ShownDate(), "yyyy-mm-dd");
    ColumnResult rows;
    if (!list_->Fetch(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, StatementSql(), {from, to, client}); }))
        return;
    // Drawing is off until the cells are written and the columns have their final widths, so the
    // steps in between do not flicker.
    sp->SetReDraw(false);
    fillFromFetch(rows, items);
    fitColumns();
    sp->SetReDraw(true);
}

// Gives each visible column the larger of its base width and what its header, cells and total
// need. The base is the stored width, so a column widened for one client can shrink back to it for
// the next; without a stored number the current width is the base and the column can only grow.
// Columns of width 0 and hidden ones are passed over. Nothing is written to printedWidths_, so the
// fit stays on the screen.
void frm거래명세서::fitColumns()
{
    const SpreadData& d = sp->Data();
    const int rows = sp->MaxRows();
    const int unit = sp->UnitType();
    // The stored widths and the comparisons below are in twips; the grid's former unit is put back
    // at the end.
    sp->SetUnitType(2);
    for (int c = 1; c <= sp->MaxCols(); ++c) {
        double base;
        if (!StoredWidth(printedWidths_, c, base))
            base = sp->ColWidth(c);
        if (base <= 0 || sp->ColHidden(c))
            continue;
        int need = sp->horizontalHeader()->sectionSizeHint(c - 1);
        // the texts without blanks, the widest first
        const CellFormat colFormat = d.Format(c, -1);
        std::vector<std::pair<int, int>> rough; // rough width, row (0: the totals bar)
        int widest = 0;
        auto consider = [&](int row, const QString& text) {
            if (text.isEmpty() || HasSpace(text))
                return;
            const int w = RoughWidth(text);
            // The rough measure can misjudge close texts, so those within 3 of the widest stay in:
            // with a widest of 12, a 9 is kept and an 8 is dropped. The widest grows during the
            // pass, which is why the test is repeated in the measuring loop.
            if (w + 3 < widest)
                return;
            widest = std::max(widest, w);
            rough.emplace_back(w, row);
        };
        for (int r = 1; r <= rows; ++r) {
            const SpreadData::Row& row = d.RowAt(r);
            // A row without styles of its own takes the column's format read once above, which
            // saves a format lookup for most cells of a long list.
            consider(r, d.Display(c, r, row.style < 0 && row.styles.empty() ? colFormat : d.Format(c, r)));
        }
        if (c <= spb->MaxCols() && spb->MaxRows() >= 1)
            consider(0, spb->Data().Display(c, 1));
        std::sort(rough.begin(), rough.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QSet<QString> measured;
        for (const auto& [w, r] : rough) {
            if (w + 3 < widest || measured.size() >= kMeasured)
                break;
            const Spread& grid = r == 0 ? *spb : *sp;
            const int row = r == 0 ? 1 : r;
            const CellFormat f = grid.Data().Format(c, row);
            const QString text = grid.Data().Display(c, row, f);
            // Repeated texts are measured once. Bold is part of the key because the same text can
            // be wider in bold, as in the daily sum rows. The limit therefore counts different
            // texts, not rows.
            if (measured.contains(text + QChar(f.bold ? '1' : '0')))
                continue;
            measured.insert(text + QChar(f.bold ? '1' : '0'));
            QFont font = f.font;
            font.setBold(f.bold);
            // Rounded up before the padding is added, so that the last letter is not cut: 80.2
            // pixels become 81 + 6 = 87.
            need = std::max(need, int(std::ceil(QFontMetricsF(font, grid.viewport()).horizontalAdvance(text))) + kCellPadding);
        }
        const double width = std::max(base, Vb::Twips(need));
        // A difference below one twip is ignored, so columns that already fit are not set again.
        if (std::abs(width - sp->ColWidth(c)) >= 1)
            sp->SetColWidth(c, width);
    }
    sp->SetUnitType(unit);
    modSpread::SetupTotalsBar(*sp, *spb);
}

// Writes the fetched rows into the grid in one pass and collects the daily sums, the totals bar
// and the two statement totals on the way. itemNo maps a layout position to its item number, and
// position i stands in grid column i + 1.
void frm거래명세서::fillFromFetch(const ColumnResult& rows, const QStringList& items)
{
    const QString client = compname->TextVal().trimmed();
    const bool daily = chk일자별합계->isChecked();
    const int positions = int(std::min<qsizetype>(items.size(), 101));
    std::vector<int> itemNo(static_cast<size_t>(positions), 0);
    for (int i = 0; i < positions; ++i)
        itemNo[size_t(i)] = int(Vb::Val(items[i]));
    const int fSales = rows.FieldIndex("매출금액"), fSerial = rows.FieldIndex("일련번호"),
              fDate = rows.FieldIndex("날짜");

    // Only the items the layout shows, the sales party (side rule) and the weight are read.
    std::vector<std::pair<int, std::unique_ptr<ColumnTexts>>> readers;
    std::array<bool, 31> needed{};
    needed[2] = needed[10] = true;
    for (int n : itemNo)
        if (n >= 1 && n <= 30)
            needed[size_t(n)] = true;
    for (int n = 1; n <= 30; ++n) {
        // Cleared first, because only items with a reader are filled below; the others would keep
        // the text of an earlier row.
        items_[size_t(n)].clear();
        const int c = rows.FieldIndex(QString::fromUtf8(kItemColumns[n]));
        if (needed[size_t(n)] && c >= 0)
            readers.emplace_back(n, std::make_unique<ColumnTexts>(rows, c));
    }
    ColumnTexts serials(rows, fSerial), dates(rows, fDate);

    // Rows: the lines, and with daily sums one more row after each day.
    int total = rows.RowCount();
    // The final row count is set in one go. Dates A, A, B make three lines, one sum row at the
    // change and one at the end, so 5.
    if (daily && total > 0) {
        for (int r = 1; r < rows.RowCount(); ++r)
            if (rows.Raw(r, fDate) != rows.Raw(r - 1, fDate))
                ++total;
        ++total;
    }
    sp->SetMaxRows(total);
    const int cols = std::min(positions, sp->MaxCols());
    const QColor subtotal = modSpread::SubtotalColor();
    // The totals bar's sums (as modSpread::SumColumnsIntoTotalsBar takes them: right-aligned cells
    // of the lines), added up while the lines are written.
    std::vector<int> rightAligned(static_cast<size_t>(cols) + 1, -1); // decimals shown, -1: not summed
    std::vector<double> barSums(static_cast<size_t>(cols) + 1, 0.0);
    for (int c = 1; c <= cols; ++c) {
        const CellFormat f = sp->Data().Format(c, -1);
        // A number column rounds each amount to its shown decimals before adding, so the bar
        // agrees with the cells above it: 1.25 twice at one decimal gives 1.3 + 1.3 = 2.6. The
        // mark 99 stands for a right-aligned column that is no number type; its text is summed
        // unrounded, with the commas removed.
        if (f.hAlign == HAlign::Right)
            rightAligned[size_t(c)] = IsNumberType(f.type) ? (f.type == CellType::Integer ? 0 : f.decimals) : 99;
    }
    // Day sums are kept as whole ten-thousandths, so they add without binary drift: 0.1 and 0.2
    // are 1000 + 2000 = 3000, shown as "0.3".
    std::vector<qint64> day(static_cast<size_t>(positions), 0);
    int gridRow = 0;
    auto closeDay = [&] {
        ++gridRow;
        for (int i = 0; i < cols; ++i)
            if (Summed(itemNo[size_t(i)]))
                sp->SetText(i + 1, gridRow, FixedText(day[size_t(i)]));
        sp->Row(gridRow).SetBackColor(subtotal).SetBold(true);
        // The next day starts from zero; without this each sum row would include the days before
        // it.
        std::fill(day.begin(), day.end(), 0);
    };
    // An item's amount (Vb::ValAmount of its text) is read once per row for both sums.
    std::array<double, 31> amount{};
    std::array<bool, 31> amountRead{};
    auto amountOf = [&](int n) {
        if (!amountRead[size_t(n)]) {
            amount[size_t(n)] = AmountText(items_[size_t(n)]);
            amountRead[size_t(n)] = true;
        }
        return amount[size_t(n)];
    };
    // 배차합계항목
    auto dayValue = [&](int n) {
        if (n < 1 || n > 30 || !Summed(n))
            return 0.0;
        // amountOf reads the text as it stands, so a text with blanks goes to the method that
        // removes them first.
        if (HasSpace(items_[size_t(n)]))
            return 배차합계항목(short(n));
        return double(Fixed(amountOf(n))) / 10000.0;
    };
    QString current;
    for (int r = 0; r < rows.RowCount(); ++r) {
        // The amounts belong to one row, so the marks are reset before the next row's texts come
        // in.
        amountRead.fill(false);
        for (auto& [n, reader] : readers)
            items_[size_t(n)] = reader->At(r);
        // When the client is the row's 매출처, the purchase amount and the fee become 0; otherwise
        // the sales amount and the storage fee do. A row with sales 300000 and purchase 250000
        // thus shows its 매출처 300000 and 0. This has to come before the first amountOf, which keeps
        // what it has read for the rest of the row.
        if (items_[2] == client) {
            items_[16] = items_[18] = QStringLiteral("0");
        } else {
            items_[15] = items_[20] = QStringLiteral("0");
        }
        if (daily) {
            const QString date = needed[1] ? items_[1] : dates.At(r); // item 1 is the date
            // The first row only sets the day; otherwise an empty sum row would open the list.
            if (r == 0)
                current = date;
            if (date != current) {
                // Closed before the new line takes its grid row, so the sum stands directly below
                // the lines of its day.
                closeDay();
                current = date;
            }
            for (int i = 0; i < positions; ++i)
                if (Summed(itemNo[size_t(i)]))
                    day[size_t(i)] += Fixed(dayValue(itemNo[size_t(i)]));
        }
        ++gridRow;
        for (int i = 0; i < cols; ++i) {
            const int n = itemNo[size_t(i)];
            const QString t = 배차추가항목(short(n));
            if (t.isEmpty())
                continue;
            sp->SetText(i + 1, gridRow, t);
            const int decimals = rightAligned[size_t(i) + 1];
            if (decimals == 99)
                barSums[size_t(i) + 1] += Vb::Val(QString(t).remove(','));
            else if (decimals >= 0) // t is the item's own text except for the phone number
                barSums[size_t(i) + 1] += Vb::RoundHalfAway(n == 14 ? Vb::ValAmount(t) : amountOf(n), decimals);
        }
        // The serial number rides as a tag on column 1, where sp_DblClick finds it whichever items
        // the layout shows. closeDay sets none on a sum row.
        sp->SetCellTag(1, gridRow, serials.At(r));
        // Taken from the fetched column, not from item 15, so the zero set by the side rule does
        // not enter this total.
        SalesTotal += std::llround(rows.Number(r, fSales));
        // Vb::ValAmount of the weight without blanks: the amount read above when it has none
        WeightTotal += items_[10].contains(u' ') ? Vb::ValAmount(QString(items_[10]).remove(' ')) : amountOf(10);
    }
    // No date change follows the last day, so its sum row is written here; it is the extra row
    // counted into the total above.
    if (daily && rows.RowCount() > 0)
        closeDay();
    if (spb->MaxRows() < 1)
        spb->SetMaxRows(1);
    spb->SetEventEnabled(false);
    // A zero sum is left blank. Fifteen significant digits hide the noise of binary sums, so 0.1 +
    // 0.2 shows as 0.3.
    for (int c = 1; c <= sp->MaxCols(); ++c)
        spb->SetText(c, 1, c <= cols && barSums[size_t(c)] != 0 ? QString::number(barSums[size_t(c)], 'g', 15) : QString());
    spb->SetEventEnabled(true);
}

void frm거래명세서::ExportStatement()
{
    if (!Func::CheckMenuRight(kMenu, QStringLiteral("출력"), false))
        return;
    // The period becomes part of the file name, as in "거래명세서_20240301~20240331".
    const QString name = "거래명세서_" + Vb::FormatDate(fndEday[0]->ShownDate(), "yyyymmdd") + "~"
                         + Vb::FormatDate(fndEday[1]->ShownDate(), "yyyymmdd");
    ExportSpreadToCsv(*sp, name);
}

void frm거래명세서::sp_DblClick(int col, int row)
{
    // The header and places outside the lines have no dispatch. Once the editor reports a change,
    // only this row is read again, by its serial number, so it keeps its place in the list even
    // when its date or client was edited.
    if (row < 1 || row > sp->MaxRows())
        return;
    const QString serial = sp->CellTag(1, row).trimmed();
    if (Vb::Val(serial) <= 0 || !EditDispatch)
        return;
    if (!EditDispatch(serial, this))
        return;
    QStringList items;
    if (!readLayout(items))
        return;
    ColumnResult rows;
    Runner run;
    if (!run.Run(gCompanyDb, [&](DbConnection& db) {
            rows = FetchColumns(db, "select " + kRowColumns + " from 배차일보 where 일련번호 = ?", {serial});
        }))
        return;
    if (rows.RowCount() > 0) {
        ReadDispatchRow(rows, 0);
        if (items_[2] == compname->TextVal().trimmed())
            items_[16] = items_[18] = QStringLiteral("0");
        else
            items_[15] = items_[20] = QStringLiteral("0");
        // Every item is taken again, those that became 0 included.
        for (int i = 0; i < items.size() && i + 1 <= sp->MaxCols(); ++i)
            sp->SetText(i + 1, row, 배차추가항목(short(Vb::Val(items[i]))));
    }
    // Summed from the grid's cells here, since the sums fillFromFetch collected do not know the
    // changed row. It comes before fitColumns, which measures the bar's texts as well.
    modSpread::SumColumnsIntoTotalsBar(*sp, *spb);
    fitColumns();
}

// ---- layouts ----

bool frm거래명세서::LoadPrintFormList(const QString& title)
{
    // Read before anything else, because applyLayout at the end overwrites this entry with the
    // title then chosen.
    const QString remembered = modINI::ReadIniValue(QStringLiteral("옵션"), QStringLiteral("명세서출력폼"), gSettingIniPath);
    QStringList titles;
    if (!GridLayouts::ListTitles(kKind, titles))
        return false;
    // Holds back applyLayout while the list is rebuilt. It must be 0 again before the call at the
    // end, which would otherwise return without building the columns.
    noEvents = -1;
    cboReport->clear();
    cboReport->addItems(titles);
    // Searches from the end, so of two entries with the same title the later one is chosen. An
    // unknown title falls back to the first entry.
    auto chooseLast = [this](const QString& t) {
        for (int i = cboReport->count() - 1; i >= 0; --i)
            if (cboReport->itemText(i) == t) {
                cboReport->setCurrentIndex(i);
                return;
            }
        cboReport->setCurrentIndex(0);
    };
    if (!title.isEmpty())
        chooseLast(title);
    else if (titles.contains(remembered))
        chooseLast(remembered);
    else
        cboReport->setCurrentIndex(-1), cboReport->setEditText(QString());
    noEvents = 0;
    // With neither a requested nor a remembered title the first layout is taken, so the grid gets
    // columns whenever the list has an entry.
    if (cboReport->currentText().isEmpty() && cboReport->count() > 0)
        cboReport->setCurrentIndex(0);
    return applyLayout();
}

void frm거래명세서::cboReport_Click() { applyLayout(); }

// The chosen layout's columns; false when its read failed.
bool frm거래명세서::applyLayout()
{
    layoutKept_ = false;
    if (noEvents == -1)
        return true;
    const QString title = cboReport->currentText().trimmed();
    modINI::WriteIniValue(QStringLiteral("옵션"), QStringLiteral("명세서출력폼"), title, gSettingIniPath);
    // Emptied before the read, so a failed read or a title without a layout leaves no columns of
    // the previous one. The stored widths are cleared with them, since they belong to those
    // columns.
    sp->SetMaxRows(0);
    sp->SetMaxCols(0);
    printedWidths_.clear();
    GridLayouts::Layout layout;
    bool found = false;
    const bool read = GridLayouts::Read(*sp, kKind, title, layout, found);
    if (read && found) {
        GridLayouts::BuildColumns(*sp, layout);
        printedWidths_ = GridLayouts::Entries(layout.widths);
    }
    modSpread::SetupTotalsBar(*sp, *spb);
    if (spb->MaxRows() < 1)
        spb->SetMaxRows(1);
    // The old sums stood under the former columns and the lines are gone, so the bar starts blank.
    for (int c = 1; c <= spb->MaxCols(); ++c)
        spb->SetText(c, 1, QString());
    fitColumns(); // the headers
    return read;
}

void frm거래명세서::AddPrintForm()
{
    layoutKept_ = false;
    선택된출력폼 = GridLayouts::AskNewTitle(kKind);
    if (선택된출력폼.isEmpty())
        return;
    cboReport->addItem(선택된출력폼);
    cboReport->setCurrentIndex(cboReport->count() - 1);
    // Choosing the entry in code does not emit activated, so the layout is applied by hand before
    // the editor opens on it.
    cboReport_Click();
    EditPrintForm();
}

void frm거래명세서::EditPrintForm()
{
    layoutKept_ = false;
    const QString title = cboReport->currentText().trimmed();
    if (title.isEmpty()) {
        MsgBox(QStringLiteral("출력양식이 입력되거나 선택되지 않았습니다."), MsgIcon::Question);
        cboReport->setFocus();
        return;
    }
    noEvents = -1;
    // 3000 twips right of and 4000 below the main window's top-left corner
    const QPoint mainCorner = frmMain::instance().frameGeometry().topLeft();
    GridLayouts::EditLayout(*sp, kKind, title, nullptr, mainCorner + QPoint(Px(3000), Px(4000)));
    noEvents = 0;
    // Starts as true, so the title is chosen again unless the lookup says otherwise. A new title
    // that was left unsaved leads to an empty one instead, and LoadPrintFormList then goes by the
    // remembered entry, or by the first when that is no longer listed.
    bool exists = true;
    GridLayouts::OwnExists(kKind, title, exists);
    LoadPrintFormList(exists ? title : QString());
}

void frm거래명세서::DeletePrintForm()
{
    layoutKept_ = false;
    const QString text = cboReport->currentText();
    if (!GridLayouts::DeleteChosen(kKind, text))
        return;
    LoadPrintFormList(text.trimmed());
    // The first layout is chosen even when the reloaded list still has an entry with the deleted
    // title.
    if (cboReport->count() > 0) {
        cboReport->setCurrentIndex(0);
        cboReport_Click();
    }
}

// Stores the dragged column's new width and leaves the others as stored, because the screen may
// show them wider after fitColumns. With 1000 and 1200 stored, dragging column 2 to 1500 saves
// 1000 and 1500, even if column 1 is shown at 1800.
void frm거래명세서::SaveColumnWidths(int col)
{
    if (col >= 1 && col <= sp->MaxCols()) {
        const int unit = sp->UnitType();
        sp->SetUnitType(2);
        // a column the stored list lacks keeps the width it shows
        for (int c = int(printedWidths_.size()) + 1; c <= sp->MaxCols(); ++c)
            printedWidths_ << QString::number(qRound(sp->ColWidth(c)));
        printedWidths_[col - 1] = QString::number(qRound(sp->ColWidth(col)));
        sp->SetUnitType(unit);
        GridLayouts::SaveWidths(*sp, kKind, cboReport->currentText().trimmed(), GridLayouts::Join(printedWidths_));
    }
    modSpread::SetupTotalsBar(*sp, *spb);
}

// ---- printing ----

void frm거래명세서::인쇄(const QString& sCheck)
{
    // The mode "fax" prints directly to the current printer, which frmFaxReady has turned into a
    // page-image surface by then; with another mode the preview opens. The stored widths stay on
    // the grid until this method returns, so they hold for the preview dialog too.
    if (!Func::CheckMenuRight(kMenu, QStringLiteral("출력"), false))
        return;
    if (sp->MaxRows() == 0) {
        MsgBox(QStringLiteral("인쇄할 자료가 없습니다."), MsgIcon::Question);
        return;
    }
    PrintedColumns printed(*sp, printedWidths_); // the fit is that of the printed widths
    if (!modPrint::StatementFits(*sp))
        return;
    StatementPrint::Fill(*this);
    if (sCheck == QStringLiteral("fax")) {
        modPrint::PrintTransactionStatement(modPrint::Printer(), 1, StatementPrint::View(), *sp, StatementPrint::Sales(),
                                            StatementPrint::Current().weightText, QStringLiteral("fax"), 0, false);
        return;
    }
    pop명세서미리보기 preview(this);
    seams().ExecDialog(preview);
}

// ---- mail ----

void frm거래명세서::deleteOwnPages() const
{
    QDir dir(pageFolder_);
    // Only files with this window's own name pattern are removed; whatever else lies in the temp
    // folder stays.
    for (const QString& f : dir.entryList({"print_*.jpg", "print_*.bmp"}, QDir::Files))
        dir.remove(f);
}

void frm거래명세서::RenderPagesToJpeg()
{
    attachments_.clear();
    const int pages = modPrint::StatementPageCount(sp->MaxRows());
    StatementPrint::Fill(*this);
    pageFolder_ = QDir(ProgramFolder()).filePath("temp");
    QDir().mkpath(pageFolder_);
    // Old pages go first: after a three-page statement, a one-page run would otherwise leave
    // print_2.jpg and print_3.jpg behind.
    deleteOwnPages();
    PrintedColumns printed(*sp, printedWidths_);
    cJpeg jpeg;
    for (int n = 1; n <= pages; ++n) {
        // The main window's picture box: 11820 x 15780 twips.
        ImageSurface pb(QSize(788, 1052), 96);
        // The page's units are spread over the 788 x 1052 pixels, about 15.1 a pixel across and
        // 15.9 down. Picture size and scale belong together: changing one alone stretches or
        // shrinks the page.
        pb.SetUserScale(11907, 16726.5);
        modPrint::PrintTransactionStatement(pb, float(n), StatementPrint::View(), *sp, StatementPrint::Sales(),
                                            StatementPrint::Current().weightText, QString(), 0, true);
        const QImage page = pb.Pages().empty() ? QImage() : pb.Pages().front();
        // A page without a picture is passed over, as is one whose file cannot be saved below. The
        // attachment list therefore names only files that were written, and its numbers can have
        // gaps.
        if (page.isNull())
            continue;
        jpeg.setQuality(70);
        jpeg.SetSamplingFrequencies(1, 1, 0, 0, 0, 0);
        jpeg.SampleHDC(page.convertToFormat(QImage::Format_Grayscale8), page.width(), page.height(), 0, 0);
        DoEvents();
        const QString name = QStringLiteral("print_%1.jpg").arg(n);
        try {
            jpeg.SaveFile(QDir(pageFolder_).filePath(name));
        } catch (const VbError&) {
            continue;
        }
        attachments_ += name + ";";
    }
    if (!attachments_.isEmpty())
        attachments_.chop(1);
}

void frm거래명세서::MailStatement()
{
    if (!Func::CheckMenuRight(kMenu, QStringLiteral("출력"), false))
        return;
    if (sp->MaxRows() == 0) {
        MsgBox(QStringLiteral("자료가 없습니다."), MsgIcon::Question);
        return;
    }
    {
        // The block ends the stored widths before the messages and the confirmation dialog appear;
        // RenderPagesToJpeg sets them again for itself.
        PrintedColumns printed(*sp, printedWidths_); // the fit is that of the printed widths
        if (!modPrint::StatementFits(*sp))
            return;
    }
    const QString client = compname->Text().trimmed();
    if (client.isEmpty()) {
        MsgBox(QStringLiteral("거래처가 입력되지 않았습니다.\n이메일을 전송하시려면 거래처를 입력하셔야 합니다."),
               MsgIcon::Question);
        compname->SetFocus();
        return;
    }
    const QString first = Vb::FormatDate(fndEday[0]->ShownDate(), "yyyy-mm-dd");
    const QString last = Vb::FormatDate(fndEday[1]->ShownDate(), "yyyy-mm-dd");
    Runner run;
    Recordset rs;
    // The mail values are globals that outlive this call. Clearing them first keeps the address of
    // an earlier client from being used when this one has no row.
    gMailTo.clear();
    if (!run.Open(rs, gCompanyDb, "select 이메일주소 from 거래처정보 where 거래처명 = ?", {client}))
        return;
    if (!rs.Eof())
        gMailTo = rs.Text("이메일주소");
    gMailFrom.clear();
    gMailFromName.clear();
    if (!run.Open(rs, gCompanyDb, "select 사용자상호, 이메일주소 from 주선사정보 where 기본사용자 = 1 limit 1"))
        return;
    if (!rs.Eof()) {
        gMailFromName = rs.Text("사용자상호");
        gMailFrom = rs.Text("이메일주소");
    }
    // Without a stored sender address, one is built from the login id and the configured domain.
    if (gMailFrom.trimmed().isEmpty())
        gMailFrom = gLoginId + "@" + Config::Value(QStringLiteral("mail/statement_domain"));
    if (gMailFromName.trimmed().isEmpty())
        gMailFromName = QStringLiteral("미지정");
    gMailTitle = "[" + first + "~" + last + "] 운송내역 입니다.";
    RenderPagesToJpeg();
    ConfirmMailAddr confirm(this);
    seams().ExecDialog(confirm);
    // The confirmation dialog answers through gMailTo itself: "NOTSEND" in place of an address
    // means that nothing is sent. The pages were made before the question, so they are removed
    // here.
    if (gMailTo == QStringLiteral("NOTSEND")) {
        deleteOwnPages();
        return;
    }
    modMail::SendFaxMail(attachments_, pageFolder_, gMailTo, gMailFrom, gMailFromName, first, last);
}

// ---- fax (no command opens it) ----

void frm거래명세서::FaxStatement()
{
    if (sp->MaxRows() == 0) {
        MsgBox(QStringLiteral("팩스로 보낼 내용이 없습니다."), MsgIcon::Question);
        return;
    }
    const QString client = compname->Text();
    gFaxRecipientName = client.isEmpty() ? QStringLiteral("모두") : client;
    gFaxDocumentKind = QStringLiteral("거래명세서");
    // Cleared before the lookup, so a client without a codecomp row goes to the fax window with an
    // empty number, not with that of the previous fax.
    gFaxRecipientNumber.clear();
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, "select fax from codecomp where compname = ? order by ID limit 1", {client}))
        return;
    if (!rs.Eof())
        gFaxRecipientNumber = rs.Text("fax");
    // Run calls back with the mode "fax", which takes 인쇄 past the preview. The fax globals must be
    // set by now, since Run opens the window that reads them.
    frmFaxReady ready([this](const QString& mode) { 인쇄(mode); }, this);
    ready.Run();
}
