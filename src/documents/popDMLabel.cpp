/*
 * Runs the label editor: a white canvas on which field boxes are dragged and resized with the
 * mouse and given a font, an alignment and an on/off switch. The field layouts in twips are the
 * master copy, and ApplyField pushes them to the widgets after a change. The event filter turns
 * mouse input on canvas, boxes and handles into press, move and release steps. No selection is
 * stored; the field whose handles are showing is the selected one, and the font and alignment
 * commands act on it. Drags are saved through the SaveAll callback, while fonts, alignment and
 * switches go straight to the ini file.
 */
#include "documents/popDMLabel.h"

#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "shell/Seams.h"
#include "shell/modINI.h"
#include "shell/modMain.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <cmath>

using namespace DmLabel;

namespace {

int Px(double twips) { return int(std::lround(twips / Vbc::kTwipsPerPixel)); }

void Place(QWidget* w, double left, double top, double width, double height)
{
    // Negative sizes become zero here, so callers may pass a computed width or height unchecked.
    w->setGeometry(Px(left), Px(top), std::max(Px(width), 0), std::max(Px(height), 0));
}

Qt::Alignment QtAlign(int code)
{
    // Text is centred vertically in all cases; an unknown code falls back to left.
    switch (code) {
    case kAlignCentre: return Qt::AlignHCenter | Qt::AlignVCenter;
    case kAlignRight: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

Qt::CursorShape HandleCursor(int index)
{
    // Handles are numbered by column from the left: 0 to 2 are the left side from top to bottom, 3
    // and 4 the top and bottom middle, 5 to 7 the right side. handleMove relies on the same
    // numbering.
    switch (index) {
    case 0: case 7: return Qt::SizeFDiagCursor;
    case 2: case 5: return Qt::SizeBDiagCursor;
    case 1: case 6: return Qt::SizeHorCursor;
    default: return Qt::SizeVerCursor;
    }
}

} // namespace

popDMLabel::popDMLabel(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("라벨편집"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    iniPath = modMain::ProgramFolder() + QStringLiteral("/dm.ini");

    Label3 = new QLabel(QStringLiteral("※ 편집시의 위치와 출력시의 위치는 다소 차이가 있을수 있습니다."), this);
    Label3->setFont(Vbc::Font(QStringLiteral("굴림"), 9));
    Place(Label3, 120, 120, 5700, 225);

    SSPanel2 = new QWidget(this);
    SSPanel2->setObjectName(QStringLiteral("SSPanel2"));
    SSPanel2->setAutoFillBackground(true);
    QPalette pal = SSPanel2->palette();
    pal.setColor(QPalette::Window, Qt::white);
    SSPanel2->setPalette(pal);
    // The canvas, boxes and handles have no mouse code of their own; without this filter their
    // presses would not reach the drag handling.
    SSPanel2->installEventFilter(this);

    for (int f = 0; f < kFields; ++f) {
        fields[f] = InitialLayout(f);
        auto* p = new QLabel(Info(f).designCaption, SSPanel2);
        p->setFrameStyle(QFrame::Panel | QFrame::Raised);
        p->setLineWidth(1);
        p->setAutoFillBackground(true);
        QPalette pp = p->palette();
        pp.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        p->setPalette(pp);
        p->setWordWrap(true);
        p->installEventFilter(this);
        panels[f] = p;
        for (int i = 0; i < kHandles; ++i) {
            // Handles are children of the canvas, not of their box, so they can stick out past its
            // edges and share its coordinate system.
            auto* h = new QWidget(SSPanel2);
            h->setAutoFillBackground(true);
            QPalette hp = h->palette();
            hp.setColor(QPalette::Window, QColor(0, 0, 0x80));
            h->setPalette(hp);
            h->setCursor(HandleCursor(i));
            // An explicit hide keeps the handle from appearing when the dialog is first shown, so
            // nothing starts out selected.
            h->hide();
            h->installEventFilter(this);
            handles[f][i] = h;
        }
    }

    존칭 = new QLineEdit(QStringLiteral("귀하"), this);
    Label2 = new QLabel(QStringLiteral("이름존칭"), this);

    for (int f : SwitchOrder()) {
        auto* c = new QCheckBox(Info(f).checkCaption, this);
        checks[f] = c;
        // toggled also fires when code sets the box, which is why Check_Click looks at
        // applyingSettings.
        connect(c, &QCheckBox::toggled, this, [this, f] { Check_Click(f); });
    }

    cmdArr.resize(7, nullptr);
    const QStringList captions = {"닫기", "", "글꼴변경", "좌측", "중앙", "우측", "설정저장"};
    for (int i = 0; i < 7; ++i) {
        // Slot 1 stays null so that the other indexes match the cases in cmdArr_Click; a loop over
        // cmdArr has to skip it.
        if (i == 1)
            continue;
        auto* b = new rButton(this);
        b->Index = i;
        b->SetCaption(captions[i]);
        b->Click = [this, i] { cmdArr_Click(i); };
        cmdArr[i] = b;
    }
    // Only the left positions and sizes of buttons 2 to 5 last from these calls; SetWindowSize
    // below supplies the tops, and places 6 and 0 entirely.
    cmdArr[2]->Move(120, 0, 1005, 375);
    cmdArr[3]->Move(1200, 0, 555, 375);
    cmdArr[4]->Move(1785, 0, 555, 375);
    cmdArr[5]->Move(2370, 0, 555, 375);
    cmdArr[6]->Move(0, 0, 900, 375);
    cmdArr[0]->Move(0, 0, 900, 375);

    for (int f = 0; f < kFields; ++f) {
        ApplyField(f);
        ApplyHandles(f);
    }
    SetCanvasSize(5595, 2205);
    // Has to come after the buttons, check boxes and honorific controls exist, because it
    // positions them all.
    SetWindowSize(5970, 4770);
}

popDMLabel::~popDMLabel() = default;

int popDMLabel::ShowModal() { return seams().ExecDialog(*this); }

// ---- layout ---------------------------------------------------------------------------------------

void popDMLabel::ApplyField(int f)
{
    const FieldLayout& l = fields[f];
    QLabel* p = panels[f];
    Place(p, l.left, l.top, l.width, l.height);
    QFont font = Vbc::Font(l.font.name, l.font.size, l.font.bold);
    font.setItalic(l.font.italic);
    font.setStrikeOut(l.font.strikethrough);
    font.setUnderline(l.font.underline);
    p->setFont(font);
    p->setAlignment(QtAlign(l.align));
}

void popDMLabel::ApplyHandles(int f)
{
    // Handle positions are kept apart from the box layout and are not derived from it here, so
    // whoever changes a box must update both arrays before calling this.
    for (int i = 0; i < kHandles; ++i)
        Place(handles[f][i], handleLeft[f][i], handleTop[f][i], kHandleSize, kHandleSize);
}

void popDMLabel::SetCaption(int f, const QString& text) { panels[f]->setText(text); }
QString popDMLabel::Caption(int f) const { return panels[f]->text(); }

void popDMLabel::SetCanvasSize(float width, float height)
{
    // Kept in twips so that boxMove checks its limits against the exact size, not the rounded
    // pixel size of the widget.
    canvasW_ = width;
    canvasH_ = height;
    Place(SSPanel2, 120, 360, width, height);
}

void popDMLabel::SetWindowSize(float w, float h)
{
    windowW_ = w;
    windowH_ = h;
    setFixedSize(Px(w), Px(h));
    // The controls hang from the bottom and right edges. With 5970 by 4770 the close button lands
    // at 4800, 3720, the font and alignment row at 2760 and the check boxes at 3240. The canvas is
    // not adjusted, so the height passed in has to leave room for it.
    cmdArr[0]->Move(w - 1170, h - 1050, 900, 375);
    cmdArr[6]->Move(w - 2130, h - 1050, 900, 375);
    for (int i : {2, 3, 4, 5})
        cmdArr[i]->SetTop(h - 2010);
    Place(존칭, 3720, h - 2010, 1005, 330);
    Place(Label2, 2970, h - 1950, 720, 225);
    int left = 120;
    for (int f : SwitchOrder()) {
        // The postal switch is wider and takes its full 1050; the others are 1000 wide in steps of
        // 1035, leaving a gap of 35.
        Place(checks[f], left, h - 1530, f == Postal ? 1050 : 1000, 300);
        left += f == Postal ? 1050 : 1035;
    }
}

// ---- selection -------------------------------------------------------------------------------------

bool popDMLabel::HandlesShown(int f) const { return !handles[f][0]->isHidden(); }

int popDMLabel::SelectedField() const
{
    // The first handle speaks for the whole set, since ShowHandles switches them together.
    // HandlesShown asks isHidden, not isVisible, so the answer holds even while the window itself
    // is not on screen.
    for (int f = 0; f < kFields; ++f)
        if (HandlesShown(f))
            return f;
    return -1;
}

void popDMLabel::ShowHandles(int field)
{
    // Passing -1 matches no field and so clears the selection. The chosen handles are raised so
    // that neighbouring boxes do not cover them.
    for (int f = 0; f < kFields; ++f)
        for (QWidget* h : handles[f]) {
            h->setVisible(f == field);
            if (f == field)
                h->raise();
        }
}

// ---- mouse -----------------------------------------------------------------------------------------

QPointF popDMLabel::canvasTwips(QWidget* from, const QPointF& local) const
{
    // Events arrive relative to the widget under the mouse, which itself moves during a drag;
    // converting to canvas coordinates gives the drag code a fixed frame.
    const QPointF p = from == SSPanel2 ? local : QPointF(from->mapTo(SSPanel2, QPoint(0, 0))) + local;
    return {std::round(p.x() * Vbc::kTwipsPerPixel), std::round(p.y() * Vbc::kTwipsPerPixel)};
}

bool popDMLabel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    auto* me = static_cast<QMouseEvent*>(event);
    if (!w)
        return false;
    const QPointF p = canvasTwips(w, me->position());
    if (w == SSPanel2) {
        // Pressing on empty canvas clears the selection.
        if (t == QEvent::MouseButtonPress)
            ShowHandles(-1);
        return true;
    }
    for (int f = 0; f < kFields; ++f) {
        if (w == panels[f]) {
            if (t == QEvent::MouseButtonPress)
                boxPress(f, me->button(), p);
            else if (t == QEvent::MouseMove)
                boxMove(f, p);
            else
                boxRelease(f);
            return true;
        }
        for (int i = 0; i < kHandles; ++i)
            if (w == handles[f][i]) {
                if (t == QEvent::MouseButtonPress)
                    handlePress(f, i, me->button(), p);
                else if (t == QEvent::MouseMove)
                    handleMove(f, i, p);
                else
                    resizing_ = false;
                return true;
            }
    }
    return false;
}

void popDMLabel::boxPress(int f, Qt::MouseButton button, const QPointF& p)
{
    // Only the left button starts a drag, but a press with another button also hides the handles
    // and brings the box forward. The anchor is the pointer's offset inside the box.
    if (button == Qt::LeftButton) {
        moving_ = true;
        moveAnchor_ = QPointF(std::round(p.x() - fields[f].left), std::round(p.y() - fields[f].top));
    }
    ShowHandles(-1);
    for (QWidget* h : handles[f])
        h->raise();
    // Raised after its handles so that the box ends up on top while it is dragged; boxRelease
    // brings the handles back above it.
    panels[f]->raise();
}

void popDMLabel::boxMove(int f, const QPointF& p)
{
    if (!moving_)
        return;
    FieldLayout& l = fields[f];
    // the pointer within the box
    const float px = float(p.x()) - l.left, py = float(p.y()) - l.top;
    const float dx = px - float(moveAnchor_.x()), dy = py - float(moveAnchor_.y());
    // A step that would leave the canvas is dropped and the anchor reset, so the box follows again
    // as soon as the pointer turns back. With left 100 and anchor 50, a pointer at 30 gives dx
    // -120; the box stays and the anchor becomes -70. A pointer at 60 then gives dx 30 and left
    // 130. The two axes are tested separately, so a box can slide along an edge.
    if (l.left + dx < 0 || l.left + l.width + dx > canvasW_)
        moveAnchor_.setX(px);
    else
        l.left += dx;
    if (l.top + dy < 0 || l.top + l.height + dy > canvasH_)
        moveAnchor_.setY(py);
    else
        l.top += dy;
    ApplyField(f);
}

void popDMLabel::boxRelease(int f)
{
    // Runs for a plain click too, which is how a box gets selected. boxMove leaves the handle
    // arrays alone, so anything SaveAll does to them takes effect before the handles are shown.
    moving_ = false;
    if (SaveAll)
        SaveAll();
    ShowHandles(f);
}

void popDMLabel::handlePress(int f, int index, Qt::MouseButton button, const QPointF& p)
{
    if (button != Qt::LeftButton)
        return;
    resizing_ = true;
    // Offset of the pointer inside the handle, so that the handle does not jump to the pointer on
    // the first move.
    resizeAnchor_ = QPointF(std::round(p.x() - handleLeft[f][index]), std::round(p.y() - handleTop[f][index]));
}

void popDMLabel::handleMove(int f, int index, const QPointF& p)
{
    if (!resizing_)
        return;
    const float px = float(p.x()) - handleLeft[f][index], py = float(p.y()) - handleTop[f][index];
    const float dx = px - float(resizeAnchor_.x()), dy = py - float(resizeAnchor_.y());
    // The handle follows the pointer on both axes, even when its box changes on only one.
    handleLeft[f][index] += dx;
    handleTop[f][index] += dy;
    Place(handles[f][index], handleLeft[f][index], handleTop[f][index], kHandleSize, kHandleSize);

    FieldLayout& l = fields[f];
    // each change on its own: a size that would go below zero is skipped, the others still apply
    auto width = [&](float d) {
        if (l.width + d >= 0)
            l.width += d;
    };
    auto height = [&](float d) {
        if (l.height + d >= 0)
            l.height += d;
    };
    // Left and top handles move the origin and change the size by the opposite amount, which holds
    // the far edge still. Handle 0 with dx 30 and dy -15 makes the box 30 narrower and 15 taller,
    // with left up by 30 and top down by 15.
    switch (index) {
    case 0: width(-dx); l.left += dx; height(-dy); l.top += dy; break;
    case 1: width(-dx); l.left += dx; break;
    case 2: width(-dx); l.left += dx; height(dy); break;
    case 3: height(-dy); l.top += dy; break;
    case 4: height(dy); break;
    case 5: width(dx); height(-dy); l.top += dy; break;
    case 6: width(dx); break;
    default: width(dx); height(dy); break;
    }
    ApplyField(f);
    seams().DoEvents();
    // Resizing saves on each move step, unlike dragging a box, which saves on release; releasing a
    // handle therefore only ends the resize.
    if (SaveAll)
        SaveAll();
}

// ---- commands --------------------------------------------------------------------------------------

void popDMLabel::cmdArr_Click(int index)
{
    switch (index) {
    // Hiding ends a modal run but keeps the object, so layouts and selection are still there at
    // the next showing.
    case 0: hide(); break;
    case 2: ChangeFieldFont(); break;
    case 3: SetFieldAlignment(QStringLiteral("좌측")); break;
    case 4: SetFieldAlignment(QStringLiteral("중앙")); break;
    case 5: SetFieldAlignment(QStringLiteral("우측")); break;
    case 6: if (SaveAll) SaveAll(); break;
    default: break;
    }
}

void popDMLabel::ChangeFieldFont()
{
    const int f = SelectedField();
    if (f < 0)
        return;
    LabelFont& lf = fields[f].font;
    QFont given = Vbc::Font(lf.name, lf.size, lf.bold);
    given.setItalic(lf.italic);
    given.setStrikeOut(lf.strikethrough);
    given.setUnderline(lf.underline);
    given.setPointSizeF(lf.size);
    QFontDialog dlg(given, this);
    dlg.setWindowTitle(QStringLiteral("글꼴"));
    if (seams().ExecDialog(dlg) == QDialog::Accepted) {
        const QFont chosen = dlg.selectedFont();
        lf.name = chosen.family();
        // Qt reports a point size of -1 for a font set in pixels; the old size is kept in that
        // case.
        lf.size = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : lf.size;
        lf.bold = chosen.bold();
        lf.italic = chosen.italic();
        lf.strikethrough = chosen.strikeOut();
        lf.underline = chosen.underline();
    }
    // Cancelling the dialog also comes through here and writes the unchanged font back. The
    // charset is not taken from the dialog, so its stored value is written as it was.
    ApplyField(f);
    const QString& section = Info(f).section;
    modINI::WriteIniValues({{section, "FontName", lf.name},
                            {section, "FontSize", SizeText(lf.size)},
                            {section, "FontBold", TrueFalse(lf.bold)},
                            {section, "FontItalic", TrueFalse(lf.italic)},
                            {section, "FontCharset", QString::number(lf.charset)},
                            {section, "FontStrikethrough", TrueFalse(lf.strikethrough)},
                            {section, "FontUnderline", TrueFalse(lf.underline)}},
                           iniPath);
}

void popDMLabel::SetFieldAlignment(const QString& word)
{
    const int code = word == QStringLiteral("좌측") ? kAlignLeft
                     : word == QStringLiteral("중앙") ? kAlignCentre
                     : word == QStringLiteral("우측") ? kAlignRight
                                                    : 0;
    const int f = SelectedField();
    // An unknown word or an empty selection changes nothing and writes nothing.
    if (f < 0 || code == 0)
        return;
    fields[f].align = code;
    ApplyField(f);
    modINI::WriteIniValue(Info(f).section, QStringLiteral("FontAlign"), QString::number(code), iniPath);
}

void popDMLabel::Check_Click(int f)
{
    const bool on = checks[f]->isChecked();
    // While settings are being applied, the switch must not be written back to the file it came
    // from; the box is still shown or hidden to match.
    if (!applyingSettings)
        modINI::WriteIniValue(QStringLiteral("옵션"), Info(f).switchKey, on ? "1" : "0", iniPath);
    panels[f]->setVisible(on);
    // Clearing the selection keeps the font and alignment commands from acting on a box that has
    // just been hidden.
    ShowHandles(-1);
}
