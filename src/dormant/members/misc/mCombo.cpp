/*
 * Implements a drop-down with a tick box per entry and a read-only text box that shows the ticked
 * entries joined by commas. Ticks and text are two copies of one choice: leaving the open list
 * writes the ticks into the text (ListLostFocus), and leaving the text box rebuilds the ticks from
 * the text (TextCheck). The event filter starts both. Row 0 acts as a switch for the rows below
 * it, and busy_ keeps clicks and list focus losses out while ticks are rewritten.
 */
#include "dormant/members/misc/mCombo.h"

#include "shell/Seams.h"
#include "shell/Vb.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

using Vb::Px;

namespace {
constexpr int kDataRole = Qt::UserRole + 1;
}

mCombo::mCombo(QWidget* parent) : OwnControl(parent)
{
    font_ = parent ? parent->font() : font();
    txtMulti = new QLineEdit(this);
    txtMulti->setReadOnly(true);
    cmdMulti = new QToolButton(this);
    cmdMulti->setArrowType(Qt::DownArrow);
    cmdMulti->setStyleSheet("background: #C0C0C0;");
    cmdMulti->setCursor(Qt::PointingHandCursor);
    lstMulti = new QListWidget(this);
    lstMulti->setSelectionMode(QAbstractItemView::NoSelection);
    lstMulti->setVisible(false);
    lblCaption = new QLabel(this);
    lblCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCaption->setGeometry(Px(120), Px(3600), Px(1650), Px(285));
    lblCaption->setAutoFillBackground(true);

    connect(cmdMulti, &QToolButton::clicked, this, [this] { DropDownClick(); });
    connect(lstMulti, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ClickEntry(lstMulti->row(item)); });
    connect(lstMulti, &QListWidget::itemDoubleClicked, this, [this] {
        if (DblClick)
            DblClick();
    });
    txtMulti->installEventFilter(this);
    lstMulti->installEventFilter(this);
    resize(Px(2055), Px(285 + 1740));
}

// The focus handlers run before the box itself gets the event, which is then passed on as usual.
// The list has to be visible because hiding it also takes its focus; without that test
// ListLostFocus would start again from its own closing step.
bool mCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtMulti && event->type() == QEvent::FocusIn)
        TextGotFocus();
    else if (watched == txtMulti && event->type() == QEvent::FocusOut)
        TextCheck();
    else if (watched == lstMulti && event->type() == QEvent::FocusOut && lstMulti->isVisible())
        ListLostFocus();
    return OwnControl::eventFilter(watched, event);
}

void mCombo::resizeEvent(QResizeEvent* e)
{
    OwnControl::resizeEvent(e);
    const int w = width();
    txtMulti->setGeometry(0, 0, w, Px(285));
    cmdMulti->setGeometry(w - Px(285), Px(30), Px(255), Px(225));
    lstMulti->setGeometry(0, Px(285), w, Px(1740));
    // The height is fixed at text box plus list, whatever is asked for. The resize below re-enters
    // this method once, finds equal heights and stops.
    const int h = lstMulti->height() + txtMulti->height();
    if (height() != h)
        resize(w, h);
}

void mCombo::changed(const QString& name)
{
    if (PropertyChanged)
        PropertyChanged(name);
}

void mCombo::AddItem(const QString& item, int index)
{
    auto* it = new QListWidgetItem(item);
    // Without the user-checkable flag Qt does not toggle the box on a click, so ClickEntry is the
    // one place that does; with it, a click on the box would toggle twice.
    it->setFlags(Qt::ItemIsEnabled);
    it->setCheckState(Qt::Unchecked);
    it->setData(kDataRole, 0);
    // A negative index or one past the end appends the entry.
    if (index < 0 || index > lstMulti->count())
        lstMulti->addItem(it);
    else
        lstMulti->insertItem(index, it);
}

void mCombo::Clear() { lstMulti->clear(); }

void mCombo::SetFont(const QFont& f)
{
    font_ = f;
    changed("Font");
}

// The label's background fill is the stored value, so any nonzero number set reads back as 1.
short mCombo::Caption() const { return lblCaption->autoFillBackground() ? 1 : 0; }

void mCombo::SetCaption(short v)
{
    lblCaption->setAutoFillBackground(v != 0);
    changed("Caption");
}

QString mCombo::CaptionText() const { return lblCaption->text(); }

