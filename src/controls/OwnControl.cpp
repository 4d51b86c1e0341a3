/*
 * Stores control properties under case-insensitive keys, places controls in twips, and turns Qt
 * focus, key and mouse events into handler calls. Assigning a cursor property stores it, applies
 * it and then reports its name through changed(), while readMouse applies stored values without a
 * report. Focus events of the parts given to watchFocus pass through eventFilter, which carries
 * movingInside_ from one part's FocusOut to the next part's FocusIn and so relies on that order.
 * The key helpers do not stop an event themselves; their result tells the caller to.
 */
#include "controls/OwnControl.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QResizeEvent>

// ---- PropertyBag ----

PropertyBag::PropertyBag(std::initializer_list<std::pair<QString, QVariant>> values)
{
    // A later pair replaces an earlier one whose key differs in case alone: {"Text", 1}, {"TEXT",
    // 2} leaves one entry with 2.
    for (const auto& [k, v] : values)
        values_.insert(k.toLower(), {k, v});
}

bool PropertyBag::Contains(const QString& key) const { return values_.contains(key.toLower()); }

QVariant PropertyBag::Read(const QString& key, const QVariant& defaultValue) const
{
    auto it = values_.constFind(key.toLower());
    return it == values_.constEnd() ? defaultValue : it->second;
}

QColor PropertyBag::ReadColor(const QString& key, const QColor& defaultValue) const
{
    const QVariant v = Read(key, QVariant());
    if (!v.isValid())
        return defaultValue;
    if (v.metaType().id() == QMetaType::QColor)
        return v.value<QColor>();
    bool ok = false;
    // Text that is no number clears ok and gives the default; -1 becomes 0xFFFFFFFF by the cast
    // below.
    const qlonglong n = v.toLongLong(&ok);
    return ok ? Vbc::VbColor(quint32(n)) : defaultValue;
}

QFont PropertyBag::ReadFont(const QString& key, const QFont& defaultValue) const
{
    const QVariant v = Read(key, QVariant());
    return v.metaType().id() == QMetaType::QFont ? v.value<QFont>() : defaultValue;
}

bool PropertyBag::equal(const QVariant& a, const QVariant& b)
{
    if (a.metaType() == b.metaType())
        return a == b;
    // Values of different types are compared as text: the number 5 and the string "5" are equal.
    return a.toString() == b.toString();
}

void PropertyBag::Write(const QString& key, const QVariant& value, const QVariant& defaultValue)
{
    // An entry stored earlier has to go, or Read would return the old value instead of the
    // default.
    if (equal(value, defaultValue))
        values_.remove(key.toLower());
    else
        values_.insert(key.toLower(), {key, value});
}

QStringList PropertyBag::Keys() const
{
    QStringList out;
    for (const auto& kv : values_)
        out << kv.first;
    return out;
}

// ---- OwnControl ----

OwnControl::OwnControl(QWidget* parent) : QWidget(parent) { Vbc::InstallFontSubstitutes(); }

double OwnControl::Left() const { return Vbc::Twips(x()); }
double OwnControl::Top() const { return Vbc::Twips(y()); }
double OwnControl::Width() const { return Vbc::Twips(width()); }
double OwnControl::Height() const { return Vbc::Twips(height()); }
void OwnControl::SetLeft(double twips) { move(Vbc::Px(twips), y()); }
void OwnControl::SetTop(double twips) { move(x(), Vbc::Px(twips)); }
void OwnControl::SetWidth(double twips) { resize(Vbc::Px(twips), height()); layoutNow(); }
void OwnControl::SetHeight(double twips) { resize(width(), Vbc::Px(twips)); layoutNow(); }

void OwnControl::Move(double left, double top, double width, double height)
{
    setGeometry(Vbc::Px(left), Vbc::Px(top), Vbc::Px(width), Vbc::Px(height));
    layoutNow();
}

void OwnControl::layoutNow()
{
    // A hidden widget gets its resize event only when shown; the layout of the control is wanted now.
    if (testAttribute(Qt::WA_PendingResizeEvent)) {
        // Cleared before sending, so that Qt does not deliver the same resize again on show. The
        // old size handed over is invalid (-1 x -1).
        setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent e(size(), QSize());
        QApplication::sendEvent(this, &e);
    }
}

void OwnControl::SetFocus() { setFocus(Qt::OtherFocusReason); }

void OwnControl::SetMouseIcon(const QPixmap& icon)
{
    mouseIcon_ = icon;
    // Needed although the pointer number is unchanged: if 99 was set before the picture, the
    // cursor stays unset until this call.
    ApplyMousePointer(this, mousePointer_, mouseIcon_);
    changed("MouseIcon");
}

void OwnControl::SetMousePointer(short pointer)
{
    mousePointer_ = pointer;
    ApplyMousePointer(this, pointer, mouseIcon_);
    changed("MousePointer");
}

