// The totals bar and copy helpers, the column layout in Setting.ini and the grid exports.
#include "TestKit.h"

#include "controls/GridExport.h"
#include "controls/IniColumnLayout.h"
#include "controls/VbCompat.h"
#include "controls/modSpread.h"
#include "shell/Cp949.h"
#include "shell/modINI.h"
#include "shell/modMain.h"

#include <QDir>
#include <QFile>

#include <zip.h>

namespace {

// The designed vehicle-like grid: four columns with titles and widths, no rows.
void DesignGrid(Spread& sp)
{
    sp.SetMaxCols(4);
    const char* titles[] = {"차량번호", "기사명", "휴대폰번호", "톤수"};
    const double widths[] = {10, 8, 12.5, 6};
    // Columns count from 1 and row 0 is the header, so column c takes array entry c - 1.
    for (int c = 1; c <= 4; ++c) {
        sp.SetText(c, 0, QString::fromUtf8(titles[c - 1]));
        sp.SetColWidth(c, widths[c - 1]);
    }
}

// Fills one row by the field number in each column's header tag, as the list loaders do.
void FillByTag(Spread& sp, int row, const QStringList& fields)
{
    for (int c = 1; c <= sp.MaxCols(); ++c) {
        // An empty or non-numeric tag turns into 0, which the range check below rejects, so a
        // column without a usable field number stays as it is. The tags must be set first, which
        // LoadColumnLayout does.
        const int field = sp.CellTag(c, 0).toInt();
        if (field >= 1 && field <= fields.size())
            sp.SetText(c, row, fields[field - 1]);
    }
}

// Shared ground for the grid tests: it restarts the global column counter before each test and
// reads values back from the Setting.ini that the layout code writes.
class SpreadHelpers : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        // The counter is a global and would carry its last value into the next test.
        // SetTextNextColFillsColumnAfterColumn relies on 0 here to have its first text land in
        // column 1.
        modSpread::gSpreadCol = 0;
    }
    QString Ini(const char* section, const QString& key)
    {
        return modINI::ReadIniValue(QString::fromUtf8(section), key, SettingIni());
    }
};

// ---- modSpread ----

TEST_F(SpreadHelpers, SetTextNextColFillsColumnAfterColumn)
{
    Spread sp;
    sp.SetMaxCols(4);
    sp.SetMaxRows(1);
    // The counter moves on before the cell is written: from 0, "a" goes to column 1, "b" to 2 and
    // "c" to 3. It therefore ends on the last filled column, not on the next free one.
    for (const char* t : {"a", "b", "c"})
        modSpread::SetTextNextCol(sp, modSpread::gSpreadCol, 1, t);
    EXPECT_EQ(modSpread::gSpreadCol, 3);
    EXPECT_EQ(sp.GetText(1, 1) + sp.GetText(2, 1) + sp.GetText(3, 1), "abc");
    EXPECT_EQ(sp.GetText(4, 1), "");
}

