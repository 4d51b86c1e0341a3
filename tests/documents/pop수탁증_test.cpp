// The consignment certificate: the sheet's boxes, the printed page (two copies 143 mm apart) and the
// Sutag record of every print.
#include "GridKit.h"
#include "PrintTestKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "documents/pop수탁증.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <memory>

namespace {


// The words of page 1 whose text is w.
std::vector<PdfWord> Find(const std::vector<PdfWord>& words, const QString& w)
{
    std::vector<PdfWord> out;
    for (const PdfWord& p : words)
        if (p.page == 1 && p.text == w)
            out.push_back(p);
    return out;
}

} // namespace

// Fixture with one shipping company, one client and an open certificate window. The tests fill the
// sheet through cell addresses, press the real buttons, and then read the PDF and the Sutag table.
class CertificateTest : public PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        // The representative is stored with blanks around it, and the print test expects it
        // trimmed on the signature line. This row and the client below supply the two signatures,
        // which are not boxes of the sheet.
        Query(companyDb, "insert into 주선사정보 (사용자상호, 사업자번호, 주소1, 대표자명, 기본사용자) "
                         "values ('한빛물류', '111-22-33333', '인천시', ' 김대표 ', 1)");
        Query(companyDb, "insert into 거래처정보 (거래처명, 사업자번호, 대표자명) values ('동해운수', '222-33-44444', '박사장')");
        cert = std::make_unique<pop수탁증>();
        cert->show();
        // Cell clicks need a window that is really on screen, so waiting here keeps them from
        // being lost.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cert.get()));
    }
    void TearDown() override
    {
        // The window goes before the base class takes down the kit and the database that it works
        // with.
        cert.reset();
        PrintDbTest::TearDown();
    }
    // Fills the sheet as the dispatch report hands a dispatch over.
    void FillDispatch()
    {
        cert->SetText(pop수탁증::kDateCell, "2026-11-03");
        // Boxes count from 1 and this list from 0. Box 7 is a bare amount, so its thousands
        // separator must come from the window; box 8 stays empty, and box 11 has an apostrophe
        // that must survive the insert.
        const QStringList boxes = {"한빛물류", "111-22-33333", "인천시", "동해운수", "222-33-44444", "부산시",
                                   "35000",    "",             "평택항", "대전역",   "K'마트",       "333-44-55555",
                                   "광주시",   "철강",         "11/04",  "12톤",     "이수령",       "20㎥"};
        for (int box = 1; box <= 18; ++box)
            cert->SetText(pop수탁증::BoxCell(box), boxes[box - 1]);
        cert->SetText(pop수탁증::kPaidLaterCell, "1");
    }
    static void Press(rButton* b)
    {
        QTest::mouseClick(b->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
        QApplication::processEvents();
    }
    void PressPrint() { Press(cert->버튼배열[0]); }
    int Rows() { return int(Query(companyDb, "select count(*) as n from Sutag").Number("n")); }

    std::unique_ptr<pop수탁증> cert;
};

TEST_F(CertificateTest, LoadsWithTodayAndEmptyBoxes)
{
    EXPECT_EQ(cert->GetText(pop수탁증::kDateCell), "2026-12-16");
    EXPECT_EQ(cert->windowTitle(), "화물운송위/수탁증");
    // 18 boxes plus the payment word as the last element.
    EXPECT_EQ(cert->Fields(), QStringList(19, QString()));
}

