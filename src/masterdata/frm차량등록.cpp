/*
 * Keeps the vehicles of 차량정보, identified by their plate 차량번호, with a list, an entry panel and
 * caller-ID numbers. txtSel holds the plate as loaded: empty means a save inserts, and a plate box
 * that differs from it means a rename carried through the tables of RenameTables. List columns can
 * be moved by the user, so grid code finds a field through the number in the header tag and a
 * vehicle through the plate in the tag of a row's first cell. A load also keeps stamp_ and
 * shownAtRead_, which SaveVehicle uses to notice a vehicle changed elsewhere.
 */
#include "masterdata/frm차량등록.h"

#include "controls/IniColumnLayout.h"
#include "controls/ListLoad.h"
#include "controls/RecordPick.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "masterdata/ClientWebLogin.h"
#include "masterdata/popCID추가.h"
#include "masterdata/pop주소찾기.h"
#include "masterdata/FormParts.h"
#include "shell/Busy.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Func.h"
#include "shell/RecordStamp.h"
#include "shell/MenuRights.h"
#include "shell/Seams.h"
#include "shell/modMain.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

using namespace modMain;
using Vb::Px;

namespace {

// Field number -> 차량정보 column shown in the list.
const std::array<const char*, 18> kFieldColumns = {
    "",       "차량번호", "기사명", "전화번호", "톤수",   "차종",   "주민번호", "사업자번호", "사업자명",
    "대표자명", "차고지",  "사업장우편번호", "주소번", "은행명", "계좌번호", "예금주2", "이메일주소", "설치일자"};

// 휴대폰번호 is 14 wide: at 10 a mobile number does not fit even drawn smaller ("###"). A business
// and an account number fit their designed widths drawn smaller.
struct DesignedColumn {
    // Header text of the column.
    const char* title;
    double width; // 0: the grid's standard width
};
// Entry c - 1 describes field c. The same field numbers index kFieldColumns and are the cases of
// ListText and fieldText, so a new column has to be added in all four places. Field 3, for
// example, is titled 휴대폰번호 here and read from the column 전화번호.
const std::array<DesignedColumn, 17> kDesigned = {{{"차량번호", 12},   {"기사명", 10},     {"휴대폰번호", 14},
                                                   {"톤수", 10},       {"차종", 0},        {"생년월일", 10.83},
                                                   {"사업자번호", 10}, {"사업자명", 12},   {"대표자명", 0},
                                                   {"차고지", 16},     {"우편번호", 0},    {"사업장주소", 20},
                                                   {"은행", 13.5},     {"계좌번호", 13.75}, {"예금주", 0},
                                                   {"E-mail 주소", 16.25}, {"등록일자", 10.25}}};

const IniColumnLayout::PresentationTable& Presentation()
{
    // Built once, on the first call. The keys are the field numbers as text, the same form as the
    // header tags; 13 and 17 are centred as in designList.
    static const IniColumnLayout::PresentationTable table = [] {
        IniColumnLayout::PresentationTable t;
        for (int f : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16})
            t.insert(QString::number(f), {CellType::Edit, HAlign::Left});
        for (int f : {13, 17})
            t.insert(QString::number(f), {CellType::Edit, HAlign::Center});
        return t;
    }();
    return table;
}

int FieldOf(const Spread& grid, int col)
{
    // Reads the field number that designList put into the column's header tag. A column at
    // position 2 whose tag is 13 gives 13, the bank, wherever it stood before. A tag that is
    // empty, not a number or out of range gives 0, which callers skip.
    bool ok = false;
    const int f = grid.CellTag(col, 0).trimmed().toInt(&ok);
    return ok && f >= 1 && f <= frm차량등록::kColumns ? f : 0;
}

// A stored value as the list shows it.
QString ListText(int field, const QString& stored)
{
    switch (field) {
    case 3: return Func::FilterPhoneNumber(stored);
    case 7: return Func::FilterBusinessNumber(stored);
    case 17: {
        // Only the first ten characters are parsed, so "2024-03-05 00:00:00" is shown as
        // 2024-03-05. A text that is no date is shown as stored.
        const QDate d = QDate::fromString(stored.left(10), "yyyy-MM-dd");
        return d.isValid() ? d.toString("yyyy-MM-dd") : stored;
    }
    default: return stored;
    }
}

QString StripPhone(QString s)
{
    // Works on its own copy: "02)123-4567" becomes "021234567". Spaces and an opening bracket
    // would stay.
    return s.remove('-').remove(')');
}

void Ask(const QString& text)
{
    MsgBox(text, MsgIcon::Question, MsgButtons::Ok);
}

// Used for a plate found before the save as well as for one that another workstation took during
// it.
const QString kDuplicatePlate = QStringLiteral("입력하신 차량번호가 이미 존재합니다.\n다른 이름으로 저장해주세요.");
const QString kVehicleGone = QStringLiteral(
    "다른 곳에서 이 차량을 삭제했거나 차량번호를 바꾸었습니다.\n저장하지 않았습니다. 목록을 다시 조회하세요.");