TEST_F(SpreadHelpers, TheTotalsBarSumsRightAlignedCellsThatAreNotSubtotals)
{
    Spread sp, bar;
    sp.SetMaxCols(6);
    sp.SetMaxRows(5);
    // 1: a number column; 2: right-aligned text; 3: left-aligned numbers; 4: centred; 5: 100 and -100;
    // 6: whole numbers shown rounded, summed as shown
    sp.Column(1).SetType(CellType::Number).SetNumber(0, true);
    sp.Column(2).SetHAlign(HAlign::Right);
    sp.Column(4).SetHAlign(HAlign::Center);
    sp.Column(5).SetType(CellType::Number);
    const char* col1[] = {"1234", "-500", "", "1000", "7"};
    // The amount is read out of free text: "1,234원" counts as 1234, "abc" as 0 and " 1 000" as
    // 1000, so inner spaces do not end the number.
    const char* col2[] = {"1,234원", "abc", "-500", " 1 000", "10"};
    for (int r = 1; r <= 5; ++r) {
        sp.SetText(1, r, col1[r - 1]);
        sp.SetText(2, r, QString::fromUtf8(col2[r - 1]));
        sp.SetText(3, r, "100");
        sp.SetText(4, r, "100");
    }
    sp.SetText(5, 1, "100");
    sp.SetText(5, 2, "-100");
    sp.Column(6).SetType(CellType::Number).SetNumber(0, true);
    // Halves round away from zero, giving 1, 2, 0 and 1001. Adding the raw values would give
    // 1002.1, so the expected 1004 proves that rounding comes before summing.
    const char* col6[] = {"0.5", "1.5", "-0.4", "1,000.5"};
    for (int r = 1; r <= 4; ++r)
        sp.SetText(6, r, col6[r - 1]);
    // Row 5 is recognised by its colour alone. If it were counted, its 7 and 10 would raise the
    // first two totals to 1,741 and 1744.
    sp.Row(5).SetBackColor(modSpread::SubtotalColor()); // a subtotal row: not summed
    modSpread::SetupTotalsBar(sp, bar);
    // The label sits in a column that gets no total, to show that summing clears such cells too
    // instead of leaving old text behind.
    bar.SetText(3, 1, "합계");
    int events = 0;
    sp.Change = [&](int, int) { ++events; };
    modSpread::SumColumnsIntoTotalsBar(sp, bar);
    EXPECT_EQ(bar.GetText(1, 1), "1,734");            // 1234 - 500 + 1000; the bar keeps the number format
    EXPECT_EQ(bar.Value(1, 1), "1734");
    EXPECT_EQ(bar.GetText(2, 1), "1734");             // 1234 + 0 - 500 + 1000
    EXPECT_EQ(bar.GetText(3, 1), "");                 // left-aligned never counts; the label went too
    EXPECT_EQ(bar.GetText(4, 1), "");
    EXPECT_EQ(bar.GetText(5, 1), "");                 // 100 - 100 is 0: left empty
    EXPECT_EQ(bar.Value(6, 1), "1004");               // 1 + 2 + 0 + 1001
    EXPECT_TRUE(sp.EventEnabled());
    EXPECT_TRUE(bar.EventEnabled());
    // a grid without rows gives an empty bar
    sp.SetMaxRows(0);
    // The bar still holds the totals of the first pass, so this call has to clear them and not
    // merely skip the summing.
    modSpread::SumColumnsIntoTotalsBar(sp, bar);
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(bar.GetText(c, 1), "") << c;
}

