/*
 * Runs the label dialog: it keeps the sheet settings, sizes the label editor from them and prints
 * the records as a grid of labels. The opening order matters: inputs, editor, stored settings,
 * handles, then label size, since each step uses the one before. Field layouts and switches live
 * in the editor, while sheet sizes, counts and printer offsets live here. Printing checks and
 * measures again, saves the settings and then places the records slot by slot. Inputs are in
 * millimetres, layouts in twips, and the boxes sent to the printer in centimetres.
 */
#include "documents/popDM.h"

#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "documents/popDMLabel.h"
#include "printing/modPrint.h"
#include "printing/pop출력범위설정.h"
#include "shell/Seams.h"
#include "shell/Vb.h"
#include "shell/modINI.h"
#include "shell/modMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QToolButton>

#include <cmath>

using namespace DmLabel;

namespace {

const QString kOptions = QStringLiteral("옵션");
// 1440 twips to the inch and 25.4 mm to the inch, about 56.69 twips per millimetre.
constexpr double kTwipsPerMm = 1440.0 / 25.4;

int Px(double twips) { return int(std::lround(twips / Vbc::kTwipsPerPixel)); }

void Place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

struct Paper {
    const char* name;
    const char* length;
    const char* width;
};
// Lengths and widths are upright sheet sizes in millimetres, kept as text because they go straight
// into the input boxes. The order is that of the 용지선택 list, and the settings code relies on A4
// being index 1. Null sizes mark the custom sheet, whose boxes keep what the user entered.
const Paper kPapers[] = {
    {"A3", "420", "297"},     {"A4", "297", "210"},       {"A5", "210", "148"},   {"B4", "354", "250"},
    {"B5", "257", "182"},     {"Letter", "279.4", "215.9"}, {"Legal", "355.6", "215.9"}, {"Custom", nullptr, nullptr},
};

// Text that does not start with a number counts as 0, so an empty margin is no margin, while an
// empty count is refused by 라벨크기설정.
float Num(const QLineEdit* box) { return float(Vb::Val(box->text())); }

// The unprintable left and top offsets and the printable width of the program's current printer, in
// millimetres, for a page of the printer's paper in the orientation given. The PDF target prints the
// whole page.
void MeasurePrinter(QPageLayout::Orientation orientation, float& left, float& top, float& width)
{
    PrintSurface& pr = modPrint::Printer();
    const QString name = modPrint::CurrentPrinterName();
    if (name == modPrint::kPdfPrinterName || QPrinterInfo::printerInfo(name).isNull()) {
        // The PDF file target leaves a printer's margins on every side.
        const QSizeF page = pr.PageSize().size(QPageSize::Millimeter);
        // Only the PDF target gets a margin here; a printer name the system does not know is
        // measured as a full page without one.
        const double margin = name == modPrint::kPdfPrinterName ? modPrint::kPdfMarginMm : 0;
        left = top = float(margin);
        // QPageSize carries no orientation, so landscape takes the height as the width: for A4
        // that is 297 instead of 210, less the margin on both sides.
        width = float((orientation == QPageLayout::Landscape ? page.height() : page.width()) - 2 * margin);
        return;
    }
    // A separate QPrinter does the measuring, so the orientation tried here is not set on the
    // program's own print surface.
    QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    printer.setPageSize(pr.PageSize());
    printer.setPageOrientation(orientation);
    const QRectF paper = printer.paperRect(QPrinter::Millimeter);
    const QRectF page = printer.pageRect(QPrinter::Millimeter);
    // The distance between the paper's corner and the printable area's corner is the strip the
    // printer cannot reach; 라벨인쇄 subtracts it from the sheet margins.
    left = float(page.left() - paper.left());
    top = float(page.top() - paper.top());
    width = float(page.width());
}

} // namespace