TEST_F(CertificateTest, PrintsBothCopiesAndRecordsTheBoxes)
{
    FillDispatch();
    PressPrint();
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_TRUE(cert->isVisible()); // stays open

    ASSERT_EQ(PdfPageCount(pdfPath()), 1);
    const auto words = PdfWords(pdfPath());
    // The form number in the top left corner stands at 7 mm, 7 mm of the form. Finding it gives
    // the origin on paper, so the places below do not depend on the printer's margins.
    const auto anchor = Find(words, "[별지");
    ASSERT_EQ(anchor.size(), 2u);
    const double ox = std::min(anchor[0].x, anchor[1].x) - 7.0, oy = anchor[0].y - 7.0;
    EXPECT_NEAR(std::abs(anchor[1].x - anchor[0].x), 143.0, 0.5);
    // value, x, y on the first copy; each printed twice, 143 mm apart
    const struct {
        const char* text;
        double x, y;
    } placed[] = {
        {"111-22-33333", 112.5, 30}, {"인천시", 50.5, 39},   {"부산시", 50.5, 57},  {"35,000", 50.5, 64},
        {"평택항", 50.5, 71.5},      {"대전역", 112.5, 71.5}, {"K'마트", 50.5, 80.8}, {"333-44-55555", 112.5, 79.8},
        {"광주시", 50.5, 89.5},      {"철강", 50.5, 96.5},    {"11/04", 112.5, 96.5}, {"12톤", 50.5, 104.5},
        {"이수령", 112.5, 104.5},    {"20㎥", 50.5, 115},     {"○", 117.0, 119.0},  {"2026", 43.5, 147},
        {"11", 60.5, 147},           {"03", 75.5, 147},       {"김대표", 77.5, 163.0}, {"박사장", 77.5, 171.0},
    };
    // The date cell prints as three separate words for year, month and day. The amount 35000 must
    // be found as "35,000".
    for (const auto& p : placed) {
        SCOPED_TRACE(p.text);
        const auto hits = Find(words, QString::fromUtf8(p.text));
        ASSERT_EQ(hits.size(), 2u);
        // The order of the words in the PDF is not fixed, so the left copy is picked by the
        // smaller x.
        const double x0 = std::min(hits[0].x, hits[1].x), x1 = std::max(hits[0].x, hits[1].x);
        EXPECT_NEAR(x0 - ox, p.x, 0.8);
        EXPECT_NEAR(x1 - x0, 143.0, 0.5);
        EXPECT_NEAR(hits[0].y - oy, p.y, 1.0);
    }
    // names: in the box and again on the signature line
    EXPECT_EQ(Find(words, "한빛물류").size(), 4u);
    // Two places on each of two copies.
    EXPECT_EQ(Find(words, "동해운수").size(), 4u);

    Recordset r = Query(companyDb, "select * from Sutag");
    ASSERT_EQ(r.RecordCount(), 1);
    // The record keeps the texts as printed, including the separator in the amount, and ustr19
    // holds the payment word instead of the two check boxes.
    const QStringList expected = {"한빛물류", "111-22-33333", "인천시", "동해운수", "222-33-44444", "부산시",
                                  "35,000",   "",             "평택항", "대전역",   "K'마트",       "333-44-55555",
                                  "광주시",   "철강",         "11/04",  "12톤",     "이수령",       "20㎥", "후불"};
    for (int i = 1; i <= 19; ++i)
        EXPECT_EQ(r.Text(QString("ustr%1").arg(i)), expected[i - 1]) << i;
    EXPECT_EQ(r.Text("Dates"), "2026-12-16"); // the day of printing, not the certificate date
}

