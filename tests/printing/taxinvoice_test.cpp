// The paper tax invoice: the form's geometry, the number rules, and the filling from a stored invoice.
#include "PrintTestKit.h"

#include "printing/FormText.h"

#include <QRegularExpression>

#include <cmath>
#include <map>

namespace {
bool Near(double a, double b) { return NearMm(a, b); }
// The amount fields (합계금액, a line's supply amount and tax) read as padded fields; other cells as printed.
QString CellAt(const std::vector<MmOp>& ops, double x, double y, const QString& expected)
{
    const bool field = Near(x, 28.5) || Near(x, 122) || Near(x, 148);
    return field ? FieldAt(ops, x, y, int(expected.size())) : TextAt(ops, x, y);
}
} // namespace

class TaxInvoiceFormTest : public PrintTest {
protected:
    std::vector<MmOp> Draw(float fontScale, short lineWidth)
    {
        RecordingSurface s(600);
        s.SetScaleMode(Prn::kMillimetres);
        modPrint::DrawTaxInvoiceForm(s, fontScale, lineWidth);
        EXPECT_EQ(s.FontName(), "돋움체");
        EXPECT_EQ(s.FontSize(), 9 * fontScale);
        EXPECT_FALSE(s.FontBold());
        EXPECT_EQ(s.DrawStyle(), 0);
        EXPECT_EQ(s.DrawWidth(), lineWidth);
        return InMm(s);
    }
    static int Lines(const std::vector<MmOp>& ops, double x1, double y1, double x2, double y2, int pen = -1)
    {
        int n = 0;
        for (const MmOp& o : ops)
            if (o.kind == DrawOp::Line && Near(o.x1, x1) && Near(o.y1, y1) && Near(o.x2, x2) && Near(o.y2, y2) &&
                (pen < 0 || o.pen == pen))
                ++n;
        return n;
    }
    static const MmOp* Text(const std::vector<MmOp>& ops, const QString& text, int nth = 0)
    {
        for (const MmOp& o : ops)
            if (o.kind == DrawOp::Text && o.text == text && nth-- == 0)
                return &o;
        return nullptr;
    }
};

