/*
 * Shows SpreadData as a Qt table: the model answers the view's questions, the header paints
 * several rows of titles, and the delegate paints cells and opens editors. Qt counts from 0 while
 * the grid counts from 1, with row 0 and column 0 holding header texts, so indexes shift by one
 * where the two meet. Finished edits go from the editor through setModelData and the model's
 * setData to Spread::storeEdit. After the data changes size, SyncRows or Reset must tell the view.
 */
#include "controls/SpreadView.h"

#include "controls/VbCompat.h"
#include "controls/rDatePicker.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyleOptionButton>

#include <cmath>

// ---- model ----

QVariant SpreadModel::data(const QModelIndex& index, int role) const
{
    const int col = index.column() + 1, row = index.row() + 1;
    const SpreadData& d = s_->data_;
    // The view goes by viewRows and viewCols until SyncRows or Reset runs, so it can still ask for
    // a cell that the data has already dropped; such a cell is empty.
    if (row > d.Rows() || col > d.Cols())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const CellFormat f = d.Format(col, row);
        if (f.type == CellType::CheckBox)
            return f.checkText;
        if (f.type == CellType::Button)
            return f.buttonText;
        return d.Display(col, row, f);
    }
    case Qt::EditRole: return s_->Value(col, row);
    default: return {};
    }
}

QVariant SpreadModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const SpreadData& d = s_->data_;
    if (orientation == Qt::Horizontal)
        return d.Text(section + 1, 0);
    const QString own = d.Text(0, section + 1);
    // The header's own text wins. The row number stands in when that text is empty and
    // rowHeadersAutoText_ is 1, so section 4 shows 5.
    if (!own.isEmpty() || s_->rowHeadersAutoText_ != 1)
        return own;
    return QString::number(section + 1);
}

Qt::ItemFlags SpreadModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (s_->cellEditable(index.column() + 1, index.row() + 1))
        f |= Qt::ItemIsEditable;
    return f;
}

bool SpreadModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole)
        return false;
    return s_->storeEdit(index.column() + 1, index.row() + 1, value.toString());
}

// Reports a changed row count as rows added or removed at the end, wherever the change happened.
// With viewRows 5 and 8 rows in the data, indexes 5 to 7 are announced as new. viewRows changes
// between the begin and end calls because rowCount returns it. Columns are not compared; a changed
// column count needs Reset.
void SpreadModel::SyncRows()
{
    const int n = s_->data_.Rows();
    if (n > viewRows) {
        beginInsertRows(QModelIndex(), viewRows, n - 1);
        viewRows = n;
        endInsertRows();
    } else if (n < viewRows) {
        beginRemoveRows(QModelIndex(), n, viewRows - 1);
        viewRows = n;
        endRemoveRows();
    }
}

void SpreadModel::Reset()
{
    beginResetModel();
    viewRows = s_->data_.Rows();
    viewCols = s_->data_.Cols();
    endResetModel();
}

// Makes the view lay out and repaint without a reset. Persistent indexes are left as they are, so
// the selection stays at its position and does not follow moved texts.
void SpreadModel::Layout(bool rowsOnly)
{
    const auto hint = rowsOnly ? QAbstractItemModel::VerticalSortHint : QAbstractItemModel::NoLayoutChangeHint;
    emit layoutAboutToBeChanged({}, hint);
    emit layoutChanged({}, hint);
}

void SpreadModel::Cells(int col, int row, int col2, int row2)
{
    // std::clamp needs a lower limit no greater than the upper one, which a count of 0 would
    // break. Below, corners outside the table are pulled in: with 10 columns, 0 to 99 becomes
    // indexes 0 to 9.
    if (viewRows == 0 || viewCols == 0)
        return;
    const int c1 = std::clamp(col, 1, viewCols) - 1, c2 = std::clamp(col2, 1, viewCols) - 1;
    const int r1 = std::clamp(row, 1, viewRows) - 1, r2 = std::clamp(row2, 1, viewRows) - 1;
    emit dataChanged(index(r1, c1), index(r2, c2));
}

// ---- column header ----