popDM::popDM(const QVector<DmLabelRecord>& recs, QWidget* parent) : QDialog(parent), records(recs)
{
    setWindowTitle(QStringLiteral("DM 라벨인쇄"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // 1-2: the settings path and the lists
    iniPath = modMain::ProgramFolder() + QStringLiteral("/dm.ini");
    build();
    // 3: the editor, hidden
    label = std::make_unique<popDMLabel>(this);
    // The editor has both a Qt parent and a unique_ptr. The member is destroyed before the QDialog
    // base, which takes the editor off the parent's child list, so it is deleted once.
    label->iniPath = iniPath;
    // Saving from the editor runs the same full write as the 설정저장 button, sheet settings included.
    label->SaveAll = [this] { 선택툴초기화(); };
    // 4-5
    설정불러오기();
    // Needs the loaded field layouts, because the handles are computed from them. It also writes
    // the file, so after the first opening the defaults are stored.
    선택툴초기화();
    // The result is not needed here: a refusal has shown its message, and the dialog still opens
    // so that the values can be corrected.
    라벨크기설정();
    // 6: the editor's samples from the first record
    showSamples();
}

popDM::~popDM() = default;

int popDM::ShowModal() { return seams().ExecDialog(*this); }

int popDM::ShowFor(const QVector<DmLabelRecord>& records, QWidget* owner)
{
    popDM dm(records, owner);
    return dm.ShowModal();
}

int popDM::ShowForClients(Spread& list, QWidget* owner)
{
    QVector<DmLabelRecord> recs;
    // A failed read opens no dialog. An empty selection does open it, with no records, and 라벨인쇄
    // then refuses to print.
    if (!ClientRecords(SelectedKeys(list), recs))
        return QDialog::Rejected;
    return ShowFor(recs, owner);
}

int popDM::ShowForVehicles(Spread& list, QWidget* owner)
{
    QVector<DmLabelRecord> recs;
    if (!VehicleRecords(SelectedKeys(list), recs))
        return QDialog::Rejected;
    return ShowFor(recs, owner);
}

void popDM::build()
{
    setFixedSize(Px(6600), Px(4515));
    const QFont font = Vbc::Font(QStringLiteral("굴림"), 9);
    setFont(font);

    Frame1 = new QGroupBox(QStringLiteral("용지종류 및 여백"), this);
    Place(Frame1, 120, 60, 3420, 3705);
    Frame2 = new QGroupBox(QStringLiteral("라벨 갯수"), this);
    Place(Frame2, 3660, 60, 2820, 3705);

    auto caption = [](QWidget* parent, const QString& text, double top) {
        auto* l = new QLabel(text, parent);
        // Captions sit 45 twips below the top of their row to line up with the text in the taller
        // input boxes.
        Place(l, 150, top + 45, 1020, 240);
        return l;
    };
    auto box = [](QWidget* parent, double left, double top, double width) {
        auto* b = new QLineEdit(parent);
        Place(b, left, top, width, 330);
        return b;
    };
    auto unit = [](QWidget* parent, double left, double top) {
        auto* l = new QLabel(QStringLiteral("㎜"), parent);
        Place(l, left, top + 45, 300, 240);
    };

    double top = 300;
    caption(Frame1, QStringLiteral("용지 선택"), top);
    용지선택 = new QComboBox(Frame1);
    Place(용지선택, 1200, top, 1680, 330);
    top += 420;
    caption(Frame1, QStringLiteral("용지 방향"), top);
    용지방향 = new QComboBox(Frame1);
    Place(용지방향, 1200, top, 1680, 330);
    // The table holds the addresses of the member pointers, so the loop below both creates each
    // box and stores it in its member. After the two lists at 300 and 720, the first box lands at
    // 1140.
    const std::pair<QString, QLineEdit**> sizes[] = {
        {"용지 길이", &용지길이}, {"용지 너비", &용지너비}, {"상단 여백", &상단여백},
        {"하단 여백", &하단여백}, {"좌측 여백", &좌측여백}, {"우측 여백", &우측여백},
    };
    for (const auto& [text, target] : sizes) {
        top += 420;
        caption(Frame1, text, top);
        *target = box(Frame1, 1200, top, 1680);
        unit(Frame1, 2940, top);
    }

    // 2: the lists, nothing chosen until the settings choose
    for (const Paper& p : kPapers)
        용지선택->addItem(QString::fromUtf8(p.name));
    // Adding items to an empty combo box selects the first one, so the choice is taken back here.
    용지선택->setCurrentIndex(-1);
    용지방향->addItems({QStringLiteral("세로방향"), QStringLiteral("가로방향")});
    // The orientation has no handler of its own; 라벨크기설정 and 라벨인쇄 read it when they run.
    용지방향->setCurrentIndex(-1);
    // Connected only after the list has been filled and reset: the handler can reach 라벨크기설정, which
    // uses the editor, and the constructor creates that after build().
    connect(용지선택, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            용지선택_Click();
    });

    // The order is shared with the boxes array in UpDown_Click, which gets the row number as
    // `which`; change both together.
    const std::pair<QString, QLineEdit**> counts[] = {
        {"가로 라벨 갯수", &가로라벨}, {"세로 라벨 갯수", &세로라벨}, {"반복인쇄", &반복인쇄}, {"인쇄시작위치", &인쇄시작위치}};
    top = 300;
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(counts[i].first, Frame2);
        Place(l, 150, top + 45, 1290, 240);
        *counts[i].second = box(Frame2, 1470, top, 780);
        for (int d = 0; d < 2; ++d) {
            auto* b = new QToolButton(Frame2);
            b->setArrowType(d == 0 ? Qt::UpArrow : Qt::DownArrow);
            b->setAutoRaise(false);
            // The two 165-high arrows are stacked and together match the 330-high box beside them.
            Place(b, 2265, top + d * 165, 270, 165);
            connect(b, &QToolButton::clicked, this, [this, i, d] { UpDown_Click(i, d == 0); });
            updown[i][d] = b;
        }
        top += 540;
    }

    cmdArr.resize(4);
    const QStringList captions = {"인  쇄", "닫  기", "라벨편집", "설정저장"};
    // By button index: editing and saving stand on the left at 120 and 1560, printing and closing
    // on the right at 3660 and 5100.
    const double lefts[] = {3660, 5100, 120, 1560};
    for (int i = 0; i < 4; ++i) {
        auto* b = new rButton(this);
        b->Index = i;
        b->SetCaption(captions[i]);
        b->Move(lefts[i], 3900, 1380, 465);
        b->Click = [this, i] { cmdArr_Click(i); };
        cmdArr[i] = b;
    }
}

