// Every printed text inside its box: each drawn form printed on the program's PDF file target with
// values at their fields' limits, read back word by word against the ruling the surface traced while
// printing it, off the page's edges, and with no ink beside its words and rules.
#include "PrintTestKit.h"

#include "controls/Spread.h"
#include "shell/Func.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <tuple>

namespace {
QString Compact(QString s) { return s.remove(QRegularExpression("\\s")); }
// An area of the printable area (mm) where it lies on the PDF file target's page.
QRectF OnPage(double x, double y, double w, double h)
{
    return QRectF(x + modPrint::kPdfMarginMm, y + modPrint::kPdfMarginMm, w, h);
}
} // namespace

class FormLayoutTest : public PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        modPrint::Printer().SetTrace(&trace);
    }
    void TearDown() override
    {
        modPrint::Printer().SetTrace(nullptr);
        PrintDbTest::TearDown();
    }
    // The faults of what was printed; the texts of the PDF for checks of their own.
    QStringList Faults(const std::vector<QRectF>& areas = {}) { return PrintFaults(pdfPath(), trace, 600, areas); }
    QString Text() { return PdfPages(pdfPath()).join("\f"); }
    // The lines of the printed PDF inside an area (mm on the page) from the top, each line's words joined.
    QStringList LinesIn(const QRectF& area) const
    {
        std::vector<PdfWord> in;
        for (const PdfWord& w : PdfWords(pdfPath()))
            if (area.contains(QPointF((w.x + w.right) / 2, (w.y + w.bottom) / 2)))
                in.push_back(w);
        std::sort(in.begin(), in.end(), [](const PdfWord& a, const PdfWord& b) {
            return std::abs(a.y - b.y) > 1 ? a.y < b.y : a.x < b.x;
        });
        QStringList lines;
        double y = -10;
        for (const PdfWord& w : in) {
            if (std::abs(w.y - y) > 1)
                lines << QString();
            y = w.y;
            lines.last() += w.text;
        }
        return lines;
    }
    // The words inside an area, line by line from the top, joined.
    QString WordsIn(const QRectF& area) const { return LinesIn(area).join(""); }
    // The smallest size at which one of the texts was printed; 0 when none was.
    double SmallestSize(const QStringList& texts) const
    {
        double smallest = 0;
        for (const DrawOp& op : trace)
            if ((op.kind == DrawOp::Text || op.kind == DrawOp::BoxText) && texts.contains(op.text))
                smallest = smallest == 0 ? op.fontSize : std::min(smallest, op.fontSize);
        return smallest;
    }
    void Profile(const QString& name, const QString& rep, const QString& address, const QString& type,
                 const QString& item)
    {
        Query(companyDb,
              "insert into 주선사정보 (사용자상호, 사업자번호, 사업자명, 대표자명, 주소1, 주소2, 업태, 종목, 기본사용자) "
              "values (?, '105-81-54321', ?, ?, ?, '', ?, ?, 1)",
              {name, name, rep, address, type, item});
    }
    // Prints invoice `id` as the tax invoice window's print command does: the form and its filling moved
    // by the user's offsets, with the claim word.
    void PrintAsTheWindow(int32_t id, const std::array<double, 15>& offsets)
    {
        ASSERT_EQ(modPrint::PrintStoredTaxInvoice(id, {offsets, true}), modPrint::StoredInvoicePrint::Printed);
    }
    std::vector<DrawOp> trace;
};