bool AllDigits(const QString& s)
{
    // An empty text is not a number here. Only 0 to 9 count, so a dash, a space or a full-width
    // digit gives false.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Window

frm차량등록::frm차량등록(QWidget* parent) : QWidget(parent)
{
    setWindowTitle("차량등록");
    // The controls must exist before Form_Load fills them and loads the list.
    buildControls();
    Form_Load();
}

frm차량등록::~frm차량등록()
{
    // The caller-ID dialog is shared and was given pointers to members of this window; they are
    // withdrawn before the window goes.
    popCID추가::SetHandOverTarget(popCID추가::kVehicle, nullptr, {});
}

void frm차량등록::buildControls()
{
    // Hidden parts behind the panel: the caller-ID grid and the designed copy of the list.
    sp1 = new Spread(this);
    // The columns follow the order in which AddCallerIdNumber hands a new row over: number, name,
    // contact, memo.
    sp1->SetMaxCols(4);
    const QStringList cidTitles{"전화번호", "업체명", "담당자", "메모"};
    for (int c = 1; c <= 4; ++c)
        sp1->SetText(c, 0, cidTitles[c - 1]);
    sp1->SetMaxRows(0);
    sp1->SetOperationMode(OperationMode::SingleSelect);
    sp1->Move(120, 120, 4000, 2000);

    txtSel = new rTextBox(this);
    txtSel->Move(120, 120, 1000, 345);
    txtSel->setVisible(false);

    // Created after the grid above, so it is stacked over it; the filled background keeps that
    // grid from showing through.
    backPanel = new QFrame(this);
    backPanel->setAutoFillBackground(true);
    backPanel->setObjectName("backPanel");

    sp_org = new Spread(backPanel);
    // Goes through the same designList as the visible list, so the reset button has an untouched
    // copy of the design to go back to.
    designList(*sp_org);
    sp_org->setVisible(false);

    // Top bar.
    const QStringList captions{"신규", "저장", "삭제", "닫기"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new rButton(backPanel);
        b->Index = i;
        b->SetCaption(captions[i]);
        b->Move(120 + i * 1080, 100, 1020, 420);
        버튼[i] = b;
    }
    rLabel27 = new rLabel(backPanel);
    rLabel27->SetCaption("조회조건");
    차량조회구분 = new rComboBox(backPanel);
    조회조건 = new rComboBox(backPanel);
    검색어 = new rTextBox(backPanel);
    검색어->ReadProperties({{"AutoMove", 1}, {"IMEMode", 10}});
    // The index is also the slot in 버튼배열; only 0 and 12 get a button here.
    for (int i : {0, 12}) {
        auto* b = new rButton(backPanel);
        b->Index = i;
        b->SetCaption(i == 0 ? "조회" : "표 초기화");
        버튼배열[i] = b;
    }

    // The list.
    sp = new Spread(backPanel);
    list_ = std::make_shared<ListLoad>(*this, *sp, nullptr, [this] { LoadVehicleList(); });
    list_->SetRefresh([this] { LoadVehicleList(); }); // a load that failed: the list alone again
    designList(*sp);

    // Entry panel.
    SSPanel2 = new QFrame(backPanel);
    SSPanel2->setFrameShape(QFrame::StyledPanel);
    SSPanel2->setAutoFillBackground(true);

    auto label = [this](const QString& caption, double left, double top, double width = 1100) {
        // The caption is the key of the map, so a second label with the same caption would take
        // the place of the first.
        return labels[caption] = FormParts::NewLabel(SSPanel2, caption, left, top, width);
    };
    auto box = [this](double left, double top, double width, const PropertyBag& bag = {}) {
        return FormParts::NewTextBox(SSPanel2, left, top, width, bag);
    };
    const PropertyBag hangul{{"IMEMode", 10}};
    const double L1 = 120, B1 = 1290, W1 = 2160; // left column: label, box, box width
    const double L2 = 3570, B2 = 4740, W2 = 2200; // right column
    // Top of a panel row in twips: row 0 is at 120, row 6 at 2550, row 13 at 5385.
    auto y = [](int row) { return 120.0 + row * 405; };
    // Two option buttons side by side in one row; the first one on.
    auto options = [&](std::array<QRadioButton*, 2>& pair, const char* a, const char* b, double left, double width) {
        // Each pair gets a parent of its own. Radio buttons exclude each other among siblings, so
        // with a common parent 운송구분 and 차량구분 would switch each other off. The row is fixed to 6.
        auto* group = new QWidget(SSPanel2);
        group->setGeometry(Px(left), Px(y(6)), Px(width), Px(345));
        auto* row = new QHBoxLayout(group);
        row->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < 2; ++i) {
            pair[i] = new QRadioButton(QString::fromUtf8(i == 0 ? a : b), group);
            row->addWidget(pair[i]);
        }
        // The first option is stored as 0, the second as 1.
        pair[0]->setChecked(true);
    };

    label("차량번호", L1, y(0));
    차량번호 = box(B1, y(0), W1, hangul);
    label("기사명", L1, y(1));
    기사명 = box(B1, y(1), W1, hangul);
    label("휴대폰번호", L1, y(2));
    전화번호 = box(B1, y(2), W1, {{"TextType", 9}});
    label("톤수", L1, y(3));
    톤수 = box(B1, y(3), W1);
    label("차종", L1, y(4));
    차종 = box(B1, y(4), W1, hangul);
    label("생년월일", L1, y(5));
    주민번호 = box(B1, y(5), W1, {{"TextType", 4}, {"Maxlength", 11}});
    주민번호->SetDateDevider(1);
    label("운송구분", L1, y(6));
    options(운송구분, "직영", "위수탁", B1, W1);
    label("E-mail 주소", L1, y(7));
    이메일주소 = box(B1, y(7), W1, {{"IMEMode", 8}});
    label("차량담당자", L1, y(8));
    차량담당자 = box(B1, y(8), W1, hangul);
    label("비고", L1, y(9));
    // The box labelled 비고 is 예금주 and is saved in the column of that name. The account holder has
    // its own box and column, 예금주2, further down.
    예금주 = box(B1, y(9), W1, hangul);
    label("위수탁시작", L1, y(10));
    위수탁시작 = new rDatePicker(SSPanel2);
    위수탁시작->SetNoDate(Today());
    위수탁시작->setGeometry(Px(B1), Px(y(10)), Px(W1), Px(345));
    label("위수탁종료", L1, y(11));
    위수탁종료 = new rDatePicker(SSPanel2);
    위수탁종료->SetNoDate(Today());
    위수탁종료->setGeometry(Px(B1), Px(y(11)), Px(W1), Px(345));

    label("사업자번호", L2, y(0));
    사업자번호 = box(B2, y(0), W2, {{"TextType", 1}, {"Maxlength", 13}});
    label("사업자명", L2, y(1));
    사업자명 = box(B2, y(1), W2, hangul);
    label("대표자명", L2, y(2));
    대표자명 = box(B2, y(2), W2, hangul);
    label("업태", L2, y(3));
    업태 = box(B2, y(3), W2, hangul);
    label("종목", L2, y(4));
    종목 = box(B2, y(4), W2, hangul);
    label("차고지", L2, y(5));
    차고지 = box(B2, y(5), W2, hangul);
    label("차량구분", L2, y(6));
    options(차량구분, "등록", "기타차량", B2, W2);
    label("부가세사용", L2, y(7));
    chk부가세사용 = new QCheckBox("부가세 사용", SSPanel2);
    chk부가세사용->setGeometry(Px(B2), Px(y(7)), Px(W2), Px(345));
    chk부가세사용->setChecked(true);
    label("경리담당자", L2, y(8));
    경리담당자 = box(B2, y(8), W2, hangul);
    label("은행", L2, y(9));
    은행명 = box(B2, y(9), W2, hangul);
    label("계좌번호", L2, y(10));
    계좌번호 = box(B2, y(10), W2);
    label("예금주", L2, y(11));
    예금주2 = box(B2, y(11), W2);

    // The business address over the whole panel width.
    label("사업장주소", L1, y(12));
    label("우편번호", B1, y(12), 1000);
    사업장우편번호 = box(B1 + 1060, y(12), 1200, {{"TextType", 3}, {"Maxlength", 8}});
    // Runs from the left column's boxes to the right edge of the right column: 4740 + 2200 - 1290
    // = 5650 twips.
    주소번 = box(B1, y(13), B2 + W2 - B1, {{"IMEMode", 10}, {"AutoMove", 1}});

    // The caller-ID area lies below the panel's bottom edge and is never seen: hidden.
    const double cidTop = y(15);
    lblCid = new rLabel(SSPanel2);
    lblCid->SetCaption("CID번호등록");
    lblCid->Move(L1, cidTop, 1500, 345);
    lblCid->setVisible(false);
    for (int i : {5, 6}) {
        auto* b = new rButton(SSPanel2);
        b->Index = i;
        b->SetCaption(i == 5 ? "+" : "-");
        b->Move(L1 + 1600 + (i - 5) * 500, cidTop, 450, 345);
        b->setVisible(false);
        버튼[i] = b;
    }

    rLabel33 = new rLabel(backPanel);
    rLabel33->SetCaption("게시판");
    메모 = new QPlainTextEdit(backPanel);

    for (QWidget* w : std::initializer_list<QWidget*>{운송구분[0], 운송구분[1], 차량구분[0], 차량구분[1],
                                                      chk부가세사용, 위수탁시작, 위수탁종료, 메모})
        w->setFont(Vbc::Font("굴림", 9));

    // ---- events ----
    버튼[0]->Click = [this] { NewVehicle(); };
    버튼[1]->Click = [this] { SaveVehicle(); };
    버튼[2]->Click = [this] { DeleteVehicle(); };
    버튼[3]->Click = [this] {
        // Inside the main window's MDI area the parent is the sub-window, and that is what has to
        // close. Without such a parent the widget closes itself.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    };
    버튼[5]->Click = [this] { AddCallerIdNumber(); };
    버튼[6]->Click = [this] { RemoveCallerIdNumber(); };
    버튼배열[0]->Click = [this] { LoadVehicleList(); };
    버튼배열[12]->Click = [this] {
        // The list is loaded again after the reset because cell texts are placed according to the
        // header tags.
        IniColumnLayout::ResetGridLayout(*sp, *sp_org, kLayoutName, [this] { LoadVehicleList(); });
    };
    검색어->KeyDown = [this](short& key, short&) {
        if (key == 13)
            LoadVehicleList();
    };
    주소번->KeyDown = [this](short& key, short&) {
        if (key != 13)
            return;
        const QString text = 주소번->Text();
        // A single word starts the search; a text with a space counts as an address already
        // completed, and Enter then keeps its usual effect.
        if (!text.isEmpty() && !text.contains(' ')) {
            addressSearch();
            key = 0; // the caret stays in the box for the rest of the address
        }
    };
    // An emptied address takes its postal code along. LoadSelectedVehicle and fields() depend on
    // this when they choose their order.
    주소번->Change = [this] {
        if (주소번->Text().isEmpty())
            사업장우편번호->SetText("");
    };
    사업자번호->LostFocus = [this] { CheckBusinessNumber(); };
    for (rComboBox* c : {차량조회구분, 조회조건})
        c->LostFocus = [c] { c->closePanel(); };
    // The plate is read from the tag, not from the text of column 1, since the user may have moved
    // another field there.
    pick_ = std::make_unique<RecordPick>(*sp, [this](int row) { return sp->CellTag(1, row).trimmed(); });
    pick_->BindKeyBox([this] { return txtSel->Text().trimmed(); }, [this](const QString& key) { txtSel->SetText(key); },
                      [this](const QString& key) { return LoadSelectedVehicle(key); });
    cidList_ = std::make_shared<ListLoad>(*this, *sp1, nullptr);
    // The refresh asks for the vehicle shown at that moment, not for the one shown when the load
    // failed.
    cidList_->SetRefresh([this] { showCallerIdRows(pick_->Shown()); });
    sp->Click = [this](int, int row) { pick_->Pick(row); };
    sp->ColWidthChange = [this](int, int) { IniColumnLayout::SaveColumnWidths(*sp, kLayoutName); };
    sp->MouseUp = [this](short& button, short&, float&, float&) {
        // Every mouse release over the list stores the layout, which also catches a column that
        // was just dragged.
        IniColumnLayout::SaveColumnLayout(*sp, kLayoutName);
        if (button == 2) // the list's own menu: labels of the selected vehicles
            FormParts::ContextMenu(this, {{QStringLiteral("라벨인쇄"), [this] { RunLabelCommand(); }}});
    };
    txtSel->Change = [this] { pick_->KeyChanged(); };
}

void frm차량등록::designList(Spread& grid)
{
    // Gives a grid the designed columns, empty of rows. It is applied to the visible list and to
    // its hidden copy alike.
    grid.SetMaxCols(kColumns);
    grid.SetMaxRows(0);
    for (int c = 1; c <= kColumns; ++c) {
        grid.SetText(c, 0, kDesigned[c - 1].title);
        // A width of 0 leaves the grid's standard width.
        if (kDesigned[c - 1].width > 0)
            grid.SetColWidth(c, kDesigned[c - 1].width);
        // The tag ties the column to its field number; FieldOf depends on it.
        grid.SetCellTag(c, 0, QString::number(c));
    }
    grid.Column(-1).SetVAlign(VAlign::Center).SetLock(true);
    grid.Column(13).SetHAlign(HAlign::Center);
    grid.Column(17).SetHAlign(HAlign::Center);
    grid.SetOperationMode(OperationMode::SingleSelect);
    grid.SetUserResizeCol(1);
    grid.SetAllowColMove(true);
    grid.SetUserColAction(2);
}

void frm차량등록::Form_Load()
{
    // Set while the window loads; the first showEvent puts it back to 0.
    gSuppressResize = -1;
    Form_Resize();
    sp->SetMaxRows(0);
    sp1->SetMaxRows(0);
    // Has to come before LoadVehicleList, which fills each column according to the field its
    // header names.
    IniColumnLayout::LoadColumnLayout(*sp, kLayoutName, Presentation());
    차량조회구분->Clear();
    // LoadVehicleList compares these texts literally, and those of 조회조건 as well. A reworded item
    // must be changed there too.
    for (const char* item : {"전체", "등록차량", "기타차량"})
        차량조회구분->AddItem(item);
    차량조회구분->SetListIndex(0);
    차량조회구분->SetText("전체");
    조회조건->Clear();
    for (const char* item : {"전체", "이동전화번호", "기사명", "차량번호"})
        조회조건->AddItem(item);
    조회조건->SetListIndex(0);
    조회조건->SetText("전체");
    차종->SetText("");
    LoadVehicleList();
}

void frm차량등록::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show lays the window out again; later shows leave it as it is.
    if (!activated_) {
        activated_ = true;
        gSuppressResize = 0;
        Form_Resize();
    }
}

