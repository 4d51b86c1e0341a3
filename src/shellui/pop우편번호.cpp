/*
 * Searches postcodes by region or code, lists the hits in a grid and hands the picked one back in
 * two strings. The search button, Enter in a box and opening with a region already filled in all
 * run 찾아보기, which checks the input, queries and fills the grid. A double-click or Enter on a row
 * runs Pick, which reads the grid and not the recordset, as that is closed by then. The static
 * methods hold no dialog state, so another window can use them with its own controls.
 */
#include "shellui/pop우편번호.h"

#include "controls/MyText.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rPanel.h"
#include "shell/Db.h"
#include "shell/modMain.h"

#include <QKeyEvent>
#include <QLabel>

using Vbc::Px;

pop우편번호::pop우편번호(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("우편번호검색"));

    SSPanel7 = new rPanel(this);
    // Positions and sizes are in twips, and the parts are stacked by hand: the grid below starts
    // at 1000 and is 4850 high, so it ends at 5850, just above the hint at 6000. Changing one
    // height means moving what lies under it.
    SSPanel7->Move(0, 0, 9000, 6360);

    auto* regionLabel = new rLabel(SSPanel7);
    regionLabel->Move(120, 150, 1335, 300);
    regionLabel->SetCaption(QStringLiteral("지역명"));
    지역명 = new MyText(SSPanel7);
    지역명->setFrame(true); // visible while empty and unfocused
    지역명->setGeometry(Px(1530), Px(150), Px(5025), Px(300));
    지역명->SetTextType(0);
    지역명->SetMaxlength(20);
    지역명->SetIMEMode(10);

    auto* postalLabel = new rLabel(SSPanel7);
    postalLabel->Move(120, 525, 1335, 300);
    postalLabel->SetCaption(QStringLiteral("우편번호"));
    우편번호 = new MyText(SSPanel7);
    우편번호->setFrame(true); // visible while empty and unfocused
    우편번호->setGeometry(Px(1530), Px(525), Px(5025), Px(300));
    우편번호->SetTextType(3);
    우편번호->SetMaxlength(8);
    우편번호->SetIMEMode(3);

    버튼 = new rButton(SSPanel7);
    버튼->Move(6600, 120, 1215, 720);
    버튼->SetCaption(QStringLiteral("검색"));
    버튼->Click = [this] { 찾아보기(); };

    sp = new Spread(SSPanel7);
    sp->Move(120, 1000, 8760, 4850);
    sp->SetMaxCols(3);
    sp->SetMaxRows(0);
    sp->SetText(1, 0, QStringLiteral("우편번호"));
    sp->SetText(2, 0, QStringLiteral("지역명"));
    sp->SetText(3, 0, QStringLiteral("_배달처"));
    sp->SetColWidth(1, 8.58);
    sp->SetColWidth(2, 51.63);
    sp->SetColWidth(3, 41.35);
    // Hidden but needed: Pick takes the short address from this column.
    sp->SetColHidden(3, true);
    sp->SetRowHeight(0, 17.73);
    sp->SetOperationMode(OperationMode::RowMode);

    Label1 = new QLabel(QStringLiteral("※ 검색후 내용을 더블클릭 하십시오."), SSPanel7);
    Label1->setGeometry(Px(120), Px(6000), Px(3300), Px(180) + 4);

    WireSearchKeys(*지역명, *우편번호, *sp, [this] { 찾아보기(); }, [this](int row) { Pick(row); });

    // The panel and 360 twips under it make the client area; the frame comes on top of it.
    setFixedSize(SSPanel7->width(), SSPanel7->height() + Px(360));
}

pop우편번호::~pop우편번호() = default;

void pop우편번호::WireSearchKeys(MyText& region, MyText& postal, Spread& grid, std::function<void()> search,
                                 std::function<void(int row)> pick)
{
    // The column is ignored. A double-click on the header arrives here too, as row 0, and the pick
    // callback has to turn it down, as Pick does.
    grid.DblClick = [pick](int, int row) { pick(row); };
    grid.KeyDown = [&grid, pick](short& keyCode, short&) {
        if (keyCode == 13) {
            // Cleared before the pick, which may close the window, so that the key is used up
            // here.
            keyCode = 0;
            pick(grid.ActiveRow());
        }
    };
    // Enter searches; a box that moves on (AutoMove) then does, unless the search took the focus away
    auto enterSearches = [search](MyText& box) {
        // The handler outlives this function, so it keeps its own copy of search. The box is held
        // by reference and must live as long as the handler, which is stored in that same box.
        return [&box, search](short& keyCode, short&) {
            if (keyCode != 13)
                return;
            search();
            // The key is passed on only if the box has AutoMove 1 and still has the focus. After a
            // search that moved the focus to the grid it is swallowed, otherwise the focus would
            // be moved once more.
            if (box.AutoMove() != 1 || !box.hasFocus())
                keyCode = 0;
        };
    };
    region.KeyDown = enterSearches(region);
    postal.KeyDown = enterSearches(postal);
}