// The statement: a user's layout wider than the paper (its columns narrowed alike to the table), long
// places and items, amounts, tonnages and weights in narrow columns, the parties at their longest.
TEST_F(FormLayoutTest, StatementTextsStayInTheirCellsAndTheTable)
{
    Query(companyDb, "insert into 거래처정보 (거래처명, 사업자번호, 사업자명, 대표자명, 사업장주소1, 사업장주소2, 업태, 종목) "
                     "values ('우리식품', '143-12-58260', '우리식품 농업회사법인 주식회사', '윤혜진외두명', "
                     "'경기도 화성시 향남읍 제약공단2길 41', '우리식품 제2공장 냉장동 3층', '제조 도매 및 소매', "
                     "'가공식품 냉장 냉동식품')");
    Profile("데모운수", "박준호외세명", "서울특별시 강서구 공항대로 247, 4층 데모운수 사무실", "운수업 및 서비스",
            "화물운송주선 물류 대행");
    modPrint::StatementWindow form;
    form.compname = "우리식품";
    form.username = "데모운수";
    const struct {
        int item;
        double width;
        short align;
        const char* value;
    } columns[] = {
        {1, 1200, 2, "2026-12-16"}, {5, 1700, 0, "경기도 화성시 향남읍 제약공단2길"}, {6, 1700, 0, "서울특별시 강서구"},
        {8, 900, 0, "0.8톤"},       {9, 900, 0, "냉동탑 윙바디"},                  {12, 1300, 0, "냉장식품 파렛트 24개"},
        {10, 1000, 0, "12,500.5kg"}, {13, 1300, 0, "하차 전 연락 필수"},             {15, 1200, 1, "12,345,678"},
        {17, 1100, 1, "1,500,000"}, {20, 1000, 1, "250,000"},
    };
    ReportTable g;
    g.SetMaxCols(11);
    g.SetMaxRows(30);
    for (int c = 1; c <= 11; ++c) {
        g.SetText(c, 0, Func::DispatchColumnName(columns[c - 1].item));
        g.SetColWidthTwips(c, columns[c - 1].width);
        g.SetColHAlign(c, columns[c - 1].align);
        for (int r = 1; r <= 30; ++r)
            g.SetText(c, r, QString::fromUtf8(columns[c - 1].value));
    }
    g.SetText(4, 2, "5톤");
    g.SetText(4, 3, "11.5톤");
    modPrint::PrintTransactionStatement(modPrint::Printer(), 1, form, g, 370370340, "375,015kg", "fax", 0, false);
    KeepSample(pdfPath(), "statement-layout.pdf");

    // The table's area and the title above it.
    const QStringList faults = Faults({OnPage(7, 0, 188, 265)});
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    const QString text = Compact(Text());
    for (const char* whole : {"0.8톤", "5톤", "11.5톤", "12,500.5kg", "2026-12-16", "12,345,678", "370,370,340",
                              "윤혜진외두명", "박준호외세명"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(whole))) << whole;
    // The columns that lay beyond the table's edge are on it, with their amounts and the sum of the one
    // that is not the last (30 rows: 45,000,000), every amount whole and readable.
    for (const char* column : {"선,착불액", "보관료", "1,500,000", "250,000", "45,000,000", "370,370,340"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(column))) << column;
    const double smallest = SmallestSize({"12,345,678", "1,500,000", "250,000", "45,000,000", "370,370,340",
                                          "12,500.5kg", "2026-12-16", "윤혜진외두명", "박준호외세명"});
    EXPECT_GE(smallest, Prn::kMinPoints);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
}