// Up to 15 characters are accepted; at 16 the message appears, the old text stays and no change is
// reported.
void mCombo::SetCaptionText(const QString& text)
{
    if (text.size() > 15) {
        seams().MessageBox("Caption Text length cannot be greater than 15 characters.", MsgIcon::Exclamation,
                           MsgButtons::Ok, "MultiDropDown Error");
        return;
    }
    lblCaption->setText(text);
    changed("CaptionText");
}

// Tests the list's own hidden flag, so the answer does not depend on whether the parent window is
// showing.
bool mCombo::Show() const { return !lstMulti->isHidden(); }

void mCombo::SetShow(bool on)
{
    lstMulti->setVisible(on);
    changed("Show");
}

qint32 mCombo::ItemData(int index) const
{
    const QListWidgetItem* it = lstMulti->item(index);
    return it ? it->data(kDataRole).toInt() : 0;
}

// An index without a row alters nothing, yet the change is still reported; SetList and SetSelected
// work the same way.
void mCombo::SetItemData(int index, qint32 value)
{
    if (QListWidgetItem* it = lstMulti->item(index))
        it->setData(kDataRole, value);
    changed("ItemData");
}

QString mCombo::List(int index) const
{
    const QListWidgetItem* it = lstMulti->item(index);
    return it ? it->text() : QString();
}

void mCombo::SetList(int index, const QString& text)
{
    if (QListWidgetItem* it = lstMulti->item(index))
        it->setText(text);
    changed("List");
}

int mCombo::ListCount() const { return lstMulti->count(); }
// Gives -1 when there is no current row.
int mCombo::ListIndex() const { return lstMulti->currentRow(); }

void mCombo::SetListIndex(int index)
{
    lstMulti->setCurrentRow(index);
    changed("ListIndex");
}

int mCombo::SelCount() const
{
    int n = 0;
    for (int i = 0; i < lstMulti->count(); ++i)
        n += lstMulti->item(i)->checkState() == Qt::Checked;
    return n;
}

bool mCombo::Selected(int index) const
{
    const QListWidgetItem* it = lstMulti->item(index);
    return it && it->checkState() == Qt::Checked;
}

void mCombo::SetSelected(int index, bool on)
{
    if (QListWidgetItem* it = lstMulti->item(index))
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    changed("Selected");
}

QString mCombo::Value() const { return txtMulti->text(); }

// The ticks stay as they are until the text box loses focus and TextCheck matches the new text.
void mCombo::SetValue(const QString& text)
{
    txtMulti->setText(text);
    changed("Value");
}

// Opening moves the focus into the list, so that leaving it later can trigger ListLostFocus.
// GetFocus is called on opening and on closing.
void mCombo::DropDownClick()
{
    if (!lstMulti->isHidden()) {
        lstMulti->setVisible(false);
        txtMulti->setFocus();
    } else {
        lstMulti->setVisible(true);
        lstMulti->setFocus();
    }
    if (GetFocus)
        GetFocus();
}

void mCombo::ClickEntry(int index)
{
    if (busy_ || index < 0 || index >= lstMulti->count())
        return;
    QListWidgetItem* it = lstMulti->item(index);
    it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    lstMulti->setCurrentRow(index);
    if (index == 0)
        allEntryRule();
}

// Any tick below row 0 means clear everything and leave the list open; no tick there means tick
// all of those rows, write the text and close. With rows X, A, B and nothing ticked, a click on X
// gives the text "A, B".
void mCombo::allEntryRule()
{
    bool any = false;
    for (int i = 1; i < lstMulti->count() && !any; ++i)
        any = Selected(i);
    busy_ = true;
    if (any) {
        for (int i = 0; i < lstMulti->count(); ++i)
            lstMulti->item(i)->setCheckState(Qt::Unchecked);
        busy_ = false;
        txtMulti->clear();
        return;
    }
    for (int i = 1; i < lstMulti->count(); ++i)
        lstMulti->item(i)->setCheckState(Qt::Checked);
    // Must be released before ListLostFocus, which returns at once while it is set.
    busy_ = false;
    txtMulti->clear();
    ListLostFocus();
}