SpreadHeader::SpreadHeader(Spread* s) : QHeaderView(Qt::Horizontal, s), s_(s)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setMinimumSectionSize(0);
    setDefaultAlignment(Qt::AlignCenter);
    // Stores the new width in the grid's own unit, rounded to two decimals: 8.437 becomes 8.44.
    // The grid is told later, from mouseReleaseEvent, because this signal repeats during a drag.
    connect(this, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        if (s_->applying_ || !mouseDown_)
            return; // only the user's own resizing counts
        resized_ = true;
        resizedCol_ = logical + 1;
        SpreadData::Column& c = s_->data_.Col(logical + 1);
        c.width = std::round(Spread::TwipsToColWidth(Vbc::Twips(newSize)) * 100.0) / 100.0;
        c.hidden = newSize == 0;
    });
    // Remembers the move for mouseReleaseEvent, which undoes it on screen and hands it to the
    // grid. The guard keeps that undo from being recorded as another move.
    connect(this, &QHeaderView::sectionMoved, this, [this](int, int oldVisual, int newVisual) {
        if (!s_->applying_)
            moved_ = {oldVisual, newVisual};
    });
}

QSize SpreadHeader::sizeHint() const
{
    return QSize(QHeaderView::sizeHint().width(), Vbc::Px(s_->data_.HeaderHeight() * Vbc::kTwipsPerPoint));
}

void SpreadHeader::paintCell(QPainter& p, const QRect& r, int col, const QString& text) const
{
    const QPalette& pal = palette();
    // the colours asked of the column's header cells, the palette's otherwise
    const CellStyle look = s_->data_.HeaderStyle(col);
    p.fillRect(r, look.set & CellStyle::Back ? look.v.backColor : pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(r.topRight(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(look.set & CellStyle::Fore ? look.v.foreColor : pal.color(QPalette::ButtonText));
    p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, text);
}

// Replaces QHeaderView's painting, which knows a single row of titles. In each header row the
// spans go first and mark their columns as covered, then the uncovered columns are drawn.
void SpreadHeader::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.setFont(s_->data_.BaseFont());
    const SpreadData& d = s_->data_;
    const int rows = d.HeaderRows();
    int y = 0;
    for (int hr = 0; hr < rows; ++hr) {
        const int h = Vbc::Px(d.HeaderRowHeight(hr) * Vbc::kTwipsPerPoint);
        std::vector<bool> covered(size_t(d.Cols()) + 2, false);
        for (const SpanRect& sp : d.HeaderSpans()) {
            if (sp.row != hr)
                continue;
            int width = 0;
            // A span is as wide as its visible columns together: widths 60 and 40 with a hidden
            // column between them give 100. Stopping at the last column also keeps the index
            // inside covered.
            for (int c = sp.col; c < sp.col + sp.cols && c <= d.Cols(); ++c) {
                covered[size_t(c)] = true;
                if (!isSectionHidden(c - 1))
                    width += sectionSize(c - 1);
            }
            if (width > 0 && sp.col <= d.Cols())
                paintCell(p, QRect(sectionViewportPosition(sp.col - 1), y, width, h), sp.col, d.HeaderText(sp.col, hr));
        }
        for (int c = 1; c <= d.Cols(); ++c) {
            if (covered[size_t(c)] || isSectionHidden(c - 1) || sectionSize(c - 1) == 0)
                continue;
            const QRect r(sectionViewportPosition(c - 1), y, sectionSize(c - 1), h);
            if (r.right() < 0 || r.left() > viewport()->width())
                continue;
            paintCell(p, r, c, d.HeaderText(c, hr));
        }
        y += h;
    }
    const int end = length() - offset();
    if (end < viewport()->width())
        p.fillRect(QRect(end, 0, viewport()->width() - end, y), palette().color(QPalette::Window));
}

void SpreadHeader::mousePressEvent(QMouseEvent* e)
{
    resized_ = false;
    mouseDown_ = true;
    pressCol_ = logicalIndexAt(e->position().toPoint()) + 1;
    s_->raiseMouse(s_->MouseDown, e);
    QHeaderView::mousePressEvent(e);
}

void SpreadHeader::mouseMoveEvent(QMouseEvent* e)
{
    s_->raiseMouse(s_->MouseMove, e);
    QHeaderView::mouseMoveEvent(e);
}

// Sorts a release into move, resize or click. The column under the mouse is looked up before the
// base handler, which finishes a drag and shifts the sections. Its sectionMoved signal fills
// moved_, so moved_ is cleared beforehand.
void SpreadHeader::mouseReleaseEvent(QMouseEvent* e)
{
    moved_ = {-1, -1};
    const int col = logicalIndexAt(e->position().toPoint()) + 1;
    QHeaderView::mouseReleaseEvent(e);
    mouseDown_ = false;
    const bool wasResized = resized_;
    resized_ = false;
    const auto [from, to] = moved_;
    moved_ = {-1, -1};
    if (from >= 0) {
        // the sections go back to their natural order and the column's data moves instead
        s_->applying_ = true;
        // Dragging column 2 to the fourth place gives from 1 and to 3: the section goes back from
        // 3 to 1, and the grid hears of a move from 2 to 4.
        moveSection(to, from);
        s_->applying_ = false;
        s_->headerMoved(from + 1, to + 1);
    } else if (wasResized) {
        s_->userResized(resizedCol_);
    }
    // the release comes after the move or resize it ended, so its handlers see the new layout
    s_->raiseMouse(s_->MouseUp, e);
    if (from < 0 && !wasResized && col >= 1 && col == pressCol_)
        s_->headerClicked(col);
}

void SpreadHeader::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt sends a double click in place of the second press, so the flag is set here too; a resize
    // set off by double-clicking a column's edge then counts as the user's.
    mouseDown_ = true;
    QHeaderView::mouseDoubleClickEvent(e);
    const int col = logicalIndexAt(e->position().toPoint()) + 1;
    if (col >= 1 && s_->events() && s_->DblClick)
        s_->DblClick(col, 0);
}