QSize frm차량등록::clientSize() const
{
    return FillSize(*this, QSize(1280, 720));
}

void frm차량등록::Form_Resize()
{
    const QSize client = clientSize();
    setGeometry(0, 0, client.width(), client.height());
    backPanel->setGeometry(0, 0, client.width(), client.height());
    const double w = Vb::Twips(client.width()), h = Vb::Twips(client.height());

    // Fixed places of the left half and the filter bar.
    SSPanel2->setGeometry(Px(120), Px(600), Px(7065), Px(5850));
    rLabel33->Move(120, 6540, 1100, 345);
    rLabel27->Move(7305, 600, 1000, 345);
    차량조회구분->Move(8355, 600, 1400, 0);
    조회조건->Move(9805, 600, 1600, 0);
    검색어->Move(11455, 600, 2000, 345);
    버튼배열[0]->Move(13505, 580, 900, 385);
    버튼배열[12]->Move(14455, 580, 1200, 385);
    sp_org->setGeometry(0, 0, 0, 0);

    // The grid begins at 7305 and 1080 twips and the memo at 6930, and both end 120 before the
    // edge. A client of 19200 by 10800 gives a grid of 11775 by 9600 and a memo 3750 high. If the
    // grid has no room, grid and memo keep their old places; if only the memo has none, the grid
    // is still moved.
    const double gridH = h - 1200, gridW = w - 7425;
    if (gridH < 0 || gridW < 0)
        return;
    sp->Move(7305, 1080, gridW, gridH);
    const double memoH = h - 7050;
    if (memoH < 0)
        return;
    메모->setGeometry(Px(120), Px(6930), Px(7065), Px(memoH));

    // The earlier redraw state is restored instead of simply switched on, so a caller that has
    // drawing off keeps it off. The header height is saved because row -1 covers the header too.
    const bool redraw = sp->ReDraw();
    sp->SetReDraw(false);
    sp->SetUnitType(0);
    const double header = sp->RowHeight(0);
    sp->SetRowHeight(-1, gRowHeight);
    sp->SetRowHeight(0, header);
    sp->SetReDraw(redraw);
}

