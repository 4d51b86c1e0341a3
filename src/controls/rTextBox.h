#pragma once
// rTextBox ("Velquen.rTextBox"): the program's single-line entry field, a rounded frame around the
// edit MyText1 (controls/MyText.h describes Text, TextVal, TextType, Maxlength, AutoMove, IMEMode and
// the colours). Shared members and the frame: controls/rTextFrame.h.
//
// Usage, as the windows use it:
//   auto* 매출처 = new rTextBox(panel);
//   매출처->Move(1200, 120, 2265, 345);                       // twips
//   매출처->ReadProperties({{"BackColor", 0xD5FFFF}, {"EditColor", 0xFFFFC0}, {"AutoMove", 1}});
//   매출처->Change = [this] { ... };                          // typing and code writes alike
//   매출처->KeyDown = [this](short& k, short&) { modMain::EnterKeyToTab(k); };
//   double amount = Vb::Val(금액->TextVal());
//
// Rules of the control itself:
//   - Focus in: the frame turns EditColor. Focus out: frame and edit return to the normal back colour
//     read from the stored "BackColor" (a BackColor set at run time lasts until then). Locked and
//     Enabled do not change the frame.
//   - Zero rule: after the Changed handlers have run, a TextVal of exactly "0" empties the field.
//   - Enter does nothing of the control's own: AutoMove 1 moves on, or a KeyDown handler passes the
//     key code to modMain::EnterKeyToTab.
//   - MouseMove comes only from the frame margin, never from the edit.
//   - Sizes below 30 x 120 twips leave the edit no room (it is given size 0).
//
// Events, in the order of the control's event table: Changed(OldText, NewText, Cancel&), Click,
// DblClick, KeyDown(KeyCode&, Shift&), KeyPress(KeyAscii&), KeyUp(KeyCode&, Shift&),
// MouseDown/MouseMove/MouseUp(Button&, Shift&, x&, y&), Change; and the container's GotFocus,
// LostFocus (controls/OwnControl.h).
#include "controls/Events.h"
#include "controls/rTextFrame.h"

class rTextBox : public rTextFrame {
public:
    explicit rTextBox(QWidget* parent = nullptr);

    // ---- properties of the edit beyond the shared ones ----
    bool Locked() const { return MyText1->Locked(); }
    void SetLocked(bool v);
    bool Enabled() const { return MyText1->Enabled(); }
    void SetEnabled(bool v);
    QColor LockColor() const { return MyText1->LockColor(); }
    void SetLockColor(const QColor& c);
    QColor DisableColor() const { return MyText1->DisableColor(); }
    void SetDisableColor(const QColor& c);
    int DateDevider() const { return MyText1->DateDevider(); }
    void SetDateDevider(int v);

    // Loads the stored properties (missing keys take their defaults), in the control's order; the
    // stored "BackColor" becomes the normal back colour.
    void ReadProperties(const PropertyBag& bag);
    // Every key with its current value (values equal to their default are left out).
    void WriteProperties(PropertyBag& bag) const;

    Event Click;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void partFocusIn(QWidget* part) override;
    void partFocusOut(QWidget* part) override;
};
