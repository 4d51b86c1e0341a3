/*
 * Paints a rounded shape in the control's own paintEvent and lays a transparent QLabel over it for
 * the caption. The setters store a value or pass it to Label1, refresh what depends on it and end
 * with changed(); ReadProperties writes the same state without going through them. A resize runs
 * layout(), which centres the label and resets the alignment. The event filter turns mouse
 * releases on the label into Click, while the control's own mouse handlers serve the surface
 * around it.
 */
#include "controls/rLabel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kBack = Vbc::VbColor(0xF0B000);
QColor defaultFore() { return Vbc::VbColor(0x80000012); }
} // namespace

rLabel::rLabel(QWidget* parent) : OwnControl(parent), Label1(new QLabel(this)), backColor_(kBack), foreColor_(defaultFore())
{
    Label1->setObjectName("Label1");
    Label1->setText("Label1");
    Label1->setFont(Vbc::DefaultFont());
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->installEventFilter(this);
    setFocusPolicy(Qt::ClickFocus); // a caption: Tab goes on to the field it names
    setMouseTracking(true);
    applyLabelColors();
    resize(Vbc::Px(1245), Vbc::Px(345));
    layoutNow();
    SetAlignment(2);
}

void rLabel::applyLabelColors()
{
    QPalette pal = Label1->palette();
    // The three groups share one colour, so the caption does not turn grey when the control is
    // disabled.
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::WindowText, foreColor_);
    Label1->setPalette(pal);
}

void rLabel::layout()
{
    if (autoSize_)
        Label1->adjustSize();
    const int labelH = Label1->height();
    Label1->setGeometry(0, 0, width(), labelH);
    // Kept as computed; only the move below turns it into pixels. With Height() 345 and a label
    // 195 twips high the top is 345/2 - 195/2 = 75. A label taller than the control gets a
    // negative top.
    labelTop_ = Height() / 2 - Vbc::Twips(labelH) / 2;
    Label1->move(0, Vbc::Px(labelTop_));
    // Overrides what SetAlignment or ReadProperties set, without a changed() call.
    alignment_ = 2;
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    update();
}

void rLabel::resizeEvent(QResizeEvent* e)
{
    OwnControl::resizeEvent(e);
    layout();
}

void rLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The invalid QColor() stands for no fill when BackStyle is 0.
    Vbc::DrawRoundedShape(p, QRectF(rect()), backStyle_ ? backColor_ : QColor(), Qt::black, borderStyle_);
}

// ---- properties ----

void rLabel::SetBackColor(const QColor& c) { backColor_ = c; update(); changed("BackColor"); }
void rLabel::SetForeColor(const QColor& c) { foreColor_ = c; applyLabelColors(); changed("ForeColor"); }
void rLabel::SetEnabled(bool v) { setEnabled(v); changed("Enabled"); }
QFont rLabel::Font() const { return Label1->font(); }
void rLabel::SetFont(const QFont& f)
{
    Label1->setFont(f);
    if (autoSize_)
        Label1->adjustSize();
    changed("Font");
}
void rLabel::SetBackStyle(short v) { backStyle_ = v; update(); changed("BackStyle"); }
void rLabel::SetBorderStyle(short v) { borderStyle_ = v; update(); changed("BorderStyle"); }
void rLabel::SetAutoSize(bool v)
{
    autoSize_ = v;
    if (v)
        Label1->adjustSize();
    changed("AutoSize");
}
QString rLabel::Caption() const { return Label1->text(); }
void rLabel::SetCaption(const QString& caption)
{
    Label1->setText(caption);
    if (autoSize_) {
        // adjustSize() shrinks the label to its text, and a narrow label at left 0 would show the
        // caption off centre. The old width is therefore the lower limit: from 83 pixels, a text
        // needing 40 keeps 83 and one needing 120 gets 120.
        const int w = Label1->width();
        Label1->adjustSize();
        Label1->resize(std::max(w, Label1->width()), Label1->height());
    }
    changed("Caption");
}
void rLabel::SetAlignment(short v)
{
    alignment_ = v;
    // Values other than 1 and 2 align left, but alignment_ keeps the number given: 5 shows as left
    // and reads back as 5.
    const Qt::Alignment h = v == 1 ? Qt::AlignRight : v == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    Label1->setAlignment(h | Qt::AlignVCenter);
    changed("Alignment");
}

// ---- stored properties ----

void rLabel::ReadProperties(const PropertyBag& bag)
{
    backColor_ = bag.ReadColor("BackColor", kBack);
    foreColor_ = bag.ReadColor("ForeColor", defaultFore());
    applyLabelColors();
    setEnabled(bag.Read("Enabled", true).toBool());
    Label1->setFont(bag.ReadFont("Font", Vbc::ContainerFont(*this, Vbc::DefaultFont())));
    backStyle_ = short(bag.Read("BackStyle", 1).toInt());
    borderStyle_ = short(bag.Read("BorderStyle", 1).toInt());
    autoSize_ = bag.Read("AutoSize", true).toBool();
    Label1->setText(bag.Read("Caption", "Label1").toString());
    readMouse(bag);
    // Measured only now, when font and caption are both in place.
    if (autoSize_)
        Label1->adjustSize();
    // the stored alignment holds until the next resize
    const short a = short(bag.Read("Alignment", 0).toInt());
    alignment_ = a;
    Label1->setAlignment((a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    update();
}

void rLabel::WriteProperties(PropertyBag& bag) const
{
    bag.Write("BackColor", backColor_, kBack);
    bag.Write("ForeColor", foreColor_, defaultFore());
    bag.Write("Enabled", isEnabled(), true);
    bag.Write("Font", Label1->font(), Vbc::ContainerFont(*this, Vbc::DefaultFont()));
    bag.Write("BackStyle", backStyle_, 1);
    bag.Write("BorderStyle", borderStyle_, 1);
    bag.Write("AutoSize", autoSize_, true);
    bag.Write("Caption", Label1->text(), QString("Label1"));
    writeMouse(bag);
    // The default here is 0 while a resized label holds 2, so centred is what gets written.
    bag.Write("Alignment", alignment_, 0);
}

// ---- events ----

bool rLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label1) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            // A double click arrives as press, release, double click, release, so on the label it
            // raises Click twice and DblClick not at all.
            if (isEnabled() && Click)
                Click();
            return true;
        // Consumed, because mouse events a QLabel ignores go on to its parent and would raise
        // MouseDown or MouseMove there.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: return true;
        default: break;
        }
    }
    return OwnControl::eventFilter(watched, event);
}

void rLabel::keyPressEvent(QKeyEvent* e)
{
    if (!RaiseKeyDown(KeyDown, KeyPress, e))
        OwnControl::keyPressEvent(e);
}

void rLabel::keyReleaseEvent(QKeyEvent* e)
{
    if (!RaiseKeyUp(KeyUp, e))
        OwnControl::keyReleaseEvent(e);
}

void rLabel::mousePressEvent(QMouseEvent* e) { RaiseMouseEvent(MouseDown, e); }
void rLabel::mouseMoveEvent(QMouseEvent* e) { RaiseMouseEvent(MouseMove, e); }
void rLabel::mouseReleaseEvent(QMouseEvent* e) { RaiseMouseEvent(MouseUp, e); }
void rLabel::mouseDoubleClickEvent(QMouseEvent*)
{
    if (DblClick)
        DblClick();
}