TEST_F(TaxInvoiceFormTest, RulingCaptionsAndSealsAtTheirPlaces)
{
    const auto ops = Draw(1, 4);
    // Frame of each copy, thick; copy 2 is 140 mm lower.
    EXPECT_EQ(Lines(ops, 30, 20, 183, 20, 8), 1);
    EXPECT_EQ(Lines(ops, 183, 20, 183, 138.5, 8), 1);
    EXPECT_EQ(Lines(ops, 30, 278.5, 30, 160, 8), 1);
    // Thin rules: serial row, the double line between supply amount and tax, the remarks cell.
    EXPECT_EQ(Lines(ops, 141, 29, 183, 29, 4), 1);
    EXPECT_EQ(Lines(ops, 112, 67, 112, 86, 4), 1);
    EXPECT_EQ(Lines(ops, 113, 67, 113, 86, 4), 1);
    EXPECT_EQ(Lines(ops, 40, 131, 40, 138.5, 4), 1);
    // Digit-group separators are thick.
    EXPECT_EQ(Lines(ops, 67, 72, 67, 86, 8), 1);
    EXPECT_EQ(Lines(ops, 148, 212, 148, 226, 8), 1);
    // The cut line: once, dashed, one pixel, 150 mm down from 20 to 190 mm.
    int cut = 0;
    for (const MmOp& o : ops)
        if (o.kind == DrawOp::Line && o.style == 1) {
            ++cut;
            EXPECT_TRUE(Near(o.x1, 20) && Near(o.y1, 150) && Near(o.x2, 190) && Near(o.y2, 150));
            EXPECT_EQ(o.pen, 1);
        }
    EXPECT_EQ(cut, 1);

    int thin = 0, thick = 0;
    for (const MmOp& o : ops)
        if (o.kind == DrawOp::Line && o.style == 0)
            (o.pen == 8 ? thick : thin) += 1;
    EXPECT_EQ(thin, 2 * 69);
    EXPECT_EQ(thick, 2 * 22);

    const struct {
        const char* text;
        double x, y, size;
        bool bold;
    } captions[] = {{"세금계산서", 45, 24, 20, true},        {"(공급받는자보관용)", 84, 26, 10, false},
                    {"(공급자 보관용)", 84, 166, 10, false}, {"공란수", 50.5, 73, 5, false},
                    {"이 금액을      함.", 149, 124, 9, false}, {"비고", 32, 133, 9, false},
                    {"외상미수금", 126, 121.5, 9, false}};
    for (const auto& c : captions) {
        const MmOp* t = Text(ops, QString::fromUtf8(c.text));
        ASSERT_NE(t, nullptr) << c.text;
        EXPECT_NEAR(t->x1, c.x, 0.01) << c.text;
        EXPECT_NEAR(t->y1, c.y, 0.01) << c.text;
        EXPECT_EQ(t->size, c.size) << c.text;
        EXPECT_EQ(t->bold, c.bold) << c.text;
    }
    // Eleven supply digit captions from 백 to 일, ten tax digit captions.
    int supplyCaptions = 0, taxCaptions = 0;
    for (const MmOp& o : ops)
        if (o.kind == DrawOp::Text && Near(o.y1, 72.5))
            (o.x1 < 110 ? supplyCaptions : taxCaptions) += o.x1 > 55;
    EXPECT_EQ(supplyCaptions, 11);
    EXPECT_EQ(taxCaptions, 10);

    std::vector<MmOp> circles;
    for (const MmOp& o : ops)
        if (o.kind == DrawOp::Circle)
            circles.push_back(o);
    ASSERT_EQ(circles.size(), 4u);
    EXPECT_TRUE(Near(circles[0].x1, 102.5) && Near(circles[0].y1, 46.1) && Near(circles[0].r, 1.7));
    EXPECT_TRUE(Near(circles[3].x1, 179.5) && Near(circles[3].y1, 186.1));

    // Copy 2 is copy 1 moved 140 mm down, but for its label and the cut line.
    std::vector<const MmOp*> first, second;
    bool inFirst = true;
    for (const MmOp& o : ops) {
        if (o.style == 1) {
            inFirst = false;
            continue;
        }
        if (o.text.contains("보관용"))
            continue;
        (inFirst ? first : second).push_back(&o);
    }
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_NEAR(second[i]->y1 - first[i]->y1, 140, 0.01) << i;
        EXPECT_NEAR(second[i]->x1, first[i]->x1, 0.01) << i;
        EXPECT_EQ(second[i]->text, first[i]->text);
    }
}

TEST_F(TaxInvoiceFormTest, FontScaleAndLineWidth)
{
    const auto ops = Draw(2, 3);
    EXPECT_EQ(Text(ops, "세금계산서")->size, 40);
    EXPECT_EQ(Text(ops, "(대표자)")->size, 10);
    EXPECT_NEAR(Text(ops, "세금계산서")->x1, 45, 0.01); // positions do not scale
    EXPECT_EQ(Lines(ops, 30, 20, 183, 20, 6), 1);
    EXPECT_EQ(Lines(ops, 141, 29, 183, 29, 3), 1);
    for (const MmOp& o : ops)
        if (o.kind == DrawOp::Circle) {
            EXPECT_NEAR(o.r, 3.4, 0.01);
            EXPECT_TRUE(Near(o.y1, 46.1) || Near(o.y1, 186.1));
        }
}

