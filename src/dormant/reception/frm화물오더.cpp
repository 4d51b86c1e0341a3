/*
 * Runs the order entry window: numbered entry fields, the order list and a memo per day. An item
 * number from 1 to 25 ties a field, a caption, a column of 화주배차일보 and a list column together. The
 * hidden txtSel holds the 일련번호 of the order shown; when it is empty, the next save inserts. A
 * click on a row goes through pick_ to ShowOrder, which fills the fields, and SaveOrder reads them
 * back through item. Ticked rows are passed on to 배차일보 or 화물정보. While isLoading is set, the change
 * handlers do nothing.
 */
#include "dormant/reception/frm화물오더.h"

#include "controls/ListBox.h"
#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dispatch/GridLayouts.h"
#include "dormant/reception/pop양식변경OMS.h"
#include "shell/DbFetch.h"
#include "shell/Func.h"
#include "shell/Seams.h"
#include "shell/Vb.h"
#include "shell/modINI.h"
#include "shell/modMain.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QResizeEvent>

#include <cmath>

using namespace modMain;
using Vbc::Px;

namespace {

const QString kKind = QStringLiteral("배차일보"); // kind and title of the list layout
const QColor kRed(255, 0, 0);
constexpr int kNumberingTries = 5;

// Ends the layout updates. Its three placeholders are filled by ownKey() in this order, so
// ownKey() has to come after the values of the "set" part.
const char* const kOwnRow = "사용자 = ? and 구분 = ? and 제목 = ?";

QVariantList ownKey() { return {gLoginId, kKind, kKind}; }

// An amount as the entry fields and the list show it: whole numbers without decimals.
QString AmountText(double v)
{
    // Whole numbers below 1e15 go through qint64. Others get two decimals and lose their trailing
    // zeros, then a bare point: 1250.5 becomes "1250.50" and then "1250.5", while 0.001 becomes
    // "0.00", "0." and finally "0".
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'f', 2).remove(QRegularExpression("0+$")).remove(QRegularExpression("\\.$"));
}

QString Phone(QByteArrayView raw) { return Func::FilterPhoneNumber(QString::fromUtf8(raw)); }

// The list text of an item, as the statement selects it: "0" and NULL are left empty.
QString ItemExpr(int n)
{
    // The index is the item number, so slot 0 is a filler. The order has to agree with the same
    // table in readItemsFromRow and with ItemCaptions, or the list shows one field under the
    // caption of another.
    static const char* const column[] = {nullptr, "날짜", "매출처", "매입처", "차량번호", "상차지", "상차일", "하차지",
                                         "하차일", "차량톤수", "차종", "중량", "품목", "비고", "차량연락처", "운송료",
                                         "매출금액", "매입금액", "착불금", "수수료", "메모", "차량대수", "입력자",
                                         "입력자전화", "처리자", "처리자전화"};
    if (n < 1 || n > 25)
        return QStringLiteral("''");
    const QString c = QString::fromUtf8(column[n]);
    // Loading and unloading times are stored as "date,hour,minute". For "2024-03-05,09,30" the
    // first 10 characters give the date, the last 5 are "09,30", of which the first 2 are the
    // hour, and the last 2 are the minute: "2024-03-05 09:30".
    if (n == 6 || n == 8)
        return QStringLiteral("nullif(left(coalesce(%1, ''), 10) || ' ' || left(right(coalesce(%1, ''), 5), 2) || ':' "
                              "|| right(coalesce(%1, ''), 2), '0')")
            .arg(c);
    // The amount columns are compared with the number 0; the text columns below are compared with
    // the text '0'.
    if (n >= 15 && n <= 19)
        return QStringLiteral("nullif(%1, 0)").arg(c);
    return QStringLiteral("nullif(%1, '0')").arg(c);
}

// "date,hour,minute" as "date hour:minute"; empty when it does not have three parts.
QString ComposeRequestTime(const QString& stored)
{
    const QString t = stored.trimmed();
    if (t.isEmpty())
        return {};
    const QStringList p = t.split(',');
    if (p.size() != 3)
        return {};
    return p[0] + ' ' + p[1] + ':' + p[2];
}

QString CargoSummary(const Recordset& o)
{
    // Each filled part brings its own comma and the last comma is cut, so an empty 중량 leaves no
    // gap: 품목 "철근" and 차종 "카고" give "철근,카고".
    QString s;
    for (const char* name : {"품목", "중량", "차종"}) {
        const QString v = o.Text(QString::fromUtf8(name));
        if (!v.isEmpty())
            s += v + ',';
    }
    if (s.endsWith(','))
        s.chop(1);
    return s;
}