// Long values keep inside their boxes: names and addresses shrink a little and are cut, amounts,
// numbers, dates and weights shrink whole; nothing crosses a line or another text.
TEST_F(CertificateTest, LongValuesStayInsideTheirBoxes)
{
    cert->SetText(pop수탁증::kDateCell, "2026-11-03");
    const QStringList boxes = {"한빛물류 주식회사 인천지점 (대표 김대표)", "111-22-33333-00",
                               "인천광역시 중구 항동7가 1번지 인천항 국제여객터미널 3층 한빛물류",
                               "동해운수 화물자동차운송사업 주식회사", "222-33-44444", "부산광역시 강서구 녹산산업중로 333",
                               "1,234,567,890", "123,456,789", "평택항 동부두 컨테이너 야적장",
                               "대전광역시 대덕구 신일동 물류단지", "K'마트 물류센터 중부권 통합 입고장", "333-44-55555",
                               "광주광역시 광산구 평동산단 하남대로 1234 K'마트", "철강코일 및 후판 적재 주의",
                               "2026-11-04 08:30", "24,500.5kg", "이수령 외 2명 (현장 책임자)", "20.5㎥"};
    for (int box = 1; box <= 18; ++box)
        cert->SetText(pop수탁증::BoxCell(box), boxes[box - 1]);
    cert->SetText(pop수탁증::kPrepaidCell, "1");
    // The signature is read from the database at printing time, so the long name takes effect
    // although the window is already open.
    Query(companyDb, "update 주선사정보 set 대표자명 = '김대표외세명공동대표이사'");
    PrintTrace trace;
    PressPrint();
    ASSERT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    KeepSample(pdfPath(), "certificate-layout.pdf");
    // Each rectangle is the area allowed for one copy, and they lie 143 mm apart like the copies
    // themselves.
    const QStringList faults = trace.Faults(pdfPath(), {QRectF(12, 5, 131.2, 195), QRectF(155, 5, 131.2, 195)}) /* the PDF file target's 5 mm margin */;
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    const auto words = PdfWords(pdfPath());
    // Values that lose their meaning when cut must appear complete on both copies. The arrival
    // time is listed as two words because it contains a blank.
    for (const char* whole : {"1,234,567,890", "123,456,789", "24,500.5kg", "2026-11-04", "08:30", "20.5㎥"})
        EXPECT_EQ(Find(words, QString::fromUtf8(whole)).size(), 2u) << whole;
}

// A caller may write the certificate date in another form than yyyy-mm-dd: it still prints.
TEST_F(CertificateTest, DateWrittenInOtherFormsPrints)
{
    const char* const forms[] = {"2026-11-03", "2026/11/3", "2026.11.03", "20261103", "2026-11-03 08:30:00"};
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        FillDispatch();
        cert->SetText(pop수탁증::kDateCell, form);
        PressPrint();
        const auto words = PdfWords(pdfPath());
        EXPECT_EQ(Find(words, "2026").size(), 2u);
        // The single-digit day of "2026/11/3" must come out padded to two digits like the others.
        EXPECT_EQ(Find(words, "03").size(), 2u);
    }
}

TEST_F(CertificateTest, NewPrintsInsertReopenedPrintsUpdate)
{
    FillDispatch();
    PressPrint();
    PressPrint();
    // Without a record number in the window each print adds a row, even with unchanged content.
    EXPECT_EQ(Rows(), 2);

    const qint64 id = qint64(Query(companyDb, "select min(ID) as id from Sutag").Number("id"));
    // An old date is set so that the check at the end can tell a kept date from one renewed by the
    // print.
    Query(companyDb, "update Sutag set Dates = '2026-01-05' where ID = ?", {id});
    cert = std::make_unique<pop수탁증>();
    cert->show();
    FillDispatch();
    cert->SetText(pop수탁증::BoxCell(14), "목재");
    // The record number in this field is what turns the next print into an update of that row.
    cert->txtSel->setText(QString::number(id));
    PressPrint();
    EXPECT_EQ(Rows(), 2);
    Recordset r = Query(companyDb, "select * from Sutag where ID = ?", {id});
    EXPECT_EQ(r.Text("ustr14"), "목재");
    EXPECT_EQ(r.Text("Dates"), "2026-01-05");
}

