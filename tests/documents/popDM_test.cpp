// The label printing window: dm.ini on first opening and when stored, the up-downs, the label size
// from the sheet, and the labels printed to PDF where the sheet puts them.
#include "PrintTestKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "documents/popDM.h"
#include "documents/popDMLabel.h"
#include "printing/pop출력범위설정.h"
#include "shell/Cp949.h"
#include "shell/modINI.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace {

// A field's keys in the order the window writes them. The first-opening test compares by position,
// so index 5 has to stay FontSize and a reordering here must follow the writer.
const QStringList kFieldKeys = {"Top",        "Left",        "Width",       "Height",
                                "FontName",   "FontSize",    "FontBold",    "FontItalic",
                                "FontCharset", "FontStrikethrough", "FontUnderline", "FontAlign"};
// The position is also the field index used for ed.fields and DmLabel::InitialLayout: 0 is the
// address, 1 the company, 2 the recipient. Loops below pass one counter to both sides.
const QStringList kSections = {"라벨주소", "라벨회사", "라벨수취인", "라벨우편번호", "라벨존칭"};
// Sixteen keys in writing order, so the field sections start at entry 16. The repeat count and the
// start position are not among them: they are set for a print and not stored.
const QStringList kOptionKeys = {"용지선택", "용지방향", "용지길이", "용지너비", "상단여백", "하단여백",
                                 "좌측여백", "우측여백", "가로라벨", "세로라벨", "존칭",     "주소인쇄",
                                 "회사명인쇄", "수취인인쇄", "존칭인쇄", "우편번호인쇄"};

QByteArray ReadBytes(const QString& path)
{
    // A file that cannot be opened reads as empty, the same as an empty file, so a comparison of
    // two results needs another check that something was written.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// (section, key, value) of every line of a CP949 profile file, in file order.
struct Entry {
    QString section, key, value;
};
std::vector<Entry> Entries(const QString& path)
{
    std::vector<Entry> out;
    QString section;
    // The raw bytes are split before decoding, which works because no second byte of a CP949
    // character equals a line feed. The carriage return left on each line goes with trimmed().
    for (const QByteArray& raw : ReadBytes(path).split('\n')) {
        const QString line = Cp949::Decode(raw).trimmed();
        // A section name holds until the next bracket line. Other lines split at their first '=',
        // so a value may contain further ones: "존칭=귀하" gives key "존칭" and value "귀하". Lines with
        // neither sign are dropped.
        if (line.startsWith('['))
            section = line.mid(1, line.indexOf(']') - 1);
        else if (line.contains('='))
            out.push_back({section, line.left(line.indexOf('=')), line.mid(line.indexOf('=') + 1)});
    }
    return out;
}

void Press(rButton* b)
{
    // The click goes to the inner push button, found by its object name, so the window's own
    // signal path runs instead of a direct handler call. Events are then processed so that the
    // checks see the finished state.
    QTest::mouseClick(b->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
    QApplication::processEvents();
}

DmLabelRecord Client(int i, const QString& postal = "04001")
{
    // The number is padded to two digits, so Client(7) gives "회사07", "담당07" and "주소07 마포구". The
    // space matters: in the PDF "주소07" is then a word of its own, which Corner can look up.
    DmLabelRecord r;
    r.company = QStringLiteral("회사%1").arg(i, 2, 10, QChar('0'));
    r.recipient = QStringLiteral("담당%1").arg(i, 2, 10, QChar('0'));
    r.postal = postal;
    r.addressFirst = QStringLiteral("주소%1").arg(i, 2, 10, QChar('0'));
    r.address = r.addressFirst + QStringLiteral(" 마포구");
    return r;
}

QVector<DmLabelRecord> Clients(int n)
{
    // Numbering starts at 1, so label n in the expected places below belongs to the n-th record.
    QVector<DmLabelRecord> v;
    for (int i = 1; i <= n; ++i)
        v << Client(i);
    return v;
}

// A twip is 1/1440 inch. The default address offset of 195 twips is thus 3.44 mm, and 135 twips is
// 2.38 mm.
constexpr double kMmPerTwip = 25.4 / 1440;

} // namespace

// Fixture for tests that work through dm.ini and the window's controls. The window loads the file
// while opening and writes it back, so stored settings have to be in place before Open, and a test
// that compares the file must take its first copy after Open.
class LabelWindowTest : public PrintTest {
protected:
    QString ini() const { return home() + "/dm.ini"; }
    std::unique_ptr<popDM> Open(const QVector<DmLabelRecord>& records = {})
    {
        // The caller owns the window, and its label editor lives as long as it does. References
        // taken from dm->label end with dm.
        auto dm = std::make_unique<popDM>(records);
        dm->show();
        QApplication::processEvents();
        return dm;
    }
    // ASSERT_TRUE needs a void function, and on failure it returns from this helper alone: the
    // failure is recorded while the calling test goes on.
    void WriteIni(const std::vector<modINI::IniEntry>& entries) { ASSERT_TRUE(modINI::WriteIniValues(entries, ini())); }
    // A complete field section with recognisable values.
    static std::vector<modINI::IniEntry> Section(const QString& s, const QString& fontSize, int n)
    {
        // The number n shifts the four measures, so a section loaded into the wrong field shows
        // up: section 2 has Top 102, Left 202, Width 1002 and Height 302. The font size is a
        // parameter because the address size decides whether the sections are applied.
        return {{s, "Top", QString::number(100 + n)},   {s, "Left", QString::number(200 + n)},
                {s, "Width", QString::number(1000 + n)}, {s, "Height", QString::number(300 + n)},
                {s, "FontName", "바탕"},                  {s, "FontSize", fontSize},
                {s, "FontBold", "False"},                {s, "FontItalic", "True"},
                {s, "FontCharset", "129"},               {s, "FontStrikethrough", "False"},
                {s, "FontUnderline", "True"},            {s, "FontAlign", "7"}};
    }
};

TEST_F(LabelWindowTest, FirstOpeningSetsDefaultsAndWritesTheWholeFile)
{
    // The defaults appear only when nothing is stored, so the test first makes sure that the
    // fixture's home has no file.
    ASSERT_FALSE(QFile::exists(ini()));
    auto dm = Open();
    popDMLabel& ed = *dm->label;
    EXPECT_EQ(dm->용지선택->currentText(), "A4");
    EXPECT_EQ(dm->용지방향->currentText(), "세로방향");
    const std::vector<std::pair<QLineEdit*, QString>> boxes = {
        {dm->용지길이, "297"}, {dm->용지너비, "210"}, {dm->상단여백, "16"}, {dm->하단여백, "15"},
        {dm->좌측여백, "5"},   {dm->우측여백, "5"},   {dm->가로라벨, "2"},  {dm->세로라벨, "7"},
        {dm->반복인쇄, "1"},   {dm->인쇄시작위치, "1"}, {ed.존칭, "귀하"}};
    for (const auto& [box, text] : boxes)
        EXPECT_EQ(box->text(), text);
    for (QCheckBox* c : ed.checks)
        EXPECT_TRUE(c->isChecked()) << c->text().toStdString();
    // The editor object exists from the start and already holds the layout and the switches, but
    // it stays hidden until its button is pressed.
    EXPECT_FALSE(ed.isVisible());

    // 76 keys in the order of the writer
    const auto entries = Entries(ini());
    // 16 option keys and 5 sections of 12 make 76. This has to stop the test on failure, because
    // the loops below index the vector without a bounds check.
    ASSERT_EQ(entries.size(), 76u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(entries[i].section, "옵션");
        EXPECT_EQ(entries[i].key, kOptionKeys[i]);
    }
    for (int s = 0; s < 5; ++s)
        for (int k = 0; k < 12; ++k) {
            // Each field takes a run of 12 after the options: the recipient, s = 2, starts at 16 +
            // 24 = 40.
            EXPECT_EQ(entries[16 + s * 12 + k].section, kSections[s]);
            EXPECT_EQ(entries[16 + s * 12 + k].key, kFieldKeys[k]);
        }
    // the initial layout in the value forms of the file
    const QStringList address = {"135", "195", "5175", "495", "굴림체", "9.75", "True", "False", "129", "False", "False", "1"};
    const QStringList recipient = {"1140", "1860", "2295", "375", "궁서체", "11.25", "True", "False", "129", "False", "False", "4"};
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(entries[16 + k].value, address[k]) << kFieldKeys[k].toStdString();
        // The extra 24 skips the address and company sections to reach the recipient.
        EXPECT_EQ(entries[16 + 24 + k].value, recipient[k]) << kFieldKeys[k].toStdString();
    }
    // Entry 33 is section 1, key 5. A whole size is written without a decimal point, unlike the
    // 9.75 of the address.
    EXPECT_EQ(entries[1 * 12 + 16 + 5].value, "9"); // 라벨회사 FontSize
    // Entry 11 is 주소인쇄: a checked switch is stored as 1, not as True.
    EXPECT_EQ(entries[11].value, "1");

    // byte for byte what the same keys written one by one give, in CP949
    const QString single = home() + "/single.ini";
    // Replaying the entries in file order creates sections and keys in the same sequence, so equal
    // bytes show that the bulk writer and the single-key writer agree on order, encoding and line
    // ends.
    for (const Entry& e : entries)
        modINI::WriteIniValue(e.section, e.key, e.value, single);
    EXPECT_EQ(ReadBytes(ini()), ReadBytes(single));
    EXPECT_TRUE(ReadBytes(ini()).contains(Cp949::Encode(QStringLiteral("존칭=귀하\r\n"))));
    EXPECT_TRUE(ReadBytes(ini()).startsWith(Cp949::Encode(QStringLiteral("[옵션]\r\n용지선택=A4\r\n"))));
}