// ---------------------------------------------------------------------------------------------
// New vehicle, list, loading

void frm차량등록::NewVehicle()
{
    // With no plate kept here the next save inserts. The empty text can come back through
    // RecordPick to LoadSelectedVehicle, which guards against a second round.
    txtSel->SetText("");
    ClearVehicleFields();
    차량번호->SetFocus();
    sp->ClearSelection();
    sp1->SetMaxRows(0);
}

void frm차량등록::ClearVehicleFields()
{
    // Leaves txtSel and stamp_ alone, so a load can call it with its key in place.
    for (rTextBox* b : {차량번호, 기사명, 전화번호, 톤수, 차종, 주민번호, 사업자번호, 사업자명, 대표자명, 업태, 종목,
                        차고지, 사업장우편번호, 주소번, 이메일주소, 경리담당자, 차량담당자, 은행명, 예금주, 계좌번호})
        b->SetText("");
    메모->setPlainText("");
    예금주2->SetText("");
    // The defaults of a new vehicle: a save without further clicks stores 운송구분 0, 차량구분 0 and 부가세사용
    // 1.
    운송구분[0]->setChecked(true);
    차량구분[0]->setChecked(true);
    chk부가세사용->setChecked(true);
    위수탁시작->SetNoDate(Today());
    위수탁종료->SetNoDate(Today());
}