// ---- commands --------------------------------------------------------------------------------------

void popDM::cmdArr_Click(int index)
{
    switch (index) {
    case 0: 라벨인쇄(); break;
    case 1:
        // The editor is a window of its own, so it is hidden before this dialog ends. Closing does
        // not write the settings; changes since the last save, print or editor save are dropped.
        label->hide();
        done(QDialog::Accepted);
        break;
    case 2: label->ShowModal(); break;
    case 3: 선택툴초기화(); break;
    default: break;
    }
}

void popDM::용지선택_Click()
{
    const int i = 용지선택->currentIndex();
    if (i < 0)
        return;
    const Paper& p = kPapers[i];
    // The custom entry has no sizes, so choosing it leaves the two boxes as they are for the user
    // to edit.
    if (p.length) {
        용지길이->setText(QString::fromUtf8(p.length));
        용지너비->setText(QString::fromUtf8(p.width));
    }
    if (!loading_) // opening sizes the label once, after the settings are in
        라벨크기설정();
}

void popDM::UpDown_Click(int which, bool up)
{
    QLineEdit* boxes[] = {가로라벨, 세로라벨, 반복인쇄, 인쇄시작위치};
    QLineEdit* b = boxes[which];
    double v = Vb::Val(b->text()) + (up ? 1 : -1);
    // Lower stops for the down arrow: in the first box 2 - 1 = 1 goes back to 2, in the others 1 -
    // 1 = 0 goes back to 1. A single label across can still be typed, since 라벨크기설정 accepts 1.
    if (!up) {
        if (which == 0 && v < 2)
            v = 2;
        else if (which != 0 && v == 0)
            v = 1;
    }
    b->setText(NumberText(float(v)));
    // Only the counts across and down change the label's size; repeat and start position are read
    // when printing.
    if (which <= 1)
        라벨크기설정();
}

// ---- settings --------------------------------------------------------------------------------------