TEST(TaxInvoiceRules, RegistrationNumbers)
{
    const struct {
        const char* stored;
        const char* supplier;
        const char* buyer;
    } cases[] = {
        {"1234567890", "123-45-67890", "123-45-67890"},
        {"123-45-67890", "123-45-67890", "123-45-67890"},
        {"0123456789", "012-34-56789", "012-34-56789"}, // the buyer's leading zero stays
        {"", "--", ""},
        {"12345", "123-45-12345", "--12345"},
        {"법인번호없음", "법인번-호없-인번호없음", "법인번호없음"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modPrint::SupplierNumberText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.supplier)) << c.stored;
        EXPECT_EQ(modPrint::BuyerNumberText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.buyer)) << c.stored;
    }
}

class TaxInvoiceFillTest : public PrintDbTest {
protected:
    void Insert(int id, const QVariantList& money, const QVariantList& vat, const QString& days = "1201,1202,1203,1204")
    {
        const QStringList d = days.split(',');
        Query(companyDb,
              "insert into 세금계산서 (ID, eday, leftNumber, leftCompname, leftUsername, leftAddr, leftUptae, "
              "leftJongmok, rightNumber, rightCompname, rightUsername, rightAddr, rightUptae, rightJongmok, "
              "day1, day2, day3, day4, item1, item2, item3, item4, money1, money2, money3, money4, vat1, vat2, vat3, "
              "vat4, 비고) values (?, '261216', '105-81-54321', '우리주선', '이우리', '인천 중구 항동7가 1', '서비스', "
              "'화물운송주선', '0123456789', '(주)한빛물류센터', '김한빛', '서울특별시 강남구 테헤란로 123 한빛빌딩 5층', "
              "'운수업', '화물운송', ?, ?, ?, ?, '운송료 1', '운송료 2', '운송료 3', '운송료 4', ?, ?, ?, ?, ?, ?, ?, ?, "
              "'12월분')",
              QVariantList{id, d.value(0), d.value(1), d.value(2), d.value(3)} + money + vat);
    }
    // Draws the form and fills invoice `id` on a recording printer; texts by position (mm, copy 1).
    std::vector<MmOp> Fill(int id)
    {
        auto r = std::make_unique<RecordingSurface>(600);
        RecordingSurface& rec = *r;
        modPrint::InstallPrinter(std::move(r));
        rec.SetScaleMode(Prn::kMillimetres);
        modPrint::FillTaxInvoice(id);
        jobs = rec.Jobs();
        raw = rec.ops;
        return InMm(rec);
    }
    // The characters in the digit cells of copy 1: supply cells 0..10 and tax cells 0..9.
    static std::pair<QString, QString> DigitCells(const std::vector<MmOp>& ops)
    {
        QString supply(11, '.'), tax(10, '.');
        for (const MmOp& o : ops) {
            if (o.kind != DrawOp::Text || !Near(o.y1, 79))
                continue;
            const double s = (o.x1 - 58.5) / 5, t = (o.x1 - 114.5) / 5;
            if (Near(s, std::round(s)) && s >= 0 && s <= 10)
                supply[int(std::round(s))] = o.text[0];
            else if (Near(t, std::round(t)) && t >= 0 && t <= 9)
                tax[int(std::round(t))] = o.text[0];
        }
        return {supply, tax};
    }
    int jobs = 0;
    std::vector<DrawOp> raw;
};

