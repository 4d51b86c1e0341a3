/*
 * Paints and wires a push button set into a coloured rim. The outer control draws the rim, and a
 * nested button draws the face, picture and caption from its own fields. Most property setters
 * write into that nested button, ask for a repaint and then report the change, so a listener reads
 * the new value. Input on the nested button goes the other way: its overrides and the clicked
 * signal call the handlers held by the outer control. The outer constructor must create the nested
 * button first, because layout, properties and storing all dereference it.
 */
#include "controls/rButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFocusRect>

namespace {
const QColor kBack = Vbc::VbColor(0xF0B000);
QFont defaultFont() { return Vbc::Font("굴림", 9, true); }
} // namespace

// The inner button: caption, font, text colour, a normal and a hover picture with a position, soft
// bevel, focus rectangle; it draws itself the same whether or not input is on.
class rButton::Button : public QPushButton {
public:
    // The owner is passed twice: as the Qt parent, which deletes this button, and as owner_, whose
    // event handlers the overrides below call.
    explicit Button(rButton* owner) : QPushButton(owner), owner_(owner)
    {
        // Without tracking, Qt sends move events only while a button is held, and MouseMove would
        // miss plain hovering.
        setMouseTracking(true);
        setFont(defaultFont());
        setText("로그인");
    }

    // Both face colours start equal and no setter changes them, so hovering alone swaps the
    // picture but not the colour.
    QColor face = kBack;          // bcol
    QColor faceOver = kBack;      // bcolo
    QColor fore = Qt::black;      // fcol
    QPixmap pictureNormal, pictureOver;
    qint32 picturePosition = 2;
    bool softBevel = false;
    bool showFocusRect = false;
    bool over = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        // A pen one pixel wide is centred on its path, so the half-pixel inset lets the
        // antialiased border fill whole pixels instead of smearing over two.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor bg = over ? faceOver : face;
        // Pressing darkens whichever colour was chosen above, so it works the same with or without
        // the mouse over the button.
        if (isDown())
            bg = bg.darker(115);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        // With softBevel both stops get the same colour, which turns the gradient into a flat
        // fill.
        g.setColorAt(0, softBevel ? bg : bg.lighter(125));
        g.setColorAt(1, softBevel ? bg : bg.darker(110));
        p.setPen(QPen(softBevel ? bg.darker(110) : bg.darker(140), 1));
        p.setBrush(g);
        p.drawRoundedRect(r, 3, 3);