// ---- cells: painting and editing ----

void SpreadDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int col = index.column() + 1, row = index.row() + 1;
    const SpreadData& d = s_->data_;
    if (row > d.Rows())
        return;
    const CellFormat f = d.Format(col, row);
    const QRect r = option.rect;
    QColor back = f.backColor;
    const bool selected = s_->IsCellSelected(col, row);
    // A selected cell mixes one part of its own colour with two parts highlight: 255 with a
    // highlight of 51 gives (255 + 102) / 3 = 119.
    if (selected) {
        const QColor hl = s_->palette().color(QPalette::Highlight);
        back = QColor((back.red() + 2 * hl.red()) / 3, (back.green() + 2 * hl.green()) / 3,
                      (back.blue() + 2 * hl.blue()) / 3);
    }
    p->fillRect(r, back);
    QFont font = f.font;
    if (f.bold)
        font.setBold(true);
    p->setFont(font);
    p->setPen(selected ? s_->palette().color(QPalette::HighlightedText) : f.foreColor);

    Qt::Alignment align = f.hAlign == HAlign::Right ? Qt::AlignRight : f.hAlign == HAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
    align |= f.vAlign == VAlign::Top ? Qt::AlignTop : f.vAlign == VAlign::Bottom ? Qt::AlignBottom : Qt::AlignVCenter;
    QRect textRect = r.adjusted(2, 0, -2, 0);

    if (f.type == CellType::CheckBox) {
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled | (Vb::Val(d.Text(col, row)) == 1 ? QStyle::State_On : QStyle::State_Off);
        const int side = std::min(13, r.height() - 2);
        const QString caption = f.checkText;
        const int textW = caption.isEmpty() ? 0 : p->fontMetrics().horizontalAdvance(caption) + 4;
        int x = r.left() + 2;
        // Box and caption are centred as one block: in a cell 100 wide, a 13 pixel box and a textW
        // of 34 start (100 - 13 - 34) / 2 = 26 pixels in.
        if (f.hAlign == HAlign::Center)
            x = r.left() + (r.width() - side - textW) / 2;
        else if (f.hAlign == HAlign::Right)
            x = r.right() - side - textW - 2;
        box.rect = QRect(x, r.top() + (r.height() - side) / 2, side, side);
        s_->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, s_);
        if (!caption.isEmpty())
            p->drawText(QRect(x + side + 4, r.top(), r.right() - x - side - 4, r.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, caption);
    } else if (f.type == CellType::Button) {
        QStyleOptionButton b;
        b.rect = r.adjusted(1, 1, -1, -1);
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        b.text = f.buttonText;
        b.fontMetrics = p->fontMetrics();
        s_->style()->drawControl(QStyle::CE_PushButton, &b, p, s_);
    } else {
        drawFitted(*p, textRect, align, d.Display(col, row, f));
    }
    if (f.outline != 0) {
        p->setPen(QPen(Qt::black, 1, Qt::SolidLine));
        if (f.outline & CellFormat::Left)
            p->drawLine(r.topLeft(), r.bottomLeft());
        if (f.outline & CellFormat::Top)
            p->drawLine(r.topLeft(), r.topRight());
        if (f.outline & CellFormat::Right)
            p->drawLine(r.topRight(), r.bottomRight());
        if (f.outline & CellFormat::Bottom)
            p->drawLine(r.bottomLeft(), r.bottomRight());
    }
    if (s_->activeHighlight_ != 0 && col == s_->activeCol_ && row == s_->activeRow_ &&
        s_->mode_ != OperationMode::ExtendedSelect && s_->mode_ != OperationMode::RowMode) {
        p->setPen(QPen(Qt::black, 1, Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
}

namespace {

enum class TextShape { Figure, Word, Words };

// A digit or @ makes a Figure when the whole text is ASCII, even with spaces: "No 5" is a Figure,
// while "3개" is a Word and "3 개" is Words. The caller trims the text, since a space at either end
// would turn a Word into Words.
TextShape shapeOf(const QString& text)
{
    bool ascii = true, digit = false, space = false;
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80)
            ascii = false;
        else if (ch.isDigit() || ch == u'@')
            digit = true;
        if (ch.isSpace())
            space = true;
    }
    if (ascii && digit)
        return TextShape::Figure;
    return space ? TextShape::Words : TextShape::Word;
}

// The smallest share of its size a cell's font is drawn at to fit a figure or a word.
constexpr qreal kSmallestFont = 0.75;

// A width no narrower than the text drawn in the painter's font, found without shaping the text:
// its letters times the widest letter of their kind (of figures, of printable ASCII), or the Hangul
// syllable's advance for fonts that give every syllable the same one. 0 (unknown) for a text with
// any other letter.
int QuickWidthBound(const QPainter& p, const QString& text)
{
    static const QString kFigureLetters = QStringLiteral("0123456789,.-:/()+ ");
    struct Widths {
        int figure = 0; // the widest letter of a figure
        int ascii = 0;  // the widest of ' '..'~'
        int hangul = 0; // every syllable's advance, 0 when they differ
    };
    static QHash<QString, Widths> cache;
    const QFont& font = p.font();
    const QString key = font.key() + u'@' + QString::number(p.device()->logicalDpiY());
    auto it = cache.find(key);
    if (it == cache.end()) {
        const QFontMetrics fm(font, p.device());
        Widths w;
        for (char16_t c = u' '; c <= u'~'; ++c)
            w.ascii = std::max(w.ascii, fm.horizontalAdvance(QChar(c)));
        for (const QChar c : kFigureLetters)
            w.figure = std::max(w.figure, fm.horizontalAdvance(c));
        // Five other letters are compared with this one as a sample; a single difference sets the
        // width to 0, and texts with Hangul syllables are then measured in full.
        w.hangul = fm.horizontalAdvance(QChar(u'가'));
        for (char16_t c : {u'힣', u'뷁', u'똠', u'쀍', u'ㅎ'})
            if (fm.horizontalAdvance(QChar(c)) != w.hangul)
                w.hangul = 0;
        it = cache.insert(key, w);
    }
    // With figure letters at most 7 wide and syllables 13, "12개" gives 7 + 7 + 13 = 27. Figure
    // letters are tested first because their limit is never above the one for ASCII, so more texts
    // pass the quick test. A line break gives 0.
    int bound = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (kFigureLetters.contains(ch))
            bound += it->figure;
        else if (u >= 0x20 && u < 0x7f)
            bound += it->ascii;
        else if (u >= 0xAC00 && u <= 0xD7A3 && it->hangul > 0)
            bound += it->hangul;
        else
            return 0;
    }
    return bound;
}

} // namespace