// The number a cell shows: plain decimals, texts with group commas, number cells as rounded for
// showing, texts without a number.
TEST_F(SpreadHelpers, ShownNumberReadsWhatTheCellShows)
{
    Spread sp;
    sp.SetMaxCols(3);
    sp.SetMaxRows(1);
    sp.Column(2).SetType(CellType::Number).SetNumber(0, true);
    sp.Column(3).SetType(CellType::Number).SetNumber(2, true);
    // The column chooses the format: 1 is a plain cell, 2 a number without decimals, 3 a number
    // with two decimals. That is why 2500.6 reads as 2501 in column 2 while 1234.5 stays whole in
    // column 1.
    const struct {
        int col;
        const char* text;
        double shown;
    } cases[] = {
        {1, "1234.5", 1234.5}, {1, "-1,500", -1500}, {1, "", 0},        {1, "합계", 0},
        {2, "2500.6", 2501},   {2, "-3,440,000", -3440000},             {3, "12.345", 12.35}, {3, "7", 7},
    };
    for (const auto& c : cases) {
        sp.SetText(c.col, 1, QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(modSpread::ShownNumber(sp, c.col, 1), c.shown) << c.col << " " << c.text;
    }
}

TEST_F(SpreadHelpers, SetupTotalsBarGivesTheMainLayoutTheFixedLookAndKeepsTheTexts)
{
    Spread sp, bar;
    DesignGrid(sp);
    sp.SetMaxRows(3);
    // A hidden column is one of width 0. The bar has to take over that width as well, or its cells
    // would no longer stand under the grid's columns.
    sp.SetColWidth(3, 0);
    sp.Column(4).SetType(CellType::Number).SetNumber(0, true);
    bar.SetMaxCols(4);
    bar.SetMaxRows(1);
    // Only the outer spaces are trimmed; the two between the syllables are part of the label and
    // must survive.
    bar.SetText(1, 1, "  합  계 ");
    // The plain digits come back as "12,345" because the bar's column takes the number format of
    // the grid's column 4.
    bar.SetText(4, 1, "12345");
    modSpread::SetupTotalsBar(sp, bar);
    EXPECT_EQ(bar.MaxRows(), 1);
    EXPECT_EQ(bar.MaxCols(), 4);
    EXPECT_DOUBLE_EQ(bar.RowHeight(1), 17.05);
    EXPECT_FALSE(bar.ColHeadersShow());
    EXPECT_EQ(bar.ScrollBars(), 0);
    EXPECT_EQ(bar.RowHeadersAutoText(), 0);
    EXPECT_EQ(bar.ActiveCellHighlightStyle(), 0);
    EXPECT_DOUBLE_EQ(bar.ColWidth(1), 10);
    EXPECT_DOUBLE_EQ(bar.ColWidth(3), 0);
    EXPECT_EQ(bar.GetText(1, 1), "합  계");
    EXPECT_EQ(bar.GetText(4, 1), "12,345");
    for (int c = 1; c <= 4; ++c) {
        const CellFormat f = bar.Format(c, 1);
        EXPECT_EQ(f.backColor, Vbc::VbColor(0x80F8FF)) << c;
        EXPECT_EQ(f.foreColor, QColor(Qt::black));
        EXPECT_TRUE(f.bold);
        EXPECT_TRUE(f.locked);
    }
    // the lighter look
    modSpread::SetupTotalsBarLight(sp, bar);
    // The light look is applied to the same bar, so it has to undo the bold type, the lock and the
    // highlight style of the first call, not just change the colour.
    const CellFormat light = bar.Format(2, 1);
    EXPECT_EQ(light.backColor, Vbc::VbColor(0xF0F0FF));
    EXPECT_FALSE(light.bold);
    EXPECT_FALSE(light.locked);
    EXPECT_EQ(bar.ActiveCellHighlightStyle(), 1);
    EXPECT_EQ(bar.GetText(1, 1), "합  계");
}

TEST_F(SpreadHelpers, CopySpreadViaFileCopiesAndLeavesNoScratchFile)
{
    // An empty scratch file from an earlier run is already in the way. The copy must replace it
    // rather than load it, and must still remove it at the end.
    QFile leftover(home() + "/SPTEMP.SS3");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    Spread a, b;
    DesignGrid(a);
    a.SetMaxRows(2);
    a.SetText(2, 2, "홍길동");
    // The tag is set on a cell without text, so the copy has to carry tags on their own and not
    // only with filled cells.
    a.SetCellTag(1, 2, "서울12가3456");
    modSpread::CopySpreadViaFile(a, b);
    EXPECT_EQ(b.GetText(2, 2), "홍길동");
    EXPECT_EQ(b.CellTag(1, 2), "서울12가3456");
    EXPECT_EQ(b.GetText(3, 0), "휴대폰번호");
    EXPECT_FALSE(QFile::exists(home() + "/SPTEMP.SS3"));
}

// ---- IniColumnLayout ----

TEST_F(SpreadHelpers, FirstOpeningKeepsTheDesignAndTagsColumnsByPosition)
{
    Spread sp;
    DesignGrid(sp);
    IniColumnLayout::LoadColumnLayout(sp, "차량등록");
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(sp.CellTag(c, 0), QString::number(c));
    EXPECT_EQ(sp.GetText(2, 0), "기사명");
    EXPECT_DOUBLE_EQ(sp.ColWidth(3), 12.5);
}

TEST_F(SpreadHelpers, ASavedLayoutReopenedPutsTheFieldsBack)
{
    Spread sp;
    DesignGrid(sp);
    IniColumnLayout::LoadColumnLayout(sp, "차량등록");
    // the user drags 기사명 in front of 차량번호 and widens 톤수
    sp.Data().MoveColumn(2, 1);
    sp.SetColWidth(4, 7.25);
    IniColumnLayout::SaveColumnLayout(sp, "차량등록");
    // The order list is made of the header tags, which travel with a moved column. After column 2
    // went to the front the tags read 2,1,3,4, and titles and widths follow the same sequence.
    EXPECT_EQ(Ini("컬럼순서", "차량등록"), "2,1,3,4");
    EXPECT_EQ(Ini("컬럼제목", "차량등록"), "기사명,차량번호,휴대폰번호,톤수");
    EXPECT_EQ(Ini("컬럼폭", "차량등록"), "8,10,12.5,7.25");

    Spread reopened;
    DesignGrid(reopened);
    // The table entry for field 4 names no alignment, so this one must still be there after
    // loading.
    reopened.Column(4).SetHAlign(HAlign::Left);
    IniColumnLayout::PresentationTable table;
    // The keys are field numbers, not positions. Field 2 has been saved in first place, so its
    // centred format ends up on column 1.
    table["4"] = {CellType::Number, std::nullopt, 0, true};
    table["2"] = {CellType::Edit, HAlign::Center};
    IniColumnLayout::LoadColumnLayout(reopened, "차량등록", table);
    reopened.SetMaxRows(1);
    // The values are given in field order and FillByTag finds the column for each, so loaders need
    // not know how the user arranged the grid.
    FillByTag(reopened, 1, {"서울12가3456", "홍길동", "01012345678", "12000"});
    EXPECT_EQ(reopened.GetText(1, 1), "홍길동");
    EXPECT_EQ(reopened.GetText(2, 1), "서울12가3456");
    EXPECT_EQ(reopened.GetText(1, 0), "기사명");
    EXPECT_DOUBLE_EQ(reopened.ColWidth(1), 8);
    EXPECT_DOUBLE_EQ(reopened.ColWidth(4), 7.25);
    EXPECT_EQ(reopened.GetText(4, 1), "12,000");
    EXPECT_EQ(reopened.Format(4, 1).hAlign, HAlign::Left); // a number presentation keeps the alignment
    EXPECT_EQ(reopened.Format(1, 1).hAlign, HAlign::Center);
    EXPECT_EQ(reopened.Format(1, 1).vAlign, VAlign::Center);
}

TEST_F(SpreadHelpers, AShortListChangesOnlyTheFirstColumnsAndBadWidthsHide)
{
    // Three widths for four columns: "abc" and the empty entry both become 0, which hides the
    // column, and column 4 keeps its designed 6.
    modINI::WriteIniValue("컬럼폭", "차량등록", "abc,,9", SettingIni());
    modINI::WriteIniValue("컬럼순서", "차량등록", "4,1", SettingIni());
    // Each list is applied on its own. With one title and two order entries, column 2 gets tag 1
    // but keeps its designed title.
    modINI::WriteIniValue("컬럼제목", "차량등록", "톤수", SettingIni());
    Spread sp;
    DesignGrid(sp);
    IniColumnLayout::LoadColumnLayout(sp, "차량등록");
    EXPECT_DOUBLE_EQ(sp.ColWidth(1), 0);
    EXPECT_DOUBLE_EQ(sp.ColWidth(2), 0);
    EXPECT_DOUBLE_EQ(sp.ColWidth(3), 9);
    EXPECT_DOUBLE_EQ(sp.ColWidth(4), 6);
    EXPECT_EQ(sp.CellTag(1, 0), "4");
    EXPECT_EQ(sp.CellTag(2, 0), "1");
    EXPECT_EQ(sp.CellTag(3, 0), "3");
    EXPECT_EQ(sp.CellTag(4, 0), "4"); // two columns show field 4, field 2 is missing
    EXPECT_EQ(sp.GetText(1, 0), "톤수");
    EXPECT_EQ(sp.GetText(2, 0), "기사명");
    // widths are written back in characters whatever the grid's unit
    sp.SetUnitType(2);
    // The unit type is switched only for the time of the saving; the grid must be back on 2
    // afterwards.
    IniColumnLayout::SaveColumnWidths(sp, "차량등록");
    EXPECT_EQ(Ini("컬럼폭", "차량등록"), "0,0,9,6");
    EXPECT_EQ(sp.UnitType(), 2);
}

TEST_F(SpreadHelpers, ResetEmptiesTheKeysRestoresTheDesignAndReloads)
{
    Spread designed, sp;
    // This grid is never loaded or changed, so it still has the original titles and widths for the
    // reset to copy from.
    DesignGrid(designed);
    DesignGrid(sp);
    // Set before the reset, since the row height expected at the end comes from this global.
    modMain::gRowHeight = 18;
    IniColumnLayout::LoadColumnLayout(sp, "차량등록");
    sp.Data().MoveColumn(3, 1);
    sp.SetMaxRows(5);
    IniColumnLayout::SaveColumnLayout(sp, "차량등록");
    int reloads = 0;
    // The first reset is refused: no reload, and the saved order 3,1,2,4 stays in the file.
    ui().answers.push_back(MsgResult::No);
    IniColumnLayout::ResetGridLayout(sp, designed, "차량등록", [&] { ++reloads; });
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(Ini("컬럼순서", "차량등록"), "3,1,2,4");
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "표의 내용을 초기 상태로 설정하시겠습니까?");
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);

    // No answer is queued this time and the question then counts as Yes, as the single reload
    // shows.
    IniColumnLayout::ResetGridLayout(sp, designed, "차량등록", [&] { ++reloads; });
    EXPECT_EQ(reloads, 1);
    for (const char* section : {"컬럼폭", "컬럼제목", "컬럼순서"})
        EXPECT_EQ(Ini(section, "차량등록"), "") << section;
    // The raw file shows that the key is emptied but still present with its equals sign, which an
    // empty reading does not tell. The file is stored in code page 949 and needs decoding first.
    QFile ini(SettingIni());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Cp949::Decode(ini.readAll()).contains("차량등록="));
    EXPECT_EQ(sp.MaxRows(), 0);
    EXPECT_EQ(sp.GetText(1, 0), "차량번호");
    // Before the reset column 3 carried tag 2, so a 3 here means the tags were numbered afresh by
    // position.
    EXPECT_EQ(sp.CellTag(3, 0), "3");
    EXPECT_TRUE(sp.AllowColMove());
    EXPECT_EQ(sp.UserColAction(), 2);
    EXPECT_EQ(sp.UserResizeCol(), 1);
    EXPECT_DOUBLE_EQ(sp.RowHeight(-1), 18);
}

