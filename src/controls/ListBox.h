#pragma once
// ListBox: a plain list box with the members and events the old list boxes had. It is the drop-down
// list of rComboBox and the floating type-ahead name list of the windows (`lstCode`, `lst매입처`,
// modSpdSearch). Items are texts; positions count from 0; -1 means none.
//
// Events:
//   Click(): every change of the selected item: mouse, arrow keys, or ListIndex set by code
//     (setting -1 raises nothing).
//   DblClick(); KeyDown(KeyCode&, Shift&): KeyCode 0 swallows the key.
//   MouseDown/MouseMove/MouseUp(Button&, Shift&, x&, y&): x, y in twips from the list's top-left
//     corner (the visible item area); MouseMove also without a button pressed.
//   GotFocus(), LostFocus().
#include "controls/Events.h"
#include "controls/VbCompat.h"

#include <QListWidget>

#include <functional>

class ListBox : public QListWidget {
public:
    explicit ListBox(QWidget* parent = nullptr);

    // Adds the item at the end, or at `index` when one is given (0 = first).
    void AddItem(const QString& item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return count(); }
    QString List(int index) const;
    int ListIndex() const { return currentRow(); }
    void SetListIndex(int index);
    // The selected item's text; empty when none is selected.
    QString Text() const;
    // The first visible item.
    int TopIndex() const;
    void SetTopIndex(int index);
    // Item height in pixels (all items alike).
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int pixels);
    // Position and size in twips.
    void Move(double left, double top, double width, double height);
    double HeightTwips() const { return Vbc::Twips(height()); }

    Event Click;
    Event DblClick;
    KeyEvent KeyDown;
    MouseEvent MouseDown;
    MouseEvent MouseMove;
    MouseEvent MouseUp;
    Event GotFocus;
    Event LostFocus;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    int itemHeight_ = 14;
};