// A layout of more amount columns than the table can show whole: nothing is printed, and the user is
// told which columns do not fit; columns whose amounts fit are not named.
TEST_F(FormLayoutTest, StatementLayoutWhoseAmountsCannotBeWholeIsRefused)
{
    modPrint::StatementWindow form;
    form.compname = "우리식품";
    form.username = "데모운수";
    ReportTable g;
    // Nine text columns, then seven amount columns; sixteen columns of equal width on the table leave
    // 123,456,789 too little room at the readable floor.
    const int items[] = {1, 2, 3, 4, 5, 6, 7, 12, 13, 15, 16, 17, 18, 20, 23, 24};
    const int columns = 16, firstAmount = 10;
    g.SetMaxCols(columns);
    g.SetMaxRows(3);
    for (int c = 1; c <= columns; ++c) {
        g.SetText(c, 0, Func::DispatchColumnName(items[c - 1]));
        g.SetColWidthTwips(c, 2000);
        g.SetColHAlign(c, c >= firstAmount ? 1 : 0);
        for (int r = 1; r <= 3; ++r)
            g.SetText(c, r, c == 1 ? "12-16" : c >= firstAmount ? "123,456,789" : "냉장식품");
    }
    modPrint::PrintTransactionStatement(modPrint::Printer(), 1, form, g, 370370367, "0", "fax", 0, false);
    EXPECT_FALSE(QFile::exists(pdfPath()));
    ASSERT_EQ(ui().messages.size(), 1u);
    const QString message = ui().messages[0].text;
    EXPECT_TRUE(message.startsWith("출력폼의 열이 거래명세표의 표에 다 들어가지 않아 인쇄할 수 없습니다.")) << message.toStdString();
    const QString named = message.section('\n', 1, 1);
    for (int c = 1; c <= columns; ++c)
        EXPECT_EQ(named.contains(Func::DispatchColumnName(items[c - 1])), c >= firstAmount) << c;
    // The same layout with its amounts narrowed to what fits prints.
    for (int c = firstAmount; c <= columns; ++c)
        for (int r = 1; r <= 3; ++r)
            g.SetText(c, r, "1,234");
    ui().messages.clear();
    modPrint::PrintTransactionStatement(modPrint::Printer(), 1, form, g, 370370367, "0", "fax", 0, false);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_TRUE(Compact(Text()).contains("3,702")); // the sums of the seven amount columns
    EXPECT_GE(SmallestSize({"1,234", "3,702"}), Prn::kMinPoints);
}

TEST_F(FormLayoutTest, TaxInvoiceTextsStayInTheirCells)
{
    Query(companyDb,
          "insert into 세금계산서 (ID, eday, leftNumber, leftCompname, leftUsername, leftAddr, leftUptae, leftJongmok, "
          "rightNumber, rightCompname, rightUsername, rightAddr, rightUptae, rightJongmok, day1, item1, money1, vat1, "
          "day2, item2, money2, vat2, day3, item3, money3, vat3, day4, item4, money4, vat4, 비고) values "
          "(1, '261216', '123-45-67890', '데모운수 주식회사', '박준호외두명', '서울특별시 강서구 공항대로 247, 4층 데모빌딩', "
          "'운수업 및 창고업 서비스', '화물운송주선 물류대행 보관', '1438158260', '우리식품 농업회사법인 주식회사', "
          "'윤혜진외두명', '경기도 화성시 향남읍 제약공단2길 41 우리식품 제2공장 냉장동', '제조 도매 소매', "
          "'가공식품 냉장식품 냉동식품', '1216', '화성→서울 냉장 운송료', 999999000, 999999, "
          "'1217', '화성→수원 냉장 운송료 및 하차 대기료', 120000, 12000, '1218', '평택항 컨테이너 셔틀', -50000, -5000, "
          "'1219', '보관료', 30000, 3000, '12월분 운송료 (화성 제2공장 출고분, 냉장 차량 포함) 월말 일괄 청구')");
    PrintSurface& pr = modPrint::Printer();
    pr.SetPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait);
    pr.SetScaleMode(Prn::kMillimetres);
    modPrint::DrawTaxInvoiceForm(pr, 1, 4);
    modPrint::FillTaxInvoice(1);
    pr.EndDoc();
    KeepSample(pdfPath(), "tax-invoice-layout.pdf");
    ASSERT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    const QStringList faults = Faults({OnPage(30, 20, 153, 118.5), OnPage(30, 160, 153, 118.5)});
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    const QString text = Compact(Text());
    for (const char* whole : {"999,999,000", "-50,000", "₩1,001,108,999", "윤혜진외두명"})
        EXPECT_EQ(text.count(QString::fromUtf8(whole)), 2) << whole;
}