TEST_F(CertificateTest, PaymentBoxes)
{
    // clicks on 선불 (13) / 후불 (14) from both empty; the boxes after them
    const struct {
        std::vector<int> clicks;
        const char* prepaid;
        const char* later;
        const char* saved;
    } cases[] = {
        {{13}, "1", "", "선불"},
        {{14}, "", "1", "후불"},
        {{13, 14}, "", "1", "후불"},
        {{14, 13}, "1", "", "선불"},
        {{13, 13}, "0", "", ""}, // unchecking leaves the other box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        cert->SetText(pop수탁증::kPrepaidCell, "");
        cert->SetText(pop수탁증::kPaidLaterCell, "");
        // Column 6 holds both check boxes. Checking one empties the other, so 13 followed by 14
        // leaves just the second.
        for (int row : c.clicks)
            ClickCell(*cert->tsp, 6, row);
        // A box cleared by the other one is empty, while a box unchecked by its own click holds
        // "0". Neither counts as paid in the payment word.
        EXPECT_EQ(cert->GetText(pop수탁증::kPrepaidCell).trimmed(), c.prepaid);
        EXPECT_EQ(cert->GetText(pop수탁증::kPaidLaterCell).trimmed(), c.later);
        EXPECT_EQ(cert->Fields()[18], c.saved);
    }
}

TEST_F(CertificateTest, BothMarksAndNoMarkAndDriverCarrier)
{
    // a caller that sets both boxes: both marks printed, saved as 후불
    FillDispatch();
    cert->SetText(pop수탁증::BoxCell(4), "홍길동"); // a driver: no client row, no representative
    cert->SetText(pop수탁증::kPrepaidCell, "1");
    cert->SetText(pop수탁증::kPaidLaterCell, "1");
    PressPrint();
    auto words = PdfWords(pdfPath());
    // Two marks on each of two copies.
    EXPECT_EQ(Find(words, "○").size(), 4u);
    EXPECT_TRUE(Find(words, "박사장").empty());
    EXPECT_EQ(Query(companyDb, "select ustr19 from Sutag").Text("ustr19"), "후불");

    // The first record goes, so the query at the end can only return the row of the second print.
    Query(companyDb, "delete from Sutag");
    cert->SetText(pop수탁증::kPrepaidCell, "");
    cert->SetText(pop수탁증::kPaidLaterCell, "");
    PressPrint();
    words = PdfWords(pdfPath());
    EXPECT_TRUE(Find(words, "○").empty());
    EXPECT_EQ(Query(companyDb, "select ustr19 from Sutag").Text("ustr19"), "");
}

TEST_F(CertificateTest, LeavingACellOfZeroEmptiesIt)
{
    // The comparison ignores blanks but needs the whole text to be a zero, so "10" and "0톤" stay.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"0", ""}, {" 0 ", ""}, {"10", "10"}, {"0톤", "0톤"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto cell = pop수탁증::BoxCell(16);
        cert->SetText(cell, c.typed);
        // Setting the text alone does not run the check. The cell has to become active and then be
        // left by a click on another one.
        ClickCell(*cert->tsp, cell.col, cell.row);
        ClickCell(*cert->tsp, 3, 3);
        EXPECT_EQ(cert->GetText(cell), c.kept);
    }
}

TEST_F(CertificateTest, CloseButtonClosesTheWindow)
{
    Press(cert->버튼배열[1]);
    EXPECT_FALSE(cert->isVisible());
    // Closing without a print leaves no record.
    EXPECT_EQ(Rows(), 0);
}

// The blank form as drawn, recorded operation by operation.
class CertificateFormTest : public PrintTest {};