void frm차량등록::LoadVehicleList()
{
    QString sql = "select * from 차량정보 where true";
    QVariantList params;
    const QString kind = 차량조회구분->Text();
    // 차량구분 has the values the option pair saves: 0 for 등록, 1 for 기타차량.
    if (kind == "등록차량")
        sql += " and 차량구분 = 0";
    else if (kind != "전체")
        sql += " and 차량구분 = 1";
    const QString field = 조회조건->Text();
    const QString typed = 검색어->Text();
    // The search text counts only with a particular field chosen; with 전체 it is ignored.
    if (field != "전체" && !typed.isEmpty()) {
        // The column name comes from this fixed choice and the typed text is passed as a bound
        // value, so user input never becomes part of the statement. Anything but the two named
        // fields means the plate.
        const char* column = field == "이동전화번호" ? "전화번호" : field == "기사명" ? "기사명" : "차량번호";
        sql += QString(" and %1 like ? escape '\\'").arg(column);
        params << modSpdSearch::LikeContains(typed);
    }
    sql += " order by 차량번호";

    ColumnResult rows;
    // The local row set is filled inside the fetch; on failure the grid is not touched by what
    // follows.
    if (!list_->Fetch(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return;
    // The result column of each field, looked up once before the rows are walked. A negative value
    // means the result lacks that column, and the field is then left out.
    std::array<int, kColumns + 1> source{};
    for (int f = 1; f <= kColumns; ++f)
        source[f] = rows.FieldIndex(kFieldColumns[f]);
    const int keyCol = source[1];

    sp->SetReDraw(false);
    sp->SetMaxRows(rows.RowCount());
    // Goes through the grid's columns in their present order and asks each for its field, so the
    // list is right after the user has moved columns.
    for (int c = 1; c <= sp->MaxCols(); ++c) {
        const int f = FieldOf(*sp, c);
        if (f == 0 || source[f] < 0)
            continue;
        for (int r = 0; r < rows.RowCount(); ++r)
            sp->SetText(c, r + 1, ListText(f, rows.Text(r, source[f])));
    }
    // The plate goes into the tag of the first cell whatever field column 1 shows. Clicks, saves
    // and deletes find their row through it.
    for (int r = 0; r < rows.RowCount(); ++r)
        sp->SetCellTag(1, r + 1, keyCol >= 0 ? rows.Text(r, keyCol) : QString());
    sp->SetRowHeight(-1, gRowHeight);
    sp->SetReDraw(true);
}

bool frm차량등록::LoadSelectedVehicle(const QString& key)
{
    // An empty key is a new vehicle and counts as loaded. False is returned only when the read
    // fails, before anything shown has changed.
    if (key.isEmpty()) {
        static bool clearing = false; // NewVehicle empties txtSel again: no second round
        if (clearing)
            return true;
        clearing = true;
        NewVehicle();
        clearing = false;
        return true;
    }
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, "select * from 차량정보 where 차량번호 = ?", {key}))
        return false;
    // Taken from the very row that fills the fields; SaveVehicle compares it with the stored row
    // to see whether someone else has changed the vehicle since.
    stamp_ = RecordStamp::Of(rs);
    if (!rs.Eof()) {
        ClearVehicleFields();
        차량번호->SetText(rs.Text("차량번호"));
        기사명->SetText(rs.Text("기사명"));
        전화번호->SetText(rs.Text("전화번호"));
        톤수->SetText(rs.Text("톤수").trimmed());
        차종->SetText(rs.Text("차종").trimmed());
        주민번호->SetText(rs.Text("주민번호"));
        사업자번호->SetText(rs.Text("사업자번호"));
        사업자명->SetText(rs.Text("사업자명"));
        대표자명->SetText(rs.Text("대표자명"));
        업태->SetText(rs.Text("업태"));
        종목->SetText(rs.Text("종목"));
        차고지->SetText(rs.Text("차고지"));
        // Only a stored 1 chooses the second option; an empty or other value falls to the first.
        운송구분[Vb::Val(rs.Text("운송구분")) == 1 ? 1 : 0]->setChecked(true);
        차량구분[Vb::Val(rs.Text("차량구분")) == 1 ? 1 : 0]->setChecked(true);
        사업장우편번호->SetText(rs.Text("사업장우편번호"));
        주소번->SetText(rs.Text("주소번"));
        사업장우편번호->SetText(rs.Text("사업장우편번호")); // an empty 주소번 emptied it
        이메일주소->SetText(rs.Text("이메일주소"));
        은행명->SetText(rs.Text("은행명"));
        예금주->SetText(rs.Text("예금주"));
        예금주2->SetText(rs.Text("예금주2"));
        계좌번호->SetText(rs.Text("계좌번호"));
        chk부가세사용->setChecked(Vb::Val(rs.Text("부가세사용")) == 1);
        경리담당자->SetText(rs.Text("경리담당자"));
        차량담당자->SetText(rs.Text("차량담당자"));
        for (auto [picker, column] : {std::pair{위수탁시작, "위수탁시작"}, std::pair{위수탁종료, "위수탁종료"}}) {
            const QString text = rs.Text(column).trimmed();
            const QDate d = QDate::fromString(text.left(10), "yyyy-MM-dd");
            if (text.isEmpty() || !d.isValid())
                picker->SetNoDate(Today());
            else
                picker->SetDate(d);
        }
        메모->setPlainText(rs.Text("메모").trimmed());
    }
    // Read back from the controls after the fill, so that it is in the same form as the later
    // reading of what the user typed.
    shownAtRead_ = fields().Read();
    showCallerIdRows(key);
    return true;
}

// The fields in the order a load fills them.
TypedFields frm차량등록::fields() const
{
    // The readings are lists in which a field is known by its position, so every comparison has to
    // use this one order. 주소번 stands before 사업장우편번호 because setting an empty address clears the
    // code.
    return TypedFields({차량번호, 기사명, 전화번호, 톤수, 차종, 주민번호, 사업자번호, 사업자명, 대표자명, 업태, 종목, 차고지,
                        운송구분[0], 운송구분[1], 차량구분[0], 차량구분[1], 주소번, 사업장우편번호, 이메일주소, 은행명, 예금주,
                        예금주2, 계좌번호, chk부가세사용, 경리담당자, 차량담당자, 위수탁시작, 위수탁종료, 메모});
}

void frm차량등록::showCallerIdRows(const QString& key)
{
    // The kind is the same value AddCallerIdNumber inserts, so numbers added here are found again.
    CallerIdBook::LoadList(*cidList_, *sp1, key, QStringLiteral("차량"));
}

// ---------------------------------------------------------------------------------------------
// Save and plate rename

const std::vector<frm차량등록::RenameColumn>& frm차량등록::RenameTables()
{
    // Where a plate is stored: table, column and an extra condition, empty for none. A column that
    // holds plates but is not listed keeps the old plate after a rename. 차량정보 is in the list
    // itself, so the vehicle's own row is renamed by the same loop.
    static const std::vector<RenameColumn> tables = {
        {"배차일보", "차량번호", ""},
        {"배차일보", "매입처", "차량여부 = 1"}, // the vehicle as the purchase side of a dispatch
        {"세금계산서", "거래처명", ""},
        {"수불자료", "거래처명", ""},
        {"월별금액", "거래처명", ""},
        {"차량정보", "차량번호", ""},
    };
    return tables;
}

QString frm차량등록::fieldText(int field, bool newRow) const
{
    // Takes the texts from the boxes, so the list can follow a save without another query. The
    // plate is trimmed as in SaveVehicle, which keeps cell and key alike.
    switch (field) {
    case 1: return 차량번호->TextVal().trimmed();
    case 2: return 기사명->TextVal();
    case 3: return 전화번호->Text();
    case 4: return 톤수->TextVal();
    case 5: return 차종->TextVal();
    case 6: return 주민번호->Text();
    case 7: return 사업자번호->Text();
    case 8: return 사업자명->TextVal();
    case 9: return 대표자명->TextVal();
    case 10: return 차고지->TextVal();
    case 11: return 사업장우편번호->TextVal();
    case 12: return 주소번->TextVal();
    case 13: return 은행명->TextVal();
    case 14: return 계좌번호->TextVal();
    case 15: return 예금주2->TextVal();
    case 16: return 이메일주소->TextVal();
    // No box holds this date. A new row shows today, and writeListRow leaves the cell of an
    // existing row alone.
    case 17: return newRow ? Today().toString("yyyy-MM-dd") : QString();
    default: return {};
    }
}