// The print command of the tax invoice window: long values, quantities and unit prices (left empty), and the user's
// fifteen print offsets moving every field group and both copies. Each text stays inside its cell,
// whole, and no value shrinks below the readable floor.
TEST_F(FormLayoutTest, TaxInvoiceWindowPrintWithOffsetsKeepsTextsInTheirCells)
{
    Query(companyDb,
          "insert into 세금계산서 (ID, eday, spart, leftNumber, leftCompname, leftUsername, leftAddr, leftUptae, "
          "leftJongmok, rightNumber, rightCompname, rightUsername, rightAddr, rightUptae, rightJongmok, "
          "day1, item1, cnt1, price1, money1, vat1, day2, item2, cnt2, price2, money2, vat2, "
          "day3, item3, cnt3, price3, money3, vat3, day4, item4, cnt4, price4, money4, vat4, 비고) values "
          "(1, '261216', '청구', '123-45-67890', '데모운수 주식회사', '박준호외두명공동대표이사', "
          "'서울특별시 강서구 공항대로 247, 4층 데모빌딩', '운수업 및 창고업 서비스', '화물운송주선 물류대행 보관', "
          "'1438158260', '우리식품 농업회사법인 주식회사', '윤혜진외두명공동대표이사', "
          "'경기도 화성시 향남읍 제약공단2길 41 우리식품 제2공장 냉장동', '제조 도매 소매', '가공식품 냉장식품 냉동식품', "
          "'1216', '화성→서울 냉장 운송료', 12345678, 81, 999999918, 99999992, "
          "'1217', '화성→수원 냉장 운송료 및 하차 대기료', 25, 4800, 120000, 12000, "
          "'1218', '평택항 컨테이너 셔틀', -1, 50000, -50000, -5000, "
          "'1219', '보관료', 3, 10000, 30000, 3000, '12월분 운송료 (화성 제2공장 출고분, 냉장 차량 포함) 월말 일괄 청구')");
    // Registration numbers, representatives, date, totals, item, quantity, price, line amounts, the grand
    // total; then the tops of the two copies.
    const std::array<double, 15> offsets = {4, -4, 6, -6, 3, 2, -2, 3, 8, -8, 6, -6, 5, 1.5, -1.5};
    ASSERT_TRUE(modPrint::TaxInvoiceFits(1)) << ui().Texts().join("|").toStdString();
    PrintAsTheWindow(1, offsets);
    ASSERT_TRUE(QFile::exists(pdfPath()));
    KeepSample(pdfPath(), "tax-invoice-window-layout.pdf");
    ASSERT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    const QStringList faults = Faults({OnPage(30, 20, 153, 118.5), OnPage(30, 160, 153, 118.5)});
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    const QString text = Compact(Text());
    const QStringList whole = {"999,999,918", "99,999,992", "-50,000", "₩1,100,109,910"};
    for (const QString& w : whole)
        EXPECT_GE(text.count(w), 2) << w.toStdString();
    for (const char* empty : {"12,345,678", "4,800", "10,000"}) // quantities and unit prices stay empty
        EXPECT_EQ(text.count(QString::fromUtf8(empty)), 0) << empty;
    EXPECT_EQ(text.count("청구"), 4); // the remarks' word and the claim word of each copy
    // The representatives, too long for one line at the floor, wrap inside their cells, whole: the copies
    // moved down 1.5 mm and up 1.5 mm, their cells from the rule after 성명 to the seal.
    for (const double top : {20 + 1.5, 160 - 1.5}) {
        EXPECT_EQ(WordsIn(OnPage(84, top + 23, 16.8, 8)), "박준호외두명공동대표이사") << top;
        EXPECT_EQ(WordsIn(OnPage(163, top + 23, 14.8, 8)), "윤혜진외두명공동대표이사") << top;
    }
    EXPECT_GE(SmallestSize(whole + QStringList{"박준호외두명공동대표이사", "윤혜진외두명공동대표이사"}), Prn::kMinPoints);
}

