#pragma once
// mCombo: a drop-down from which several entries are picked. A locked text box shows the picked
// entries joined by ", ", a small button opens the list, and every list entry has a check box. The
// first entry is the all-entry ("*All", added by the caller): clicking it picks or clears all others.
// Leaving the list writes the picks into the text; leaving the text box picks the entries that its
// comma-separated pieces begin with.
#include "controls/Events.h"
#include "controls/OwnControl.h"

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

class mCombo : public OwnControl {
public:
    explicit mCombo(QWidget* parent = nullptr);

    void AddItem(const QString& item, int index = -1);
    void Clear();
    QFont Font() const { return font_; }
    void SetFont(const QFont& f);
    short Caption() const;
    void SetCaption(short v);
    QString CaptionText() const;
    void SetCaptionText(const QString& text);
    bool Show() const;
    void SetShow(bool on);
    qint32 ItemData(int index) const;
    void SetItemData(int index, qint32 value);
    QString List(int index) const;
    void SetList(int index, const QString& text);
    int ListCount() const;
    int ListIndex() const;
    void SetListIndex(int index);
    int MultiSelect() const { return 0; }
    int SelCount() const;
    bool Selected(int index) const;
    void SetSelected(int index, bool on);
    QString Value() const;
    void SetValue(const QString& text);
    void ShowAbout() {}

    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // What the user does, also reachable for tests: a click on the drop-down button, a click on an
    // entry, the list losing the focus, the text box getting and losing the focus.
    void DropDownClick();
    void ClickEntry(int index);
    void ListLostFocus();
    void TextGotFocus();
    void TextCheck();

    Event DblClick;
    Event GetFocus;
    // Told the name of every property written.
    std::function<void(const QString&)> PropertyChanged;

    QLineEdit* txtMulti = nullptr;
    QToolButton* cmdMulti = nullptr;
    QListWidget* lstMulti = nullptr;
    QLabel* lblCaption = nullptr;
    bool KeepHighlight() const { return keepHighlight_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed(const QString& name);
    void allEntryRule();
    bool busy_ = false;
    bool keepHighlight_ = false;
    QFont font_;
};