TEST(IniColumnLayoutText, WidthsAreWrittenAsShortDecimals)
{
    EXPECT_EQ(IniColumnLayout::WidthText(8), "8");
    EXPECT_EQ(IniColumnLayout::WidthText(13.375), "13.375");
    EXPECT_EQ(IniColumnLayout::WidthText(15.25), "15.25");
    EXPECT_EQ(IniColumnLayout::WidthText(0), "0");
}

// ---- exports ----

class ExportTest : public SpreadHelpers {
protected:
    void SetUp() override
    {
        SpreadHelpers::SetUp();
        sp.SetMaxCols(4);
        sp.SetMaxRows(2);
        // The spaces around the first title are there to be trimmed; the exports are expected to
        // show it without them.
        const char* titles[] = {" 확인 ", "거래처명", "비밀키", "금액"};
        for (int c = 1; c <= 4; ++c)
            sp.SetText(c, 0, QString::fromUtf8(titles[c - 1]));
        sp.Column(1).SetType(CellType::CheckBox).SetCheckText("완료");
        // Width 0 hides the column, and the exports must leave out its title as well as the K1
        // below it.
        sp.SetColWidth(3, 0);
        sp.Column(4).SetType(CellType::Number).SetNumber(0, true);
        sp.SetText(1, 1, "1");
        sp.SetText(2, 1, "한국운수, 서울");
        sp.SetText(3, 1, "K1");
        sp.SetText(4, 1, "1500000");
        sp.SetText(1, 2, "0");
        sp.SetText(2, 2, "대한물류");
        sp.SetText(4, 2, "-3000");
    }
    Spread sp;
};