TEST_F(CertificateFormTest, RulingCaptionsAndCircledNumbers)
{
    // The installed printer takes ownership of the surface. The bare pointer stays usable only as
    // long as that printer is not replaced.
    auto* rec = new RecordingSurface(600);
    modPrint::InstallPrinter(std::unique_ptr<PrintSurface>(rec));
    pop수탁증 cert;
    // Draws the form without any dispatch values, so the operations counted below belong to the
    // blank sheet.
    cert.수탁증폼인쇄();
    EXPECT_EQ(rec->Orientation(), QPageLayout::Landscape);
    const auto ops = InMm(*rec);

    // The ends are compared in drawing order, so a line drawn from right to left would not match
    // one listed from left to right.
    auto hasLine = [&](double x1, double y1, double x2, double y2, int pen, short style) {
        for (const MmOp& o : ops)
            if (o.kind == DrawOp::Line && o.pen == pen && o.style == style && NearMm(o.x1, x1) && NearMm(o.y1, y1) &&
                NearMm(o.x2, x2) && NearMm(o.y2, y2))
                return true;
        return false;
    };
    int solid = 0, lastLine = -1, firstText = -1, circles = 0;
    for (int i = 0; i < int(ops.size()); ++i) {
        if (ops[i].kind == DrawOp::Line) {
            lastLine = i;
            solid += ops[i].pen == 6 ? 1 : 0;
        } else if (ops[i].kind == DrawOp::Text && firstText < 0) {
            firstText = i;
        } else if (ops[i].kind == DrawOp::Circle) {
            ++circles;
        }
    }
    EXPECT_EQ(solid, 58);
    // If no text was drawn, firstText is still -1 and this check fails as well.
    EXPECT_LT(lastLine, firstText); // every line before any text
    EXPECT_EQ(circles, 8);
    const struct {
        double x1, y1, x2, y2;
    } lines[] = {{7.0, 11.0, 138.2, 11.0},     {150.0, 178.9, 281.0, 178.9}, {13.5, 36.5, 138.2, 36.5},
                 {240.8, 116.7, 281.0, 116.7}, {193.1, 25.7, 193.1, 124.0},  {223.8, 94.4, 223.8, 124.0},
                 {240.8, 109.1, 240.8, 124.0}, {281.0, 11.0, 281.0, 178.9},  {13.5, 76.5, 13.5, 124.0}};
    for (const auto& l : lines)
        EXPECT_TRUE(hasLine(l.x1, l.y1, l.x2, l.y2, 6, 0)) << l.x1 << "," << l.y1;
    // The dividing line between the copies has another pen and style, so it is not part of the 58
    // ruling lines.
    EXPECT_TRUE(hasLine(144.2, 4.0, 144.2, 194.9, 1, 2));

    for (double d : {0.0, 143.0}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(TextAt(ops, 7.0 + d, 7.0), "[별지 제29호서식]");
        EXPECT_EQ(TextAt(ops, 50.0 + d, 16.5), "화물운송위ㆍ수탁증");
        EXPECT_EQ(TextAt(ops, 15.5 + d, 28), "①성                명");
        EXPECT_EQ(TextAt(ops, 9.0 + d, 71.5), "⑨출         발          지");
        EXPECT_EQ(TextAt(ops, 82.5 + d, 96.5), "⑮화물 도착 일시");
        EXPECT_EQ(TextAt(ops, 15.5 + d, 129.0), "화물자동차운수사업법 제23조 제3항 및 동법시행규칙 제39조의 규정에 의하여");
        EXPECT_EQ(TextAt(ops, 50.5 + d, 158.5), "위      탁      자                   (서명 또는 날인)");
        // a circled number, then its caption on the same line just right of the circle
        int receivers = 0;
        // The 10 mm window around the expected place separates the two copies, which lie 143 mm
        // apart.
        for (const MmOp& o : ops)
            if (o.kind == DrawOp::Text && o.text == "화 물 수 령 인" && std::abs(o.x1 - 82.5 - d) < 10) {
                ++receivers;
                EXPECT_NEAR(o.y1, 104.5, 0.05);
                // The caption starts after the circled number, whose own position is 82.5 mm, and
                // no more than 6 mm from it.
                EXPECT_GT(o.x1, 82.5 + d + 2);
                EXPECT_LT(o.x1, 82.5 + d + 6);
            }
        EXPECT_EQ(receivers, 1);
    }
    for (const MmOp& o : ops)
        if (o.kind == DrawOp::Text) {
            // Checked in both directions: the title must be bold and no other text may be.
            EXPECT_EQ(o.bold, o.text == "화물운송위ㆍ수탁증") << qPrintable(o.text);
            if (o.bold) {
                EXPECT_EQ(o.size, 14);
            }
        }
}