// The numbering function's number for a staging key, asked a bounded number of times.
QString Number(DbConnection& db, const QString& function, const QString& staging)
{
    // An empty answer is asked for again, up to kNumberingTries times. After that the error is
    // thrown out of the caller's transaction body, so the statements meant to follow the numbering
    // do not run.
    for (int i = 0; i < kNumberingTries; ++i) {
        Recordset rs;
        db.Query("select txtnumber from " + function + "(?)", {staging}, &rs);
        if (!rs.Eof() && !rs.Text("txtnumber").trimmed().isEmpty())
            return rs.Text("txtnumber").trimmed();
    }
    throw DbError(DbError::Kind::Other, QStringLiteral("-1"), QStringLiteral("번호를 받지 못했습니다. 다시 시도하세요."));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Items

const QStringList& frm화물오더::ItemCaptions()
{
    // Position n - 1 holds the caption of item n. Captions and column names differ in places: item
    // 4 "매입차량" is the column 차량번호, item 13 "차량번호" is the column 비고, and item 20 "비고(화물정보)" is the
    // column 메모. Go by the item number, not by the wording.
    static const QStringList captions = {
        "날짜", "거래처명", "매입업체", "매입차량", "상차지", "상차일시", "하차지", "하차일시", "차량톤수",
        "차종", "중량/길이", "품목", "차량번호", "차량연락처", "운송료", "매출금액", "매입금액", "선,착불금",
        "수수료", "비고(화물정보)", "차량대수", "입력자", "입력자전화", "처리자", "처리자전화"};
    return captions;
}

int frm화물오더::배차항목번호(const QString& caption)
{
    // indexOf gives -1 for an unknown caption, so the result is 0. ItemExpr and 배차추가항목 both treat
    // 0 as no item and give an empty text.
    return int(ItemCaptions().indexOf(caption)) + 1;
}

QString frm화물오더::배차추가항목(int number) const
{
    if (number < 1 || number > 25)
        return {};
    const QString v = item.value(number);
    // The same cut as ItemExpr makes in SQL, so a row written straight after a save shows its
    // times as a row read from the database does.
    if (number == 6 || number == 8)
        return v.left(10) + ' ' + v.right(5).left(2) + ':' + v.right(2);
    if (number == 14)
        return Func::FilterPhoneNumber(v);
    return v;
}

void frm화물오더::readItemsFromFields()
{
    // 26 slots let the item number be the index; slot 0 stays empty.
    item = QStringList(26, QString());
    auto when = [](rDatePicker* d, rComboBox* h, rComboBox* m) {
        // The stored form of a time, for example "2024-03-05,09,30". ShowOrder and
        // ComposeRequestTime split it at the commas and take it only when it has exactly three
        // parts.
        return d->Date().toString("yyyy-MM-dd") + ',' + h->Text() + ',' + m->Text();
    };
    item[1] = 날짜->Date().toString("yyyy-MM-dd");
    item[2] = 매출처->TextVal();
    item[3] = 매입처->TextVal();
    item[4] = 차량번호->TextVal();
    item[5] = 상차지->TextVal();
    item[6] = when(상차희망일, 상차시각, 상차분);
    item[7] = 하차지->TextVal();
    item[8] = when(하차희망일, 하차시각, 하차분);
    item[9] = 차량톤수->Text();
    item[10] = 차종->Text();
    item[11] = 중량->TextVal();
    item[12] = 품목->TextVal();
    item[13] = 비고->TextVal();
    item[14] = 차량연락처->TextVal();
    item[15] = 운송료->TextVal();
    item[16] = 매출금액->TextVal();
    item[17] = 매입금액->TextVal();
    item[18] = 착불금->TextVal();
    item[19] = 수수료->TextVal();
    item[20] = 메모->TextVal();
    item[21] = 차량대수->TextVal();
    item[22] = 입력자->TextVal();
    item[23] = 입력자전화->Text().trimmed();
    item[24] = 처리자->TextVal();
    item[25] = 처리자전화->Text().trimmed();
}

void frm화물오더::readItemsFromRow(const Recordset& rs)
{
    static const char* const column[] = {nullptr, "날짜", "매출처", "매입처", "차량번호", "상차지", "상차일", "하차지",
                                         "하차일", "차량톤수", "차종", "중량", "품목", "비고", "차량연락처", "운송료",
                                         "매출금액", "매입금액", "착불금", "수수료", "메모", "차량대수", "입력자",
                                         "입력자전화", "처리자", "처리자전화"};
    item = QStringList(26, QString());
    for (int n = 1; n <= 25; ++n) {
        const QString name = QString::fromUtf8(column[n]);
        // Items 15 to 19 are amounts. A null amount stays an empty text instead of turning into
        // "0"; the others are written by AmountText, so 1200.50 arrives as "1200.5".
        item[n] = n >= 15 && n <= 19 ? (rs.Value(name).isNull() ? QString() : AmountText(rs.Number(name)))
                                     : rs.Text(name);
    }
}

// ---------------------------------------------------------------------------------------------
// Window

frm화물오더::frm화물오더(QWidget* parent) : QWidget(parent)
{
    // Stays set while the window is built; the first showEvent clears it.
    gSuppressResize = -1;
    gRowHeight = 18;
    setWindowTitle(QStringLiteral("오더접수"));
    Vbc::MarkAsForm(this);
    item = QStringList(26, QString());

    backPanel = new QFrame(this);
    backPanel->setAutoFillBackground(true);

    버튼.resize(10);
    // index is both the slot in 버튼 and the case number in 버튼_Click. It does not follow the order
    // on screen: "타이틀" is 5 and stands before "닫기", which is 3. A new index needs room in 버튼 and a
    // case of its own.
    auto button = [&](int index, const QString& caption, double left, double top, double width, double height,
                      QWidget* parent) {
        auto* b = new rButton(parent);
        b->Index = index;
        b->SetCaption(caption);
        b->Move(left, top, width, height);
        b->Click = [this, index] { 버튼_Click(index); };
        버튼[index] = b;
    };
    button(0, "신규", 120, 90, 855, 885, backPanel);
    button(1, "저장", 990, 90, 855, 885, backPanel);
    button(2, "화물취소", 1860, 90, 855, 885, backPanel);
    button(5, "타이틀", 2730, 90, 855, 885, backPanel);
    button(3, "닫기", 3600, 90, 855, 885, backPanel);
    button(7, "운송내역조회 ", 12150, 570, 1665, 420, backPanel);
    button(9, "화물오더등록 ", 13830, 570, 1665, 420, backPanel);
    button(4, "배차일보등록 ", 15510, 570, 1665, 420, backPanel);
    button(8, "배차일보취소 ", 17190, 570, 1665, 420, backPanel);

    // List header row.
    auto* l조회 = new rLabel(backPanel);
    l조회->SetCaption("조회기간");
    l조회->Move(4500, 570, 1140, 420);
    조회기간.resize(2);
    for (int i = 0; i < 2; ++i) {
        조회기간[i] = new rDatePicker(backPanel);
        조회기간[i]->setGeometry(Px(i == 0 ? 5700 : 7800), Px(600), Px(1800), Px(360));
    }
    auto* l물결 = new rLabel(backPanel);
    l물결->SetCaption("~");
    l물결->Move(7530, 570, 240, 420);
    auto* l거래처 = new rLabel(backPanel);
    l거래처->SetCaption("거래처");
    l거래처->Move(9600, 570, 750, 420);
    compname = new rTextBox(backPanel);
    compname->Move(10380, 600, 1680, 360);

    // Entry panel: one row per item.
    SSPanel4.resize(3);
    // The panels sit at 1 and 2; slot 0 is not filled, so it must not be dereferenced.
    for (int i = 1; i <= 2; ++i) {
        SSPanel4[i] = new QFrame(backPanel);
        SSPanel4[i]->setFrameShape(QFrame::StyledPanel);
    }
    QFrame* p1 = SSPanel4[1];
    p1->setGeometry(Px(120), Px(1050), Px(4335), Px(9180));
    // Row n of the entry panel starts at 120 + 360 * (n - 1), so item 6 lies at 1920. The text,
    // combo and date helpers below use the same formula, which keeps each field beside its
    // caption.
    auto caption = [&](int n) {
        auto* l = new rLabel(p1);
        l->SetCaption(ItemCaptions()[n - 1]);
        l->Move(120, 120 + 360.0 * (n - 1), 1215, 345);
    };
    auto text = [&](int n) {
        caption(n);
        auto* t = new rTextBox(p1);
        t->Move(1380, 120 + 360.0 * (n - 1), 2775, 345);
        return t;
    };
    auto combo = [&](int n, double left, double width) {
        auto* c = new rComboBox(p1);
        c->Move(left, 120 + 360.0 * (n - 1), width, 345);
        return c;
    };
    auto date = [&](int n, double width) {
        auto* d = new rDatePicker(p1);
        d->setGeometry(Px(1380), Px(120 + 360.0 * (n - 1)), Px(width), Px(345));
        return d;
    };
    caption(1);
    날짜 = date(1, 2775);
    매출처 = text(2);
    매입처 = text(3);
    차량번호 = text(4);
    상차지 = text(5);
    caption(6);
    상차희망일 = date(6, 1650);
    상차시각 = combo(6, 3045, 600);
    상차분 = combo(6, 3660, 600);
    하차지 = text(7);
    caption(8);
    하차희망일 = date(8, 1650);
    하차시각 = combo(8, 3045, 600);
    하차분 = combo(8, 3660, 600);
    caption(9);
    차량톤수 = combo(9, 1380, 2775);
    caption(10);
    차종 = combo(10, 1380, 2775);
    중량 = text(11);
    품목 = text(12);
    비고 = text(13);
    차량연락처 = text(14);
    운송료 = text(15);
    매출금액 = text(16);
    매입금액 = text(17);
    착불금 = text(18);
    수수료 = text(19);
    메모 = text(20);
    caption(21);
    차량대수 = combo(21, 1380, 2775);
    입력자 = text(22);
    입력자전화 = text(23);
    처리자 = text(24);
    처리자전화 = text(25);
    for (rTextBox* t : {운송료, 매출금액, 매입금액, 착불금, 수수료})
        t->SetTextType(5);
    for (rTextBox* t : {차량연락처, 입력자전화, 처리자전화})
        t->SetTextType(9);
    // Not for the user: it carries the 일련번호 of the order being edited. Its Change handler loads
    // that order, so code that only wants to empty the box sets isLoading around the call.
    txtSel = new rTextBox(backPanel);
    txtSel->SetVisible(false);

    // Day memo panel.
    QFrame* p2 = SSPanel4[2];
    p2->setGeometry(Px(120), Px(10320), Px(4275), Px(1500));
    auto* l게시판 = new rLabel(p2);
    l게시판->SetCaption("게시판");
    l게시판->Move(120, 120, 1200, 330);
    button(6, "    저장", 3060, 90, 1095, 375, p2);
    하루메모 = new QPlainTextEdit(p2);
    하루메모->setGeometry(Px(120), Px(510), Px(4035), Px(870));
    auto memoColour = [this](bool focused) {
        QPalette pal = 하루메모->palette();
        pal.setColor(QPalette::Base, focused ? QColor(0xC0, 0xFF, 0xFF) : QColor(0xFF, 0xFF, 0xD5));
        하루메모->setPalette(pal);
    };
    memoColour(false);
    // Recolours the memo box as it gains and loses focus. The filter returns false, so the editor
    // still gets each event, and it is a child of 하루메모, so it is deleted together with it.
    struct MemoFocus : QObject {
        std::function<void(bool)> colour;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::FocusIn)
                colour(true);
            else if (e->type() == QEvent::FocusOut)
                colour(false);
            return false;
        }
    };
    auto* memoFocus = new MemoFocus;
    memoFocus->setParent(하루메모);
    memoFocus->colour = memoColour;
    하루메모->installEventFilter(memoFocus);

    // The order list.
    sp = new Spread(backPanel);
    sp->Move(4500, 1050, 14400, 9000);
    sp->SetAllowColMove(true);
    sp->SetUserResizeCol(1);
    // pick_ knows an order by the tag of column 1 in its row, not by the row number. A row added
    // by hand therefore needs that tag, as SaveOrder sets it.
    pick_ = std::make_unique<RecordPick>(*sp, [this](int row) { return sp->CellTag(1, row).trimmed(); });
    sp->Click = [this](int, int row) { SelectOrderRow(row); };
    sp->MouseDown = [this](short&, short&, float& x, float& y) {
        // CellAt fills both values; a row below 1 is no data row and leaves the mode as it is.
        // Column 1 holds the tick box, so a press there switches to Normal mode, while the other
        // columns select the whole row.
        int col = 0, row = 0;
        sp->CellAt(x, y, col, row);
        if (row < 1)
            return;
        sp->SetOperationMode(col == 1 ? OperationMode::Normal : OperationMode::SingleSelect);
    };
    // A dragged column has no handler of its own here, so the layout is saved on each release of
    // the mouse over the list. Plain clicks therefore write the layout too.
    sp->MouseUp = [this](short&, short&, float&, float&) { SaveColumnLayout(); };
    sp->ColWidthChange = [this](int, int) { SaveColumnWidths(); };

    // Type-ahead lists.
    for (ListBox** l : {&lst매출처, &lst매입처, &lst차량번호, &lst상차지, &lst하차지, &lst품목}) {
        *l = new ListBox(this);
        (*l)->hide();
    }
    // The type-ahead lists and the entry fields are dereferenced in there, so both have to exist
    // by now.
    bindTypeAhead();
    const QList<QWidget*> tabOrder = {날짜, 매출처, 매입처, 차량번호, 상차지, 하차지, 차량톤수, 차종, 중량, 품목, 비고,
                                      차량연락처, 매출금액, 매입금액, 착불금, 수수료, 메모, 입력자, 입력자전화,
                                      처리자, 처리자전화};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    for (rComboBox* c : {차량톤수, 차종})
        c->LostFocus = [c] { c->closePanel(); };
    txtSel->Change = [this] { LoadSelectedOrder(); };
    날짜->Change = [this] {
        // ShowOrder sets 날짜 while it fills the form. Without this guard that would clear the order
        // being loaded and read the list again.
        if (isLoading)
            return;
        // Emptying txtSel would otherwise start ShowOrder through its Change handler; the fields
        // are cleared explicitly below.
        isLoading = -1;
        txtSel->SetText(QString());
        isLoading = 0;
        ClearOrderFields();
        sp->ClearSelection();
        LoadOrderList();
    };

    // Load.
    const QDate today = Today();
    isLoading = -1;
    날짜->SetDate(today);
    isLoading = 0;
    for (int i = 1; i <= 4; ++i)
        memoCaptions << modINI::ReadIniValue("설정", QStringLiteral("메모%1").arg(i), gSettingIniPath);
    조회기간[0]->SetDate(today);
    조회기간[1]->SetDate(today);
    상차희망일->SetDate(today);
    하차희망일->SetDate(today.addDays(1));
    {
        Runner run;
        Recordset rs;
        if (run.Open(rs, gCompanyDb, "select 거래처명 from 거래처정보 where 화주아이디 = ? order by 거래처명 limit 1",
                     {gLoginId}) &&
            !rs.Eof()) {
            isLoading = -1;
            매출처->SetText(rs.Text("거래처명"));
            isLoading = 0;
        }
    }
    InitEntryLists();
    // layout_ has to exist before the two calls that follow, because LoadGridLayout and loadList
    // both go through it.
    layout_ = std::make_unique<OpeningRead>(*this, gCompanyDb, [this] { return buildLayout(); });
    layout_->After([this] { LoadOrderList(); }); // read again by itself: the list over the columns
    LoadGridLayout();
    LoadOrderList();
    NewOrder();
}