// Row 0 counts in SelCount but is never written to the text. With only rows 1 (A) and 3 (C)
// ticked, selected is 2: A replaces the old text, then C is appended, giving "A, C". With nothing
// ticked the text stays unchanged.
void mCombo::ListLostFocus()
{
    if (busy_)
        return;
    const int selected = SelCount();
    if (selected > 0) {
        int joined = 0;
        for (int i = 1; i < lstMulti->count(); ++i) {
            if (!Selected(i))
                continue;
            const QString text = List(i);
            if (text != "*All" && selected > 1) {
                txtMulti->setText(joined == 0 ? text : txtMulti->text() + ", " + text);
                ++joined;
            } else {
                txtMulti->setText(text);
            }
        }
    }
    // DropDownClick toggles, so the list has to be showing for the call to close it.
    if (lstMulti->isHidden())
        lstMulti->setVisible(true);
    DropDownClick();
}

// Selects the whole text unless TextCheck has marked a piece it could not match.
void mCombo::TextGotFocus()
{
    if (!keepHighlight_)
        txtMulti->setSelection(0, int(txtMulti->text().size()));
}

// Each piece ticks the first entry that begins with it, ignoring case. "ab, cd" is cut into "ab"
// at 0 and "cd" at 4; the positions are kept so that an unmatched piece can be selected. An empty
// piece matches the first entry.
void mCombo::TextCheck()
{
    busy_ = true;
    for (int i = 0; i < lstMulti->count(); ++i)
        lstMulti->item(i)->setCheckState(Qt::Unchecked);
    // pieces: cut at every comma, each piece starting after the comma and its blanks
    const QString text = txtMulti->text();
    struct Piece {
        int start;
        QString text;
    };
    QList<Piece> pieces;
    int start = 0;
    while (true) {
        const int comma = int(text.indexOf(',', start));
        pieces.append({start, text.mid(start, comma < 0 ? -1 : comma - start)});
        if (comma < 0)
            break;
        start = comma + 1;
        while (start < text.size() && text[start] == ' ')
            ++start;
    }
    for (const Piece& p : pieces) {
        int found = -1;
        for (int i = 0; i < lstMulti->count() && found < 0; ++i)
            if (List(i).startsWith(p.text, Qt::CaseInsensitive))
                found = i;
        if (found < 0) {
            // The check stops at the first unmatched piece: the text is left alone, and ticks from
            // earlier pieces remain.
            keepHighlight_ = true;
            txtMulti->setSelection(p.start, int(p.text.size()));
            // Has to be reset on this early exit too, or ClickEntry and ListLostFocus would go on
            // ignoring input.
            busy_ = false;
            return;
        }
        lstMulti->setCurrentRow(found);
        lstMulti->item(found)->setCheckState(Qt::Checked);
        keepHighlight_ = false;
    }
    busy_ = false;
    if (SelCount() > 0) {
        QStringList picked;
        for (int i = 0; i < lstMulti->count(); ++i)
            if (Selected(i))
                picked << List(i);
        // Short forms become full entry texts in list order, and a repeated piece appears once:
        // "b, a, b" over Apple and Banana becomes "Apple, Banana".
        txtMulti->setText(picked.join(", "));
    }
}

// Entry values and the text are taken up only if the list already has a row, so entries must be
// added first. Of the entries, just row 0 is restored.
void mCombo::ReadProperties(const PropertyBag& bag)
{
    font_ = bag.ReadFont("Font", font_);
    lblCaption->setAutoFillBackground(bag.Read("Caption", 1).toInt() != 0);
    lblCaption->setText(bag.Read("CaptionText", QString()).toString());
    if (lstMulti->count() > 0) {
        SetItemData(0, bag.Read("ItemData0", 0).toInt());
        SetList(0, bag.Read("List0", QString()).toString());
        lstMulti->setCurrentRow(bag.Read("ListIndex", 0).toInt());
        SetSelected(0, bag.Read("Selected0", false).toBool());
        txtMulti->setText(bag.Read("Value", QString()).toString());
    }
}

// The last argument repeats the default that ReadProperties uses for the same name, apart from the
// font; change both together.
void mCombo::WriteProperties(PropertyBag& bag) const
{
    bag.Write("Font", font_, QFont());
    bag.Write("Caption", int(Caption()), 1);
    bag.Write("CaptionText", CaptionText(), QString());
    if (lstMulti->count() > 0) {
        bag.Write("ItemData0", ItemData(0), 0);
        bag.Write("List0", List(0), QString());
        bag.Write("ListIndex", ListIndex(), 0);
        bag.Write("Selected0", Selected(0), false);
        bag.Write("Value", Value(), QString());
    }
}