TEST_F(ExportTest, CsvGoesIntoTheExcelFolderUnderTheTypedName)
{
    ui().inputs.push_back("운송현황_20261201~20261216");
    modMain::ExportSpreadToCsv(sp, "운송현황_20261201~20261216");
    // The test UI logs the name prompt as a message too, so entry 0 is the prompt and entry 1 the
    // result.
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[0].title, "엑셀저장");
    EXPECT_TRUE(ui().messages[0].text.startsWith("저장할 엑셀화일명을 입력하세요!!!\n\n"));
    EXPECT_TRUE(ui().messages[0].text.endsWith("운송현황_20261201~20261216.csv화일이 생성됩니다!!\n\n"));
    EXPECT_EQ(ui().messages[1].text, "엑셀화일을 만들었습니다.");
    EXPECT_EQ(ui().messages[1].icon, MsgIcon::Question);
    QFile f(home() + "/excel/운송현황_20261201~20261216.csv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // each row ended by a carriage return alone; amounts with commas quoted so they stay one field
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), "확인,거래처명,금액\r1,\"한국운수, 서울\",\"1,500,000\"\r0,대한물류,\"-3,000\"\r");
}

TEST_F(ExportTest, CancellingStillMakesTheFolderAndANameMayNotLeaveIt)
{
    // With no input queued the prompt counts as cancelled: the folder is made, but only the prompt
    // is logged and no file is written.
    modMain::ExportSpreadToCsv(sp, "목록");
    EXPECT_TRUE(QDir(home() + "/excel").exists());
    EXPECT_EQ(ui().messages.size(), 1u);
    for (const char* bad : {"../목록", "하위/목록", "..", "a\\b"}) {
        // Cleared on each round so that entry 1 is the refusal for this very name.
        ui().messages.clear();
        ui().inputs.push_back(QString::fromUtf8(bad));
        modMain::ExportSpreadToCsv(sp, "목록");
        ASSERT_EQ(ui().messages.size(), 2u) << bad;
        EXPECT_EQ(ui().messages[1].text, "파일명에는 폴더를 넣을 수 없습니다.");
    }
    // This is where "../목록" would have ended up, one level above the excel folder.
    EXPECT_FALSE(QFile::exists(home() + "/목록.csv"));
    EXPECT_EQ(QDir(home() + "/excel").entryList(QDir::Files).size(), 0);
}

