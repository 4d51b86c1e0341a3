// Every printed text inside its box: each drawn form printed to PDF with values at their fields'
// limits, read back word by word against the ruling the surface traced while printing it.
#include "PrintTestKit.h"

#include "controls/Spread.h"
#include "shell/Func.h"

#include <QRegularExpression>

namespace {
QString Compact(QString s) { return s.remove(QRegularExpression("\\s")); }
} // namespace

class FormLayoutTest : public PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        modPrint::InstallPrinter(std::make_unique<PdfSurface>(pdfPath()));
        modPrint::Printer().SetTrace(&trace);
    }
    void TearDown() override
    {
        modPrint::Printer().SetTrace(nullptr);
        PrintDbTest::TearDown();
    }
    // The faults of what was printed; the texts of the PDF for checks of their own.
    QStringList Faults(const std::vector<QRectF>& areas = {}) { return LayoutFaults(PdfWords(pdfPath()), trace, 600, areas); }
    QString Text() { return PdfPages(pdfPath()).join("\f"); }
    void Profile(const QString& name, const QString& rep, const QString& address, const QString& type,
                 const QString& item)
    {
        Query(companyDb,
              "insert into 주선사정보 (사용자상호, 사업자번호, 사업자명, 대표자명, 주소1, 주소2, 업태, 종목, 기본사용자) "
              "values (?, '105-81-54321', ?, ?, ?, '', ?, ?, 1)",
              {name, name, rep, address, type, item});
    }
    std::vector<DrawOp> trace;
};

// The statement: a user's layout wider than the paper, long places and items, amounts, tonnages and
// weights in narrow columns, the parties at their longest.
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
        {10, 700, 0, "12,500.5kg"}, {13, 1300, 0, "하차 전 연락 필수"},             {15, 1200, 1, "12,345,678"},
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
    const QStringList faults = Faults({QRectF(7, 0, 188, 265)});
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    const QString text = Compact(Text());
    for (const char* whole : {"0.8톤", "5톤", "11.5톤", "12,500.5kg", "2026-12-16", "12,345,678", "370,370,340",
                              "윤혜진외두명", "박준호외세명"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(whole))) << whole;
    // The columns beyond the paper's table are left out, their sums too.
    for (const char* beyond : {"착불금", "보관료", "1,500,000", "250,000"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(beyond))) << beyond;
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
    modPrint::FillTaxInvoice(1, 0);
    pr.EndDoc();
    KeepSample(pdfPath(), "tax-invoice-layout.pdf");
    ASSERT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    const QStringList faults = Faults({QRectF(30, 20, 153, 118.5), QRectF(30, 160, 153, 118.5)});
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    const QString text = Compact(Text());
    for (const char* whole : {"999,999,000", "-50,000", "₩1,001,108,999", "윤혜진외두명"})
        EXPECT_EQ(text.count(QString::fromUtf8(whole)), 2) << whole;
}

TEST_F(FormLayoutTest, DepositReceiptTextsStayInTheirCells)
{
    Profile("데모운수 주식회사 물류사업본부", "박준호외세명", "서울특별시 강서구 공항대로 247, 4층 데모빌딩 데모운수",
            "운수업 및 창고업 서비스", "화물운송주선 물류대행 보관 하역");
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
}