void popDM::설정불러오기()
{
    auto read = [this](const QString& section, const QString& key) { return modINI::ReadIniValue(section, key, iniPath); };
    popDMLabel& ed = *label;
    // Both flags stay up until the end of the load. loading_ stops the paper choice from sizing
    // the label while margins, counts or orientation are still incomplete.
    ed.applyingSettings = true;
    loading_ = true;

    // 1-2: the field sections, only when the address section has a size
    if (Vb::Val(read(Info(Address).section, QStringLiteral("FontSize"))) != 0) {
        // Skipped without that size, and then the fields keep the layouts the editor started with.
        for (int f = 0; f < kFields; ++f) {
            const QString& s = Info(f).section;
            FieldLayout& l = ed.fields[f];
            l.top = float(Vb::Val(read(s, "Top")));
            l.left = float(Vb::Val(read(s, "Left")));
            l.width = float(Vb::Val(read(s, "Width")));
            l.height = float(Vb::Val(read(s, "Height")));
            const QString name = read(s, "FontName").trimmed();
            // A blank name or a size of 0 keeps the present font value. The positions and style
            // flags have no such fallback and are taken as read.
            if (!name.isEmpty())
                l.font.name = name;
            const double size = Vb::Val(read(s, "FontSize"));
            if (size > 0)
                l.font.size = size;
            l.font.bold = IsTrue(read(s, "FontBold"));
            l.font.italic = IsTrue(read(s, "FontItalic"));
            l.font.charset = int(Vb::CLng(Vb::Val(read(s, "FontCharset"))));
            l.font.strikethrough = IsTrue(read(s, "FontStrikethrough"));
            l.font.underline = IsTrue(read(s, "FontUnderline"));
            l.align = int(Vb::CLng(Vb::Val(read(s, "FontAlign"))));
            ed.ApplyField(f);
        }
    }

    const QString paper = read(kOptions, QStringLiteral("용지선택"));
    if (!paper.isEmpty()) {
        // 4: margins and counts before the paper, whose choice sizes the label
        상단여백->setText(read(kOptions, "상단여백"));
        하단여백->setText(read(kOptions, "하단여백"));
        좌측여백->setText(read(kOptions, "좌측여백"));
        우측여백->setText(read(kOptions, "우측여백"));
        가로라벨->setText(read(kOptions, "가로라벨"));
        세로라벨->setText(read(kOptions, "세로라벨"));
        ed.존칭->setText(read(kOptions, "존칭"));
        // MatchFixedString compares the whole text without regard to case, so a stored "a4" still
        // finds A4.
        int p = 용지선택->findText(paper.trimmed(), Qt::MatchFixedString);
        if (p < 0)
            p = 1; // not a paper of the list: A4
        if (!kPapers[p].length) { // a custom sheet keeps its stored size
            용지길이->setText(read(kOptions, "용지길이"));
            용지너비->setText(read(kOptions, "용지너비"));
        }
        // The index moves from -1, so this runs 용지선택_Click, which fills length and width for a
        // listed paper. That is why the stored sizes are read only for the custom sheet.
        용지선택->setCurrentIndex(p);
        const int o = 용지방향->findText(read(kOptions, "용지방향").trimmed());
        // An unknown or missing orientation becomes the first entry, upright.
        용지방향->setCurrentIndex(o < 0 ? 0 : o);
        for (int f : SwitchOrder())
            ed.checks[f]->setChecked(Vb::CLng(Vb::Val(read(kOptions, Info(f).switchKey))) != 0);
    } else {
        // 5: defaults
        상단여백->setText("16");
        하단여백->setText("15");
        좌측여백->setText("5");
        우측여백->setText("5");
        가로라벨->setText("2");
        세로라벨->setText("7");
        ed.존칭->setText(QStringLiteral("귀하"));
        // Choosing index 1 also fills the size boxes with 297 and 210 through the combo box's
        // signal, so they are not set here.
        용지선택->setCurrentIndex(1);
        용지방향->setCurrentIndex(0);
        for (int f : SwitchOrder())
            ed.checks[f]->setChecked(true);
    }
    // a box shows exactly when its switch is on, also where the switch did not change
    for (int f = 0; f < kFields; ++f)
        ed.panels[f]->setVisible(ed.checks[f]->isChecked());
    // 6
    반복인쇄->setText("1");
    인쇄시작위치->setText("1");
    ed.applyingSettings = false;
    loading_ = false;
}