void frm차량등록::writeListRow(int row, bool newRow)
{
    // Writes by field number, so it fits any column order. The row's tag is not set here; a caller
    // that adds or renames a vehicle has to do it.
    for (int c = 1; c <= sp->MaxCols(); ++c) {
        const int f = FieldOf(*sp, c);
        if (f == 0 || (f == 17 && !newRow))
            continue;
        sp->SetText(c, row, fieldText(f, newRow));
    }
}

void frm차량등록::SaveVehicle()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (!Func::CheckMenuRight(kMenuId, "저장", false))
        return;
    // The trimmed plate is used throughout, as the stored key, as the row's tag and in the
    // comparison with the loaded plate.
    const QString plate = 차량번호->TextVal().trimmed();
    if (plate.isEmpty()) {
        Ask("차량번호를 입력하세요.");
        차량번호->SetFocus();
        return;
    }

    Runner run;
    gSqlText = "select 차량번호 from 차량정보 where 차량번호 = ?";
    if (!run.Open(gRs1, gCompanyDb, gSqlText, {plate}))
        return;
    // For a vehicle saved under its own plate this is true and has no effect; it is looked at only
    // for a new vehicle or a rename.
    const bool exists = !gRs1->Eof();
    gRs1->Close();

    // Columns 2 to 27 of the row.
    const QVariantList values{기사명->TextVal(),
                              전화번호->Text(),
                              톤수->Text(),
                              차종->Text(),
                              주민번호->Text(),
                              사업자번호->TextVal(),
                              사업자명->TextVal(),
                              대표자명->TextVal(),
                              업태->TextVal(),
                              종목->TextVal(),
                              차고지->TextVal(),
                              운송구분[0]->isChecked() ? 0 : 1,
                              차량구분[0]->isChecked() ? 0 : 1,
                              사업장우편번호->Text(),
                              주소번->TextVal(),
                              이메일주소->TextVal(),
                              은행명->TextVal(),
                              예금주->TextVal(),
                              예금주2->TextVal(),
                              계좌번호->TextVal(),
                              경리담당자->TextVal(),
                              차량담당자->TextVal(),
                              위수탁시작->Value(),
                              위수탁종료->Value(),
                              메모->toPlainText().trimmed(),
                              chk부가세사용->isChecked() ? 1 : 0};
    static const char* kSetColumns =
        "기사명 = ?, 전화번호 = ?, 톤수 = ?, 차종 = ?, 주민번호 = ?, 사업자번호 = ?, 사업자명 = ?, 대표자명 = ?, "
        "업태 = ?, 종목 = ?, 차고지 = ?, 운송구분 = ?, 차량구분 = ?, 사업장우편번호 = ?, 주소번 = ?, 이메일주소 = ?, "
        "은행명 = ?, 예금주 = ?, 예금주2 = ?, 계좌번호 = ?, 경리담당자 = ?, 차량담당자 = ?, 위수탁시작 = ?, "
        "위수탁종료 = ?, 메모 = ?, 부가세사용 = ?";

    // The plate as loaded, while the box 차량번호 may already hold another. The difference between the
    // two is the rename.
    const QString oldPlate = txtSel->Text().trimmed();
    if (oldPlate.isEmpty()) {
        if (exists) {
            Ask(kDuplicatePlate);
            차량번호->SetFocus();
            return;
        }
        int inserted = 0;
        gSqlText = "insert into 차량정보 (차량번호, 기사명, 전화번호, 톤수, 차종, 주민번호, 사업자번호, 사업자명, "
                   "대표자명, 업태, 종목, 차고지, 운송구분, 차량구분, 사업장우편번호, 주소번, 이메일주소, 은행명, "
                   "예금주, 예금주2, 계좌번호, 경리담당자, 차량담당자, 위수탁시작, 위수탁종료, 메모, 부가세사용) "
                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                   "on conflict (차량번호) do nothing";
        // A plate that appeared since the check above makes the insert do nothing instead of
        // failing, and the row count of 0 tells the two cases apart.
        if (!run.Execute(gCompanyDb, gSqlText, QVariantList{plate} + values, &inserted))
            return;
        if (inserted == 0) { // another workstation saved the plate in between
            Ask(kDuplicatePlate);
            차량번호->SetFocus();
            return;
        }
        list_->AfterWrite([&] { // after a load that failed: the whole list instead
            // The new vehicle goes to the end of the list; the order by plate returns with the
            // next load.
            const int row = sp->MaxRows() + 1;
            sp->SetMaxRows(row);
            sp->SetRowHeight(row, gRowHeight);
            writeListRow(row, true);
            sp->SetCellTag(1, row, plate);
        });
    } else {
        const bool rename = oldPlate != plate;
        if (rename) {
            if (exists) {
                Ask(kDuplicatePlate);
                차량번호->SetFocus();
                return;
            }
            // Asked before the transaction begins, so no row stays locked while the question is
            // open.
            if (MsgBox("차량번호가 변경되었습니다. 과거 자료까지 모두 변환됩니다.\n계속 하시겠습니까?", MsgIcon::Question,
                       MsgButtons::YesNo) != MsgResult::Yes)
                return;
        }
        // Carries the reason out of the transaction body. Leaving the body early is not an error
        // in itself, so done alone does not show whether the vehicle was written.
        enum class Outcome { Saved, Gone, Taken } outcome = Outcome::Saved;
        // What the user typed, read now because the reload after a conflict overwrites the boxes.
        const QStringList typed = fields().Read();
        const bool done = run.Transaction(gCompanyDb, [&](DbConnection& db) {
            outcome = Outcome::Saved;
            // A false result is treated as a vehicle that is gone. A row that differs from the
            // stamp is reported through run.ChangedSinceRead() further down.
            if (!RecordStamp::Check(db, "차량정보", "차량번호", oldPlate, stamp_)) {
                outcome = Outcome::Gone;
                return;
            }
            if (rename) {
                Recordset rs;
                // Locks the old row for the rest of the rename, so it cannot be renamed or deleted
                // elsewhere in the meantime.
                db.Query("select 차량번호 from 차량정보 where 차량번호 = ? for update", {oldPlate}, &rs);
                if (rs.Eof()) {
                    outcome = Outcome::Gone;
                    return;
                }
                // Checked again inside the transaction, since the plate may have been taken while
                // the question was open.
                db.Query("select 차량번호 from 차량정보 where 차량번호 = ?", {plate}, &rs);
                if (!rs.Eof()) {
                    outcome = Outcome::Taken;
                    return;
                }
                for (const RenameColumn& t : RenameTables()) {
                    // For the second entry this gives "update 배차일보 set 매입처 = ? where 매입처 = ? and
                    // 차량여부 = 1", with the new plate bound first and the old one second.
                    QString sql = QString("update %1 set %2 = ? where %2 = ?").arg(t.table, t.column);
                    if (*t.condition)
                        sql += QString(" and ") + t.condition;
                    db.Query(sql, {plate, oldPlate}, nullptr);
                }
            }
            int updated = 0;
            // Looks for the new plate: after a rename the loop has already changed the row, and
            // without one both plates are equal.
            db.Query(QString("update 차량정보 set %1 where 차량번호 = ?").arg(kSetColumns), values + QVariantList{plate},
                     nullptr, &updated);
            if (updated == 0)
                outcome = Outcome::Gone;
        });
        if (run.ChangedSinceRead()) {
            // told: the stored vehicle, its list row as stored, and what was typed where it can stay
            const QStringList was = shownAtRead_;
            if (!LoadSelectedVehicle(oldPlate))
                return;
            list_->AfterWrite([&] {
                for (int r = 1; r <= sp->MaxRows(); ++r)
                    if (sp->CellTag(1, r).trimmed() == oldPlate) {
                        // Must run before KeepTyped. The boxes hold the stored vehicle at this
                        // moment, and writeListRow copies them into the list.
                        writeListRow(r, false);
                        break;
                    }
            });
            // Compares three readings: the fields at the first load, as typed, and as stored now.
            // Nothing has been written; the user looks at the result and saves again, this time
            // against the new stamp.
            fields().KeepTyped(was, typed, shownAtRead_);
            return;
        }
        if (!done)
            return;
        if (outcome == Outcome::Gone) {
            MsgBox(kVehicleGone, MsgIcon::Exclamation, MsgButtons::Ok);
            return;
        }
        if (outcome == Outcome::Taken) {
            Ask(kDuplicatePlate);
            차량번호->SetFocus();
            return;
        }
        list_->AfterWrite([&] {
            for (int r = 1; r <= sp->MaxRows(); ++r) {
                if (sp->CellTag(1, r).trimmed() != oldPlate)
                    continue;
                writeListRow(r, false);
                // The tag has to follow the rename, otherwise a click on the row would look for
                // the old plate.
                if (rename)
                    sp->SetCellTag(1, r, plate);
                break;
            }
        });
    }
    // Only for 기타차량, and before NewVehicle, because SaveDriverMember reads the boxes.
    if (차량구분[1]->isChecked())
        SaveDriverMember();
    NewVehicle();
}