bool pop우편번호::SearchTextGiven(const QString& region, const QString& postal, QWidget* box)
{
    if (!region.isEmpty() || !postal.isEmpty())
        return true;
    modMain::MsgBox(QStringLiteral("지역명이나 우편번호를 입력하고 검색을 눌러 주십시오."), MsgIcon::Question);
    if (box)
        box->setFocus();
    return false;
}

bool pop우편번호::OpenPostCodes(Recordset& rs, const QString& region, const QString& postal)
{
    const QString columns = QStringLiteral("select ZIPCODE, SIDO, GUGUN, DONG, RI, BLDG, BUNJI from 우편번호 ");
    QVariantList params;
    if (!region.isEmpty()) {
        // Each column is compared on its own, so "강남" finds a GUGUN of "강남구", but "서울 강남" finds
        // nothing when the two words are stored in SIDO and GUGUN. The three placeholders need the
        // pattern three times.
        modMain::gSqlText = columns
            + "where SIDO like ? escape '\\' or GUGUN like ? escape '\\' or DONG like ? escape '\\' order by SEQ";
        const QString pattern = modSpdSearch::LikeContains(region);
        params = {pattern, pattern, pattern};
    } else {
        // The box's value is bare digits; a stored postcode of the old form carries a dash.
        modMain::gSqlText = columns + "where replace(ZIPCODE, '-', '') like ? escape '\\' order by SEQ";
        // Both sides are compared without the dash: typed "135-080" becomes "135080" and matches a
        // row stored either way. The copy is needed because remove() changes the string in place.
        params = {modSpdSearch::LikeContains(QString(postal).remove(QLatin1Char('-')))};
    }
    return Runner().Open(rs, modMain::gCentralDb, modMain::gSqlText, params);
}

void pop우편번호::찾아보기()
{
    const QString region = 지역명->TextVal(), postal = 우편번호->TextVal();
    if (!SearchTextGiven(region, postal, 지역명))
        return;
    // Emptied before the query, so a failed search leaves an empty grid and no rows of the
    // previous one.
    sp->SetMaxRows(0);
    Recordset rs; // read by nothing else: a recordset of its own
    if (!OpenPostCodes(rs, region, postal))
        return;
    // Drawing stays off while the rows are added. A way out of the loop added later must still
    // reach SetReDraw(true).
    sp->SetReDraw(false);
    int row = 0;
    while (!rs.Eof()) {
        ++row;
        sp->SetMaxRows(row);
        const QString sido = rs.Text("SIDO"), gugun = rs.Text("GUGUN"), dong = rs.Text("DONG");
        const QString bldg = rs.Text("BLDG");
        // The visible address takes every part that is filled: "서울특별시", "강남구", "역삼동" and BUNJI
        // "12" give "서울특별시 강남구 역삼동 12". The hidden one leaves out RI and BUNJI and stays "서울특별시
        // 강남구 역삼동".
        QString full = QStringList{sido, gugun, dong}.join(QLatin1Char(' ')).trimmed();
        for (const QString& part : {rs.Text("RI"), bldg, rs.Text("BUNJI")})
            if (!part.isEmpty())
                full += QLatin1Char(' ') + part;
        sp->SetText(1, row, rs.Text("ZIPCODE"));
        sp->SetText(2, row, full);
        sp->SetText(3, row, QStringList{sido, gugun, dong, bldg}.join(QLatin1Char(' ')).trimmed());
        rs.MoveNext();
    }
    sp->SetReDraw(true);
    rs.Close();
    // Lets the next Enter pick a row, and tells the Enter handler of the boxes that the focus has
    // moved on.
    sp->setFocus();
}

void pop우편번호::Pick(int row)
{
    // Covers the header row and an empty grid, where MaxRows is 0 and no row passes. The dialog
    // then stays open and the results stay as they were.
    if (row < 1 || row > sp->MaxRows())
        return;
    선택된우편번호 = sp->GetText(1, row).trimmed();
    선택된주소 = sp->GetText(3, row).trimmed();
    accept();
}

void pop우편번호::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // An opener can fill 지역명 beforehand and gets the hits at once; otherwise typing starts in that
    // box.
    if (!지역명->TextVal().isEmpty())
        찾아보기();
    else
        지역명->setFocus();
}

void pop우편번호::keyPressEvent(QKeyEvent* e)
{
    // Enter belongs to the boxes and the grid; it does not close the dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