// The window's print with common registration texts: business types and items of three lines, a name
// of two words, an address with a comma, under a table of offsets (none, every field and both copies one
// way, then the other). Every line keeps clear of the next and of its cell's rules on paper, names and
// addresses break between words with the comma at the end of its line, and every word is printed.
TEST_F(FormLayoutTest, ThreeLineTypesAndItemsKeepClearOfEachOtherAndOfTheRules)
{
    const QString type = "제조업, 도매 및 소매업, 운수 및 창고업", item = "가공식품, 냉장냉동식품, 농수산물 유통";
    Query(companyDb,
          "insert into 세금계산서 (ID, eday, spart, leftNumber, leftCompname, leftUsername, leftAddr, leftUptae, "
          "leftJongmok, rightNumber, rightCompname, rightUsername, rightAddr, rightUptae, rightJongmok, "
          "day1, item1, cnt1, price1, money1, vat1, 비고) values "
          "(1, '261216', '영수', '123-45-67890', '데모운수 주식회사', '박준호', '서울특별시 강서구 공항대로 247, 4층 데모빌딩', "
          "?, ?, '1438158260', '우리식품 농업회사법인 주식회사', '윤혜진', '경기도 화성시 향남읍 제약공단2길 41, 2동', ?, ?, "
          "'1216', '화성→서울 냉장 운송료', 1, 120000, 120000, 12000, '12월분 운송료')",
          {type, item, type, item});
    const std::array<double, 15> none{};
    std::array<double, 15> forward{}, back{};
    for (size_t i = 0; i < 13; ++i) {
        forward[i] = 8;
        back[i] = -8;
    }
    forward[13] = 1.5, forward[14] = -1.5, back[13] = -1.5, back[14] = 1.5;
    for (const auto& offsets : {none, forward, back}) {
        SCOPED_TRACE(offsets[0]);
        QFile::remove(pdfPath());
        trace.clear();
        PrintAsTheWindow(1, offsets);
        ASSERT_TRUE(QFile::exists(pdfPath()));
        if (offsets == none)
            KeepSample(pdfPath(), "tax-invoice-three-lines.pdf");
        const QStringList faults = Faults({OnPage(30, 20 + offsets[13], 153, 118.5), OnPage(30, 160 + offsets[14], 153, 118.5)});
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        for (const double top : {20 + offsets[13], 160 + offsets[14]}) {
            // 업태 (three lines) and 종목 (two) of each side, whole.
            for (const auto& [x, w, text, count] : {std::tuple{52.0, 19.0, type, 3}, std::tuple{77.0, 29.0, item, 2},
                                                    std::tuple{128.0, 20.0, type, 3}, std::tuple{154.0, 29.0, item, 2}}) {
                const QStringList lines = LinesIn(OnPage(x, top + 39, w, 8));
                EXPECT_EQ(lines.join(""), Compact(text)) << x << "," << top;
                EXPECT_EQ(lines.size(), count) << lines.join("|").toStdString();
            }
            EXPECT_EQ(LinesIn(OnPage(52, top + 23, 23, 8)), QStringList({"데모운수", "주식회사"}));
            const QStringList address = LinesIn(OnPage(52, top + 31, 54, 8));
            EXPECT_EQ(address.join(""), "서울특별시강서구공항대로247,4층데모빌딩");
            for (const QString& line : address + LinesIn(OnPage(128, top + 31, 55, 8)))
                EXPECT_FALSE(line.startsWith(",")) << line.toStdString();
        }
        EXPECT_GE(SmallestSize({type, item, "데모운수 주식회사", "우리식품 농업회사법인 주식회사"}), Prn::kMinPoints);
    }
}

