#pragma once
// rComboBox ("Velquen.rComboBox"): the pick-from-list field: a strip built like rTextBox (frame,
// MyText1, focus colours, zero rule; controls/rTextFrame.h), an arrow button at the strip's right
// end and the list List1 below the strip.
//
// Usage:
//   auto* 차종 = new rComboBox(panel);
//   차종->Move(1200, 480, 1500, 0);               // the height is the control's own (see below)
//   차종->Clear(); 차종->AddItem("카고"); 차종->AddItem("윙바디");
//   차종->LostFocus = [차종] { 차종->closePanel(); };
//   QString kind = 차종->Text();
//
// Behaviour:
//   - The edit never keeps the focus for typing: when it gains the focus (Tab or click) the list
//     opens (frame and edit in EditColor) and takes the focus.
//   - In the open list: arrow keys move the selection (each move raises Click); Enter, or releasing
//     any mouse button over the list, takes the selected item's text (empty when none is selected)
//     into Text, hides the list, puts the focus on the focus target Text1 and passes key code 13 to
//     modMain::EnterKeyToTab, so the focus goes on to the next control of the window. A choice leaves
//     the EditColor frame until the next close by the arrow or closePanel.
//   - Esc in the list does nothing (the list stays open). Losing the focus leaves the list open:
//     windows call closePanel from LostFocus.
//   - The arrow button opens or closes the list (closing restores the normal colours) and raises
//     GetFocus after either.
//   - The strip is 345 twips high whatever the control's height; the control's height is always the
//     list's height + 355 twips (a height set from outside is put back at once). While the list is
//     closed the area below the strip lets clicks through to what lies behind it.
//   - Enabled and Alignment are stored only; a new control holds Enabled False, as the old one did.
//   - ListIndex set by code selects the item and raises Click; Text is not changed.
//
// Events, in the order of the control's event table: Click (list selection changes), Changed,
// DblClick, KeyDown, KeyPress, KeyUp, MouseDown, MouseMove, MouseUp, Change, GetFocus.
#include "controls/Events.h"
#include "controls/ListBox.h"
#include "controls/rTextFrame.h"

class QLineEdit;
class QToolButton;

class rComboBox : public rTextFrame {
public:
    explicit rComboBox(QWidget* parent = nullptr);

    // ---- list ----
    void AddItem(const QString& item, int index = -1);
    void Clear();
    short ListCount() const { return short(List1->ListCount()); }
    short ListIndex() const { return short(List1->ListIndex()); }
    void SetListIndex(short index);
    // Sets the item height of a list box (pixels, low 16 bits of the value); other objects: nothing.
    static void SetListItemHeight(QObject* control, qint32 height);
    // Hides the list and returns frame and edit to the normal back colour.
    void closePanel();
    bool ListVisible() const { return !List1->isHidden(); }

    // ---- stored only ----
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    qint32 Alignment() const { return alignment_; }
    void SetAlignment(qint32 v);

    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    ListBox& List() { return *List1; }
    QToolButton& Arrow() { return *cmdArrow; }
    QLineEdit& FocusTarget() { return *Text1; }

    Event Click;
    Event GetFocus;

protected:
    QRect stripRect() const override;
    void resizeEvent(QResizeEvent* e) override;
    void partFocusIn(QWidget* part) override;
    void partFocusOut(QWidget* part) override;

private:
    void layout();
    void openList();
    void pick();
    void updateMask();

    ListBox* List1;
    QToolButton* cmdArrow;
    QLineEdit* Text1;
    bool enabled_ = false;
    qint32 alignment_ = 0;
    bool pickFlag_ = false;
    bool inLayout_ = false;
};
