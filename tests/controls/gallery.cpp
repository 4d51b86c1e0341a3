// velquen-gallery: every own control and a 10,000-row grid with its totals bar, for screenshots.
//   velquen-gallery                      shows the window
//   velquen-gallery --screenshot a.png   shows it, saves a picture of it and ends
#include "controls/ListBox.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rLabel.h"
#include "controls/rPanel.h"
#include "controls/rTextBox.h"
#include "controls/Spread.h"

#include <QApplication>
#include <QFrame>
#include <QTimer>

namespace {

// Positions and sizes go to Move in the units that main turns into pixels with Vbc::Px, so every
// caption is 1200 wide and 345 high, the same height as the entry field beside it. The white
// ForeColor goes in through the same property bag as the text.
rLabel* caption(QWidget* parent, double left, double top, const QString& text)
{
    auto* l = new rLabel(parent);
    l->Move(left, top, 1200, 345);
    l->ReadProperties({{"Caption", text}, {"ForeColor", 0xFFFFFF}});
    return l;
}

// The design bag is read before the text is set, so the text reaches a box that already has its
// TextType or PasswordChar. The box is returned for callers that adjust it further, as main does
// to lock one and to place a list under another.
rTextBox* field(QWidget* parent, double left, double top, const PropertyBag& design, const QString& text)
{
    auto* t = new rTextBox(parent);
    t->Move(left, top, 2400, 345);
    t->ReadProperties(design);
    t->SetText(text);
    return t;
}

void buildGrid(Spread& sp, Spread& bar)
{
    const QStringList names{"한국운수", "대한물류", "서울상사", "부산통운", "경기화물", "인천해운", "대구운송"};
    const QStringList places{"서울 강남구", "부산 해운대구", "인천 남동구", "대전 유성구", "광주 북구", "울산 남구"};
    const QStringList kinds{"카고", "윙바디", "냉동탑", "탑차"};
    // With redraw off the grid holds its changes back from the view, so 10,000 rows of cell writes
    // reach it in one step at SetReDraw(true).
    sp.SetReDraw(false);
    sp.SetMaxCols(9);
    // With two header rows, SetText on row 0 fills the lower one with the column titles, while
    // SetHeaderText on row 0 fills the upper one with the group titles that the spans below
    // stretch over columns 2-5 and 6-8.
    sp.SetColHeaderRows(2);
    const char* titles[] = {"확인", "날짜", "거래처명", "상차지", "차종", "매출액", "매입액", "수수료", "처리"};
    const double widths[] = {4, 10.5, 10, 11, 6, 12.5, 12.5, 11.5, 6};
    for (int c = 1; c <= 9; ++c) {
        sp.SetText(c, 0, QString::fromUtf8(titles[c - 1]));
        sp.SetCellTag(c, 0, QString::number(c));
        sp.SetColWidth(c, widths[c - 1]);
    }
    sp.SetHeaderText(2, 0, "배차정보");
    sp.AddHeaderSpan(2, 0, 4);
    sp.SetHeaderText(6, 0, "금액");
    sp.AddHeaderSpan(6, 0, 3);
    sp.SetColWidth(0, 6);
    // Column formats may be set while the grid has no rows yet: rows added later take them over.
    sp.Column(1).SetType(CellType::CheckBox).SetHAlign(HAlign::Center);
    sp.Column(2).SetHAlign(HAlign::Center);
    sp.Column(5).SetHAlign(HAlign::Center);
    for (int c = 6; c <= 8; ++c)
        sp.Column(c).SetType(CellType::Number).SetNumber(0, true);
    sp.Column(9).SetType(CellType::Button).SetButtonText("열기");
    const int rows = 10000;
    sp.SetMaxRows(rows);
    for (int r = 1; r <= rows; ++r) {
        // Spreads the amounts over 150000 to 1049999 without a random source, so that two
        // screenshots show the same figures. Row 1 gives 150000 + 7919 = 157919. The largest
        // product, 79,190,000, still fits an int.
        const int sale = 150000 + (r * 7919) % 900000;
        sp.SetText(1, r, r % 3 == 0 ? "1" : "0");
        sp.SetText(2, r, QString("2026-12-%1").arg(1 + r % 16, 2, 10, QChar('0')));
        sp.SetText(3, r, names[r % names.size()]);
        sp.SetText(4, r, places[r % places.size()]);
        sp.SetText(5, r, kinds[r % kinds.size()]);
        sp.SetText(6, r, QString::number(sale));
        // Integer division cuts both shares: 157919 gives 142127 here and 15791 in column 8.
        sp.SetText(7, r, QString::number(sale * 9 / 10));
        sp.SetText(8, r, QString::number(sale / 10));
        sp.SetCellTag(1, r, QString::number(100000 + r));
    }
    sp.Block(1, 4, 9, 4).SetBackColor(modSpread::SubtotalColor()).SetBold(true);
    // Row -1 stands for all data rows, so this has to follow SetMaxRows; row 0 is the header.
    sp.SetRowHeight(-1, 16);
    sp.SetRowHeight(0, 14);
    sp.SetOperationMode(OperationMode::ExtendedSelect);
    sp.SetUserColAction(2);
    sp.SetReDraw(true);
    // Column -1 selects whole rows. The two calls leave two separate blocks, row 2 and rows 6 to
    // 7.
    sp.AddSelection(-1, 2, -1, 2);
    sp.AddSelection(-1, 6, -1, 7);
    // The bar takes its layout from the finished grid, so columns and widths must be final before
    // this call, and the sums need the bar laid out first.
    modSpread::SetupTotalsBar(sp, bar);
    bar.SetText(3, 1, "합  계");
    modSpread::SumColumnsIntoTotalsBar(sp, bar);
    bar.SetText(3, 1, "합  계");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Vbc::InstallFontSubstitutes();
    QWidget window;
    window.setWindowTitle("Velquen 컨트롤 모음");
    window.setFont(Vbc::DefaultFont());
    window.resize(Vbc::Px(15600), Vbc::Px(9600));
    Vbc::MarkAsForm(&window);

    // ---- entry fields ----
    const PropertyBag yellow{{"BackColor", 0xD5FFFF}, {"EditColor", 0xFFFFC0}};
    caption(&window, 120, 120, "거래처명");
    field(&window, 1440, 120, yellow, "한국운수(주)");
    caption(&window, 120, 540, "금액");
    // A copy, so that the TextType written next stays out of the yellow bag the other fields
    // share.
    PropertyBag amount = yellow;
    amount.Write("TextType", 5, 0);
    field(&window, 1440, 540, amount, "1234567");
    caption(&window, 120, 960, "전화번호");
    PropertyBag phone = yellow;
    phone.Write("TextType", 9, 0);
    field(&window, 1440, 960, phone, "01012345678");
    caption(&window, 120, 1380, "사업자번호");
    PropertyBag business = yellow;
    business.Write("TextType", 1, 0);
    field(&window, 1440, 1380, business, "1234567890");
    caption(&window, 4080, 120, "작성일자");
    PropertyBag date = yellow;
    date.Write("TextType", 4, 0);
    date.Write("DateDevider", 1, 0);
    field(&window, 5400, 120, date, "20261216");
    caption(&window, 4080, 540, "비밀번호");
    PropertyBag password = yellow;
    password.Write("PasswordChar", "*", QString());
    field(&window, 5400, 540, password, "secret");
    caption(&window, 4080, 960, "잠김");
    auto* locked = field(&window, 5400, 960, yellow, "수정할 수 없음");
    locked->SetLocked(true);

    // ---- pick list, buttons ----
    caption(&window, 4080, 1380, "차종");
    auto* kind = new rComboBox(&window);
    kind->Move(5400, 1380, 2400, 345);
    kind->ReadProperties(yellow);
    for (const char* k : {"카고", "윙바디", "냉동탑", "탑차", "트레일러"})
        kind->AddItem(QString::fromUtf8(k));
    kind->SetText("윙바디");
    kind->LostFocus = [kind] { kind->closePanel(); };

    const QStringList buttonCaptions{"    조회", "    저장", "    엑셀로", "    닫기"};
    for (int i = 0; i < buttonCaptions.size(); ++i) {
        auto* b = new rButton(&window);
        b->Index = i;
        // A step of 1245 with a width of 1125 leaves a gap of 120: the buttons start at 8100,
        // 9345, 10590 and 11835.
        b->Move(8100 + i * 1245, 120, 1125, 420);
        b->SetCaption(buttonCaptions[i]);
    }

    // ---- panel with the floating name list as it drops under a search box ----
    auto* panel = new rPanel(&window);
    panel->Move(8100, 660, 5100, 1965);
    caption(panel->Panel(), 100, 100, "매입처");
    auto* search = field(panel->Panel(), 1400, 100, yellow, "한국");
    auto* names = new ListBox(panel->Panel());
    // setGeometry counts pixels, unlike Move. The list shares its parent with the search box, so
    // the box's own x and y can be used directly; the height is 4 * 14 + 2 = 58.
    names->setGeometry(search->x(), search->y() + search->height(), search->width(), 4 * 14 + 2);
    for (const char* n : {"한국운수", "한국통운", "한국물류센터", "한국화물"})
        names->AddItem(QString::fromUtf8(n));
    names->SetListIndex(1);

    // ---- the grid and its totals bar ----
    auto* sp = new Spread(&window);
    sp->Move(120, 2760, 15300, 5700);
    auto* bar = new Spread(&window);
    buildGrid(*sp, *bar);
    // The grid ends at 2760 + 5700 = 8460, where the bar begins, with the same left edge and width
    // so that their columns line up.
    bar->Move(120, 8460, 15300, 420);

    window.show();
    const int shot = app.arguments().indexOf("--screenshot");
    if (shot >= 0 && shot + 1 < app.arguments().size()) {
        const QString path = app.arguments().at(shot + 1);
        // The half second lets the event loop lay out and paint the window before it is grabbed.
        // Capturing window by reference holds because exec returns before main's locals go.
        // Without a path after the switch no timer starts and the window stays open.
        QTimer::singleShot(500, &app, [&window, path] {
            window.grab().save(path);
            QApplication::quit();
        });
    }
    return app.exec();
}