TEST_F(TaxInvoiceFillTest, DigitCellsForATableOfAmounts)
{
    const struct {
        QVariantList money, vat;
        const char* supply; // cells 0..10
        const char* tax;    // cells 0..9
        const char* blanks;
        const char* total;
    } cases[] = {
        {{1000000, 0, 0, 0}, {100000, 0, 0, 0}, "....1000000", "....100000", " 4", "    ₩1,100,000"},
        {{100000, 0, 0, 0}, {0, 0, 0, 0}, ".....100000", ".........0", " 5", "      ₩100,000"},
        {{55000, 12345, 0, 0}, {5500, 1235, 0, 0}, "......67345", "......6735", " 6", "       ₩74,080"},
        {{-50000, 0, 0, 0}, {-5000, 0, 0, 0}, ".....-50000", ".....-5000", " 5", "      ₩-55,000"},
        {{9000000000.0, 0, 0, 0}, {999999999, 0, 0, 0}, ".9000000000", ".999999999", " 1", "₩9,999,999,999"},
        // Both digit-cell rows full: eleven supply characters, ten tax digits.
        {{-4999999995.0, 0, 0, 0}, {999999999, 999999999, 999999999, 999999999}, "-4999999995", "3999999996", " 0",
         " ₩-999,999,999"},
    };
    int id = 0;
    for (const auto& c : cases)
        Insert(++id, c.money, c.vat);
    id = 0;
    for (const auto& c : cases) {
        const auto ops = Fill(++id);
        const auto [supply, tax] = DigitCells(ops);
        EXPECT_EQ(supply, c.supply) << id;
        EXPECT_EQ(tax, c.tax) << id;
        EXPECT_EQ(TextAt(ops, 51, 79), c.blanks) << id;
        EXPECT_EQ(FieldAt(ops, 28.5, 126, 14), QString::fromUtf8(c.total)) << id;
        EXPECT_EQ(FieldAt(ops, 28.5, 266, 14), QString::fromUtf8(c.total)) << id; // copy 2
        EXPECT_EQ(jobs, 1);
    }
    EXPECT_TRUE(ui().messages.empty());
}

// Every amount field at its limit: the largest amount that fits prints exactly, one more is refused
// with the message before anything is drawn.
TEST_F(TaxInvoiceFillTest, AmountsBeyondTheirFieldsAreRefused)
{
    const struct {
        QVariantList money, vat;
        const char* field; // the refused field; nullptr when the invoice prints
        double x, y;       // where the field's text stands (copy 1)
        const char* text;  // the field's printed text, or the refused amount
    } cases[] = {
        // 합계금액: 14 characters with the won sign.
        {{9000000000.0, 0, 0, 0}, {999999999, 0, 0, 0}, nullptr, 28.5, 126, "₩9,999,999,999"},
        {{9000000001.0, 0, 0, 0}, {999999999, 0, 0, 0}, "합계금액", 0, 0, "10,000,000,000"},
        {{9999999999.0, 0, 0, 0}, {999999999, 0, 0, 0}, "합계금액", 0, 0, "10,999,999,998"},
        {{-999999999, 0, 0, 0}, {0, 0, 0, 0}, nullptr, 28.5, 126, " ₩-999,999,999"},
        {{-1000000000.0, 0, 0, 0}, {0, 0, 0, 0}, "합계금액", 0, 0, "-1,000,000,000"},
        // A line's tax: 11 characters.
        {{0, 0, 0, 0}, {999999999, 0, 0, 0}, nullptr, 148, 93, "999,999,999"},
        {{0, 0, 0, 0}, {1000000000.0, 0, 0, 0}, "1행 세액", 0, 0, "1,000,000,000"},
        {{0, 0, 0, 0}, {1234567890.0, 0, 0, 0}, "1행 세액", 0, 0, "1,234,567,890"},
        {{10000, 0, 0, 0}, {-99999999, 0, 0, 0}, nullptr, 148, 93, "-99,999,999"},
        {{10000, 0, 0, 0}, {0, 0, 0, -100000000}, "4행 세액", 0, 0, "-100,000,000"},
        // A line's supply amount: 14 characters.
        {{-9999999999.0, 9999999000.0, 0, 0}, {0, 0, 0, 0}, nullptr, 122, 93, "-9,999,999,999"},
        {{-10000000000.0, 9999999999.0, 0, 0}, {0, 0, 0, 0}, "1행 공급가액", 0, 0, "-10,000,000,000"},
    };
    int id = 0;
    for (const auto& c : cases)
        Insert(++id, c.money, c.vat);
    id = 0;
    for (const auto& c : cases) {
        ui().messages.clear();
        const auto ops = Fill(++id);
        if (!c.field) {
            EXPECT_EQ(CellAt(ops, c.x, c.y, QString::fromUtf8(c.text)), QString::fromUtf8(c.text)) << id;
            EXPECT_EQ(CellAt(ops, c.x, c.y + 140, QString::fromUtf8(c.text)), QString::fromUtf8(c.text)) << id;
            EXPECT_EQ(jobs, 1) << id;
            EXPECT_TRUE(ui().messages.empty()) << id;
            EXPECT_TRUE(modPrint::TaxInvoiceFits(id)) << id;
            continue;
        }
        EXPECT_TRUE(ops.empty()) << id;
        EXPECT_EQ(jobs, 0) << id;
        ASSERT_EQ(ui().messages.size(), 1u) << id;
        EXPECT_EQ(ui().messages[0].text, QStringLiteral("금액이 세금계산서의 자릿수를 넘어 인쇄할 수 없습니다.\n") +
                                             QString::fromUtf8(c.field) + " : " + QString::fromUtf8(c.text))
            << id;
        EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question) << id;
        ui().messages.clear();
        EXPECT_FALSE(modPrint::TaxInvoiceFits(id)) << id;
        EXPECT_EQ(ui().messages.size(), 1u) << id;
    }
}