TEST_F(LabelWindowTest, StoredFileIsApplied)
{
    // The stored 999 sizes cannot belong to B5, so any use of them would show in the label size.
    // The key 주소인쇄 is left out on purpose, to exercise a missing switch.
    std::vector<modINI::IniEntry> file = {
        {"옵션", "용지선택", "B5"}, {"옵션", "용지방향", "가로방향"}, {"옵션", "용지길이", "999"},
        {"옵션", "용지너비", "999"}, {"옵션", "상단여백", "10"}, {"옵션", "하단여백", "7"},
        {"옵션", "좌측여백", "4"},  {"옵션", "우측여백", "3.5"}, {"옵션", "가로라벨", "3"},
        {"옵션", "세로라벨", "8"},  {"옵션", "존칭", "님"},      {"옵션", "회사명인쇄", "0"},
        {"옵션", "수취인인쇄", "1"}, {"옵션", "존칭인쇄", "1"}, {"옵션", "우편번호인쇄", "1"}};
    // The address gets 10.5 and the others 12, so a size taken from the wrong section is noticed.
    for (int s = 0; s < 5; ++s)
        for (const auto& e : Section(kSections[s], s == 0 ? "10.5" : "12", s))
            file.push_back(e);
    file.push_back({"옵션", "메모", "그대로"}); // keys of no one: kept
    file.push_back({"다른설정", "값", "1"});
    WriteIni(file);

    auto dm = Open();
    popDMLabel& ed = *dm->label;
    EXPECT_EQ(dm->용지선택->currentText(), "B5");
    // The landscape choice does not swap the two sizes: the length stays 257 and the width 182, as
    // the next checks expect.
    EXPECT_EQ(dm->용지방향->currentText(), "가로방향");
    EXPECT_EQ(dm->용지길이->text(), "257"); // the paper refills the sizes; the stored ones are not read
    EXPECT_EQ(dm->용지너비->text(), "182");
    EXPECT_EQ(dm->우측여백->text(), "3.5");
    EXPECT_EQ(ed.존칭->text(), "님");
    // the paper was chosen after the margins and counts: the label follows them
    EXPECT_NEAR(dm->라벨높이, (257 - 10 - 7) / 8.0, 1e-4);
    // The width loses both side margins and a fixed 2.5 mm before it is divided by the columns:
    // 172 / 3 = 57.33 mm. The height loses only its two margins: 240 / 8 = 30 mm.
    EXPECT_NEAR(dm->라벨너비, (182 - 4 - 3.5 - 2.5) / 3.0, 1e-4);
    // a missing switch reads 0, and switched-off fields hide their boxes
    EXPECT_FALSE(ed.checks[DmLabel::Address]->isChecked());
    EXPECT_FALSE(ed.checks[DmLabel::Company]->isChecked());
    EXPECT_TRUE(ed.checks[DmLabel::Recipient]->isChecked());
    // isHidden is used because the editor itself is not shown. isVisible would be false for every
    // panel, while isHidden tells a panel that was hidden explicitly from one that merely waits
    // for its window.
    EXPECT_TRUE(ed.panels[DmLabel::Address]->isHidden());
    EXPECT_TRUE(ed.panels[DmLabel::Company]->isHidden());
    EXPECT_FALSE(ed.panels[DmLabel::Title]->isHidden());
    for (int f = 0; f < 5; ++f) {
        // The expected numbers are those built by Section with n equal to f: field 3 must come
        // back with top 103, left 203 and width 1003.
        const DmLabel::FieldLayout& l = ed.fields[f];
        EXPECT_EQ(l.top, 100 + f);
        EXPECT_EQ(l.left, 200 + f);
        EXPECT_EQ(l.width, 1000 + f);
        EXPECT_EQ(l.font.name, "바탕");
        EXPECT_EQ(l.font.size, f == 0 ? 10.5 : 12);
        EXPECT_FALSE(l.font.bold);
        EXPECT_TRUE(l.font.italic);
        EXPECT_TRUE(l.font.underline);
        EXPECT_EQ(l.align, 7);
    }
    // written back whole: the missing switch is there now, as "0"
    EXPECT_EQ(modINI::ReadIniValue("옵션", "주소인쇄", ini()), "0");
    // The refilled B5 length replaces the stored 999 once the window writes the file back.
    EXPECT_EQ(modINI::ReadIniValue("옵션", "용지길이", ini()), "257");
    // The 76 keys of the window plus the two foreign ones. Writing updates keys in place and does
    // not rebuild the file from nothing.
    EXPECT_EQ(Entries(ini()).size(), 78u);
    EXPECT_EQ(modINI::ReadIniValue("옵션", "메모", ini()), "그대로");
    EXPECT_EQ(modINI::ReadIniValue("다른설정", "값", ini()), "1");
}