void frm차량등록::SaveDriverMember()
{
    // The phone number is the key of 차량관리, so without one there is nothing to store.
    if (전화번호->TextVal().isEmpty())
        return;
    const QString phone = StripPhone(전화번호->TextVal());
    const QString plate = 차량번호->TextVal().trimmed();
    const QString driver = 기사명->TextVal(), bank = 은행명->TextVal(), account = 계좌번호->TextVal();
    Runner run;
    // Adds the driver to the central table or completes an entry found under the same phone
    // number. The outcome is not passed on: the vehicle is already saved and stays so.
    run.Transaction(gCentralDb, [&](DbConnection& db) {
        Recordset rs;
        db.Query("select 차량번호, 은행명, 계좌번호 from 차량관리 where 전화번호 = ? for update", {phone}, &rs);
        if (rs.Eof()) {
            // Should the same number be added elsewhere after the query, the insert does nothing
            // and that entry stands.
            db.Query("insert into 차량관리 (전화번호, 차량번호, 기사명, 소속회사, 은행명, 계좌번호) "
                     "values (?, ?, ?, ?, ?, ?) on conflict (전화번호) do nothing",
                     {phone, plate, driver, gCompanyId, bank, account}, nullptr);
            return;
        }
        // An entry with plate, bank and account all filled is left as it is. If one is blank, for
        // example the account, all four columns of the update are replaced; 소속회사 keeps its value.
        const bool complete = !rs.Text("차량번호").trimmed().isEmpty() && !rs.Text("은행명").trimmed().isEmpty() &&
                              !rs.Text("계좌번호").trimmed().isEmpty();
        if (!complete)
            db.Query("update 차량관리 set 차량번호 = ?, 기사명 = ?, 은행명 = ?, 계좌번호 = ? where 전화번호 = ?",
                     {plate, driver, bank, account, phone}, nullptr);
    });
}

// ---------------------------------------------------------------------------------------------
// Delete