void popDM::선택툴초기화()
{
    popDMLabel& ed = *label;
    // 1: the handles around their boxes
    for (int f = 0; f < kFields; ++f) {
        const FieldLayout& l = ed.fields[f];
        // Handle positions are derived from the field layouts and are not stored in the file, so
        // they are recomputed here from the current values.
        for (int i = 0; i < kHandles; ++i)
            HandlePlace(i, l.left, l.top, l.width, l.height, kHandleSize, kHandleSize, ed.handleLeft[f][i],
                        ed.handleTop[f][i]);
        ed.ApplyHandles(f);
    }
    // 2: the whole file in one pass
    std::vector<modINI::IniEntry> e;
    // 11 sheet options, 5 switches and 5 fields with 12 values each: 11 + 5 + 60 = 76. Only a
    // reservation, but worth adjusting when a key is added.
    e.reserve(76);
    auto opt = [&](const char* key, const QString& value) { e.push_back({kOptions, QString::fromUtf8(key), value}); };
    // This value also marks stored options: if it is empty, the next opening ignores the other
    // options and uses the defaults.
    opt("용지선택", 용지선택->currentText());
    opt("용지방향", 용지방향->currentText());
    opt("용지길이", 용지길이->text());
    opt("용지너비", 용지너비->text());
    opt("상단여백", 상단여백->text());
    opt("하단여백", 하단여백->text());
    opt("좌측여백", 좌측여백->text());
    opt("우측여백", 우측여백->text());
    opt("가로라벨", 가로라벨->text());
    opt("세로라벨", 세로라벨->text());
    opt("존칭", ed.존칭->text());
    for (int f : SwitchOrder())
        e.push_back({kOptions, Info(f).switchKey, ed.checks[f]->isChecked() ? "1" : "0"});
    for (int f = 0; f < kFields; ++f) {
        const QString& s = Info(f).section;
        const FieldLayout& l = ed.fields[f];
        // The section and key names must match those read in 설정불러오기, or a value is written and
        // then not found again.
        e.push_back({s, "Top", NumberText(l.top)});
        e.push_back({s, "Left", NumberText(l.left)});
        e.push_back({s, "Width", NumberText(l.width)});
        e.push_back({s, "Height", NumberText(l.height)});
        e.push_back({s, "FontName", l.font.name});
        e.push_back({s, "FontSize", SizeText(l.font.size)});
        e.push_back({s, "FontBold", TrueFalse(l.font.bold)});
        e.push_back({s, "FontItalic", TrueFalse(l.font.italic)});
        e.push_back({s, "FontCharset", QString::number(l.font.charset)});
        e.push_back({s, "FontStrikethrough", TrueFalse(l.font.strikethrough)});
        e.push_back({s, "FontUnderline", TrueFalse(l.font.underline)});
        e.push_back({s, "FontAlign", QString::number(l.align)});
    }
    modINI::WriteIniValues(e, iniPath);
}