TEST_F(LabelWindowTest, AddressFontSizeZeroOrMissingSkipsEverySection)
{
    // "0" is written as a value, while the empty string stands for leaving the FontSize key out of
    // the address section.
    for (const QString size : {"0", ""}) {
        // Opening the window writes the file, so the previous round's output has to go. Otherwise
        // the second round would find a FontSize that it means to be missing.
        QFile::remove(ini());
        std::vector<modINI::IniEntry> file;
        for (int s = 0; s < 5; ++s)
            for (const auto& e : Section(kSections[s], "12", s))
                if (!(s == 0 && e.key == "FontSize" && size.isEmpty()))
                    file.push_back(s == 0 && e.key == "FontSize" ? modINI::IniEntry{e.section, e.key, size} : e);
        WriteIni(file);
        auto dm = Open();
        for (int f = 0; f < 5; ++f) {
            // The file still holds complete sections with tops from 100 to 104 and the font 바탕.
            // Finding the initial layout in each field shows that the address size alone switches
            // off the reading of all five sections.
            const DmLabel::FieldLayout want = DmLabel::InitialLayout(f), got = dm->label->fields[f];
            EXPECT_EQ(got.left, want.left) << size.toStdString() << " field " << f;
            EXPECT_EQ(got.top, want.top);
            EXPECT_EQ(got.font.name, want.font.name);
            EXPECT_EQ(got.align, want.align);
        }
        // no 용지선택: the defaults
        EXPECT_EQ(dm->용지선택->currentText(), "A4");
    }
}