TEST_F(TaxInvoiceFillTest, ItemRowsNamesAddressesAndNumbers)
{
    Insert(1, {100000, 0, 30000, 20000}, {0, 0, 3000, 2000}, "1201,1202,5,");
    // Quantities and unit prices, one on a line whose total is 0: none of them is printed.
    Query(companyDb, "update 세금계산서 set cnt1 = 3, price1 = 33333, cnt2 = 2, price2 = 50000 where ID = 1");
    const auto ops = Fill(1);
    for (const MmOp& o : ops)
        for (const char* never : {"3", "33,333", "2", "50,000"})
            EXPECT_NE(o.text.trimmed(), QString::fromUtf8(never)) << o.x1 << "," << o.y1;
    const struct {
        double x, y;
        const char* text;
    } cells[] = {
        // Row 1: a line without tax prints its tax as 0; row 2 stays empty; row 3 at its own place.
        {30.5, 93, "12"}, {35.8, 93, "01"}, {41.5, 93, "운송료 1"}, {122, 93, "       100,000"},
        {148, 93, "          0"}, {41.5, 100.5, "<none>"},
        {30.5, 108, "5-"}, {35.8, 108, "-5"}, // a one-character date
        {122, 108, "        30,000"}, {148, 108, "      3,000"},
        {30.5, 115.5, "-"}, {35.8, 115.5, "-"}, // a line without a date
        {41.5, 115.5, "운송료 4"}, {122, 115.5, "        20,000"},
        // Issue date; registration numbers.
        {31.5, 79, "26"}, {38, 79, "12"}, {45, 79, "16"}, {52, 36.5, "105-81-54321"}, {128, 36.5, "012-34-56789"},
        // Names of up to 7 characters and addresses of up to 19 on one line.
        {52, 45.5, "우리주선"}, {52, 53.5, "인천 중구 항동7가 1"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(CellAt(ops, c.x, c.y, QString::fromUtf8(c.text)), QString::fromUtf8(c.text)) << c.x << "," << c.y;
    // A longer name or address wraps on two lines in its row (copy 1: rows from 43 and 51 mm), a gap
    // from the rules above and below, from the cell's start to a gap before its end (154 and 183 mm).
    const struct {
        const char* text;
        double top;
    } wrapped[] = {{"(주)한빛물류센터", 43}, {"서울특별시 강남구 테헤란로 123 한빛빌딩 5층", 51}};
    for (const auto& w : wrapped) {
        int found = 0;
        for (const DrawOp& op : raw)
            if (op.kind == DrawOp::BoxText && op.text == QString::fromUtf8(w.text) && op.page == 1 &&
                op.rect.top() * 25.4 / 600 < 100) {
                ++found;
                ASSERT_EQ(op.lines.size(), 2u) << w.text;
                EXPECT_NEAR(op.rect.left() * 25.4 / 600, 128, 0.05) << w.text; // the box in whole printer dots
                EXPECT_GE(op.lines.front().top() * 25.4 / 600, w.top + FormText::kBoxGap - 0.01) << w.text;
                EXPECT_LE(op.lines.back().bottom() * 25.4 / 600, w.top + 8 - FormText::kBoxGap + 0.01) << w.text;
                EXPECT_GT(op.lines.back().top(), op.lines.front().bottom()) << w.text; // a gap between them
                for (const QRectF& l : op.lines)
                    EXPECT_LE(l.right() * 25.4 / 600, (w.top == 43 ? 154 : 183) - FormText::kBoxGap + 0.01) << w.text;
            }
        EXPECT_EQ(found, 1) << w.text;
    }
    for (const MmOp& o : ops)
        if (o.text == "012-34-56789") {
            EXPECT_TRUE(o.bold);
            EXPECT_EQ(o.size, 14);
        }
    // Business type and item go into boxes, the remarks too.
    int boxes = 0;
    for (const MmOp& o : ops)
        boxes += o.kind == DrawOp::BoxText && (o.text == "서비스" || o.text == "화물운송주선" || o.text == "12월분");
    EXPECT_EQ(boxes, 6);
    // Totals: 100,000 + 30,000 + 20,000 supply, 3,000 + 2,000 tax.
    const auto [supply, tax] = DigitCells(ops);
    EXPECT_EQ(supply, ".....150000");
    EXPECT_EQ(tax, "......5000");
}

TEST_F(TaxInvoiceFillTest, NothingToPrintLeavesTheEmptyFormAlone)
{
    Insert(1, {0, 0, 0, 0}, {0, 0, 0, 0});
    Insert(2, {1000, -1000, 0, 0}, {100, -100, 0, 0});
    for (int id : {1, 2, 99}) {
        const auto ops = Fill(id);
        EXPECT_TRUE(ops.empty()) << id;
        EXPECT_EQ(jobs, 0) << id; // nothing drawn, no page started
    }
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(TaxInvoiceFillTest, PrintedInvoiceHasOnePageWithBothCopies)
{
    Insert(7, {1000000, 0, 0, 0}, {100000, 0, 0, 0});
    modPrint::InstallPrinter(std::make_unique<PdfSurface>(pdfPath()));
    PrintSurface& pr = modPrint::Printer();
    pr.SetPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait);
    pr.SetScaleMode(Prn::kMillimetres);
    modPrint::DrawTaxInvoiceForm(pr, 1, 4);
    modPrint::FillTaxInvoice(7);
    pr.EndDoc();
    KeepSample(pdfPath(), "tax-invoice.pdf");
    ASSERT_EQ(PdfPageCount(pdfPath()), 1);
    const QString text = PdfPages(pdfPath()).value(0);
    EXPECT_EQ(text.count("세금계산서"), 2);
    EXPECT_TRUE(text.contains("(공급받는자보관용)"));
    EXPECT_TRUE(text.contains("(공급자 보관용)"));
    EXPECT_EQ(text.count("012-34-56789"), 2);
    EXPECT_EQ(text.count("₩1,100,000"), 2);
    EXPECT_EQ(text.count("운송료 1"), 2);
    // The digits sit in their cells: 1 000 000 in supply cells 4..10 (x 58.5 + 5k), 100 000 in tax 4..9.
    std::map<int, QString> supplyCells;
    for (const PdfWord& w : PdfWords(pdfPath()))
        if (w.y > 76 && w.y < 83 && w.x > 55 && w.x < 112 && w.text.size() == 1)
            supplyCells[int(std::round((w.x - 58.5) / 5))] += w.text;
    EXPECT_EQ(supplyCells, (std::map<int, QString>{{4, "1"}, {5, "0"}, {6, "0"}, {7, "0"}, {8, "0"}, {9, "0"}, {10, "0"}}));
}