        // Hovering falls back to the normal picture when no hover picture is set. With only a
        // hover picture, nothing is drawn until the mouse enters.
        const QPixmap pic = over && !pictureOver.isNull() ? pictureOver : pictureNormal;
        QRect textRect = rect().adjusted(2, 1, -2, -1);
        if (!pic.isNull()) {
            const QSize ps = pic.size();
            // Measured without the outer blanks, because positions 0 and 1 also draw the caption
            // trimmed; the two must agree or the gap beside the picture is wrong.
            const int tw = fontMetrics().horizontalAdvance(text().trimmed());
            const int cy = (height() - ps.height()) / 2, cx = (width() - ps.width()) / 2;
            QPoint at;
            switch (picturePosition) {
            // With width 100, caption 40 and picture 16, x is (100 - 40 - 16 - 4) / 2 = 20 and the
            // caption area starts at 40. The floor of 2 holds when the contents are wider than the
            // button.
            case 0: at = QPoint(std::max(2, (width() - tw - ps.width() - 4) / 2), cy);
                    textRect.setLeft(at.x() + ps.width() + 4); break;
            // With the same sizes, x is min(82, 74) = 74 and the caption area ends at 70.
            case 1: at = QPoint(std::min(width() - ps.width() - 2, (width() + tw) / 2 + 4), cy);
                    textRect.setRight(at.x() - 4); break;
            case 3: at = QPoint(width() - ps.width() - 4, cy); break;
            case 4: at = QPoint(cx, 2); textRect.setTop(2 + ps.height()); break;
            case 5: at = QPoint(cx, height() - ps.height() - 2); textRect.setBottom(at.y()); break;
            case 6: at = QPoint(cx, cy); break;
            // Takes 2 and also every value outside 0 to 6, since the setter does not check the
            // range.
            default: at = QPoint(4, cy); break;
            }
            p.drawPixmap(at, pic);
        }
        p.setPen(fore);
        p.setFont(font());
        // The other positions keep leading blanks, which count in the centred width and push the
        // caption to the right, clear of the picture.
        p.drawText(textRect, Qt::AlignCenter, picturePosition == 0 || picturePosition == 1 ? text().trimmed() : text());
        if (showFocusRect && hasFocus()) {
            QStyleOptionFocusRect o;
            o.initFrom(this);
            o.rect = rect().adjusted(3, 3, -3, -3);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
        }
    }
    void enterEvent(QEnterEvent* e) override
    {
        // The hover state is set before the owner's handler runs, so a repaint made from within
        // the handler already shows it.
        QPushButton::enterEvent(e);
        over = true;
        update();
        if (owner_->MouseOver)
            owner_->MouseOver();
    }
    void leaveEvent(QEvent* e) override
    {
        QPushButton::leaveEvent(e);
        over = false;
        update();
        if (owner_->MouseOut)
            owner_->MouseOut();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // The base class goes first, so on a left press the button is already down when the
        // MouseDown handler runs.
        QPushButton::mousePressEvent(e);
        RaiseMouseEvent(owner_->MouseDown, e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        QPushButton::mouseMoveEvent(e);
        RaiseMouseEvent(owner_->MouseMove, e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // A true result keeps the key from QPushButton; Space, for instance, then does not press
        // the button.
        if (!RaiseKeyDown(owner_->KeyDown, owner_->KeyPress, e))
            QPushButton::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        // QPushButton clicks when Space is released, so a handler that takes only the release
        // leaves the button held down.
        if (!RaiseKeyUp(owner_->KeyUp, e))
            QPushButton::keyReleaseEvent(e);
    }

private:
    rButton* owner_;
};

rButton::rButton(QWidget* parent) : OwnControl(parent), isButton1(new Button(this)), backColor_(kBack)
{
    isButton1->setObjectName("isButton1");
    // Focus given to the control lands on the inner button, which is the part that handles keys.
    setFocusProxy(isButton1);
    watchFocus(isButton1);
    // Click is tested at each click, so a window may set or replace the handler after
    // construction.
    connect(isButton1, &QPushButton::clicked, this, [this] {
        if (Click)
            Click();
    });
    picture_ = QPixmap(); // a newly placed control's own empty picture
    // At 15 twips to the pixel this is 75 by 28 pixels. Qt holds back the resize event of a widget
    // not yet shown, so the layout is asked for explicitly.
    resize(Vbc::Px(1125), Vbc::Px(420));
    layoutNow();
}

// Changes made through this reference bypass the setters, so they raise no PropertyChanged.
QPushButton& rButton::Inner() { return *isButton1; }

void rButton::resizeEvent(QResizeEvent* e)
{
    OwnControl::resizeEvent(e);
    // the rim: 20 twips left and right, 10 twips top and bottom
    inner_ = QRectF(20, 10, Width() - 40, Height() - 20);
    // Only the pixel size is clamped: a control 30 twips wide gives inner_ a width of -10, which
    // InnerRect still reports, while the button gets 0.
    isButton1->setGeometry(Vbc::Px(inner_.left()), Vbc::Px(inner_.top()), std::max(0, Vbc::Px(inner_.width())),
                           std::max(0, Vbc::Px(inner_.height())));
}

void rButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Vbc::DrawRoundedShape(p, QRectF(rect()), backColor_, Qt::black, borderStyle_);
}

// A left click on the inner button is consumed by QPushButton and surfaces as Click instead.
void rButton::mouseReleaseEvent(QMouseEvent* e) { RaiseMouseEvent(MouseUp, e); }

// ---- properties ----