frm화물오더::~frm화물오더()
{
    // The lists are children of this window as well. A child deleted by hand takes itself off its
    // parent, so Qt does not delete it a second time.
    for (ListBox* l : {lst매출처, lst매입처, lst차량번호, lst상차지, lst하차지, lst품목})
        delete l;
}

// A new row is first inserted under this key, and Number then asks the database function for the
// real number. The key depends on gMachineGuid only, so the inserts of one machine share it and
// each has to be numbered before the next one.
QString frm화물오더::stagingKey() { return QString(gMachineGuid).remove('-'); }

QSize frm화물오더::clientSize() const
{
    return FillSize(*this);
}

void frm화물오더::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Later shows must not fit the window again, so the fitting is done once.
    if (!shownOnce_) {
        shownOnce_ = true;
        gSuppressResize = 0;
        Form_Resize();
    }
}

void frm화물오더::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    backPanel->setGeometry(rect());
    const double w = Vbc::Twips(width()), h = Vbc::Twips(height());
    // 4635 is the left edge 4500 plus a margin of 135, and 1200 is the top edge 1050 plus 150.
    // When the window is too small for that, the list keeps its last size instead of getting a
    // negative one.
    if (w - 4635 > 0 && h - 1200 > 0)
        sp->Move(4500, 1050, w - 4635, h - 1200);
    // The panel starts at 10320 and leaves 105 below it; the box inside starts at 510 and leaves
    // 120. A height of 12000 gives a panel of 1575 and a box of 945. At 630 or less nothing would
    // be left for the box, so both stay as they are.
    const double memo = h - 10425;
    if (memo > 630) {
        SSPanel4[2]->setGeometry(Px(120), Px(10320), Px(4275), Px(memo));
        하루메모->setGeometry(Px(120), Px(510), Px(4035), Px(memo - 630));
    }
}

void frm화물오더::Form_Resize()
{
    const QSize s = clientSize();
    // Setting the geometry brings on resizeEvent, which places the inner panels. An empty or
    // invalid size is ignored.
    if (s.isValid() && !s.isEmpty())
        setGeometry(0, 0, s.width(), s.height());
}

void frm화물오더::버튼_Click(int index)
{
    switch (index) {
    case 0: NewOrder(); break;
    case 1: SaveOrder(); break;
    case 2: CancelOrder(); break;
    case 3: close(); break;
    case 4: PassOrdersToDispatchReport(); break;
    case 5: OpenLayoutEditor(); break;
    case 6: SaveDayMemo(); break;
    case 7: SearchOrders(); break;
    case 8: CancelOrderDispatch(); break;
    case 9: PostOrdersToBoard(); break;
    default: break;
    }
}

void frm화물오더::InitEntryLists()
{
    for (rComboBox* c : {상차시각, 하차시각}) {
        c->Clear();
        // The blank entry comes first, so hour h stands at position h + 1 of the list.
        c->AddItem(" ");
        for (int h = 0; h < 24; ++h)
            c->AddItem(QStringLiteral("%1").arg(h, 2, 10, QChar('0')));
        c->SetText("00");
    }
    for (rComboBox* c : {상차분, 하차분}) {
        c->Clear();
        c->AddItem("00");
        c->AddItem("30");
        c->SetText("00");
    }
    차량대수->Clear();
    차량대수->AddItem(" ");
    for (int i = 1; i <= 10; ++i)
        차량대수->AddItem(QString::number(i));
    차량대수->SetText(QString());
    const struct {
        rComboBox* box;
        const char* sql;
    } lists[] = {{차종, "select 차종 as v from 물류차종 order by 번호"}, {차량톤수, "select 톤수 as v from 물류톤수 order by 번호"}};
    for (const auto& l : lists) {
        l.box->Clear();
        Runner run;
        Recordset rs;
        // A failed read ends the method: the box just cleared stays empty, and a list after it is
        // not read.
        if (!run.Open(rs, gCentralDb, QString::fromUtf8(l.sql)))
            return;
        for (; !rs.Eof(); rs.MoveNext())
            l.box->AddItem(rs.Text("v"));
    }
}

void frm화물오더::NewOrder()
{
    // An empty txtSel is what makes the next SaveOrder insert instead of update. isLoading keeps
    // the change from being taken as a request to show an order.
    isLoading = -1;
    txtSel->SetText(QString());
    isLoading = 0;
    ClearOrderFields();
    sp->ClearSelection();
    // The constructor calls this before the window is visible; the focus is moved only when the
    // user can see it.
    if (isVisible())
        매출처->SetFocus();
}

void frm화물오더::ClearOrderFields()
{
    // The three dates are left alone, so the next order starts with the dates of the last one. The
    // names and the contact at the end are not emptied but set back to the signed-in user.
    매출처->SetText({});
    매입처->SetText({});
    차량번호->SetText({});
    상차지->SetText({});
    상차시각->SetText("00");
    상차분->SetText("00");
    하차지->SetText({});
    하차시각->SetText("00");
    하차분->SetText("00");
    차량톤수->SetText({});
    차종->SetText({});
    for (rTextBox* t : {중량, 품목, 비고, 차량연락처, 운송료, 매출금액, 매입금액, 착불금, 수수료, 메모})
        t->SetText({});
    차량대수->SetText({});
    입력자전화->SetText({});
    입력자->SetText(gUserName);
    처리자->SetText(gUserName);
    처리자전화->SetText(gUserContact);
}

void frm화물오더::LookupRoutePrice()
{
    Runner run;
    Recordset rs;
    // All four fields have to match exactly. Of several prices the one with the highest 일련번호 wins,
    // and when none matches, or the read fails, the amounts already typed stay.
    if (!run.Open(rs, gCompanyDb,
                  "select 매출금액, 매입금액 from 단가표 where 거래처명 = ? and 상차지 = ? and 하차지 = ? and 품목 = ? "
                  "order by 일련번호 desc limit 1",
                  {매출처->TextVal(), 상차지->TextVal(), 하차지->TextVal(), 품목->TextVal()}) ||
        rs.Eof())
        return;
    매출금액->SetText(AmountText(rs.Number("매출금액")));
    매입금액->SetText(AmountText(rs.Number("매입금액")));
}

// ---------------------------------------------------------------------------------------------
// Layout and list

bool frm화물오더::ReadLayout(QString& order, QString& widths, bool& found)
{
    // Two answers come back: false means the read failed, while true with found still false means
    // that no layout is stored. Callers need the difference, because only the second is a settled
    // state. The sort puts the user's own row first, since true sorts above false in descending
    // order; without one, the first row by 사용자 is borrowed.
    found = false;
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb,
                  "select 순서배열, 길이배열 from 화주출력폼 where 구분 = ? and 제목 = ? "
                  "order by (사용자 = ?) desc, 사용자 limit 1",
                  {kKind, kKind, gLoginId}))
        return false;
    if (rs.Eof())
        return true;
    found = true;
    order = rs.Text("순서배열");
    widths = rs.Text("길이배열");
    return true;
}

namespace {
QStringList Entries(const QString& list)
{
    // The stored lists end in a comma: "1,5,2," splits into "1", "5", "2" and an empty part, which
    // is dropped. A list written without the last comma would lose its last field. An empty text
    // gives no entries.
    QStringList e = list.split(',');
    e.removeLast();
    return e;
}
} // namespace