void OwnControl::readMouse(const PropertyBag& bag)
{
    mouseIcon_ = bag.Read("MouseIcon", QPixmap()).value<QPixmap>();
    mousePointer_ = short(bag.Read("MousePointer", 0).toInt());
    ApplyMousePointer(this, mousePointer_, mouseIcon_);
}

void OwnControl::writeMouse(PropertyBag& bag) const
{
    if (!mouseIcon_.isNull())
        bag.Write("MouseIcon", mouseIcon_, QVariant());
    bag.Write("MousePointer", mousePointer_, 0);
}

void OwnControl::changed(const QString& propertyName)
{
    if (PropertyChanged)
        PropertyChanged(propertyName);
}

void OwnControl::watchFocus(QWidget* part) { part->installEventFilter(this); }

// isAncestorOf is false for the widget itself, hence the extra test; no focus widget at all counts
// as outside.
bool OwnControl::contains(QWidget* w) const { return w && (w == this || isAncestorOf(w)); }

bool OwnControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        auto* part = static_cast<QWidget*>(watched);
        // Switching to another window and back, or opening a menu, moves no focus between controls.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason)
            return QWidget::eventFilter(watched, event);
        if (reason == Qt::ActiveWindowFocusReason) {
            const bool out = event->type() == QEvent::FocusOut;
            // Leaving the window sets the flag and coming back clears it, both without container
            // events. A FocusIn from activation with the flag unset goes on as a real gain of
            // focus.
            if (out || heldWhenDeactivated_) {
                heldWhenDeactivated_ = out;
                return QWidget::eventFilter(watched, event);
            }
        }
        if (event->type() == QEvent::FocusIn) {
            // Taken and reset before the hook, so one move inside suppresses one GotFocus. From
            // part A to part B, A's FocusOut sets the flag and raises no LostFocus, then B's
            // FocusIn uses it up and raises no GotFocus.
            const bool fromInside = movingInside_;
            movingInside_ = false;
            partFocusIn(part);
            if (!fromInside && GotFocus)
                GotFocus();
        } else {
            // The new focus widget is known while the old one loses the focus.
            const bool toInside = contains(QApplication::focusWidget());
            movingInside_ = toInside;
            partFocusOut(part);
            if (!toInside && LostFocus)
                LostFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- event helpers ----

void RaiseMouseEvent(const MouseEvent& handler, QMouseEvent* e)
{
    if (!handler)
        return;
    // A move event has no button of its own, so the buttons held down are reported instead.
    short b = Vbc::MouseButton(e->button() == Qt::NoButton ? e->buttons() : Qt::MouseButtons(e->button()));
    short s = Vbc::ShiftState(e->modifiers());
    float x = float(e->position().x() * Vbc::kTwipsPerPixel), y = float(e->position().y() * Vbc::kTwipsPerPixel);
    handler(b, s, x, y);
}

bool RaiseKeyDown(const KeyEvent& keyDown, const KeyAsciiEvent& keyPress,
                  QKeyEvent* e)
{
    short keyCode = Vbc::KeyCode(e->key()), shift = Vbc::ShiftState(e->modifiers());
    // A key without a code skips KeyDown but can still raise KeyPress. Another nonzero code set by
    // the handler is not passed back to the caller.
    if (keyDown && keyCode) {
        keyDown(keyCode, shift);
        if (keyCode == 0)
            return true;
    }
    // Keys such as the arrows carry no text and so raise no KeyPress.
    if (keyPress && !e->text().isEmpty()) {
        short keyAscii = Vbc::KeyAscii(e->text());
        keyPress(keyAscii);
        if (keyAscii == 0)
            return true;
    }
    return false;
}

bool RaiseKeyUp(const KeyEvent& keyUp, QKeyEvent* e)
{
    short keyCode = Vbc::KeyCode(e->key()), shift = Vbc::ShiftState(e->modifiers());
    if (keyUp && keyCode) {
        keyUp(keyCode, shift);
        return keyCode == 0;
    }
    return false;
}

void ApplyMousePointer(QWidget* widget, short pointer, const QPixmap& icon)
{
    switch (pointer) {
    case 1: widget->setCursor(Qt::ArrowCursor); break;
    case 2: widget->setCursor(Qt::CrossCursor); break;
    case 3: widget->setCursor(Qt::IBeamCursor); break;
    case 11: widget->setCursor(Qt::WaitCursor); break;
    case 99:
        if (!icon.isNull()) {
            widget->setCursor(QCursor(icon));
            break;
        }
        // Pointer 99 without a picture ends like an unlisted value: the widget shows its parent's
        // cursor again.
        [[fallthrough]];
    default: widget->unsetCursor();
    }
}
