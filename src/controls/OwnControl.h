#pragma once
// The base of the own controls (rTextBox, rComboBox, rLabel, rButton, rPanel) and the stored
// properties they keep.
//
// PropertyBag: the stored layout of one control, one key per property, spelled like the property;
// keys compare without regard to letter case. A colour may be stored as QColor or as the old
// &HBBGGRR& number; a font as QFont. Write() leaves a value out when it equals its default, Read()
// gives the default for a missing key. Windows give their controls their design values through a bag:
//
//   매출처->ReadProperties({{"BackColor", 0xD5FFFF}, {"EditColor", 0xFFFFC0}, {"TextType", 5},
//                           {"AutoMove", 1}});
//
// The design values read this way are the control's normal state (the text box returns to the stored
// "BackColor" on focus loss); a property set at run time lasts as each control describes.
//
// OwnControl: position and size in twips (Left, Top, Width, Height, Move), Visible, SetFocus, the
// container events GotFocus/LostFocus (raised when the focus enters or leaves the control as a whole,
// not when it moves between the control's own parts) and PropertyChanged, which every property
// assignment raises with the property's name.
#include "controls/Events.h"
#include "controls/VbCompat.h"

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

class QKeyEvent;
class QMouseEvent;

#include <functional>
#include <initializer_list>
#include <utility>

class PropertyBag {
public:
    PropertyBag() = default;
    PropertyBag(std::initializer_list<std::pair<QString, QVariant>> values);

    bool Contains(const QString& key) const;
    QVariant Read(const QString& key, const QVariant& defaultValue) const;
    QColor ReadColor(const QString& key, const QColor& defaultValue) const;
    QFont ReadFont(const QString& key, const QFont& defaultValue) const;
    // Stores the value unless it equals the default (a missing key then reads as the default).
    void Write(const QString& key, const QVariant& value, const QVariant& defaultValue);
    // Stored keys as written (in the case they were written).
    QStringList Keys() const;
    int Count() const { return int(values_.size()); }

private:
    static bool equal(const QVariant& a, const QVariant& b);
    QHash<QString, std::pair<QString, QVariant>> values_; // lower-case key -> (key, value)
};

// The key and mouse events the own controls share (arguments by reference: a handler that sets
// KeyCode or KeyAscii to 0 swallows the key).
struct KeyMouseEvents {
    KeyEvent KeyDown;
    KeyAsciiEvent KeyPress;
    KeyEvent KeyUp;
    MouseEvent MouseDown;
    MouseEvent MouseMove;
    MouseEvent MouseUp;
};

class OwnControl : public QWidget {
public:
    explicit OwnControl(QWidget* parent = nullptr);

    // ---- position in twips ----
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void SetLeft(double twips);
    void SetTop(double twips);
    void SetWidth(double twips);
    void SetHeight(double twips);
    void Move(double left, double top, double width, double height);
    bool Visible() const { return isVisible() || !isHidden(); }
    void SetVisible(bool visible) { setVisible(visible); }
    // Gives the focus to the control's part that takes it.
    virtual void SetFocus();

    // ---- the cursor over the control's own surface ----
    QPixmap MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const QPixmap& icon);
    // 0 default, 1 arrow, 2 cross, 3 I-beam, 11 hourglass, 99 the MouseIcon picture.
    short MousePointer() const { return mousePointer_; }
    void SetMousePointer(short pointer);

    // ---- container events ----
    Event GotFocus;
    Event LostFocus;
    std::function<void(const QString& propertyName)> PropertyChanged;

protected:
    // The stored "MouseIcon" and "MousePointer" keys.
    void readMouse(const PropertyBag& bag);
    void writeMouse(PropertyBag& bag) const;
    // Runs a resize event that Qt holds back for a hidden control, so its parts are laid out at once.
    void layoutNow();
    // Reports an assignment to the container.
    void changed(const QString& propertyName);
    // Watches a part for focus in and out (the container events come from these).
    void watchFocus(QWidget* part);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Called when a watched part gains or loses the focus (before the container events).
    virtual void partFocusIn(QWidget* part) {}
    virtual void partFocusOut(QWidget* part) {}

private:
    bool contains(QWidget* w) const;
    QPixmap mouseIcon_;
    short mousePointer_ = 0;
    bool movingInside_ = false;
    bool heldWhenDeactivated_ = false;
};

// Raises one of the (Button, Shift, x, y) events of an own control from a Qt mouse event; x and y in
// twips from the receiving widget's corner.
void RaiseMouseEvent(const MouseEvent& handler, QMouseEvent* e);
// Raises KeyDown (and KeyPress for a key with a character) of an own control; true when a handler
// swallowed the key (KeyCode or KeyAscii set to 0).
bool RaiseKeyDown(const KeyEvent& keyDown, const KeyAsciiEvent& keyPress,
                  QKeyEvent* e);
bool RaiseKeyUp(const KeyEvent& keyUp, QKeyEvent* e);
// Sets the cursor for a MousePointer value (0 default, 1 arrow, 2 cross, 3 I-beam, 11 hourglass,
// 99 the MouseIcon picture).
void ApplyMousePointer(QWidget* widget, short pointer, const QPixmap& icon);