TEST_F(LabelWindowTest, StoredCustomPaperGetsItsSizeBack)
{
    // A custom paper has no sizes of its own to refill from, so here the stored length and width
    // count, unlike in the B5 test.
    WriteIni({{"옵션", "용지선택", "Custom"}, {"옵션", "용지방향", "세로방향"}, {"옵션", "용지길이", "120.5"},
              {"옵션", "용지너비", "90"}, {"옵션", "상단여백", "5"}, {"옵션", "하단여백", "5.5"},
              {"옵션", "좌측여백", "2"}, {"옵션", "우측여백", "2"}, {"옵션", "가로라벨", "2"}, {"옵션", "세로라벨", "5"}});
    auto dm = Open();
    EXPECT_EQ(dm->용지선택->currentText(), "Custom");
    EXPECT_EQ(dm->용지길이->text(), "120.5");
    EXPECT_EQ(dm->용지너비->text(), "90");
    // (120.5 - 5 - 5.5) / 5 = 22 mm high, and (90 - 2 - 2 - 2.5) / 2 = 41.75 mm wide.
    EXPECT_NEAR(dm->라벨높이, 22, 1e-4);
    EXPECT_NEAR(dm->라벨너비, 41.75, 1e-4);
    // Restoring happens in several steps, and none of them may report a bad sheet while the values
    // are still incomplete.
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(LabelWindowTest, UpDownLimits)
{
    auto dm = Open();
    // The order matches the first index of dm->updown. In the second index 0 is the up button and
    // 1 the down button.
    QLineEdit* boxes[] = {dm->가로라벨, dm->세로라벨, dm->반복인쇄, dm->인쇄시작위치};
    struct Case {
        int which;
        QString start;
        bool up;
        QString result;
    };
    // Going down stops at 2 for the labels across and at 1 for the other three, and a value
    // already under the floor is lifted to it: 1 across becomes 2. Fractions survive, so 2.5 goes
    // to 1.5. Text that is no number counts as 0, so up from "abc" gives 1.
    const Case cases[] = {
        {0, "2", false, "2"}, {0, "5", false, "4"}, {0, "1", false, "2"}, {0, "2", true, "3"},
        {1, "1", false, "1"}, {1, "3", false, "2"}, {1, "7", true, "8"},  {2, "1", false, "1"},
        {2, "1", true, "2"},  {3, "1", false, "1"}, {3, "16", true, "17"}, {3, "2.5", false, "1.5"},
        {2, "abc", true, "1"},
    };
    for (const Case& c : cases) {
        // Each case sets its own starting text, so the order of the cases does not matter.
        boxes[c.which]->setText(c.start);
        QTest::mouseClick(dm->updown[c.which][c.up ? 0 : 1], Qt::LeftButton);
        EXPECT_EQ(boxes[c.which]->text(), c.result) << c.which << " " << c.start.toStdString();
    }
}

TEST_F(LabelWindowTest, PaperAndCountsResizeTheLabelArea)
{
    auto dm = Open();
    popDMLabel& ed = *dm->label;
    // A4 default: 98.75 x 38 mm
    EXPECT_NEAR(dm->라벨너비, 98.75, 1e-4);
    // (297 - 16 - 15) / 7 = 38, and the width is (210 - 5 - 5 - 2.5) / 2 = 98.75.
    EXPECT_NEAR(dm->라벨높이, 38, 1e-4);
    EXPECT_NEAR(ed.CanvasWidth(), 98.75 * 1440 / 25.4, 0.01);
    EXPECT_NEAR(ed.CanvasHeight(), 38 * 1440 / 25.4, 0.01);
    // The editor window adds a fixed frame to the label area: 375 twips in width and 2565 in
    // height. For this label that is about 5973 by 4719 twips.
    EXPECT_NEAR(ed.WindowWidth(), ed.CanvasWidth() + 375, 0.01);
    EXPECT_NEAR(ed.WindowHeight(), ed.CanvasHeight() + 2565, 0.01);
    // Widgets are placed at 15 twips to a pixel, so 5598 twips become 373 pixels.
    EXPECT_EQ(ed.SSPanel2->width(), std::lround(ed.CanvasWidth() / 15));
    // the PDF target leaves a printer's margins
    EXPECT_EQ(dm->프린터좌측여백, modPrint::kPdfMarginMm);
    EXPECT_EQ(dm->프린터상단여백, modPrint::kPdfMarginMm);
    // The printable width depends on the paper and the printer's margins, not on the sheet margins
    // typed in the window. The column positions in the print are derived from it.
    EXPECT_NEAR(dm->인쇄영역너비, 210 - 2 * modPrint::kPdfMarginMm, 0.01);

    // three across: the window stays 5970 twips wide
    QTest::mouseClick(dm->updown[0][0], Qt::LeftButton);
    // The click alone recomputes the label, with no save or reopening: 197.5 / 3 = 65.83 mm.
    EXPECT_NEAR(dm->라벨너비, 65.8333, 1e-3);
    EXPECT_NEAR(ed.CanvasWidth(), 3732.3, 0.1);
    // The label area plus its frame would be only 4107 twips, so the lower limit of 5970 takes
    // over and the window is wider than the label needs.
    EXPECT_EQ(ed.WindowWidth(), 5970);
    EXPECT_EQ(ed.width(), 5970 / 15);
    // the lower controls follow the window's height
    EXPECT_EQ(ed.cmdArr[0]->y(), std::lround((ed.WindowHeight() - 1050) / 15));
    // The button is anchored to the right edge of the limited window, not to the label area: 4800
    // / 15 = 320 pixels.
    EXPECT_EQ(ed.cmdArr[0]->x(), std::lround((5970 - 1170) / 15.0));

    // another paper
    dm->용지선택->setCurrentText("Letter");
    EXPECT_EQ(dm->용지길이->text(), "279.4");
    EXPECT_EQ(dm->용지너비->text(), "215.9");
    // The margins of 16 and 15 mm stay when the paper changes, so the height is 248.4 / 7, about
    // 35.49 mm.
    EXPECT_NEAR(dm->라벨높이, (279.4 - 31) / 7, 1e-3);
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(LabelWindowTest, SheetsThatMakeNoLabelAreRefused)
{
    auto dm = Open();
    popDMLabel& ed = *dm->label;
    // Kept for comparison, because a refused sheet must leave the label area at its last valid
    // size.
    const float width = ed.CanvasWidth();
    struct Case {
        QLineEdit* box;
        QString text;
        QString message;
    };
    // Two different refusals: a count below 1 is reported as such, and a sheet whose margins use
    // up the paper is reported as a size problem.
    const QString counts = "가로 라벨 갯수와 세로 라벨 갯수는 1 이상이어야 합니다.";
    const QString size = "라벨 크기가 0 이하입니다.\n용지 크기와 여백, 라벨 갯수를 확인해 주세요.";
    // A blank count reads as 0. A left margin of 300 exceeds the 210 mm width, and 297 - 290 - 15
    // leaves -8 mm for the rows.
    const Case cases[] = {{dm->가로라벨, "0", counts}, {dm->세로라벨, "", counts}, {dm->좌측여백, "300", size},
                          {dm->상단여백, "290", size}};
    for (const Case& c : cases) {
        const QString before = c.box->text();
        c.box->setText(c.text);
        ui().messages.clear();
        // A combo box signals a change only when the index differs, so it first goes to no
        // selection. The single message expected below also shows that this step reports nothing
        // itself.
        dm->용지선택->setCurrentIndex(-1); // choosing A4 again resizes
        dm->용지선택->setCurrentIndex(1);
        ASSERT_EQ(ui().messages.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(ui().messages[0].text, c.message);
        EXPECT_EQ(ed.CanvasWidth(), width);
        // The valid value goes back before the next case. A count left at 0 would otherwise bring
        // up the count message where the size message is expected.
        c.box->setText(before);
    }
}

// ---- printing ----

class LabelPrintTest : public LabelWindowTest {
protected:
    // Answers the dialogs that a print opens. The base SetUp comes first because it prepares the
    // kit. The handler captures this, so it reads cancelPrint when the dialog appears, and a test
    // may change the flag between prints.
    void SetUp() override
    {
        LabelWindowTest::SetUp();
        ui().onDialog = [this](QDialog& d) {
            if (auto* range = dynamic_cast<pop출력범위설정*>(&d)) {
                rangeShown = true;
                // Records that the page range choices are disabled, which leaves no partial print
                // to pick for labels.
                rangeLimited = !range->SomePage->isEnabled() && !range->FromP->isEnabled() && !range->ToPP->isEnabled();
                if (cancelPrint) {
                    range->cmdCancel_Click();
                    return int(QDialog::Rejected);
                }
                range->cmdOK_Click();
                return int(QDialog::Accepted);
            }
            // Any other dialog is turned down, so an unexpected one does not count as accepted.
            return int(QDialog::Rejected);
        };
    }
    // Corner (mm) of each label found by its address word "주소NN" on a page.
    struct Found {
        bool found = false;
        double x = 0, y = 0;
    };
    Found Corner(const std::vector<PdfWord>& words, int label, int page)
    {
        // x goes back by the default address Left of 195 twips and is then the label's left edge.
        // y stays the top of the word, because the gap above the glyphs depends on the font; the
        // caller measures that gap and removes it.
        const QString w = QStringLiteral("주소%1").arg(label, 2, 10, QChar('0'));
        for (const PdfWord& p : words)
            if (p.page == page && p.text == w)
                return {true, p.x - 195 * kMmPerTwip, p.y};
        // A word that is not on the page gives found = false, and callers must check it before
        // using the zero coordinates.
        return {};
    }
    bool cancelPrint = false;
    // Set by the handler and not cleared by it, so a test with several prints has to reset it
    // between them.
    bool rangeShown = false;
    bool rangeLimited = false;
};

TEST_F(LabelPrintTest, LabelsStandWhereTheSheetPutsThem)
{
    struct Place {
        int label, page;
        double x, row; // row top in mm
    };
    struct Case {
        const char* name;
        int clients;
        QString across, start, repeat;
        int pages;
        std::vector<Place> places;
    };
    // The printable width of the PDF target: A4 less its margins; a column stands width / across + 3 mm
    // right of the one before.
    const double width = 210 - 2 * modPrint::kPdfMarginMm, second = 5 + width / 2 + 3;
    // The pitch uses the printable width, not the label width: with 5 mm printer margins it is 200
    // / 2 + 3 = 103 mm for two columns and 200 / 3 + 3 = 69.67 mm for three. The second column of
    // two then starts at 108 mm.
    const double third = 5 + width / 3 + 3, fourth = 5 + 2 * (width / 3 + 3);
    // A sheet holds across times 7 labels, filled row by row with rows 38 mm apart from 16 mm
    // down. Two across give 14, so record 15 opens page 2. Start 4 is row 2, column 2, at 54 mm.
    // Start 17 wraps past the 14 places to place 3 without an empty page before it. Repeat 2
    // prints the whole set again from the first place of a new page, not each label twice in a
    // row.
    const std::vector<Case> cases = {
        {"default sheet", 15, "2", "1", "1", 2,
         {{1, 1, 5, 16}, {2, 1, second, 16}, {3, 1, 5, 54}, {13, 1, 5, 244}, {14, 1, second, 244}, {15, 2, 5, 16}}},
        {"start 4", 15, "2", "4", "1", 2, {{1, 1, second, 54}, {2, 1, 5, 92}, {11, 1, second, 244}, {12, 2, 5, 16}}},
        {"start 17", 3, "2", "17", "1", 1, {{1, 1, 5, 54}, {2, 1, second, 54}, {3, 1, 5, 92}}},
        {"repeat 2", 3, "2", "1", "2", 2, {{1, 1, 5, 16}, {3, 1, 5, 54}, {1, 2, 5, 16}, {3, 2, 5, 54}}},
        {"three across", 4, "3", "1", "1", 1, {{1, 1, 5, 16}, {2, 1, third, 16}, {3, 1, fourth, 16}, {4, 1, 5, 54}}},
        {"one across", 2, "1", "1", "1", 1, {{1, 1, 5, 16}, {2, 1, 5, 54}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The PDF of the previous case would satisfy the existence check below, so it is removed
        // first.
        QFile::remove(pdfPath());
        auto dm = Open(Clients(c.clients));
        dm->가로라벨->setText(c.across);
        dm->인쇄시작위치->setText(c.start);
        dm->반복인쇄->setText(c.repeat);
        Press(dm->cmdArr[0]);
        ASSERT_TRUE(rangeShown);
        EXPECT_TRUE(rangeLimited);
        ASSERT_TRUE(QFile::exists(pdfPath()));
        EXPECT_EQ(PdfPageCount(pdfPath()), c.pages);
        const auto words = PdfWords(pdfPath());
        // the address field's first line stands 135 twips below the corner, inside its box
        const Found first = Corner(words, c.places[0].label, c.places[0].page);
        ASSERT_TRUE(first.found);
        // The distance from the row's top to the word's top, measured once on the first label. It
        // should be the same for each label, so subtracting it lets the rows be compared without
        // knowing the font's metrics.
        const double inside = first.y - c.places[0].row;
        // 135 twips is 2.38 mm and the box ends 630 twips, or 11.11 mm, below the corner. The 0.3
        // mm allows for small differences in where the PDF reader puts a word's top.
        EXPECT_GT(inside, 135 * kMmPerTwip - 0.3);
        EXPECT_LT(inside, (135 + 495) * kMmPerTwip);
        for (const Place& p : c.places) {
            const Found f = Corner(words, p.label, p.page);
            ASSERT_TRUE(f.found) << "label " << p.label << " page " << p.page;
            EXPECT_NEAR(f.x, p.x, 0.6) << "label " << p.label;
            EXPECT_NEAR(f.y - inside, p.row, 0.3) << "label " << p.label;
        }
        // the sheet in use was saved with the print
        EXPECT_EQ(modINI::ReadIniValue("옵션", "가로라벨", ini()), c.across);
        // Cleared so that the assertion in the next case depends on its own print.
        rangeShown = false;
    }
}

TEST_F(LabelPrintTest, PrintsTheSwitchedOnFieldsAndSkipsTheEmptyPostalMask)
{
    // One real postal code, one unfilled input mask and one empty text. The last two must leave no
    // postal text on paper.
    QVector<DmLabelRecord> recs = {Client(1), Client(2, "___-___"), Client(3, "")};
    auto dm = Open(recs);
    // The title and the switches are read from the editor at printing time, even though the editor
    // window has not been opened.
    dm->label->존칭->setText("님께");
    dm->label->checks[DmLabel::Company]->setChecked(false);
    Press(dm->cmdArr[0]);
    QStringList texts;
    for (const PdfWord& w : PdfWords(pdfPath()))
        texts << w.text;
    // Once for three labels, so the mask and the blank text did not pick up the code of the first
    // record.
    EXPECT_EQ(texts.count("04001"), 1);
    EXPECT_FALSE(texts.join(' ').contains("___"));
    // filter matches parts of words, so this also catches a company name that was joined to other
    // text.
    EXPECT_EQ(texts.filter("회사").size(), 0);
    for (const char* w : {"주소01", "주소02", "주소03", "담당01", "담당02", "담당03"})
        EXPECT_EQ(texts.count(QString::fromUtf8(w)), 1) << w;
    // The title is not part of a record: the edited text appears once on each of the three labels.
    EXPECT_EQ(texts.count("님께"), 3);
    EXPECT_EQ(texts.count("마포구"), 3);
}

TEST_F(LabelPrintTest, RefusedOrCancelledPrintsNothingAndWritesNothing)
{
    struct Case {
        const char* name;
        int clients;
        QString repeat, start, across;
        bool cancel;
        QString message;
    };
    const QString counts = "반복인쇄와 인쇄시작위치는 1 이상이어야 합니다.";
    // The last column is empty only for the cancelled print, which is the user's own choice and
    // needs no message. Each of the others is refused with exactly one.
    const Case cases[] = {
        {"cancelled", 3, "1", "1", "2", true, ""},
        {"repeat 0", 3, "0", "1", "2", false, counts},
        {"start 0", 3, "1", "0", "2", false, counts},
        {"start blank", 3, "1", "", "2", false, counts},
        {"across 0", 3, "1", "1", "0", false, "가로 라벨 갯수와 세로 라벨 갯수는 1 이상이어야 합니다."},
        {"nothing selected", 0, "1", "1", "2", false, "선택하신 내용이 없습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dm = Open(Clients(c.clients));
        // Taken after opening, since opening writes the file itself. From here on only a print
        // that goes through may change it.
        const QByteArray before = ReadBytes(ini());
        dm->좌측여백->setText("7"); // would reach the file with a print
        dm->반복인쇄->setText(c.repeat);
        dm->인쇄시작위치->setText(c.start);
        dm->가로라벨->setText(c.across);
        cancelPrint = c.cancel;
        rangeShown = false;
        ui().messages.clear();
        Press(dm->cmdArr[0]);
        EXPECT_FALSE(QFile::exists(pdfPath()));
        EXPECT_EQ(ReadBytes(ini()), before);
        // Refusals come before the range dialog, so it appears only in the cancelled case.
        EXPECT_EQ(rangeShown, c.cancel);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ui().messages.empty());
        } else {
            ASSERT_EQ(ui().messages.size(), 1u);
            EXPECT_EQ(ui().messages[0].text, c.message);
        }
    }
}

TEST_F(LabelWindowTest, SamplesComeFromTheFirstRecord)
{
    // Each blank value is replaced by its own sample text, so the editor has something to lay out
    // even for an empty record.
    DmLabelRecord blank;
    auto empty = Open({blank});
    const QStringList defaults = {"서울특별시 마포구 아현동 100번지", "연습거래처", "홍길동", "100-101"};
    // Indexes 0 to 3 are the address, company, recipient and postal code. Index 4, the title,
    // comes from the window and not from a record, so it is left out.
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(empty->label->Caption(f), defaults[f]);
    // Two records, so a caption taken from the last one would read 08.
    auto dm = Open({Client(7), Client(8)});
    EXPECT_EQ(dm->label->Caption(DmLabel::Address), "주소07 마포구");
    EXPECT_EQ(dm->label->Caption(DmLabel::Company), "회사07");
    EXPECT_EQ(dm->label->Caption(DmLabel::Recipient), "담당07");
    EXPECT_EQ(dm->label->Caption(DmLabel::Postal), "04001");
}

TEST_F(LabelWindowTest, SaveAndCloseButtons)
{
    auto dm = Open();
    dm->상단여백->setText("12.5");
    // Button 3 stores the sheet without printing. Button 2 opens the editor, button 1 closes the
    // window and button 0 prints.
    Press(dm->cmdArr[3]);
    EXPECT_EQ(modINI::ReadIniValue("옵션", "상단여백", ini()), "12.5");
    bool editorShown = false;
    ui().onDialog = [&](QDialog& d) {
        // Compares addresses: the dialog shown has to be the editor that the window already owns,
        // not a fresh one without the user's layout.
        editorShown = &d == dm->label.get() && d.isVisible();
        Press(dm->label->cmdArr[0]); // 닫기 hides it
        EXPECT_FALSE(d.isVisible());
        return int(QDialog::Accepted);
    };
    // The handler above runs inside this click, so editorShown is settled when Press returns.
    Press(dm->cmdArr[2]);
    EXPECT_TRUE(editorShown);
    Press(dm->cmdArr[1]);
    EXPECT_FALSE(dm->isVisible());
}

// ---- label records from the lists ----

class LabelRecordTest : public PrintDbTest {};

TEST_F(LabelRecordTest, ClientsAndVehiclesInListOrder)
{
    // The rows cover the special cases of a client: blanks around the values, an empty contact,
    // null columns and a double quote in the name that serves as the key.
    Query(companyDb, "insert into 거래처정보 (거래처명, 담당자명, 대표자명, 사업장우편번호, 사업장주소1, 사업장주소2) values "
                     "('가나상사', ' 김담당 ', '박대표', '04001', '서울시 ', ' 마포구 1'),"
                     "('다라물류', '', '최대표', '', '', ''),"
                     "('마바\"운수', null, null, '___-___', '부산시', null)");
    // One vehicle has no business name and the other has no driver, so each needs a different
    // substitute.
    Query(companyDb, "insert into 차량정보 (차량번호, 사업자명, 기사명, 대표자명, 사업장우편번호, 주소번) values "
                     "('서울80바1234', '', '이기사', '정대표', '12345', '경기도 화성시'),"
                     "('인천90사5678', '한빛운송', '', '윤대표', '', '')");
    Spread list;
    list.SetMaxCols(2);
    list.SetMaxRows(4);
    const QStringList keys = {"다라물류", "가나상사", "없는거래처", "마바\"운수"};
    // The lookup key sits in the tag of the first cell of each row, not in its visible text.
    for (int r = 1; r <= 4; ++r)
        list.SetCellTag(1, r, keys[r - 1]);
    // two blocks, the later one first in the list and overlapping
    list.AddSelection(-1, 3, -1, 4);
    list.AddSelection(-1, 1, -1, 3);
    // Rows come back ascending and once each, although row 3 lies in both blocks and the blocks
    // were added in reverse.
    EXPECT_EQ(DmLabel::SelectedRows(list), (std::vector<int>{1, 2, 3, 4}));
    QVector<DmLabelRecord> recs;
    // The key 없는거래처 has no row in the table. The call still succeeds and keeps a blank record in
    // its place, so records and list rows stay aligned.
    ASSERT_TRUE(DmLabel::ClientRecords(DmLabel::SelectedKeys(list), recs));
    ASSERT_EQ(recs.size(), 4);
    EXPECT_EQ(recs[0].company, "다라물류");
    // The contact is empty, so the representative takes his place as the recipient.
    EXPECT_EQ(recs[0].recipient, "최대표");
    // Both address parts are joined by a blank without testing whether they are empty, so two
    // empty parts leave a single space.
    EXPECT_EQ(recs[0].address, " ");
    EXPECT_EQ(recs[1].recipient, "김담당");
    EXPECT_EQ(recs[1].postal, "04001");
    // Each part is trimmed before joining: "서울시 " and " 마포구 1" give one blank between them.
    EXPECT_EQ(recs[1].address, "서울시 마포구 1");
    EXPECT_TRUE(recs[2].company.isEmpty());
    EXPECT_EQ(recs[3].company, "마바\"운수");
    // The empty mask is passed on as stored, and leaving it off the paper is the job of the print.
    EXPECT_EQ(recs[3].postal, "___-___");

    // The vector still holds the four clients. The size checked next shows that the call replaces
    // its content and does not append.
    ASSERT_TRUE(DmLabel::VehicleRecords({"인천90사5678", "서울80바1234"}, recs));
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(recs[0].company, "한빛운송");
    EXPECT_EQ(recs[0].recipient, "윤대표");
    // Without a business name the vehicle number stands in as the company.
    EXPECT_EQ(recs[1].company, "서울80바1234");
    EXPECT_EQ(recs[1].recipient, "이기사");
    EXPECT_EQ(recs[1].postal, "12345");
    EXPECT_EQ(recs[1].address, "경기도 화성시");

    // the opener's path: the window shows the selected clients and prints them
    bool printed = false;
    // The handler is entered twice, nested: the label window comes first, and pressing print
    // inside it raises the range dialog, which must be confirmed for the print to go on.
    ui().onDialog = [&](QDialog& d) {
        if (auto* range = dynamic_cast<pop출력범위설정*>(&d)) {
            range->cmdOK_Click();
            return int(QDialog::Accepted);
        }
        if (auto* dm = dynamic_cast<popDM*>(&d)) {
            EXPECT_EQ(dm->records.size(), 4);
            Press(dm->cmdArr[0]);
            printed = true;
        }
        return int(QDialog::Rejected);
    };
    // The call returns after the window's dialog has ended, so the PDF can be read straight away.
    popDM::ShowForClients(list, nullptr);
    ASSERT_TRUE(printed);
    QStringList texts;
    for (const PdfWord& w : PdfWords(pdfPath()))
        texts << w.text;
    EXPECT_TRUE(texts.contains("가나상사"));
    EXPECT_TRUE(texts.contains("김담당"));
    EXPECT_TRUE(texts.contains("마바\"운수"));
}

TEST_F(LabelWindowTest, StoredSheetThatMakesNoLabelIsToldOnceOnOpening)
{
    WriteIni({{"옵션", "용지선택", "A4"}, {"옵션", "상단여백", "16"}, {"옵션", "하단여백", "15"}, {"옵션", "좌측여백", "5"},
              {"옵션", "우측여백", "5"}, {"옵션", "가로라벨", "0"}, {"옵션", "세로라벨", "7"}});
    auto dm = Open();
    // Loading sets many controls, and each change could trigger a resize. The refusal must still
    // be reported just once, after everything is in place.
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "가로 라벨 갯수와 세로 라벨 갯수는 1 이상이어야 합니다.");
    EXPECT_EQ(dm->label->CanvasWidth(), 5595); // the editor keeps its design size
    // 5595 plus the fixed 375 of the frame.
    EXPECT_EQ(dm->label->WindowWidth(), 5970);
}

namespace {
// Pixel rows of a word on the rendered page (200 dpi) that are dark across nine tenths of its width:
// strokes such as an underline or a strikethrough; glyphs alone leave gaps.
int StrokeRows(const QString& pdf, const PdfWord& w)
{
    // With -singlefile the tool adds just the extension to this prefix, so the name is known.
    // First and last page are both the word's page.
    const QString prefix = pdf + "-page";
    QProcess::execute("pdftoppm", {"-singlefile", "-gray", "-r", "200", "-f", QString::number(w.page), "-l",
                                   QString::number(w.page), pdf, prefix});
    const QImage page(prefix + ".pgm");
    // Word positions are in mm, and at 200 dpi one mm is about 7.87 pixels.
    const double k = 200 / 25.4;
    int rows = 0;
    // If the page could not be rendered, the image is null with height 0 and the result is 0 rows.
    for (int y = int(w.y * k); y <= int(w.bottom * k) && y < page.height(); ++y) {
        int dark = 0, all = 0;
        for (int x = int(w.x * k) + 1; x < int(w.right * k) && x < page.width(); ++x, ++all)
            dark += qGray(page.pixel(x, y)) < 128;
        // With 40 sampled columns, 36 must be dark. The test for all > 0 keeps a word too narrow
        // to sample from counting each of its rows.
        rows += all > 0 && dark >= 0.9 * all;
    }
    return rows;
}
} // namespace

// The fields' italic, underline and strikethrough come out on paper; long texts keep to their fields;
// with every style on every field no stroke lies outside a field's text (nor at the page's edge).
TEST_F(LabelPrintTest, FontStylesArePrintedAndLongTextsKeepToTheirFields)
{
    // The first record stays short, so its words can be compared between the plain and the styled
    // print. The second carries the texts that overflow their fields.
    DmLabelRecord longOne = Client(1);
    longOne.company = "우리식품 농업회사법인 주식회사 화성 제2공장 냉장동";
    longOne.address = "서울특별시 마포구 월드컵북로 396 누리꿈스퀘어 비즈니스타워 18층 1801호 데모운수 물류사업본부";
    const QVector<DmLabelRecord> records = {Client(2), longOne};
    enum Styles { Plain, AddressAndCompany, Every };
    // Stores a layout, prints both records through a fresh window and returns the drawing
    // operations with the faults found in the PDF. Apart from italic, underline and strikethrough
    // the layout is the initial one, so differences between two prints come from those styles.
    auto printWith = [&](Styles styles) {
        const bool styled = styles != Plain;
        std::vector<modINI::IniEntry> file;
        for (int f = 0; f < 5; ++f) {
            const DmLabel::FieldLayout l = DmLabel::InitialLayout(f);
            const QString s = kSections[f];
            const bool every = styles == Every, address = f == 0 || every, company = f == 1 || every;
            file.insert(file.end(), {{s, "Top", QString::number(l.top)},
                                     {s, "Left", QString::number(l.left)},
                                     {s, "Width", QString::number(l.width)},
                                     {s, "Height", QString::number(l.height)},
                                     {s, "FontName", l.font.name},
                                     {s, "FontSize", DmLabel::SizeText(l.font.size)},
                                     {s, "FontBold", l.font.bold ? "True" : "False"},
                                     {s, "FontItalic", styled && address ? "True" : "False"},
                                     {s, "FontCharset", "129"},
                                     {s, "FontStrikethrough", styled && company ? "True" : "False"},
                                     {s, "FontUnderline", styled && address ? "True" : "False"},
                                     {s, "FontAlign", QString::number(l.align)}});
        }
        WriteIni(file);
        QFile::remove(pdfPath());
        auto dm = Open(records);
        // The trace has to exist before the print starts in order to record its operations.
        PrintTrace trace;
        Press(dm->cmdArr[0]);
        // The printer object is shared between prints, so the styles must be switched off again or
        // they would carry into the next document.
        EXPECT_TRUE(modPrint::Printer().FontUnderline() == false && modPrint::Printer().FontItalic() == false);
        return std::pair{trace.ops, trace.Faults(pdfPath())};
    };
    const auto [everyOps, everyFaults] = printWith(Every);
    EXPECT_TRUE(everyFaults.isEmpty()) << everyFaults.join("\n").toStdString();
    int everyStyle = 0;
    for (const DrawOp& op : everyOps)
        everyStyle += op.kind == DrawOp::BoxText && op.italic && op.underline && op.strikethru;
    EXPECT_EQ(everyStyle, 2 * 5); // two labels of five fields
    const auto [plainOps, plainFaults] = printWith(Plain);
    const QString plainPdf = home() + "/plain.pdf";
    // The next call of printWith deletes the PDF, and the plain page is still needed for the pixel
    // comparison, so it is copied away first.
    ASSERT_TRUE(QFile::copy(pdfPath(), plainPdf));
    const std::vector<PdfWord> plain = PdfWords(plainPdf);
    const auto [styledOps, styledFaults] = printWith(AddressAndCompany);
    const std::vector<PdfWord> styled = PdfWords(pdfPath());
    KeepSample(pdfPath(), "labels-layout.pdf");
    // The long texts are printed whole: lines that their fields cannot hold shrink rather than be lost.
    for (const QString& word : (longOne.company + " " + longOne.address).split(' ')) {
        int found = 0;
        for (const PdfWord& w : styled)
            found += w.text == word;
        EXPECT_GE(found, 1) << word.toStdString();
    }
    EXPECT_TRUE(plainFaults.isEmpty()) << plainFaults.join("\n").toStdString();
    EXPECT_TRUE(styledFaults.isEmpty()) << styledFaults.join("\n").toStdString();

    // The surface drew the address italic and underlined, the company struck through.
    int italicUnderlined = 0, struck = 0;
    for (const DrawOp& op : styledOps) {
        italicUnderlined += op.kind == DrawOp::BoxText && op.text.startsWith("주소02") && op.italic && op.underline;
        // Requiring no italic shows that the address style did not carry over to the company field
        // drawn by the same printer.
        struck += op.kind == DrawOp::BoxText && op.text == "회사02" && op.strikethru && !op.italic;
    }
    EXPECT_EQ(italicUnderlined, 1);
    EXPECT_EQ(struck, 1);
    // On paper: a stroke across the underlined and the struck word, none without the styles.
    auto word = [](const std::vector<PdfWord>& words, const QString& text) {
        for (const PdfWord& w : words)
            if (w.text == text)
                return w;
        // Page 0 marks a word that was not found, and the assertions on page 1 below stop on it
        // before its pixels are read.
        return PdfWord{0, {}, 0, 0, 0, 0};
    };
    for (const char* text : {"주소02", "회사02"}) {
        const PdfWord before = word(plain, QString::fromUtf8(text)), after = word(styled, QString::fromUtf8(text));
        ASSERT_EQ(before.page, 1) << text;
        ASSERT_EQ(after.page, 1) << text;
        // The plain print is the control: it shows that the glyphs alone do not reach the nine
        // tenths, so a row found in the styled print is a real stroke.
        EXPECT_EQ(StrokeRows(plainPdf, before), 0) << text;
        EXPECT_GT(StrokeRows(pdfPath(), after), 0) << text;
    }
}