void frm차량등록::DeleteVehicle()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (!Func::CheckMenuRight(kMenuId, "삭제", false))
        return;
    // The plate as loaded, so an edit in the plate box does not change which vehicle is deleted.
    const QString key = txtSel->Text().trimmed();
    if (key.isEmpty()) {
        Ask("삭제할 자료를 선택하세요.");
        return;
    }
    if (MsgBox("선택하신 차량의 배차 및 수불내역이 모두 지워집니다.\n정말로 삭제하시겠습니까?", MsgIcon::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    Runner run;
    gSqlText = "delete from 차량정보 where 차량번호 = ?";
    if (!run.Execute(gCompanyDb, gSqlText, {key}))
        return;
    list_->AfterWrite([&] {
        const int rows = sp->MaxRows();
        for (int r = 1; r <= rows; ++r) {
            if (sp->CellTag(1, r).trimmed() == key) {
                sp->DeleteRows(r, 1);
                sp->SetMaxRows(sp->MaxRows() - 1);
                // Leaves at once, because the loop's bound was read before the row was removed.
                break;
            }
        }
    });
    NewVehicle();
}

// ---------------------------------------------------------------------------------------------
// Caller-ID numbers

bool frm차량등록::askCallerIdNumber()
{
    // Hands the shared dialog the addresses of this window's CID members, where it puts its
    // answers. The destructor takes them back.
    popCID추가::SetHandOverTarget(popCID추가::kVehicle, this,
                                  {&CID전화번호, &CID업체명, &CID담당자, &CID메모, &CID추가여부});
    popCID추가& pop = popCID추가::Shared();
    pop.직접등록여부 = false;
    pop.vTELNum.clear();
    pop.업체명->SetText(차량번호->TextVal());
    pop.Set구분(popCID추가::kVehicle);
    // The flag is read after the dialog has ended; AddCallerIdNumber sets it to false beforehand,
    // so a dialog closed without adding gives false.
    seams().ExecDialog(pop);
    return CID추가여부;
}

void frm차량등록::AddCallerIdNumber()
{
    if (차량번호->TextVal().trimmed().isEmpty()) {
        Ask("차량을 선택하세요.");
        return;
    }
    // The members are set anew each time, so nothing remains from the number added before.
    CID전화번호.clear();
    CID업체명 = 차량번호->TextVal();
    CID담당자 = 기사명->TextVal();
    CID메모.clear();
    CID추가여부 = false;
    if (!askCallerIdNumber())
        return;

    Runner run;
    bool found = false;
    const bool done = run.Transaction(gCompanyDb, [&](DbConnection& db) {
        Recordset rs;
        // A number counts as present only together with the same 업체명, so one number can be entered
        // for several vehicles.
        db.Query("select 수신번호 from cid사용자리스트 where 수신번호 = ? and 업체명 = ?", {CID전화번호, CID업체명}, &rs);
        found = !rs.Eof();
        if (!found)
            db.Query("insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자, 메모) values (?, '차량', ?, ?, ?)",
                     {CID전화번호, CID업체명, CID담당자, CID메모}, nullptr);
    });
    if (!done)
        return;
    if (found) {
        Ask("이미 존재하는 번호입니다.");
        return;
    }
    // The row is added from the same values that were inserted, without reading the list again.
    cidList_->AfterWrite([&] { CallerIdBook::AppendRow(*sp1, CID전화번호, CID업체명, CID담당자, CID메모); });
}

void frm차량등록::RemoveCallerIdNumber()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    CallerIdBook::DeleteActiveRow(*sp1, 차량번호->TextVal());
}

// ---------------------------------------------------------------------------------------------
// Business / resident number check

QString frm차량등록::CheckNumberText(QString& text)
{
    // Returns an empty text for an accepted number and the message otherwise, and may rewrite the
    // argument with dashes. Length decides the kind: a business number with its dashes, such as
    // 123-45-67890, has 12 characters, so anything longer is checked as a resident number of 6 and
    // 7 digits.
    const QString trimmed = text.trimmed();
    const int dashes = int(text.count('-'));
    // Splits the text as it is at the time of the call, so after dashes have been inserted it
    // gives the new parts.
    auto parts = [&] { return text.split('-'); };
    if (trimmed.size() > 12) {
        if (dashes == 1) {
            const QStringList p = parts();
            if (p[0].size() != 6)
                return "주민등록번호 앞부분이 잘못입력되었습니다.";
            if (p[1].size() != 7)
                return "주민등록번호 뒷부분이 잘못입력되었습니다.";
            return {};
        }
        if (dashes >= 2)
            return {};
        // Thirteen digits such as 0000001111111 become 000000-1111111. Fourteen give a front part
        // of 7 and are refused by the check below.
        if (AllDigits(trimmed)) // the digits as typed: leading zeros stay
            text = trimmed.left(trimmed.size() - 7) + "-" + trimmed.right(7);
        const QStringList p = parts();
        if (p.size() == 2 && p[0].size() == 6 && p[1].size() == 7)
            return {};
        return "주민등록번호 입력형식이 잘못되었습니다.";
    }
    // An empty box is allowed, and a text with three or more dashes is not examined.
    if (trimmed.isEmpty() || dashes >= 3)
        return {};
    if (dashes == 2) {
        const QStringList p = parts();
        if (p[0].size() != 3)
            return "사업자번호 앞부분이 잘못입력되었습니다.";
        if (p[1].size() != 2)
            return "사업자번호 중간부분이 잘못입력되었습니다.";
        if (p[2].size() != 5)
            return "사업자번호 뒷부분이 잘못입력되었습니다.";
        return {};
    }
    if (dashes == 1)
        return "사업자번호 입력형식이 잘못되었습니다.";
    if (AllDigits(trimmed)) {
        const int n = int(trimmed.size());
        const QString last = trimmed.right(5);
        // Cuts from the right: 1234567890 gives 67890, then 45, then 123, together 123-45-67890.
        // With fewer digits the front runs out first: 1234567 becomes -12-34567, which the length
        // check below refuses.
        const QString middle = n > 5 ? trimmed.mid(std::max(0, n - 7), std::min(2, n - 5)) : QString();
        const QString front = n > 7 ? trimmed.left(n - 7) : QString();
        text = front + "-" + middle + "-" + last;
    }
    const QStringList p = parts();
    if (p.size() == 3 && p[0].size() == 3 && p[1].size() == 2 && p[2].size() == 5)
        return {};
    return "사업자번호 입력형식이 잘못되었습니다.";
}

void frm차량등록::CheckBusinessNumber()
{
    QString text = 사업자번호->Text();
    const QString message = CheckNumberText(text);
    if (message.isEmpty()) {
        // The box is written only when dashes were added, so an unchanged number raises no change.
        if (text != 사업자번호->Text())
            사업자번호->SetText(text);
        return;
    }
    Ask(message);
    사업자번호->SetText("");
    // The focus is still on its way to another control while LostFocus runs, so it is fetched back
    // once that event is over. With this as the context, the call is dropped if the window is gone
    // by then.
    QTimer::singleShot(0, this, [this] { 사업자번호->SetFocus(); });
}

// ---------------------------------------------------------------------------------------------
// Address search, labels

void frm차량등록::addressSearch()
{
    pop주소찾기::SearchFromBox(*주소번, *사업장우편번호, "6", this);
}

void frm차량등록::RunLabelCommand()
{
    if (sp->SelectionCount() == 0) {
        Ask(QStringLiteral("선택하신 내용이 없습니다."));
        return;
    }
    // The command is optional; as long as none is set, the menu entry does nothing further.
    if (LabelCommand)
        LabelCommand(*sp);
}