// Tries the cheapest answer first: a width bound, then a real measurement, then smaller fonts, and
// last a shortened text. The painter's font is put back after a change, as the caller goes on
// using the painter.
void SpreadDelegate::drawFitted(QPainter& p, const QRect& r, Qt::Alignment align, const QString& text) const
{
    if (text.isEmpty())
        return;
    const int room = r.width();
    const int bound = QuickWidthBound(p, text);
    if (bound > 0 && bound <= room) { // fits for sure: no second measure
        p.drawText(r, int(align), text);
        return;
    }
    const int wide = p.fontMetrics().horizontalAdvance(text);
    // A text with line breaks is neither shrunk nor cut, since this width is not that of its
    // longest line.
    if (wide <= room || text.contains(u'\n')) {
        p.drawText(r, int(align), text);
        return;
    }
    const TextShape shape = shapeOf(text.trimmed());
    if (shape == TextShape::Words) {
        p.drawText(r, int(align), text);
        return;
    }
    const QFont base = p.font();
    // A font set in pixels reports a point size of -1, so it is converted: 16 pixels at 96 dpi are
    // 12 points.
    const qreal size = base.pointSizeF() > 0 ? base.pointSizeF() : base.pixelSize() * 72.0 / p.device()->logicalDpiY();
    // At size 9 the limit is 6.75. Room 80 and width 90 start the search at 8; room 50 would start
    // it at 5, below the limit, so the loop does not run.
    const qreal smallest = size * kSmallestFont;
    QFont small = base;
    // from the size the width scales to, down in quarter points
    for (qreal s = std::min(size - 0.25, std::floor(size * room / wide * 4) / 4); s >= smallest; s -= 0.25) {
        small.setPointSizeF(s);
        if (QFontMetrics(small, p.device()).horizontalAdvance(text) <= room) {
            p.setFont(small);
            p.drawText(r, int(align), text);
            p.setFont(base);
            return;
        }
    }
    if (shape == TextShape::Figure) {
        const QFontMetrics fm = p.fontMetrics();
        // The division is an estimate that the loop below corrects: room 30 and marks 8 wide give
        // three. The minimum of 1 avoids dividing by zero.
        QString marks(room / std::max(1, fm.horizontalAdvance(u'#')), u'#');
        while (!marks.isEmpty() && fm.horizontalAdvance(marks) > room)
            marks.chop(1);
        p.drawText(r, int(align), marks); // none in a cell narrower than one mark
        return;
    }
    small.setPointSizeF(smallest);
    p.setFont(small);
    // The shortened word starts at the left whatever the cell's horizontal alignment; the vertical
    // part is kept.
    const Qt::Alignment left = (align & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
    p.drawText(r, int(left), QFontMetrics(small, p.device()).elidedText(text, Qt::ElideRight, room));
    p.setFont(base);
}

// Opens the editor that suits the cell's type; a null return means the cell has none. Changes are
// passed to Spread::editing as they happen, before the edit is stored.
QWidget* SpreadDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const int col = index.column() + 1, row = index.row() + 1;
    const CellFormat f = s_->data_.Format(col, row);
    QWidget* editor = nullptr;
    auto font = f.font;
    font.setBold(f.bold);
    switch (f.type) {
    case CellType::CheckBox:
    case CellType::Button:
    case CellType::StaticText: return nullptr;
    case CellType::ComboBox: {
        auto* c = new QComboBox(parent);
        c->addItems(f.comboList);
        // Connected after the list is filled, because adding the first item already changes the
        // current text.
        connect(c, &QComboBox::currentTextChanged, this, [this, col, row](const QString& t) { s_->editing(col, row, t); });
        editor = c;
        break;
    }
    case CellType::Date: {
        auto* d = new QDateEdit(parent);
        d->setDisplayFormat("yyyy-MM-dd");
        d->setCalendarPopup(true);
        rDatePicker::ClicksPlaceTheCursor(*d);
        connect(d, &QDateEdit::dateChanged, this, [this, col, row](const QDate& v) {
            s_->editing(col, row, v.toString("yyyy-MM-dd"));
        });
        editor = d;
        break;
    }
    default: {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        if (f.maxEditLen > 0)
            e->setMaxLength(f.maxEditLen);
        if (IsNumberType(f.type)) {
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            e->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9,]*\\.?[0-9]*"), e));
        } else if (f.type == CellType::Pic && !f.mask.isEmpty()) {
            // Translates the grid's mask to Qt's: 9 becomes 0, an optional digit, and other
            // characters that have a meaning in Qt masks are escaped to stand for themselves. The
            // mask A-99 becomes \A-00.
            QString qmask;
            for (QChar ch : f.mask) {
                if (ch == '9')
                    qmask += '0';
                else if (QString(">!<AaNnXx0DdHhBb9#\\[]{}").contains(ch))
                    qmask += QString("\\") + ch;
                else
                    qmask += ch;
            }
            e->setInputMask(qmask + "; ");
        }
        // textEdited stays silent when setEditorData fills the field, so just the user's typing is
        // reported.
        connect(e, &QLineEdit::textEdited, this, [this, col, row, e] { s_->editing(col, row, EditorText(e)); });
        // Marking the field as filled keeps setEditorData from putting the cell's text in,
        // velquenStandby keeps setModelData from storing, and mouse events pass through to the
        // widget below.
        if (s_->openingStandby_) {
            // empty and see-through over the cell until the first typed text
            e->setProperty("velquenStandby", true);
            e->setProperty("velquenFilled", true);
            QPalette pal = e->palette();
            pal.setColor(QPalette::Base, Qt::transparent);
            e->setPalette(pal);
            e->setAutoFillBackground(false);
            e->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        }
        editor = e;
    }
    }
    editor->setFont(font);
    editor->installEventFilter(const_cast<SpreadDelegate*>(this));
    current = editor;
    return editor;
}