TEST_F(FormLayoutTest, DepositReceiptTextsStayInTheirCells)
{
    // A business type and item that need three lines in their boxes.
    const QString type = "운수업 및 창고업 서비스 화물 운송 주선 물류 대행";
    const QString item = "화물운송주선 물류대행 보관 하역 포장 배송 창고 임대";
    Profile("데모운수 주식회사 물류사업본부", "박준호외세명공동대표이사", "서울특별시 강서구 공항대로 247, 4층 데모빌딩 데모운수",
            type, item);
    PrintSurface& pr = modPrint::Printer();
    pr.SetPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait);
    pr.SetScaleMode(Prn::kMillimetres);
    modPrint::DrawDepositReceiptForm(pr, 1, 4, false);
    modPrint::FillDepositReceipt(pr, 1, "우리식품 농업회사법인 주식회사 화성 제2공장", "261216", 9000000000, 900000000,
                                 "12월분 운송료 (화성 제2공장 출고분, 냉장 차량 포함) 월말 일괄 입금 확인");
    modPrint::FillDepositReceipt(pr, 0, "한빛", "261217", -1234, 0, "");
    pr.EndDoc();
    KeepSample(pdfPath(), "deposit-receipt-layout.pdf");
    ASSERT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    const QStringList faults = Faults();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    // Every line of the type and the item is printed, in each of the four copies; the representative whole.
    for (const QPointF block : {QPointF(5, 15), QPointF(102, 15), QPointF(5, 138), QPointF(102, 138)}) {
        const double x = block.x(), y = block.y();
        EXPECT_EQ(WordsIn(OnPage(x + 23, y + 46, 26.5, 8)), Compact(type)) << x << "," << y;
        EXPECT_EQ(WordsIn(OnPage(x + 53.5, y + 46, 34.5, 8)), Compact(item)) << x << "," << y;
        EXPECT_EQ(WordsIn(OnPage(x + 53.5, y + 30, 28.5, 8)), "박준호외세명공동대표이사") << x << "," << y;
    }
    EXPECT_GE(SmallestSize({type, item, "박준호외세명공동대표이사"}), Prn::kMinPoints);
}

// A grid report: long texts are cut at their cell, long amounts and dates shrink; no two words meet.
TEST_F(FormLayoutTest, GridReportTextsStayInTheirCells)
{
    Spread list;
    FillList(list, 40, 5);
    list.Column(4).SetHAlign(HAlign::Right);
    for (int r = 1; r <= 40; ++r) {
        list.SetText(1, r, "2026-12-16 14:30:00");
        list.SetText(2, r, "경기도 화성시 향남읍 제약공단2길 41 우리식품 제2공장");
        list.SetText(3, r, "냉장식품파렛트24개하차전연락필수");
        list.SetText(4, r, "1,234,567,890,123");
        list.SetText(5, r, "9,876,543,210");
    }
    modPrint::CopyGridForPrint(list, modPrint::spp(), nullptr);
    modPrint::spp().PrintHeader = modPrint::ReportHeader("운 송 현 황", 28, QDate(2026, 12, 1), QDate(2026, 12, 31),
                                                         modPrint::PrintDateLine());
    ASSERT_TRUE(modPrint::PrintSpreadSheet(modPrint::spp()));
    KeepSample(pdfPath(), "grid-report-layout.pdf");
    const QStringList faults = Faults();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    const QString text = Compact(Text());
    for (const char* whole : {"2026-12-1614:30:00", "1,234,567,890,123", "9,876,543,210"})
        EXPECT_EQ(text.count(QString::fromUtf8(whole)), 40) << whole;
    // The trace holds each cell's text where it printed and in its face, so that the ink check measures
    // a cell's ink against its own face's glyphs.
    const std::vector<PdfWord> words = PdfWords(pdfPath());
    int traced = 0;
    for (const DrawOp& op : trace) {
        if (op.kind != DrawOp::Text || op.text != "9,876,543,210")
            continue;
        EXPECT_FALSE(op.fontName.isEmpty());
        const QRectF at((op.origin + op.rect.topLeft()) * 25.4 / 600, op.rect.size() * 25.4 / 600);
        traced += std::any_of(words.begin(), words.end(), [&](const PdfWord& w) {
            return w.page == op.page && w.text == op.text && at.adjusted(-0.5, -0.5, 0.5, 0.5).contains(QRectF(QPointF(w.x, w.y), QPointF(w.right, w.bottom)));
        });
    }
    EXPECT_EQ(traced, 40);
}