bool popDM::라벨크기설정()
{
    const auto orientation =
        용지방향->currentText() == QStringLiteral("가로방향") ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Measured before the checks, so the printer offsets are fresh even when the sheet values are
    // refused below.
    MeasurePrinter(orientation, 프린터좌측여백, 프린터상단여백, 인쇄영역너비);

    const float across = Num(가로라벨), down = Num(세로라벨);
    // Both counts are divisors below, so zero has to be stopped here.
    if (across < 1 || down < 1) {
        modMain::MsgBox(QStringLiteral("가로 라벨 갯수와 세로 라벨 갯수는 1 이상이어야 합니다."), MsgIcon::Exclamation);
        return false;
    }
    // With the defaults, A4 upright and 2 by 7 labels, the height is (297 - 16 - 15) / 7 = 38 mm
    // and the width (210 - 5 - 5 - 2.5) / 2 = 98.75 mm.
    const float height = (Num(용지길이) - Num(상단여백) - Num(하단여백)) / down;
    const float width = (Num(용지너비) - Num(좌측여백) - Num(우측여백) - 2.5f) / across;
    // Written as "not greater than 0" so that a result that is not a number is refused too. The
    // members are set only after this test, so a refusal keeps the last valid label size.
    if (!(height > 0) || !(width > 0)) {
        modMain::MsgBox(QStringLiteral("라벨 크기가 0 이하입니다.\n용지 크기와 여백, 라벨 갯수를 확인해 주세요."),
                        MsgIcon::Exclamation);
        return false;
    }
    라벨높이 = height;
    라벨너비 = width;

    popDMLabel& ed = *label;
    const float canvasH = float(라벨높이 * kTwipsPerMm), canvasW = float(라벨너비 * kTwipsPerMm);
    ed.SetCanvasSize(canvasW, canvasH);
    // The window is the label canvas plus room for the editor's controls. A 98.75 mm label is
    // about 5598 twips wide, so the window is about 5973, just above the minimum of 5970 that
    // narrower labels get.
    float w = canvasW + 375;
    const float h = canvasH + 2565;
    if (w < 5970)
        w = 5970;
    ed.SetWindowSize(w, h);
    return true;
}

// ---- printing --------------------------------------------------------------------------------------

QString popDM::FieldText(const DmLabelRecord& r, int field) const
{
    switch (field) {
    case Address: return r.address;
    case Company: return r.company;
    case Recipient: return r.recipient;
    case Postal: return r.postal;
    // The honorific does not come from the record: it is the editor's one text, the same on every
    // label.
    default: return label->존칭->text();
    }
}