TEST_F(ExportTest, TheScratchCopyHasVisibleColumnsTitlesAndCheckCaptions)
{
    Spread copy;
    modMain::BuildExcelCopy(sp, copy, true);
    EXPECT_EQ(copy.MaxCols(), 3);
    // The titles become row 1, so two data rows make three and each one moves down by one.
    EXPECT_EQ(copy.MaxRows(), 3);
    QStringList first, second;
    for (int c = 1; c <= 3; ++c) {
        first << copy.GetText(c, 1);
        second << copy.GetText(c, 2);
    }
    EXPECT_EQ(first, (QStringList{"확인", "거래처명", "금액"}));
    EXPECT_EQ(second, (QStringList{"완료", "한국운수, 서울", "1,500,000"}));
    EXPECT_EQ(copy.Format(1, 2).type, CellType::Edit);
    EXPECT_EQ(copy.Format(3, 2).type, CellType::Number); // the Save-dialog copy keeps other types
    // With false, number cells become text cells as well, not just the check boxes.
    Spread book;
    modMain::BuildExcelCopy(sp, book, false);
    EXPECT_EQ(book.Format(3, 2).type, CellType::Edit);
    // a grid without rows gives the title line only
    sp.SetMaxRows(0);
    // The same target is filled again, so the rows of the previous copy must go too.
    modMain::BuildExcelCopy(sp, book, false);
    EXPECT_EQ(book.MaxRows(), 1);
}

TEST_F(ExportTest, TheSaveDialogExportWritesTabTextAndAsksBeforeOverwriting)
{
    const QString path = home() + "/목록.xls";
    ui().fileNames.push_back(path);
    modMain::ExportSpreadToExcel(sp, "목록");
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, path + " 엑셀파일이 생성되었습니다.");
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // a check box exports its caption, ticked or not
    EXPECT_EQ(QString::fromUtf8(f.readAll().mid(3)),
              "확인\t거래처명\t금액\r\n완료\t한국운수, 서울\t1,500,000\r\n완료\t대한물류\t-3,000\r\n");
    // The same QFile object is opened again below, and QFile refuses to open while it is still
    // open.
    f.close();
    // an existing file: No keeps it
    sp.SetText(2, 2, "바뀜");
    ui().messages.clear();
    ui().fileNames.push_back(path);
    // The file from the first export now exists, so the question comes up. The changed cell serves
    // as a marker: finding it in the file would mean that it was overwritten.
    ui().answers.push_back(MsgResult::No);
    modMain::ExportSpreadToExcel(sp, "목록");
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "이미 존재하는 파일입니다. 덮어쓸까요?");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(f.readAll()).contains("바뀜"));
    // Cancel in the dialog: nothing
    ui().messages.clear();
    modMain::ExportSpreadToExcel(sp, "목록");
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(ExportTest, TheWorkbookIsARealXlsxWithTheCopysRows)
{
    const QString path = home() + "/email.xlsx";
    ASSERT_TRUE(modMain::ExportSpreadToExcelBook(sp, path));
    EXPECT_TRUE(ui().messages.empty());
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    ASSERT_NE(z, nullptr);
    // An xlsx file is a zip archive, and this entry holds the text of its string cells. Finding
    // "1,500,000" with its commas here means the amount was stored as shown text and not as a
    // number.
    zip_file_t* zf = zip_fopen(z, "xl/sharedStrings.xml", 0);
    ASSERT_NE(zf, nullptr);
    // A single read fills at most these 65536 bytes; the buffer is then cut to the count actually
    // read, so no zero bytes are left in the text being searched.
    QByteArray xml(1 << 16, '\0');
    const zip_int64_t n = zip_fread(zf, xml.data(), xml.size());
    zip_fclose(zf);
    zip_close(z);
    xml.truncate(int(n));
    const QString s = QString::fromUtf8(xml);
    for (const char* t : {"확인", "거래처명", "금액", "완료", "한국운수, 서울", "1,500,000", "대한물류"})
        EXPECT_TRUE(s.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(s.contains("비밀키"));
    EXPECT_FALSE(s.contains("K1"));
}

} // namespace