namespace {
// The mark of a grid showing its layout as read (GridLayouts::ShowsRead).
const QString kOwnLayouts = QStringLiteral("화주출력폼");
} // namespace

void frm화물오더::LoadGridLayout() { layout_->Run(); }

bool frm화물오더::buildLayout()
{
    sp->SetMaxRows(0);
    sp->SetMaxCols(0);
    QString order, widths;
    bool found = false;
    const bool read = ReadLayout(order, widths, found);
    // Records on the grid whether the columns come from a successful read. The two save methods
    // ask for this mark, so a grid emptied by a failed read cannot overwrite the stored layout.
    GridLayouts::MarkRead(*sp, kOwnLayouts, kKind, read);
    if (!read || !found)
        return read;
    const QStringList fields = Entries(order), lengths = Entries(widths);
    // Kept because the call with row -1 further down changes the row heights as a whole; the
    // header gets its own height back right after it.
    const double headerHeight = sp->RowHeight(0);
    sp->SetReDraw(false);
    // Column widths are written here and read in the save methods under unit type 2. The two sides
    // have to agree, or the columns would change size with each save and load. The unit goes back
    // to 0 afterwards.
    sp->SetUnitType(2);
    sp->SetMaxCols(3 + int(fields.size()));
    sp->SetText(1, 0, "S");
    sp->SetText(2, 0, "오더상태");
    sp->SetText(3, 0, "배차상태");
    for (int i = 0; i < fields.size(); ++i) {
        // Columns 1 to 3 are fixed (tick, order state, dispatch state), so entry i of the layout
        // lands in column 4 + i. loadList, writeGridRow and the save methods count the same way.
        const int col = 4 + i;
        const int field = Vb::CInt(Vb::Val(fields[i]));
        sp->SetText(col, 0, Func::GetCompanyTitle(fields[i].trimmed()));
        // The field number is put on the header so that SaveColumnLayout can still tell the fields
        // apart after the user has moved columns.
        sp->SetCellTag(col, 0, QString::number(field));
        const QString w = lengths.value(i).trimmed();
        // value(i) gives an empty text when fewer widths than fields are stored; such a column, or
        // one whose width is no number, gets 960.
        sp->SetColWidth(col, Vb::IsNumeric(w) ? Vb::Val(w) : 960);
        SpreadBlock b = sp->Column(col);
        b.SetVAlign(VAlign::Center);
        if (field == 1)
            b.SetType(CellType::Edit).SetHAlign(HAlign::Center);
        else if (field >= 15 && field <= 19)
            b.SetType(CellType::Number).SetNumber(0, true).SetHAlign(HAlign::Right);
        else
            b.SetType(CellType::Edit).SetHAlign(HAlign::Left);
    }
    sp->SetColWidth(1, 400);
    sp->Column(1).SetType(CellType::CheckBox).SetHAlign(HAlign::Center).SetVAlign(VAlign::Center);
    for (int c : {2, 3}) {
        sp->SetColWidth(c, 800);
        sp->Column(c).SetType(CellType::Edit).SetHAlign(HAlign::Center).SetVAlign(VAlign::Center);
    }
    sp->SetUnitType(0);
    sp->SetRowHeight(-1, gRowHeight);
    sp->SetRowHeight(0, headerHeight);
    sp->SetReDraw(true);
    return true;
}

QString frm화물오더::ListQuery(const QStringList& entries)
{
    QString sql = QStringLiteral(
        "select 일련번호, case when trim(coalesce(화물전표, '')) <> '' then '등록' else '-' end as 오더상태, "
        "case when trim(coalesce(배차전표, '')) <> '' then '배차' else '-' end as 배차상태, "
        "coalesce(삭제, 0) as 삭제");
    for (int i = 0; i < entries.size(); ++i) {
        // The statement starts with four fixed columns, 0 to 3, so entry i becomes result column 4
        // + i, the same number as its grid column. The phone number is selected as stored because
        // loadList formats it through Phone. An unknown number selects an empty text and so keeps
        // the count right.
        const int n = int(Vb::Val(entries[i]));
        sql += QStringLiteral(", %1 as c%2").arg(n == 14 ? QStringLiteral("차량연락처") : ItemExpr(n)).arg(i);
    }
    return sql + QStringLiteral(" from 화주배차일보 where 날짜 >= ? and 날짜 <= ? order by 일련번호");
}

void frm화물오더::LoadOrderList()
{
    // the memo is of 날짜: read with the list, and none of another day is left in the box
    const QString day = 날짜->Date().toString("yyyy-MM-dd");
    bool noLayout = false;
    // When the list cannot be read, a memo of another day is taken off the screen too, unless it
    // holds unsaved typing.
    if (!loadList(noLayout)) {
        if (memoDay_ != day && !typedMemoOfAnotherDay())
            showMemo(QString(), QString());
        return;
    }
    if (noLayout && memoDay_ == day)
        return; // no layout: the list and the memo keep what they show
    loadDayMemo();
}

