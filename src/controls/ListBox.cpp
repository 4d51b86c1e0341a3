/*
 * Wraps QListWidget in settable callbacks. Selection changes by mouse, keys or code meet in Qt's
 * currentRowChanged signal, which raises Click. Mouse and focus overrides let Qt act first and
 * then raise their callback; a key goes to its callback first, which can take it. The one pixel
 * height in itemHeight_ serves every row through the delegate, so changing it needs a new layout.
 */
#include "controls/ListBox.h"

#include "controls/OwnControl.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    // Keeps the address of the list's height, not a copy, so a later SetItemHeight reaches the
    // delegate already installed.
    FixedHeightDelegate(const int* height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(*height_);
        return s;
    }

private:
    const int* height_;
};

} // namespace

ListBox::ListBox(QWidget* parent) : QListWidget(parent)
{
    Vbc::InstallFontSubstitutes();
    setFont(Vbc::DefaultFont());
    setItemDelegate(new FixedHeightDelegate(&itemHeight_, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && Click)
            Click();
    });
}

void ListBox::AddItem(const QString& item, int index)
{
    // With 3 items, index 1 inserts before the second; 3, 7 and -1 all end up last.
    if (index < 0 || index > count())
        addItem(item);
    else
        insertItem(index, item);
}

void ListBox::RemoveItem(int index)
{
    // takeItem hands the item over to the caller, hence the delete; for a bad index it returns
    // null, and deleting null does nothing.
    delete takeItem(index);
}

void ListBox::Clear() { clear(); }

QString ListBox::List(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

void ListBox::SetListIndex(int index)
{
    // An index outside the list means no selection. Naming the row that is already current emits
    // no signal, so Click stays quiet.
    if (index < 0 || index >= count()) {
        setCurrentRow(-1);
        clearSelection();
        return;
    }
    setCurrentRow(index);
}

QString ListBox::Text() const { return List(currentRow()); }

int ListBox::TopIndex() const
{
    const QModelIndex top = indexAt(QPoint(1, 1));
    // With no item under that point the scroll bar value serves, which counts rows because
    // scrolling is per item.
    return top.isValid() ? top.row() : (count() ? verticalScrollBar()->value() : 0);
}

void ListBox::SetTopIndex(int index)
{
    if (index >= 0 && index < count())
        scrollToItem(item(index), QAbstractItemView::PositionAtTop);
}

void ListBox::SetItemHeight(int pixels)
{
    itemHeight_ = std::max(1, pixels);
    // The view keeps its computed row positions, so they are laid out again with the new height.
    doItemsLayout();
    update();
}

void ListBox::Move(double left, double top, double width, double height)
{
    setGeometry(Vbc::Px(left), Vbc::Px(top), Vbc::Px(width), Vbc::Px(height));
}

void ListBox::keyPressEvent(QKeyEvent* e)
{
    if (RaiseKeyDown(KeyDown, nullptr, e)) {
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
}

void ListBox::mousePressEvent(QMouseEvent* e)
{
    // The selection changes inside this call, so Click runs before MouseDown.
    QListWidget::mousePressEvent(e);
    RaiseMouseEvent(MouseDown, e);
}

void ListBox::mouseMoveEvent(QMouseEvent* e)
{
    QListWidget::mouseMoveEvent(e);
    RaiseMouseEvent(MouseMove, e);
}

void ListBox::mouseReleaseEvent(QMouseEvent* e)
{
    QListWidget::mouseReleaseEvent(e);
    RaiseMouseEvent(MouseUp, e);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    QListWidget::mouseDoubleClickEvent(e);
    if (DblClick)
        DblClick();
}

void ListBox::focusInEvent(QFocusEvent* e)
{
    // Not the item view's own focus-in: it would make the first item current, and a list that
    // gains the focus keeps "no item selected" until the user moves.
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
    if (GotFocus)
        GotFocus();
}

void ListBox::focusOutEvent(QFocusEvent* e)
{
    QListWidget::focusOutEvent(e);
    if (e->reason() != Qt::PopupFocusReason && LostFocus)
        LostFocus();
}