void popDM::라벨인쇄()
{
    // 1
    if (records.isEmpty()) {
        modMain::MsgBox(QStringLiteral("선택하신 내용이 없습니다."), MsgIcon::Question);
        return;
    }
    // 2: the sheet must make a label, and the counts must print one
    if (!라벨크기설정())
        return;
    const int64_t repeat = Vb::CLng(Vb::Val(반복인쇄->text()));
    const double startValue = Vb::Val(인쇄시작위치->text());
    // A start below 1 would give the first record a slot number that is not on the sheet.
    if (repeat < 1 || startValue < 1) {
        modMain::MsgBox(QStringLiteral("반복인쇄와 인쇄시작위치는 1 이상이어야 합니다."), MsgIcon::Exclamation);
        return;
    }
    // 3: the whole document only
    {
        // The dialog can change the printer, so everything that depends on the printer is worked
        // out after it has closed. The page choices are disabled because the job always prints in
        // full.
        pop출력범위설정 dlg(this);
        dlg.SomePage->setEnabled(false);
        dlg.FromP->setEnabled(false);
        dlg.ToPP->setEnabled(false);
        seams().ExecDialog(dlg);
        if (modMain::gPrintRangeCancelled == 1)
            return;
    }
    // the offsets of the printer that prints (another may have been chosen in the dialog)
    if (!라벨크기설정())
        return;
    // 4
    선택툴초기화();

    // 5
    PrintSurface& pr = modPrint::Printer();
    pr.SetDocName(windowTitle());
    pr.SetOrientation(용지방향->currentText() == QStringLiteral("가로방향") ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    pr.SetScaleMode(Prn::kTwips);
    pr.SetCurrentX(0);
    pr.SetCurrentY(0);
    pr.Print(QStringLiteral(" "), true);

    const popDMLabel& ed = *label;
    const float across = Num(가로라벨), down = Num(세로라벨);
    // Two across and seven down give 14 labels per page. The lower limit of 1 keeps the divisions
    // below away from zero.
    const int64_t perPage = std::max<int64_t>(Vb::CLng(double(across) * double(down)), 1);
    const int64_t perRow = std::max<int64_t>(Vb::CLng(across), 1);
    // Columns are spaced by the printable width the printer reported, not by 라벨너비: 200 mm and two
    // across give 200 / 2 + 3 = 103 mm. Rows use 라벨높이 instead.
    const float pitch = 인쇄영역너비 / across + 3;
    const int printOrder[] = {Address, Postal, Company, Recipient, Title};
    // Declared outside the loops, so a layout code the switch below does not know keeps the
    // alignment of the field printed before.
    short alignment = 0;
    // 6
    for (int64_t r = 1; r <= repeat; ++r) {
        // Each repeat starts on a new page; the first uses the page the job already has.
        if (r > 1)
            pr.NewPage();
        // Set again for every repeat, so each copy skips the same used labels. Start 3 gives n =
        // 2, and the first record becomes number 3.
        int64_t n = Vb::CLng(startValue - 1);
        for (const DmLabelRecord& rec : records) {
            ++n;
            // With 14 per page, record number 15 gets slot 1 again, and n > perPage then turns the
            // page. Number 1 has slot 1 as well but must not turn it.
            const int64_t slot = (n - 1) % perPage + 1;
            if (slot == 1 && n > perPage)
                pr.NewPage();
            const int64_t column = (slot - 1) % perRow; // from 0
            // Slots fill a row before moving down: with two across, slot 3 is column 0 of row 1.
            const int64_t row = (slot - 1) / perRow;
            // Positions count from the printable corner, while the margin is meant from the
            // paper's edge, so the unprintable strip is taken off: margin 5, strip 4 and pitch 103
            // put column 1 at 104 mm.
            const float xMm = Num(좌측여백) - 프린터좌측여백 + float(column) * pitch;
            const float yMm = Num(상단여백) - 프린터상단여백 + 라벨높이 * float(row);
            // From millimetres through twips to centimetres, the unit the field offsets are also
            // converted to below, so the two can be added.
            const float x = float(xMm * kTwipsPerMm / Prn::kTwipsPerCm);
            const float y = float(yMm * kTwipsPerMm / Prn::kTwipsPerCm);
            for (int f : printOrder) {
                if (!ed.checks[f]->isChecked())
                    continue;
                // The empty input mask counts as no postal code, so nothing is printed for it.
                if (f == Postal && rec.postal == QStringLiteral("___-___"))
                    continue;
                const FieldLayout& l = ed.fields[f];
                switch (l.align) {
                case kAlignLeft: alignment = 0; break;
                case kAlignRight: alignment = 2; break;
                case kAlignCentre: alignment = 1; break;
                default: break;
                }
                pr.SetFontName(l.font.name);
                pr.SetFontSize(l.font.size);
                pr.SetFontBold(l.font.bold);
                pr.SetFontItalic(l.font.italic);
                pr.SetFontStrikethru(l.font.strikethrough);
                pr.SetFontUnderline(l.font.underline);
                // A field's place is its offset inside the label plus the corner of this label on
                // the page.
                modPrint::PrintTextInBoxEx(FieldText(rec, f), float(l.left / Prn::kTwipsPerCm) + x,
                                           float(l.top / Prn::kTwipsPerCm) + y, float(l.width / Prn::kTwipsPerCm),
                                           float(l.height / Prn::kTwipsPerCm), alignment);
            }
        }
    }
    // 7; the printer's next job starts without the labels' styles
    pr.SetFontItalic(false);
    pr.SetFontStrikethru(false);
    pr.SetFontUnderline(false);
    // Ends the job once after all repeats, so every copy belongs to one document.
    pr.EndDoc();
}

// ---- samples ---------------------------------------------------------------------------------------

void popDM::showSamples()
{
    // Stays blank when there are no records, so each field below falls back to its sample text.
    DmLabelRecord first;
    if (!records.isEmpty())
        first = records.first();
    auto pick = [](const QString& text, const QString& fallback) { return text.trimmed().isEmpty() ? fallback : text; };
    // Tests the first part because the joined address may hold just the joining blank. The
    // honorific is not set here; its text comes from the settings.
    label->SetCaption(Address, first.addressFirst.trimmed().isEmpty() ? Info(Address).sampleText : first.address);
    label->SetCaption(Postal, pick(first.postal, Info(Postal).sampleText));
    label->SetCaption(Company, pick(first.company, Info(Company).sampleText));
    label->SetCaption(Recipient, pick(first.recipient, Info(Recipient).sampleText));
}