bool frm화물오더::loadList(bool& noLayout)
{
    // The rows need columns to go into, so the layout has to stand first.
    if (!layout_->Ensure())
        return false;
    QString order, widths;
    bool found = false;
    // Read again on each load, because dragging a column rewrites the stored order at once. The
    // statement is built from this order and has to match the columns on screen.
    if (!ReadLayout(order, widths, found))
        return false;
    noLayout = !found;
    if (!found)
        return true;
    const QStringList entries = Entries(order);
    sp->SetMaxRows(0);
    ColumnResult rows;
    Runner run;
    const QString sql = ListQuery(entries);
    const QVariantList params = {조회기간[0]->Date().toString("yyyy-MM-dd"), 조회기간[1]->Date().toString("yyyy-MM-dd")};
    if (!run.Run(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return false;
    const int cols = sp->MaxCols();
    std::vector<std::pair<int, int>> map;
    std::vector<ShownColumn> shown;
    if (cols >= 3) {
        // Pairs of result column and grid column: result 1 (오더상태) goes to column 2 and result 2
        // (배차상태) to column 3. Column 1, the tick box, gets no value from here.
        map.push_back({1, 2});
        map.push_back({2, 3});
    }
    // For the layout "1,14,16," the results 4, 5 and 6 go to the grid columns 4, 5 and 6, with 5
    // passing through Phone since it is item 14. Entries beyond the last grid column are left out.
    for (int i = 0; i < entries.size() && 4 + i <= cols; ++i) {
        if (int(Vb::Val(entries[i])) == 14)
            shown.push_back({4 + i, 4 + i, &Phone});
        else
            map.push_back({4 + i, 4 + i});
    }
    sp->SetReDraw(false);
    sp->LoadRows(rows, map, 0, 1, shown);
    for (int r = 0; r < rows.RowCount(); ++r)
        if (rows.Number(r, 3) == 1 && cols > 0)
            sp->Block(1, r + 1, cols, r + 1).SetForeColor(kRed);
    sp->SetReDraw(true);
    sp->ClearSelection();
    return true;
}

void frm화물오더::loadDayMemo()
{
    const QString day = 날짜->Date().toString("yyyy-MM-dd");
    // Text typed for another day and not yet saved is not replaced here; SaveDayMemo asks the user
    // about it.
    if (typedMemoOfAnotherDay())
        return;
    Recordset rs;
    if (!Runner().Open(rs, gCompanyDb, "select 메모 from 화주하루메모 where 날짜 = ? and 작성자 = ?", {day, gLoginId})) {
        if (memoDay_ != day)
            showMemo(QString(), QString());
        return;
    }
    // No row is an ordinary case: the day is recorded with an empty text, which leaves the box
    // open for a first memo. Only an empty day locks it.
    showMemo(day, rs.Eof() ? QString() : rs.Text("메모").trimmed());
}

void frm화물오더::showMemo(const QString& day, const QString& memo)
{
    // memoDay_ names the day the text belongs to, which can differ from 날짜. The modified mark is
    // cleared after the text is set, so from here on it means that the user has typed;
    // typedMemoOfAnotherDay relies on both.
    memoDay_ = day;
    하루메모->setPlainText(memo);
    하루메모->document()->setModified(false);
    하루메모->setReadOnly(day.isEmpty()); // no day's memo read: nothing to change
}

bool frm화물오더::typedMemoOfAnotherDay() const
{
    return !memoDay_.isEmpty() && memoDay_ != 날짜->Date().toString("yyyy-MM-dd") && 하루메모->document()->isModified();
}

void frm화물오더::SearchOrders()
{
    isLoading = -1;
    txtSel->SetText(QString());
    isLoading = 0;
    ClearOrderFields();
    sp->ClearSelection();
    LoadOrderList();
}

void frm화물오더::SaveDayMemo()
{
    const QString day = 날짜->Date().toString("yyyy-MM-dd");
    if (typedMemoOfAnotherDay()) {
        // typed for the day the box was read for, and another day shown since: the user says
        const QString memoDay = memoDay_;
        const MsgResult answer =
            MsgBox(QStringLiteral("%1 메모가 저장되지 않았습니다.\n%1 메모로 저장할까요?").arg(memoDay),
                   MsgIcon::Question, MsgButtons::YesNo);
        if (answer == MsgResult::Yes && !writeDayMemo(memoDay, 하루메모->toPlainText().trimmed()))
            return; // not saved: the memo stays in the box
        // Reached after a successful save and after a No. loadDayMemo refuses to replace unsaved
        // text of another day, so the mark has to go first; with No the typed text is given up.
        하루메모->document()->setModified(false);
        loadDayMemo();
        return;
    }
    if (memoDay_ != day) {
        // the box holds no memo of this day: the list and the memo are read again, nothing written
        LoadOrderList();
        return;
    }
    if (writeDayMemo(day, 하루메모->toPlainText().trimmed()))
        하루메모->document()->setModified(false);
}

bool frm화물오더::writeDayMemo(const QString& day, const QString& memo)
{
    Runner run;
    // Delete and insert share one transaction, so a failure between them does not lose the old
    // memo. An emptied box is stored as a row with an empty text.
    return run.Transaction(gCompanyDb, [&](DbConnection& db) {
        db.Query("delete from 화주하루메모 where 날짜 = ? and 작성자 = ?", {day, gLoginId}, nullptr);
        db.Query("insert into 화주하루메모 (날짜, 작성자, 메모) values (?, ?, ?)", {day, gLoginId, memo}, nullptr);
    });
}

void frm화물오더::SaveColumnWidths()
{
    if (!GridLayouts::ShowsRead(*sp, kOwnLayouts, kKind))
        return; // columns an outage left are not the user's layout
    QString widths;
    sp->SetUnitType(2);
    // Columns 1 to 3 are not part of the stored layout. Each width is followed by a comma, the
    // last one too, because Entries drops what comes after the last comma.
    for (int c = 4; c <= sp->MaxCols(); ++c)
        widths += QString::number(qRound(sp->ColWidth(c))) + ',';
    sp->SetUnitType(0);
    Runner run;
    // Only the row of the signed-in user is matched. Someone who sees a layout borrowed from
    // another user by ReadLayout does not change it.
    run.Execute(gCompanyDb, QStringLiteral("update 화주출력폼 set 길이배열 = ? where ") + kOwnRow,
                QVariantList{widths} + ownKey());
}

void frm화물오더::SaveColumnLayout()
{
    if (!GridLayouts::ShowsRead(*sp, kOwnLayouts, kKind))
        return;
    QString widths, order;
    sp->SetUnitType(2);
    // Order and widths are collected in one pass, so position i in both lists speaks of the same
    // column. With the fields 1, 5 and 2 from left to right the order is saved as "1,5,2,".
    for (int c = 4; c <= sp->MaxCols(); ++c) {
        widths += QString::number(qRound(sp->ColWidth(c))) + ',';
        // the field number travels with its column in the header tag; a column without one (added on
        // screen only) is known by its caption
        const QString tag = sp->CellTag(c, 0).trimmed();
        order += QString::number(tag.isEmpty() ? 배차항목번호(sp->GetText(c, 0)) : int(Vb::Val(tag))) + ',';
    }
    sp->SetUnitType(0);
    Runner run;
    run.Execute(gCompanyDb, QStringLiteral("update 화주출력폼 set 순서배열 = ?, 길이배열 = ? where ") + kOwnRow,
                QVariantList{order, widths} + ownKey());
}

void frm화물오더::OpenLayoutEditor()
{
    pop양식변경OMS editor(*sp, this);
    editor.move(pos() + QPoint(Px(1000), Px(830)));
    editor.Set작업대상폼(kKind);
    editor.txtsubject->SetText(kKind);
    seams().ExecDialog(editor);
    // The columns are rebuilt before the rows are read, since the editor may have changed both
    // which fields are shown and their order.
    LoadGridLayout();
    SearchOrders();
}

void frm화물오더::writeGridRow(int row, const QStringList& entries)
{
    // Writes what item holds at the moment, so item must still be that of the order whose row this
    // is. SaveOrder calls it before NewOrder for that reason.
    for (int k = 0; k < entries.size() && k + 4 <= sp->MaxCols(); ++k)
        sp->SetText(k + 4, row, 배차추가항목(Vb::CInt(Vb::Val(entries[k]))));
}

int frm화물오더::rowOfKey(const QString& key) const
{
    for (int r = 1; r <= sp->MaxRows(); ++r)
        if (sp->CellTag(1, r).trimmed() == key)
            return r;
    // 0 means that the order is not in the list, for instance because it lies outside the period
    // searched. paintCancelled and SaveOrder then leave the grid alone.
    return 0;
}

void frm화물오더::paintCancelled(int row)
{
    if (row > 0 && sp->MaxCols() > 0)
        sp->Block(1, row, sp->MaxCols(), row).SetForeColor(kRed);
}

// ---------------------------------------------------------------------------------------------
// Loading an order

void frm화물오더::SelectOrderRow(int row)
{
    if (row < 1)
        return;
    // ShowOrder returns false when the database could not be read, which tells pick_ that the
    // order was not shown.
    pick_->Take(row, [this](const QString& key) { return ShowOrder(key); });
}

void frm화물오더::LoadSelectedOrder()
{
    if (!isLoading)
        ShowOrder(txtSel->Text().trimmed());
}

bool frm화물오더::ShowOrder(const QString& key)
{
    Recordset rs;
    // Read before anything on screen changes: when it fails, the form, txtSel and the memo keep
    // the order they had.
    if (!key.isEmpty() && !Runner().Open(rs, gCompanyDb, "select * from 화주배차일보 where 일련번호 = ?", {key}))
        return false;
    setUpdatesEnabled(false);
    // From here the Change handlers of txtSel, 날짜 and the type-ahead fields stay quiet; otherwise
    // setting a field would load, clear or look something up in the middle of filling.
    isLoading = -1;
    txtSel->SetText(key);
    pick_->Showing(key);
    if (key.isEmpty()) {
        ClearOrderFields();
    } else {
        if (!rs.Eof()) {
            // Needed because the steps below skip zero amounts and times that do not have three
            // parts. Without it those fields would still show the order displayed before.
            ClearOrderFields();
            readItemsFromRow(rs);
            const QDate d = QDate::fromString(item[1], "yyyy-MM-dd");
            if (d.isValid())
                날짜->SetDate(d);
            매출처->SetText(item[2]);
            매입처->SetText(item[3]);
            차량번호->SetText(item[4]);
            상차지->SetText(item[5]);
            auto when = [](const QString& stored, rDatePicker* dp, rComboBox* h, rComboBox* m) {
                if (stored.isEmpty())
                    return;
                const QStringList p = stored.split(',');
                if (p.size() != 3)
                    return;
                const QDate day = QDate::fromString(p[0], "yyyy-MM-dd");
                if (day.isValid())
                    dp->SetDate(day);
                h->SetText(p[1]);
                m->SetText(p[2]);
            };
            when(item[6], 상차희망일, 상차시각, 상차분);
            하차지->SetText(item[7]);
            when(item[8], 하차희망일, 하차시각, 하차분);
            // The position in these fixed lists is used as the index into the box, and the boxes
            // are filled from 물류톤수 and 물류차종. The index fits only while both tables return their
            // rows in this same order.
            static const QStringList tons = {"전차종", "다마스", "라보", "1t",  "1.5t", "2.5t",
                                             "3.5t",   "5t",     "5t축", "11t", "18t",  "25t"};
            static const QStringList kinds = {"카고", "윙바디", "카/윙", "플러스", "플윙카", "탑차", "호루"};
            차량톤수->SetText(item[9]);
            if (tons.contains(item[9]))
                차량톤수->SetListIndex(short(tons.indexOf(item[9])));
            차종->SetText(item[10]);
            if (kinds.contains(item[10]))
                차종->SetListIndex(short(kinds.indexOf(item[10])));
            중량->SetText(item[11]);
            품목->SetText(item[12]);
            비고->SetText(item[13]);
            차량연락처->SetText(item[14]);
            const QVector<rTextBox*> amounts = {운송료, 매출금액, 매입금액, 착불금, 수수료};
            // i runs along amounts, and item 15 + i is the matching number, so the order of the
            // vector has to stay that of items 15 to 19. A zero is left as an empty field.
            for (int i = 0; i < 5; ++i)
                if (Vb::Val(item[15 + i]) != 0)
                    amounts[i]->SetText(item[15 + i]);
            메모->SetText(item[20]);
            입력자->SetText(item[22]);
            차량대수->SetText(item[21]);
            입력자전화->SetText(item[23]);
            처리자->SetText(item[24].isEmpty() ? gUserName : item[24]);
            처리자전화->SetText(item[25].isEmpty() ? gUserContact : item[25]);
        }
    }
    isLoading = 0;
    setUpdatesEnabled(true);
    // The change of 날짜 above was silenced by isLoading, so the memo has to be fetched here.
    if (memoDay_ != 날짜->Date().toString("yyyy-MM-dd"))
        loadDayMemo(); // the memo follows the day shown
    return true;
}

// ---------------------------------------------------------------------------------------------
// Save and cancel

void frm화물오더::SaveOrder()
{
    readItemsFromFields();
    if (item[2].isEmpty()) {
        MsgBox("매출처가 입력되지 않았습니다.", MsgIcon::Question);
        매출처->SetFocus();
        return;
    }
    if (상차지->TextVal().isEmpty()) {
        MsgBox("상차지를 입력하세요.", MsgIcon::Question);
        상차지->SetFocus();
        return;
    }
    if (하차지->TextVal().isEmpty()) {
        MsgBox("하차지를 입력하세요.", MsgIcon::Question);
        하차지->SetFocus();
        return;
    }
    int count = 1;
    const QString countText = 차량대수->TextVal().trimmed();
    // An empty count means one order. The upper bound is tested on the double before CInt is
    // called, so a huge number never reaches the conversion. "2.5" rounds to the even neighbour
    // and gives 2.
    if (!countText.isEmpty()) {
        const double v = Vb::Val(countText);
        // Rounds to 0 ("0.5" too, half to even), below 0, no number, or beyond a vehicle count.
        if (v > 32767 || Vb::CInt(v) < 1) {
            MsgBox("차량대수를 확인하세요.", MsgIcon::Question);
            차량대수->SetFocus();
            return;
        }
        count = Vb::CInt(v);
    }
    // A sales amount overrides the freight: with 운송료 1000 and 매출금액 1500, 1500 is stored in both.
    // The typed 운송료 survives only when 매출금액 is empty or zero.
    if (Vb::Val(item[16]) != 0)
        item[15] = item[16];
    const QString key = txtSel->Text().trimmed();
    const QString staging = stagingKey();
    const QString owner = 매입처->TextVal();
    QStringList numbers;
    Runner run;
    const bool ok = run.Transaction(gCompanyDb, [&](DbConnection& db) {
        // Emptied inside the body, so that a repeated run would not add its numbers to those of an
        // earlier one.
        numbers.clear();
        Recordset v;
        // 차량여부 records whether the text in 매입처 is itself the plate of a vehicle in 차량정보.
        db.Query("select 1 as found from 차량정보 where 차량번호 = ?", {owner}, &v);
        const int vehicle = v.Eof() ? 0 : 1;
        // A row left under this machine's staging key would stand in the way of the insert below.
        db.Query("delete from 화주배차일보 where 일련번호 = ?", {staging}, nullptr);
        // The order follows the column lists of both statements. The insert puts staging in front
        // and an empty 작성자 between values and tail, 28 values in all; the update has no 작성자 and
        // ends with the key. A new column has to go into both statements and into the list.
        const QVariantList values = {item[1],  item[2],  item[3],  item[5],  item[7],  item[9],
                                     item[10], item[11], item[12], item[4],  vehicle,  item[13],
                                     item[14], Vb::Val(item[15]), Vb::Val(item[16]), Vb::Val(item[17]),
                                     Vb::Val(item[18]), Vb::Val(item[19]), item[20], item[22]};
        const QVariantList tail = {item[6], item[8], item[21], item[23], item[24], item[25]};
        if (key.isEmpty()) {
            // A count of 3 stores three equal orders with a number each. The number is asked for
            // straight after each insert because the next one uses the same staging key. An update
            // touches one row, whatever the count says.
            for (int i = 0; i < count; ++i) {
                db.Query("insert into 화주배차일보 (일련번호, 날짜, 매출처, 매입처, 상차지, 하차지, 차량톤수, 차종, 중량, "
                         "품목, 차량번호, 차량여부, 비고, 차량연락처, 운송료, 매출금액, 매입금액, 착불금, 수수료, 메모, "
                         "입력자, 작성자, 상차일, 하차일, 차량대수, 입력자전화, 처리자, 처리자전화) values (?, ?, ?, ?, "
                         "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         QVariantList{staging} + values + QVariantList{QString()} + tail, nullptr);
                numbers << Number(db, "usp_화주배차일보저장", staging);
            }
        } else {
            db.Query("update 화주배차일보 set 날짜 = ?, 매출처 = ?, 매입처 = ?, 상차지 = ?, 하차지 = ?, 차량톤수 = ?, "
                     "차종 = ?, 중량 = ?, 품목 = ?, 차량번호 = ?, 차량여부 = ?, 비고 = ?, 차량연락처 = ?, 운송료 = ?, "
                     "매출금액 = ?, 매입금액 = ?, 착불금 = ?, 수수료 = ?, 메모 = ?, 입력자 = ?, 상차일 = ?, 하차일 = ?, "
                     "차량대수 = ?, 입력자전화 = ?, 처리자 = ?, 처리자전화 = ? where 일련번호 = ?",
                     values + tail + QVariantList{key}, nullptr);
        }
    });
    if (!ok)
        return;
    QString order, widths;
    bool found = false;
    // The order is saved by now, so a layout that cannot be read only means that the grid is not
    // touched up.
    if (ReadLayout(order, widths, found) && found) {
        const QStringList entries = Entries(order);
        if (key.isEmpty()) {
            for (const QString& number : numbers) {
                const int row = sp->MaxRows() + 1;
                sp->SetMaxRows(row);
                writeGridRow(row, entries);
                if (sp->MaxCols() >= 3)
                    sp->SetText(3, row, "-");
                // The tag makes the new row a full member of the list: clicking, ticking and
                // rowOfKey find the order through it.
                sp->SetCellTag(1, row, number);
            }
        } else if (const int row = rowOfKey(key)) {
            writeGridRow(row, entries);
        }
    }
    NewOrder();
}

void frm화물오더::CancelOrder()
{
    const QString key = txtSel->Text().trimmed();
    if (key.isEmpty()) {
        MsgBox("화물취소할 자료를 선택하세요.", MsgIcon::Question);
        return;
    }
    if (MsgBox("정말로 취소하시겠습니까?", MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    Runner run;
    int changed = 0;
    // one conditional update: an order passed on meanwhile is not cancelled
    if (!run.Execute(gCompanyDb,
                     "update 화주배차일보 set 삭제 = 1 where 일련번호 = ? and trim(coalesce(배차전표, '')) = ''", {key},
                     &changed))
        return;
    // No row changed can mean two things, so the order is looked up. If it is there, it has a 배차전표
    // and the cancel is refused. If it is gone, there is nothing left to cancel, and the flow goes
    // on to paint the row and empty the form.
    if (changed == 0) {
        Recordset rs;
        if (!run.Open(rs, gCompanyDb, "select 1 as found from 화주배차일보 where 일련번호 = ?", {key}))
            return;
        if (!rs.Eof()) {
            MsgBox("이미 배차된 내용입니다.\n삭제 하실 수 없습니다.", MsgIcon::Question);
            return;
        }
    }
    paintCancelled(rowOfKey(key));
    NewOrder();
}

// ---------------------------------------------------------------------------------------------
// Ticked rows: pass-on, dispatch cancel, posting

// The ticked rows, once the user has agreed to act on them; none ticked: `none` is shown.
QList<int> frm화물오더::confirmTicked(const QString& none, const QString& question) const
{
    QList<int> rows;
    for (int r = 1; r <= sp->MaxRows(); ++r)
        if (Vb::Val(sp->GetText(1, r)) == 1)
            rows << r;
    if (rows.isEmpty()) {
        MsgBox(none, MsgIcon::Question);
        return {};
    }
    // question has to contain %1, which takes the number of ticked rows. A refusal gives the same
    // empty list as no tick at all, so callers only test for an empty result.
    if (MsgBox(question.arg(rows.size()), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return {};
    return rows;
}

frm화물오더::PassResult frm화물오더::PassOrder(DbConnection& db, const QString& key, const QString& loginId,
                                           const QString& staging, QString* number)
{
    Recordset o;
    // "for update" holds the order until the transaction ends. Of two stations passing on the same
    // order, the second waits, then sees the 배차전표 the first one wrote and updates instead of
    // inserting again.
    db.Query("select * from 화주배차일보 where 일련번호 = ? for update", {key}, &o);
    if (o.Eof())
        return PassResult::Missing;
    const QString slip = o.Text("배차전표").trimmed();
    // These 15 values stand in the order in which both statements below name their columns; what
    // differs between the statements is added around them.
    const QVariantList values = {o.Value("날짜"),   o.Value("매출처"),   o.Value("매입처"),     o.Value("차량번호"),
                                 o.Number("차량여부"), o.Value("상차지"),   o.Value("하차지"),     o.Value("차량톤수"),
                                 o.Value("차종"),   o.Value("중량"),     o.Value("품목"),       o.Value("비고"),
                                 o.Value("차량연락처"), o.Number("매출금액"), o.Number("매입금액")};
    if (!slip.isEmpty()) {
        int changed = 0;
        db.Query("update 배차일보 set 날짜 = ?, 매출처 = ?, 매입처 = ?, 차량번호 = ?, 차량여부 = ?, 상차지 = ?, "
                 "하차지 = ?, 차량톤수 = ?, 차종 = ?, 중량 = ?, 품목 = ?, 비고 = ?, 차량연락처 = ?, 매출금액 = ?, "
                 "매입금액 = ?, 착불금 = ?, 수수료 = ?, 입력자 = ?, 수정자 = ?, 수정시각 = localtimestamp "
                 "where 일련번호 = ?",
                 values + QVariantList{o.Number("착불금"), o.Number("수수료"), o.Value("입력자"), loginId, slip},
                 nullptr, &changed);
        // Handed out also when no dispatch row was found, because the caller names the number in
        // its message.
        if (number)
            *number = slip;
        return changed ? PassResult::Updated : PassResult::DispatchGone;
    }
    db.Query("insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 차량여부, 상차지, 하차지, 차량톤수, 차종, "
             "중량, 품목, 비고, 차량연락처, 매출금액, 매입금액, 매출부가세, 매입부가세, 착불금, 수수료, 보관료, 입력자, "
             "입금일, 출금일, 입금액, 출금액, 예금주, 인수증, 메모, 완결여부, 길이, 결제일, 입금일련번호, 출금일련번호, "
             "작성자, 작성시각) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 0, ?, '', '', 0, 0, "
             "'', '', '', 0, null, null, null, null, ?, localtimestamp)",
             QVariantList{staging} + values +
                 QVariantList{o.Number("착불금"), o.Number("수수료"), o.Value("입력자"), loginId},
             nullptr);
    const QString n = Number(db, "usp_배차일보저장", staging);
    // This link and the insert above belong to the caller's transaction, so a dispatch row is not
    // kept without the order pointing to it.
    db.Query("update 화주배차일보 set 배차전표 = ? where 일련번호 = ?", {n, key}, nullptr);
    if (number)
        *number = n;
    return PassResult::Passed;
}

// A row acted on: its tick cleared, its state column (where the list has it) showing `state`.
void frm화물오더::untick(int row, int stateCol, const QString& state)
{
    sp->SetText(1, row, "0");
    // A list without a layout has no columns, so the state column is checked before it is written.
    if (sp->MaxCols() >= stateCol)
        sp->SetText(stateCol, row, state);
}

namespace {
// The rows left out of a run over the ticked rows, under `head`; none: nothing is shown.
void ShowLeftOut(const QString& head, const QStringList& rows)
{
    if (!rows.isEmpty())
        MsgBox(head + '\n' + rows.join('\n'), MsgIcon::Question);
}
} // namespace

void frm화물오더::PassOrdersToDispatchReport()
{
    const QList<int> rows = confirmTicked("배차일보로 넘길 내용을 선택하세요.", "선택하신 %1개의 내용을 배차일보로 넘기시겠습니까?");
    if (rows.isEmpty())
        return;
    QStringList gone;
    const QString staging = stagingKey();
    for (int r : rows) {
        const QString key = sp->CellTag(1, r).trimmed();
        PassResult result = PassResult::Missing;
        QString number;
        Runner run;
        // Each order has a transaction of its own. A failure ends the loop, but the orders before
        // it stay passed on and have lost their ticks, so the ticks left show what is still to do.
        if (!run.Transaction(gCompanyDb, [&](DbConnection& db) {
                result = PassOrder(db, key, gLoginId, staging, &number);
            }))
            break;
        // An order deleted meanwhile is passed over in silence and keeps its tick.
        if (result == PassResult::Missing)
            continue;
        if (result == PassResult::DispatchGone) {
            gone << QStringLiteral("%1 (배차 %2)").arg(key, number);
            continue;
        }
        untick(r, 3, "배차");
    }
    ShowLeftOut("배차일보에 없는 배차를 가리키는 오더입니다.", gone);
}

void frm화물오더::CancelOrderDispatch()
{
    const QList<int> rows = confirmTicked("배차취소할 내용을 선택하세요.", "선택된 %1개의 자료를 배차취소하시겠습니까?");
    if (rows.isEmpty())
        return;
    QStringList settled;
    for (int r : rows) {
        const QString key = sp->CellTag(1, r).trimmed();
        enum { Skip, Done, Settled } outcome = Skip;
        QString slip;
        Runner run;
        if (!run.Transaction(gCompanyDb, [&](DbConnection& db) {
                // Set again inside the body, so that a repeated run does not start from the
                // outcome of an earlier one. The early returns below leave it at Skip.
                outcome = Skip;
                Recordset o;
                // The order is locked first and its dispatch row second, the sequence PassOrder
                // follows as well. Keeping it the same stops the two from waiting for each other.
                db.Query("select 배차전표 from 화주배차일보 where 일련번호 = ? for update", {key}, &o);
                if (o.Eof())
                    return;
                slip = o.Text("배차전표").trimmed();
                if (slip.isEmpty())
                    return;
                Recordset d;
                db.Query("select coalesce(완결여부, 0) as 완결여부, 입금일련번호, 출금일련번호 from 배차일보 "
                         "where 일련번호 = ? for update",
                         {slip}, &d);
                // Refused once the dispatch is closed or tied to a deposit or withdrawal number.
                // If the dispatch row no longer exists, the test is passed over and the dangling
                // link on the order is still cleared.
                if (!d.Eof() && (d.Number("완결여부") == 1 || !d.Value("입금일련번호").isNull() ||
                                 !d.Value("출금일련번호").isNull())) {
                    outcome = Settled;
                    return;
                }
                db.Query("delete from 배차일보 where 일련번호 = ?", {slip}, nullptr);
                db.Query("update 화주배차일보 set 배차전표 = null where 일련번호 = ?", {key}, nullptr);
                outcome = Done;
            }))
            break;
        if (outcome == Settled)
            settled << QStringLiteral("%1 (배차 %2)").arg(key, slip);
        if (outcome != Done)
            continue;
        untick(r, 3, "-");
    }
    ShowLeftOut("정산이 끝났거나 입출금이 등록된 배차는 취소할 수 없습니다.", settled);
}

void frm화물오더::PostOrdersToBoard()
{
    const QList<int> rows = confirmTicked("화물오더로 넘길 내용을 선택하세요.", "선택하신 %1개의 내용을 화물오더로 넘기시겠습니까?");
    if (rows.isEmpty())
        return;
    QStringList gone;
    const QString staging = stagingKey();
    for (int r : rows) {
        const QString key = sp->CellTag(1, r).trimmed();
        Runner run;
        Recordset o;
        if (!run.Open(o, gCompanyDb, "select * from 화주배차일보 where 일련번호 = ?", {key}))
            break;
        if (o.Eof())
            continue;
        // 비고 counts as a sign of an assigned vehicle because pickVehicle and leaveVehicle put the
        // plate there. One such order ends the whole run; rows posted before it stay posted.
        if (!o.Text("비고").trimmed().isEmpty() || !o.Text("차량번호").trimmed().isEmpty() ||
            !o.Text("매입처").trimmed().isEmpty()) {
            MsgBox("이미 차량이 지정된 내용이므로 화물오더로 등록 하실 수 없습니다.", MsgIcon::Question);
            break;
        }
        const QString loading = ComposeRequestTime(o.Text("상차일"));
        const QString unloading = ComposeRequestTime(o.Text("하차일"));
        const QString summary = CargoSummary(o);
        const QString board = o.Text("화물전표").trimmed();
        // An order that already has a 화물전표 updates its posting instead of making another. A time
        // that could not be composed goes in as null, and coalesce then keeps the time stored
        // there.
        if (!board.isEmpty()) {
            int changed = 0;
            if (!run.Execute(gCentralDb,
                             "update 화물정보 set 상차권역 = '', 상차지 = ?, 하차권역 = '', 하차지 = ?, "
                             "상차요청일시 = coalesce(?, 상차요청일시), 하차요청일시 = coalesce(?, 하차요청일시), "
                             "차량톤수 = ?, 차종 = ?, 품목 = ?, 중량 = ?, 화물정보1 = ?, 화물정보2 = ?, 후불 = ?, 착불 = ?, "
                             "수수료 = ?, 수신번호 = ?, 수신자명 = ?, 수정자명 = ?, 수정일시 = localtimestamp "
                             "where 일련번호 = ? and trim(coalesce(배차차량번호, '')) = ''",
                             {o.Value("상차지"), o.Value("하차지"), loading.isEmpty() ? QVariant() : QVariant(loading),
                              unloading.isEmpty() ? QVariant() : QVariant(unloading), o.Value("차량톤수"),
                              o.Value("차종"), o.Value("품목"), o.Value("중량"), summary, o.Value("메모"),
                              o.Number("매입금액"), o.Number("착불금"), o.Number("수수료"), gUserContact, gUserName,
                              gUserName, board},
                             &changed))
                break;
            // The update skips a posting that has a 배차차량번호, so no change means either that a
            // vehicle was assigned or that the posting is gone. The first ends the run; the second
            // is collected for the message after the loop.
            if (changed == 0) {
                Recordset b;
                if (!run.Open(b, gCentralDb, "select 1 as found from 화물정보 where 일련번호 = ?", {board}))
                    break;
                if (!b.Eof()) {
                    MsgBox("이미 차량이 지정된 내용이므로 수정하실 수 없습니다.", MsgIcon::Question);
                    break;
                }
                gone << QStringLiteral("%1 (화물 %2)").arg(key, board);
                continue;
            }
            untick(r, 2, "등록");
            continue;
        }
        // a post whose write-back failed is found by its link and linked, never posted twice
        Recordset linked;
        if (!run.Open(linked, gCentralDb, "select 일련번호 from 화물정보 where 연동회사아이디 = ? and 연동오더번호 = ?",
                      {gCompanyId, key}))
            break;
        QString number = linked.Eof() ? QString() : linked.Text("일련번호");
        if (number.isEmpty()) {
            Recordset profile;
            if (!run.Open(profile, gCompanyDb, "select 사용자상호, 전화번호 from 주선사정보 where 기본사용자 = 1 limit 1"))
                break;
            // Without a default profile the posting is made with an empty trade name and phone.
            const QString trade = profile.Eof() ? QString() : profile.Text("사용자상호").trimmed();
            const QString phone = profile.Eof() ? QString() : profile.Text("전화번호").trimmed();
            if (!run.Transaction(gCentralDb, [&](DbConnection& db) {
                    db.Query("insert into 화물정보 (일련번호, 작성회사아이디, 작성회사명, 작성아이디, 작성회사연락처, "
                             "주선사아이디, 주선사명, 상차권역, 상차지, 하차권역, 하차지, 상차요청일시, 하차요청일시, "
                             "차량톤수, 차종, 품목, 중량, 적재구분, 상하차방법, 화물정보1, 화물정보2, 운임구분, 후불, 착불, "
                             "수수료, 수신번호, 수신자명, 입력자명, 입력자전화번호, 연동회사아이디, 연동오더번호) values "
                             "(?, ?, ?, ?, ?, ?, ?, '', ?, '', ?, ?, ?, ?, ?, ?, ?, 0, '', ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, "
                             "?, ?)",
                             {staging, gCompanyId, trade, gLoginId, phone, gCompanyId, trade, o.Value("상차지"),
                              o.Value("하차지"), loading, unloading, o.Value("차량톤수"), o.Value("차종"),
                              o.Value("품목"), o.Value("중량"), summary, o.Value("메모"), o.Number("매입금액"),
                              o.Number("착불금"), o.Number("수수료"), gUserContact, gUserName, gUserName, gUserContact,
                              gCompanyId, key},
                             nullptr);
                    // Inside the transaction, so a posting that gets no number is not left behind
                    // under the staging key.
                    number = Number(db, "usp_화물정보저장", staging);
                }))
                break;
        }
        // The posting lives in gCentralDb and the order in gCompanyDb, so the link cannot share
        // the transaction of the insert and is written afterwards.
        if (!run.Execute(gCompanyDb, "update 화주배차일보 set 화물전표 = ? where 일련번호 = ?", {number, key}))
            break;
        untick(r, 2, "등록");
    }
    ShowLeftOut("화물정보에 없는 화물을 가리키는 오더입니다.", gone);
}

// ---------------------------------------------------------------------------------------------
// Entry fields

void frm화물오더::bindTypeAhead()
{
    using namespace modSpdSearch;
    auto loading = [this] { return isLoading != 0; };
    auto names = [](const char* sqlText) {
        const QString sql = QString::fromUtf8(sqlText);
        // sql is copied into the returned function, which outlives this call. The typed text goes
        // in as a parameter through LikeContains, and the statements name the backslash as escape
        // character.
        return [sql](const QString& value, bool) { return NameQuery{sql, {LikeContains(value)}}; };
    };
    auto places = [](int kind) {
        return [kind](const QString& value, bool) {
            return NameQuery{"select 명칭 as vName from 발지착지품목 where 구분 = ? and 명칭 like ? escape '\\' "
                             "order by 명칭",
                             {kind, LikeContains(value)}};
        };
    };

    TypeAhead client;
    client.query = names("select 거래처명 as vName from 거래처정보 where 거래처명 like ? escape '\\' order by 거래처명");
    client.loading = loading;
    client.changing = [this](const QString&) { LookupRoutePrice(); };
    client.picked = [this](const QString&) { pickClient(); };
    BindTypeAhead(*매출처, *lst매출처, client);

    TypeAhead owner;
    owner.query = names("select 거래처명 as vName from 거래처정보 where 거래처구분 = 1 and 거래처명 like ? escape '\\' "
                        "order by 거래처명");
    owner.loading = loading;
    // 매입처 and 차량번호 exclude each other: typing in one empties the other. The test for a text stops
    // the echo, since emptying the other field calls its handler with an empty value, which does
    // nothing.
    owner.changing = [this](const QString& v) {
        if (!v.isEmpty())
            차량번호->SetText(QString());
    };
    owner.picked = [this](const QString& v) {
        LookupRoutePrice();
        if (!v.isEmpty()) {
            Runner run;
            Recordset rs;
            if (run.Open(rs, gCompanyDb, "select 차량번호 from 차량정보 where 차량번호 = ?", {v}) && !rs.Eof())
                차량번호->SetText(rs.Text("차량번호"));
        }
        상차지->SetFocus();
    };
    owner.enter = [this](short& keyCode) {
        // The key is consumed and the focus moved by hand. With no 매입처 the user goes on to 차량번호;
        // with one, that field is skipped.
        keyCode = 0;
        if (매입처->TextVal().isEmpty()) {
            차량번호->SetFocus(); // the next field
        } else {
            상차지->SetFocus();
        }
    };
    BindTypeAhead(*매입처, *lst매입처, owner);

    TypeAhead plate;
    plate.query = names("select 차량번호 as vName from 차량정보 where 차량번호 like ? escape '\\' order by 차량번호");
    plate.loading = loading;
    plate.changing = [this](const QString& v) {
        if (!v.isEmpty())
            매입처->SetText(QString());
    };
    plate.picked = [this](const QString&) { pickVehicle(true); };
    BindTypeAhead(*차량번호, *lst차량번호, plate);

    const struct {
        rTextBox* box;
        ListBox* list;
        int kind;
    } placeBoxes[] = {{상차지, lst상차지, 1}, {하차지, lst하차지, 2}, {품목, lst품목, 3}};
    for (const auto& p : placeBoxes) {
        TypeAhead o;
        o.query = places(p.kind);
        o.loading = loading;
        o.firstRowWhenNone = false;
        BindTypeAhead(*p.box, *p.list, o);
    }

    // Leave checks after the list is hidden.
    for (rTextBox* party : {매출처, 매입처}) {
        // BindTypeAhead has set its own LostFocus by now. It is kept and called first, so this
        // loop has to run after the binding; the other way round the handler would be lost or the
        // check would run with the list still open.
        auto hide = party->LostFocus;
        party->LostFocus = [this, party, hide] {
            if (hide)
                hide();
            leaveParty(party);
        };
    }
    auto hidePlate = 차량번호->LostFocus;
    차량번호->LostFocus = [this, hidePlate] {
        if (hidePlate)
            hidePlate();
        leaveVehicle();
    };
}

void frm화물오더::pickClient()
{
    LookupRoutePrice();
    const QString name = 매출처->TextVal();
    if (!name.isEmpty()) {
        Runner run;
        Recordset rs;
        if (run.Open(rs, gCompanyDb, "select 상차지, 품목 from 거래처정보 where 거래처명 = ?", {name}) && !rs.Eof()) {
            // the client's defaults go in without opening the lists of those fields
            isLoading = -1;
            상차지->SetText(rs.Text("상차지"));
            품목->SetText(rs.Text("품목"));
            isLoading = 0;
        }
    }
    // 13 is the Enter key: picking from the list moves on to the next field as pressing Enter
    // would.
    short key = 13;
    EnterKeyToTab(key);
}

void frm화물오더::pickVehicle(bool)
{
    const QString plate = 차량번호->TextVal();
    if (!plate.isEmpty()) {
        Runner run;
        Recordset rs;
        const bool read = run.Open(rs, gCompanyDb, "select 톤수, 차종, 전화번호 from 차량정보 where 차량번호 = ?", {plate});
        // The plate goes to 비고 whether or not the vehicle is found. An unknown plate, or a failed
        // read, empties tonnage, type and phone, so no data of the vehicle picked before remains.
        비고->SetText(plate);
        if (read && !rs.Eof()) {
            차량톤수->SetText(rs.Text("톤수"));
            차종->SetText(rs.Text("차종"));
            차량연락처->SetText(rs.Text("전화번호"));
        } else {
            차량톤수->SetText({});
            차종->SetText({});
            차량연락처->SetText({});
        }
    }
    LookupRoutePrice();
    short key = 13;
    EnterKeyToTab(key);
}

void frm화물오더::leaveParty(rTextBox* box)
{
    // The box may be emptied below; the flag keeps that from being taken as typing, which would
    // look up prices or open the list.
    isLoading = -1;
    Runner run;
    Recordset rs;
    // The name is dropped only when the read succeeded and found nothing. During an outage the
    // typed text stays.
    if (run.Open(rs, gCompanyDb, "select 1 as found from 거래처정보 where 거래처명 = ?", {box->TextVal()}) && rs.Eof())
        box->SetText(QString());
    isLoading = 0;
}

void frm화물오더::leaveVehicle()
{
    isLoading = -1;
    Runner run;
    Recordset rs;
    const QString plate = 차량번호->TextVal();
    // A plate that is not registered moves over to 비고 and leaves 차량번호 empty, so what was typed is
    // still saved with the order. If the read fails, both fields stay as they are.
    if (run.Open(rs, gCompanyDb, "select 1 as found from 차량정보 where 차량번호 = ?", {plate}) && rs.Eof()) {
        비고->SetText(plate);
        차량번호->SetText(QString());
    }
    isLoading = 0;
}