void rButton::SetBackColor(const QColor& c) { backColor_ = c; update(); changed("BackColor"); }
QColor rButton::ForeColor() const { return isButton1->fore; }
void rButton::SetForeColor(const QColor& c) { isButton1->fore = c; isButton1->update(); changed("ForeColor"); }
QFont rButton::Font() const { return isButton1->font(); }
// No explicit update is needed: Qt repaints a button when its font or text changes.
void rButton::SetFont(const QFont& f) { isButton1->setFont(f); changed("Font"); }
void rButton::SetBorderStyle(short v) { borderStyle_ = v; update(); changed("BorderStyle"); }
QString rButton::Caption() const { return isButton1->text(); }
void rButton::SetCaption(const QString& caption) { isButton1->setText(caption); changed("Caption"); }
QPixmap rButton::PictureOver() const { return isButton1->pictureOver; }
void rButton::SetPictureOver(const QPixmap& p) { isButton1->pictureOver = p; isButton1->update(); changed("PictureOver"); }
qint32 rButton::PicturePosition() const { return isButton1->picturePosition; }
void rButton::SetPicturePosition(qint32 v) { isButton1->picturePosition = v; isButton1->update(); changed("PicturePosition"); }
bool rButton::SoftBevel() const { return isButton1->softBevel; }
void rButton::SetSoftBevel(bool v) { isButton1->softBevel = v; isButton1->update(); changed("SoftBevel"); }
QPixmap rButton::PictureNormal() const { return isButton1->pictureNormal; }
void rButton::SetPictureNormal(const QPixmap& p) { isButton1->pictureNormal = p; isButton1->update(); changed("PictureNormal"); }
bool rButton::ShowFocusRect() const { return isButton1->showFocusRect; }
void rButton::SetShowFocusRect(bool v) { isButton1->showFocusRect = v; isButton1->update(); changed("ShowFocusRect"); }
void rButton::SetEnabled(bool v) { setEnabled(v); changed("Enabled"); }

// ---- stored properties ----

void rButton::ReadProperties(const PropertyBag& bag)
{
    // Values go straight into the fields, without the setters, so loading raises no
    // PropertyChanged from them.
    backColor_ = bag.ReadColor("BackColor", kBack);
    isButton1->fore = bag.ReadColor("ForeColor", Qt::black);
    isButton1->setFont(bag.ReadFont("Font", Vbc::ContainerFont(*this, defaultFont())));
    borderStyle_ = short(bag.Read("BorderStyle", 1).toInt());
    isButton1->setText(bag.Read("Caption", QString("로그인")).toString());
    readMouse(bag);
    // A stored value that is not a picture converts to a null pixmap, which paintEvent takes as no
    // picture.
    isButton1->pictureOver = bag.Read("PictureOver", QPixmap()).value<QPixmap>();
    isButton1->picturePosition = bag.Read("PicturePosition", 2).toInt();
    isButton1->softBevel = bag.Read("SoftBevel", false).toBool();
    isButton1->pictureNormal = bag.Read("PictureNormal", QPixmap()).value<QPixmap>();
    isButton1->showFocusRect = bag.Read("ShowFocusRect", false).toBool();
    setEnabled(bag.Read("Enabled", true).toBool());
    // Both widgets need a repaint: the rim belongs to this control, the other values to the inner
    // button.
    update();
    isButton1->update();
}

void rButton::WriteProperties(PropertyBag& bag) const
{
    // The last argument repeats the default in ReadProperties; change the two together, or a
    // property left at its default may come back different.
    bag.Write("BackColor", backColor_, kBack);
    bag.Write("ForeColor", isButton1->fore, QColor(Qt::black));
    bag.Write("Font", isButton1->font(), Vbc::ContainerFont(*this, defaultFont()));
    bag.Write("BorderStyle", borderStyle_, 1);
    bag.Write("Caption", isButton1->text(), QString("로그인"));
    writeMouse(bag);
    // A missing picture is left out, and ReadProperties then falls back to an empty one.
    if (!isButton1->pictureOver.isNull())
        bag.Write("PictureOver", isButton1->pictureOver, QVariant());
    bag.Write("PicturePosition", isButton1->picturePosition, 2);
    bag.Write("SoftBevel", isButton1->softBevel, false);
    if (!isButton1->pictureNormal.isNull())
        bag.Write("PictureNormal", isButton1->pictureNormal, QVariant());
    bag.Write("ShowFocusRect", isButton1->showFocusRect, false);
    bag.Write("Enabled", isEnabled(), true);
}