QString SpreadDelegate::EditorText(QWidget* editor)
{
    if (auto* c = qobject_cast<QComboBox*>(editor))
        return c->currentText();
    if (auto* d = qobject_cast<QDateEdit*>(editor))
        return d->date().toString("yyyy-MM-dd");
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        // The literals of a mask, such as brackets, are part of text(), so the field counts as
        // filled once it holds a digit.
        if (!e->inputMask().isEmpty()) {
            // nothing typed into a mask: empty, not its literals
            const QString t = e->text();
            return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }) ? t.trimmed() : QString();
        }
        return e->text();
    }
    return {};
}

// Signals are blocked for the combo box and the date field because they also fire on changes made
// by code, which would be reported as the user's edits.
void SpreadDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const int col = index.column() + 1, row = index.row() + 1;
    const QString text = s_->data_.Text(col, row);
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
        QSignalBlocker block(c);
        // A combo box without a text field can select just what is in its list, so a stored value
        // outside the list is added first.
        if (c->findText(text) < 0 && !text.isEmpty())
            c->addItem(text);
        c->setCurrentText(text);
    } else if (auto* d = qobject_cast<QDateEdit*>(editor)) {
        QSignalBlocker block(d);
        const QDate v = Vb::ParseDate(text);
        d->setDate(v.isValid() ? v : modMain::Today());
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        if (e->property("velquenFilled").isNull()) { // once: later model updates keep what is typed
            e->setProperty("velquenFilled", true);
            e->setText(IsNumberType(s_->data_.Format(col, row).type) ? s_->Value(col, row) : text);
        }
    }
}

void SpreadDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // Storing here would replace the cell's content with the empty text of the untouched field.
    if (editor->property("velquenStandby").toBool())
        return; // nothing typed
    model->setData(index, EditorText(editor), Qt::EditRole);
}

void SpreadDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

void SpreadDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (current == editor)
        current = nullptr;
    // handlers_ counts the InHandler guards alive. With none, the base class disposes of the
    // editor; otherwise it is queued for the last guard's destructor.
    if (handlers_ == 0)
        QStyledItemDelegate::destroyEditor(editor, index);
    else
        closedMeanwhile_.push_back(editor);
}

SpreadDelegate::InHandler::~InHandler()
{
    // Handlers can nest, so the outermost guard empties the queue. A QPointer in it is null by
    // then if its editor was already deleted, for example with its parent.
    if (--d_.handlers_ > 0)
        return;
    // deleted once control is back in the loop that delivered the editor's event
    for (const QPointer<QWidget>& editor : std::exchange(d_.closedMeanwhile_, {}))
        if (editor)
            editor->deleteLater();
}

bool SpreadDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (QWidget* standby = s_->standby_.data(); standby && object == standby)
        return s_->standbyEvent(standby, event);
    if (event->type() == QEvent::FocusOut) { // the edit is stored first, then the grid hears of the focus
        // The grid may be gone once the base filter has stored the edit and closed the editor, so
        // it is checked through a QPointer before it is called.
        QPointer<Spread> grid = s_;
        const bool done = QStyledItemDelegate::eventFilter(object, event);
        if (grid)
            grid->editorFocusOut(static_cast<QFocusEvent*>(event));
        return done;
    }
    // Keys the grid takes for itself stop here, before Qt's own handling of Tab, Enter and Escape.
    if (event->type() == QEvent::KeyPress && s_->editorKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::ContextMenu && (qobject_cast<QLineEdit*>(object) || qobject_cast<QDateEdit*>(object))) {
        s_->editorMenu(static_cast<QWidget*>(object), static_cast<QContextMenuEvent*>(event));
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
