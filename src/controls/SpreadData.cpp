/*
 * Holds the contents and look of a grid whose row 0 is the header and whose column 0 is the row
 * header. A loaded row keeps just the index of its result row, and its text is made on each read.
 * The first edit that needs it turns such a row into one with its own texts, and from then on it
 * ignores the result. Styles are partial sets of fields kept once in a shared table, and columns,
 * rows and cells refer to them by index, with -1 for none. Reading a format lays sheet, column,
 * row and cell styles over each other in that order, so setting a style on a wide range also
 * strips the same fields from narrower styles that would hide it.
 */
#include "controls/SpreadData.h"

#include "controls/VbCompat.h"
#include "shell/DbFetch.h"
#include "shell/Vb.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <numeric>

// The types that get number formatting in Display, right alignment by default in Format and
// comparison by value in SortRows.
bool IsNumberType(CellType t) { return t == CellType::Number || t == CellType::Float || t == CellType::Integer; }

// The result of the last load and which field each grid column shows.
struct SpreadData::Loaded {
    // Where one column's text comes from. loadedText tries `made` first, then `field`, so a cell
    // with both at -1 is blank.
    struct Cell {
        int field = -1;
        // When set, it turns the field's raw bytes into the shown text in place of the result's
        // own text. It is not called for an empty field.
        QString (*raw)(QByteArrayView) = nullptr;
        bool zeroEmpty = false;
        int made = -1; // index into `made`: the text is made from the row
    };
    ColumnResult result;
    std::vector<RowColumn> made;
    std::vector<Cell> cells; // by grid column; columns past its end show nothing
    // A tagField of -1 means that the result supplies no tags, and tagColumn then has no effect.
    int tagField = -1, tagColumn = 1;
};

// ---- CellStyle ----

void CellStyle::Apply(const CellStyle& o)
{
    // Copies just the fields marked in `o` and leaves the others as they were, so styles can be
    // laid over each other from weakest to strongest. A field handled here must also be written by
    // Key(), or two different styles would share one index.
    const quint32 s = o.set;
    if (s & Type) v.type = o.v.type;
    if (s & HAlignF) v.hAlign = o.v.hAlign;
    if (s & VAlignF) v.vAlign = o.v.vAlign;
    if (s & Back) v.backColor = o.v.backColor;
    if (s & Fore) v.foreColor = o.v.foreColor;
    if (s & Bold) v.bold = o.v.bold;
    if (s & Lock) v.locked = o.v.locked;
    if (s & FontF) v.font = o.v.font;
    if (s & Decimals) v.decimals = o.v.decimals;
    if (s & Separator) v.separator = o.v.separator;
    if (s & Min) v.min = o.v.min;
    if (s & Max) v.max = o.v.max;
    if (s & CheckText) v.checkText = o.v.checkText;
    if (s & ComboList) v.comboList = o.v.comboList;
    if (s & ButtonText) v.buttonText = o.v.buttonText;
    if (s & Mask) v.mask = o.v.mask;
    if (s & MaxEditLen) v.maxEditLen = o.v.maxEditLen;
    if (s & OutlineF) v.outline = o.v.outline;
    // The result counts as setting the fields of both styles, which a later Apply or Intern relies
    // on.
    set |= s;
}

void CellStyle::ApplyTo(CellFormat& f) const
{
    // Wraps the plain format in a style without marks so that Apply can do the copying; the marks
    // it gathers are dropped with `tmp`.
    CellStyle tmp;
    tmp.v = f;
    tmp.Apply(*this);
    f = tmp.v;
}

QByteArray CellStyle::Key() const
{
    // Builds the lookup key for Intern. Fields that are not set are left out, so two styles that
    // differ just in unused values give the same key.
    QByteArray out;
    QDataStream ds(&out, QIODevice::WriteOnly);
    // The mask goes first because it tells which values follow. Without it, a lone bold flag and a
    // lone lock flag would give the same bytes.
    ds << set;
    if (set & Type) ds << int(v.type);
    if (set & HAlignF) ds << int(v.hAlign);
    if (set & VAlignF) ds << int(v.vAlign);
    if (set & Back) ds << v.backColor.rgba();
    if (set & Fore) ds << v.foreColor.rgba();
    if (set & Bold) ds << v.bold;
    if (set & Lock) ds << v.locked;
    if (set & FontF) ds << v.font.toString();
    if (set & Decimals) ds << v.decimals;
    if (set & Separator) ds << v.separator;
    if (set & Min) ds << v.min;
    if (set & Max) ds << v.max;
    if (set & CheckText) ds << v.checkText;
    if (set & ComboList) ds << v.comboList;
    if (set & ButtonText) ds << v.buttonText;
    if (set & Mask) ds << v.mask;
    if (set & MaxEditLen) ds << v.maxEditLen;
    if (set & OutlineF) ds << v.outline;
    return out;
}

QString FormatCellNumber(double value, const CellFormat& f)
{
    // Integer cells ignore the decimals setting, and a negative setting counts as 0.
    const int dec = f.type == CellType::Integer ? 0 : std::max(0, f.decimals);
    const double r = Vb::RoundHalfAway(value, dec);
    // The digits are made without a sign so that the grouping below never has to step over a
    // minus.
    QString s = QString::number(std::abs(r), 'f', dec);
    if (f.separator) {
        const qsizetype dot = s.indexOf('.');
        qsizetype intEnd = dot < 0 ? s.size() : dot;
        // Works from right to left, so an inserted comma does not shift the places still to come:
        // 1234567.50 gets one at 4, then one at 1, and becomes 1,234,567.50. Stopping at i > 0
        // keeps 123 from becoming ,123.
        for (qsizetype i = intEnd - 3; i > 0; i -= 3)
            s.insert(i, ',');
    }
    // A minus is shown only if some digit is not zero, so a small negative amount such as -0.004
    // with two decimals reads 0.00 and not -0.00.
    const bool negative = r < 0 && std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c >= '1' && c <= '9'; });
    return negative ? "-" + s : s;
}

// ---- SpreadData ----

SpreadData::SpreadData()
{
    sheet_.font = Vbc::DefaultFont();
    // Entry 0 is the row header column and stays even when the grid has no data columns. The
    // vector is thus one longer than the column count, and column numbers index it directly.
    cols_.resize(1);
    cols_[0].width = 4.0;
    cols_[0].header = QStringList{QString()};
}

void SpreadData::SetRows(int n)
{
    // Rows that remain keep their contents. The load result is dropped only together with all
    // rows, since any row left could still point into it.
    if (n > 0) {
        rows_.resize(n);
        return;
    }
    rows_ = QList<Row>(); // a long list's memory goes with it
    loaded_.reset();
}

QString SpreadData::loadedText(int source, int col) const
{
    // The cell list ends at the last mapped column, so a column added after the load is simply
    // blank.
    if (size_t(col) >= loaded_->cells.size())
        return {};
    const Loaded::Cell& c = loaded_->cells[size_t(col)];
    const ColumnResult& result = loaded_->result;
    // Made from the whole result row on each call, so nothing is stored per row.
    if (c.made >= 0)
        return loaded_->made[size_t(c.made)].text(result, source);
    if (c.field < 0)
        return {};
    if (c.raw) {
        const QByteArrayView raw = result.Raw(source, c.field);
        return raw.empty() ? QString() : c.raw(raw);
    }
    // Blanks only the exact text 0; a field that reads 0.00 is still shown. Columns with a raw
    // converter have returned already, so this flag does not touch them.
    QString text = result.Text(source, c.field);
    if (c.zeroEmpty && text == QLatin1String("0"))
        return {};
    return text;
}

bool SpreadData::PlainNumber(int col, int row, double& value) const
{
    // Reads a cell as a number without building a string where it can. A blank cell counts as 0
    // and gives true; false means the text is not a plain decimal.
    value = 0;
    // The order of the tests matters: the row must be in range before it is read, and a source of
    // 0 or more is what guarantees that loaded_ is set. Converted and made columns go the slower
    // way through Text, because their raw field is not what the user sees.
    if (row >= 1 && row <= Rows() && col >= 1 && rows_[row - 1].source >= 0 && size_t(col) < loaded_->cells.size()
        && !loaded_->cells[size_t(col)].raw && loaded_->cells[size_t(col)].made < 0) {
        const Loaded::Cell& c = loaded_->cells[size_t(col)];
        if (c.field < 0)
            return true;
        // zeroEmpty needs no test here, since a hidden 0 and a blank both give 0.
        const QByteArrayView raw = loaded_->result.Raw(rows_[row - 1].source, c.field);
        return raw.empty() || Vb::PlainDecimal(raw.data(), raw.data() + raw.size(), value);
    }
    const QString text = Text(col, row);
    return text.isEmpty() || Vb::PlainDecimal(text.constData(), text.constData() + text.size(), value);
}

QString SpreadData::loadedTag(int source) const
{
    // Callers check tagField first; the assertion guards against a new caller that forgets.
    Q_ASSERT(loaded_->tagField >= 0);
    return loaded_->result.Text(source, loaded_->tagField);
}

void SpreadData::own(Row& r, bool texts) const
{
    // Cuts a row loose from the load result by copying what it shows into the row itself. It must
    // run before the row's texts change, because a row with a source is read from the result and
    // its own texts are ignored. A row already cut loose is left alone.
    if (r.source < 0)
        return;
    const int source = r.source;
    r.source = -1;
    // Without `texts`, just the row header in column 0 is copied, which saves making texts that
    // ClearRange would throw away at once.
    r.text.resize(texts ? qsizetype(loaded_->cells.size()) : std::min<qsizetype>(1, loaded_->cells.size()));
    for (qsizetype c = 0; c < r.text.size(); ++c)
        r.text[c] = loadedText(source, int(c));
    // The tag has to move along with the texts, as Tag() asks the result only for rows that still
    // have a source.
    if (loaded_->tagField >= 0)
        if (QString tag = loadedTag(source); !tag.isEmpty())
            r.tags.emplace_back(loaded_->tagColumn, std::move(tag));
}

SpreadData::Loaded& SpreadData::loadedForChange()
{
    // Changes are made to a fresh copy, so another holder of the same load result keeps its old
    // column layout. The returned reference is to the copy that loaded_ now holds.
    auto copy = std::make_shared<Loaded>(*loaded_);
    loaded_ = copy;
    return *copy;
}

void SpreadData::SetCols(int n)
{
    n = std::max(0, n);
    const int old = Cols();
    // One more than n because of the row header column at index 0.
    cols_.resize(size_t(n) + 1);
    for (int c = old + 1; c <= n; ++c) {
        cols_[c] = Column();
        cols_[c].header = QStringList();
        for (int i = 0; i < HeaderRows(); ++i)
            cols_[c].header << QString();
    }
    if (n < old) {
        // Cells past the new end must go too. Otherwise, shrinking from 5 columns to 3 and growing
        // back to 5 would make the old loaded values show up again in columns 4 and 5.
        if (loaded_) {
            Loaded& l = loadedForChange();
            if (l.cells.size() > size_t(n) + 1)
                l.cells.resize(size_t(n) + 1);
            if (l.tagColumn > n)
                l.tagField = -1;
        }
        for (Row& r : rows_) {
            if (r.text.size() > n + 1)
                r.text.resize(n + 1);
            std::erase_if(r.tags, [n](const auto& t) { return t.first > n; });
            std::erase_if(r.styles, [n](const auto& t) { return t.first > n; });
        }
    }
}

QString SpreadData::Text(int col, int row) const
{
    if (col < 0 || col > Cols() || row < 0 || row > Rows())
        return {};
    // Row 0 stands for the lowest header line, the one next to the data; HeaderText reaches the
    // others.
    if (row == 0)
        return cols_[col].header.isEmpty() ? QString() : cols_[col].header.last();
    const Row& r = rows_[row - 1];
    if (r.source >= 0)
        return loadedText(r.source, col);
    return col < r.text.size() ? r.text[col] : QString();
}

void SpreadData::SetText(int col, int row, const QString& text)
{
    if (col < 0 || col > Cols() || row < 0 || row > Rows())
        return;
    if (row == 0) {
        SetHeaderText(col, HeaderRows() - 1, text);
        return;
    }
    Row& r = rows_[row - 1];
    // All shown values are copied first, so that changing one cell does not blank the rest of a
    // loaded row.
    own(r);
    // The text list may be shorter than the grid, and missing entries read as blank. Clearing a
    // cell past its end therefore needs no storage.
    if (r.text.size() <= col) {
        if (text.isEmpty())
            return;
        // room for the whole row at once: a row filled cell by cell grows only once
        if (r.text.capacity() <= col)
            r.text.reserve(std::max(col, Cols()) + 1);
        r.text.resize(col + 1);
    }
    r.text[col] = text;
}

QString SpreadData::Display(int col, int row) const
{
    // Headers and blank cells have nothing to format, so the cost of putting the cell's styles
    // together is saved for them.
    if (row <= 0 || col <= 0 || Text(col, row).isEmpty())
        return Text(col, row);
    return Display(col, row, Format(col, row));
}

QString SpreadData::Display(int col, int row, const CellFormat& f) const
{
    const QString raw = Text(col, row);
    if (row <= 0 || col <= 0 || raw.isEmpty())
        return raw;
    // A number cell holding just spaces shows as blank, while text that is not numeric is shown as
    // it stands rather than as 0.
    if (IsNumberType(f.type)) {
        if (raw.trimmed().isEmpty())
            return QString();
        if (Vb::IsNumeric(raw))
            return FormatCellNumber(Vb::ValAmount(raw), f);
    }
    return raw;
}

QString SpreadData::Tag(int col, int row) const
{
    if (col < 0 || col > Cols() || row < 0 || row > Rows())
        return {};
    if (row == 0)
        return cols_[col].tag;
    const Row& r = rows_[row - 1];
    // The loaded tag is read on demand like the texts. Tags set in other columns sit in the row's
    // own list, even while the row still has a source.
    if (r.source >= 0 && loaded_->tagField >= 0 && col == loaded_->tagColumn)
        return loadedTag(r.source);
    for (const auto& [c, t] : r.tags)
        if (c == col)
            return t;
    return {};
}

void SpreadData::SetTag(int col, int row, const QString& tag)
{
    if (col < 0 || col > Cols() || row < 0 || row > Rows())
        return;
    if (row == 0) {
        cols_[col].tag = tag;
        return;
    }
    Row& r = rows_[row - 1];
    // Only a row with a tag from the result must be cut loose, or that tag would keep hiding a new
    // one in the same column. Other rows can take a tag and stay unexpanded.
    if (r.source >= 0 && loaded_->tagField >= 0)
        own(r);
    auto& tags = r.tags;
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        if (it->first == col) {
            // An empty tag is not stored, so the list holds just the columns that have one.
            if (tag.isEmpty())
                tags.erase(it);
            else
                it->second = tag;
            return;
        }
    }
    if (!tag.isEmpty())
        tags.emplace_back(col, tag);
}

bool SpreadData::RowHasData(int row) const { return LastTextColumn(row) > 0; }

int SpreadData::LastTextColumn(int row) const
{
    // Column 0 is left out of the search, so a row with nothing but a row header text gives 0 and
    // counts as having no data.
    if (row < 1 || row > Rows())
        return 0;
    const Row& r = rows_[row - 1];
    if (r.source >= 0) {
        for (int c = int(loaded_->cells.size()) - 1; c >= 1; --c)
            if (!loadedText(r.source, c).isEmpty())
                return c;
        return 0;
    }
    for (qsizetype c = r.text.size() - 1; c >= 1; --c)
        if (!r.text[c].isEmpty())
            return int(c);
    return 0;
}

// ---- formats ----

int SpreadData::cellStyle(const Row& r, int col) const
{
    for (const auto& [c, s] : r.styles)
        if (c == col)
            return s;
    return -1;
}

CellFormat SpreadData::Format(int col, int row) const
{
    // Header cells start from the sheet's format but are centred, locked and static whatever the
    // sheet says. Their colours come separately from HeaderStyle.
    if (row == 0 || col == 0) {
        CellFormat f = sheet_;
        f.hAlign = HAlign::Center;
        f.locked = true;
        f.type = CellType::StaticText;
        return f;
    }
    if (col < 0 || col > Cols())
        return sheet_;
    // Lays the styles over each other from weakest to strongest: sheet, column, row, cell. If a
    // column sets a red background and a row a blue one, the cell where they meet is blue, but it
    // keeps any other field that only the column sets.
    CellStyle all;
    all.set = sheetSet_;
    all.v = sheet_;
    if (cols_[col].style >= 0)
        all.Apply(styles_[size_t(cols_[col].style)]);
    if (row >= 1 && row <= Rows()) {
        const Row& r = rows_[row - 1];
        if (r.style >= 0)
            all.Apply(styles_[size_t(r.style)]);
        const int cs = cellStyle(r, col);
        if (cs >= 0)
            all.Apply(styles_[size_t(cs)]);
    }
    // Numbers go right only if no level has set an alignment. This is why sheetSet_ is carried
    // along: the sheet's value alone cannot tell a chosen alignment from the default.
    if (!(all.set & CellStyle::HAlignF) && IsNumberType(all.v.type))
        all.v.hAlign = HAlign::Right;
    // A member of a local object is not moved by itself on return, so the move is written out.
    return std::move(all.v);
}

int SpreadData::Intern(const CellStyle& s)
{
    // Gives equal styles one index, so many cells can share an entry. A style that sets nothing
    // becomes -1 and takes no entry. Entries are shared and must not be edited in place; a change
    // means interning a new style, as merged and without do.
    if (s.set == 0)
        return -1;
    const QByteArray key = s.Key();
    auto it = styleIndex_.constFind(key);
    if (it != styleIndex_.constEnd())
        return *it;
    styles_.push_back(s);
    const int index = int(styles_.size()) - 1;
    styleIndex_.insert(key, index);
    return index;
}

CellStyle SpreadData::HeaderStyle(int col) const
{
    // The style of the whole header row comes first, and the column's own header style wins over
    // it.
    CellStyle s = headerRowStyle_ >= 0 ? styles_[size_t(headerRowStyle_)] : CellStyle();
    if (col >= 1 && col <= Cols() && cols_[size_t(col)].headerStyle >= 0)
        s.Apply(styles_[size_t(cols_[size_t(col)].headerStyle)]);
    return s;
}

int SpreadData::merged(int base, const CellStyle& over)
{
    // Works on a copy, because the base entry may be in use by other cells. A base of -1 starts
    // from an empty style.
    CellStyle s = base >= 0 ? styles_[size_t(base)] : CellStyle();
    s.Apply(over);
    return Intern(s);
}

int SpreadData::without(int index, quint32 fields)
{
    if (index < 0)
        return -1;
    CellStyle s = styles_[size_t(index)];
    // Nothing to strip, so the same index is kept and no key has to be built.
    if (!(s.set & fields))
        return index;
    s.set &= ~fields;
    return Intern(s);
}

void SpreadData::clearCellFields(int col1, int col2, int row1, int row2, quint32 fields, bool rowStylesToo)
{
    // Removes fields from the stronger styles of a range so that a value just set on a weaker
    // level can be seen. Row styles are touched only on request, since they cover the full width
    // of the grid.
    for (int r = row1; r <= row2; ++r) {
        Row& row = rows_[r - 1];
        if (rowStylesToo)
            row.style = without(row.style, fields);
        for (auto it = row.styles.begin(); it != row.styles.end();) {
            if (it->first >= col1 && it->first <= col2) {
                it->second = without(it->second, fields);
                // An entry with no fields left is erased. The iterator then already stands on the
                // next one, so the step at the loop's end must be skipped.
                if (it->second < 0) {
                    it = row.styles.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }
}

void SpreadData::SetStyle(int col, int row, int col2, int row2, const CellStyle& style)
{
    if (style.set == 0)
        return;
    // A negative col or row means all of them. An end smaller than its start counts as the start,
    // so leaving col2 at -1 styles a single column.
    const bool allCols = col < 0, allRows = row < 0;
    int c1 = allCols ? 1 : std::max(1, col), c2 = allCols ? Cols() : std::min(Cols(), std::max(col, col2));
    if (row == 0) {
        // the header row keeps its look apart from the data rows
        CellStyle look;
        look.set = style.set & (CellStyle::Back | CellStyle::Fore);
        look.v = style.v;
        if (look.set == 0)
            return;
        if (allCols) {
            // The colours just set for the whole header are taken out of each column's header
            // style, which would otherwise still win.
            headerRowStyle_ = merged(headerRowStyle_, look);
            for (int c = 1; c <= Cols(); ++c)
                cols_[size_t(c)].headerStyle = without(cols_[size_t(c)].headerStyle, look.set);
        } else {
            for (int c = c1; c <= c2; ++c)
                cols_[size_t(c)].headerStyle = merged(cols_[size_t(c)].headerStyle, look);
        }
        // A range from row 0 down to row 5 goes on here with data rows 1 to 5, after the header
        // has been coloured.
        if (row2 <= 0)
            return;
        row = 1;
    }
    int r1 = allRows ? 1 : std::max(1, row), r2 = allRows ? Rows() : std::min(Rows(), std::max(row, row2));
    // The whole sheet takes the values directly, and the same fields are stripped from all
    // columns, rows and cells so that the new look shows everywhere.
    if (allCols && allRows) {
        style.ApplyTo(sheet_);
        sheetSet_ |= style.set;
        for (int c = 1; c <= Cols(); ++c)
            cols_[c].style = without(cols_[c].style, style.set);
        clearCellFields(1, Cols(), 1, Rows(), style.set, true);
        return;
    }
    if (allRows) {
        for (int c = c1; c <= c2; ++c)
            cols_[c].style = merged(cols_[c].style, style);
        // Row styles are kept, so a row that sets the same field still wins over the column.
        clearCellFields(c1, c2, 1, Rows(), style.set, false);
        return;
    }
    if (allCols) {
        for (int r = r1; r <= r2; ++r)
            rows_[r - 1].style = merged(rows_[r - 1].style, style);
        clearCellFields(1, Cols(), r1, r2, style.set, false);
        return;
    }
    for (int r = r1; r <= r2; ++r) {
        Row& rowData = rows_[r - 1];
        for (int c = c1; c <= c2; ++c) {
            auto it = std::find_if(rowData.styles.begin(), rowData.styles.end(),
                                   [c](const auto& p) { return p.first == c; });
            // Each cell has at most one entry in the list; cellStyle stops at the first match, so
            // a second one would never be read.
            if (it == rowData.styles.end())
                rowData.styles.emplace_back(c, merged(-1, style));
            else
                it->second = merged(it->second, style);
        }
    }
}

void SpreadData::SetRowsStyle(const std::vector<int>& rows, const CellStyle& style, int col)
{
    if (style.set == 0 || col == 0 || col > Cols())
        return;
    // Rows in a list often share a few formats, so each starting index is merged once and then
    // looked up. This saves building a style key for every row.
    std::vector<std::pair<int, int>> mergedOf; // a format met -> that format with the style
    auto with = [&](int base) {
        auto it = std::find_if(mergedOf.begin(), mergedOf.end(), [base](const auto& m) { return m.first == base; });
        if (it == mergedOf.end())
            it = mergedOf.insert(mergedOf.end(), {base, merged(base, style)});
        return it->second;
    };
    for (int r : rows) {
        if (r < 1 || r > Rows())
            continue;
        Row& row = rows_[r - 1];
        if (col < 0) {
            row.style = with(row.style);
            // The cells' own styles would hide the new row style, so the same fields are removed
            // from them.
            if (!row.styles.empty())
                clearCellFields(1, Cols(), r, r, style.set, false);
            continue;
        }
        auto it = std::find_if(row.styles.begin(), row.styles.end(), [col](const auto& p) { return p.first == col; });
        if (it == row.styles.end())
            row.styles.emplace_back(col, with(-1));
        else
            it->second = with(it->second);
    }
}

// ---- rows and header ----

double SpreadData::RowHeight(int row) const
{
    if (row == 0)
        return headerHeights_.last();
    if (row < 1 || row > Rows())
        return defaultRowHeight_;
    const double h = rows_[row - 1].height;
    // A negative height marks a row that follows the default, so such rows change with it.
    return h < 0 ? defaultRowHeight_ : h;
}

double SpreadData::HeaderHeight() const
{
    return std::accumulate(headerHeights_.begin(), headerHeights_.end(), 0.0);
}

void SpreadData::SetHeaderRows(int n)
{
    n = std::max(1, n);
    const int old = HeaderRows();
    // Header lines are added and removed at the top, so the line next to the data keeps its text
    // and height. At least one line stays, which the reading of the last height in RowHeight
    // needs.
    while (headerHeights_.size() < n)
        headerHeights_.prepend(headerHeights_.first());
    while (headerHeights_.size() > n)
        headerHeights_.removeFirst();
    for (Column& c : cols_) {
        while (c.header.size() < n)
            c.header.prepend(QString());
        while (c.header.size() > n)
            c.header.removeFirst();
    }
    const int shift = n - old;
    for (SpanRect& s : headerSpans_)
        s.row += shift;
    headerSpans_.removeIf([n](const SpanRect& s) { return s.row < 0 || s.row >= n; });
}

void SpreadData::SetHeaderRowHeight(int headerRow, double points)
{
    if (headerRow >= 0 && headerRow < HeaderRows())
        headerHeights_[headerRow] = points;
}

QString SpreadData::HeaderText(int col, int headerRow) const
{
    if (col < 0 || col > Cols())
        return {};
    // value() gives an empty text for a line out of range, so headerRow needs no check.
    return cols_[col].header.value(headerRow);
}

void SpreadData::SetHeaderText(int col, int headerRow, const QString& text)
{
    if (col < 0 || col > Cols() || headerRow < 0 || headerRow >= HeaderRows())
        return;
    Column& c = cols_[col];
    // Missing lines are filled in from the top, in line with SetHeaderRows.
    while (c.header.size() < HeaderRows())
        c.header.prepend(QString());
    c.header[headerRow] = text;
}

const SpanRect* SpreadData::SpanAt(int col, int row) const
{
    // The pointer leads into the span list itself, so it must not be kept across a change to the
    // spans.
    for (const SpanRect& s : spans_)
        if (col >= s.col && col < s.col + s.cols && row >= s.row && row < s.row + s.rows)
            return &s;
    return nullptr;
}

// ---- structure ----

void SpreadData::InsertRows(int row, int count)
{
    if (count <= 0 || row < 1 || row > Rows())
        return;
    // The grid keeps its number of rows, so rows pushed past the end are lost. With 10 rows,
    // inserting 2 at row 4 moves row 4 to 6 and drops rows 9 and 10.
    count = std::min(count, Rows() - row + 1);
    const int n = Rows();
    for (int i = 0; i < count; ++i)
        rows_.insert(row - 1, Row());
    rows_.resize(n);
    for (SpanRect& s : spans_)
        if (s.row >= row)
            s.row += count;
}

void SpreadData::DeleteRows(int row, int count)
{
    if (count <= 0 || row < 1 || row > Rows())
        return;
    count = std::min(count, Rows() - row + 1);
    rows_.remove(row - 1, count);
    // Blank rows at the end make up for those removed, so the row count stays the same.
    for (int i = 0; i < count; ++i)
        rows_.append(Row());
    for (SpanRect& s : spans_)
        if (s.row > row)
            s.row = std::max(row, s.row - count);
}

void SpreadData::DeleteCols(int col, int count)
{
    if (count <= 0 || col < 1 || col > Cols())
        return;
    count = std::min(count, Cols() - col + 1);
    const int n = Cols();
    // With columns 3 and 4 deleted, column 5 becomes 3. A deleted number passes through unchanged,
    // so entries of deleted columns must be erased first, or old column 3 would mix with the one
    // that takes its place.
    auto remap = [col, count](int k) { return k >= col + count ? k - count : k; };
    auto gone = [col, count](int k) { return k >= col && k < col + count; };
    cols_.erase(cols_.begin() + col, cols_.begin() + col + count);
    for (int i = 0; i < count; ++i) {
        Column blank;
        for (int h = 0; h < HeaderRows(); ++h)
            blank.header << QString();
        cols_.push_back(blank);
    }
    if (loaded_) {
        Loaded& l = loadedForChange();
        // The cell list can end before or within the deleted range, hence the limit. Nothing is
        // added at its end, as missing cells read as blank.
        if (l.cells.size() > size_t(col))
            l.cells.erase(l.cells.begin() + col, l.cells.begin() + std::min(l.cells.size(), size_t(col + count)));
        if (gone(l.tagColumn))
            l.tagField = -1;
        l.tagColumn = remap(l.tagColumn);
    }
    for (Row& r : rows_) {
        // Applies to rows with their own texts; rows that still have a source follow the changed
        // cell list.
        if (r.text.size() > col)
            r.text.remove(col, std::min<qsizetype>(count, r.text.size() - col));
        std::erase_if(r.tags, [&](const auto& t) { return gone(t.first); });
        std::erase_if(r.styles, [&](const auto& t) { return gone(t.first); });
        for (auto& t : r.tags)
            t.first = remap(t.first);
        for (auto& t : r.styles)
            t.first = remap(t.first);
    }
    spans_.removeIf([&](const SpanRect& s) { return gone(s.col); });
    headerSpans_.removeIf([&](const SpanRect& s) { return gone(s.col); });
    for (SpanRect& s : spans_)
        s.col = remap(s.col);
    for (SpanRect& s : headerSpans_)
        s.col = remap(s.col);
    Q_ASSERT(Cols() == n);
}

void SpreadData::MoveColumn(int from, int to)
{
    if (from < 1 || to < 1 || from > Cols() || to > Cols() || from == to)
        return;
    // Tells where each column ends up. Moving 2 to 5 sends 3, 4 and 5 to 2, 3 and 4; moving 5 to 2
    // sends 2, 3 and 4 to 3, 4 and 5.
    auto remap = [from, to](int k) {
        if (k == from)
            return to;
        if (from < to && k > from && k <= to)
            return k - 1;
        if (to < from && k >= to && k < from)
            return k + 1;
        return k;
    };
    Column moved = cols_[size_t(from)];
    // `to` is the final position in both directions, because the insert happens after the column
    // has been taken out.
    cols_.erase(cols_.begin() + from);
    cols_.insert(cols_.begin() + to, moved);
    const int need = std::max(from, to) + 1;
    if (loaded_) {
        Loaded& l = loadedForChange();
        // If the list ends before both columns, only blanks would change places and nothing is
        // done. Otherwise it is lengthened first so that both positions exist.
        if (l.cells.size() > size_t(std::min(from, to))) {
            l.cells.resize(std::max(l.cells.size(), size_t(need)));
            const Loaded::Cell moving = l.cells[size_t(from)];
            l.cells.erase(l.cells.begin() + from);
            l.cells.insert(l.cells.begin() + to, moving);
        }
        l.tagColumn = remap(l.tagColumn);
    }
    for (Row& r : rows_) {
        // The same rule for a row's own texts: lengthen if just one end of the move is present,
        // and skip the row if neither is.
        if (r.text.size() < need && r.text.size() > std::min(from, to))
            r.text.resize(need);
        if (r.text.size() >= need)
            r.text.move(from, to);
        for (auto& t : r.tags)
            t.first = remap(t.first);
        for (auto& s : r.styles)
            s.first = remap(s.first);
    }
    for (SpanRect& s : spans_)
        s.col = remap(s.col);
    for (SpanRect& s : headerSpans_)
        s.col = remap(s.col);
}

void SpreadData::SortRows(int row1, int row2, const std::vector<std::pair<int, bool>>& keys)
{
    row1 = std::max(1, row1);
    row2 = std::min(Rows(), row2 < 0 ? Rows() : row2);
    if (row2 <= row1 || keys.empty())
        return;
    struct Key {
        bool empty;
        double number;
        QString text;
    };
    const int n = row2 - row1 + 1;
    // Sort keys are worked out once per cell, since reading and formatting inside the comparison
    // would repeat the work many times. Fresh keys start with number 0 and a null text, and the
    // comparison uses the null text to tell number cells apart.
    std::vector<std::vector<Key>> values(keys.size(), std::vector<Key>(size_t(n)));
    for (size_t k = 0; k < keys.size(); ++k) {
        const int col = keys[k].first;
        for (int i = 0; i < n; ++i) {
            const int r = row1 + i;
            const QString raw = Text(col, r);
            Key& key = values[k][size_t(i)];
            key.empty = raw.trimmed().isEmpty();
            if (IsNumberType(Format(col, r).type))
                key.number = Vb::ValAmount(raw);
            else
                key.text = Display(col, r);
        }
    }
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const Key& x = values[k][size_t(a)];
            const Key& y = values[k][size_t(b)];
            int c = 0;
            // A number cell has a null text, so two of them compare by value and 9 comes before
            // 10. If one cell is a number and the other is text, the texts are compared, and the
            // number comes first in ascending order.
            if (x.empty != y.empty)
                c = x.empty ? -1 : 1; // blanks first in ascending order
            else if (!x.text.isNull() || !y.text.isNull())
                c = x.text.compare(y.text);
            else
                c = x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
            if (c != 0)
                return keys[k].second ? c < 0 : c > 0;
        }
        // Rows equal in all keys keep their order, as the sort is stable.
        return false;
    });
    QList<Row> sorted;
    sorted.reserve(n);
    // Rows move as a whole with tags, styles and height. A loaded row carries its source index
    // along, so sorting does not force its texts to be copied.
    for (int i : order)
        sorted.append(std::move(rows_[row1 - 1 + i]));
    for (int i = 0; i < n; ++i)
        rows_[row1 - 1 + i] = std::move(sorted[i]);
}

void SpreadData::ClearRange(int col, int row, int col2, int row2, bool dataOnly)
{
    const int c1 = col < 0 ? 1 : std::max(1, col), c2 = col < 0 ? Cols() : std::min(Cols(), std::max(col, col2));
    const int r1 = row < 0 ? 1 : std::max(1, row), r2 = row < 0 ? Rows() : std::min(Rows(), std::max(row, row2));
    const bool wholeRows = c1 <= 1 && c2 >= Cols();
    for (int r = r1; r <= r2; ++r) {
        Row& rowData = rows_[r - 1];
        // Rows cleared over their full width skip the copying of texts that would be wiped right
        // after. Their tag is still taken over, since a data-only clear keeps tags.
        own(rowData, !wholeRows);
        if (wholeRows) // the row header's text stays
            rowData.text.resize(std::min<qsizetype>(rowData.text.size(), 1));
        for (int c = c1; c <= c2 && c < rowData.text.size(); ++c)
            rowData.text[c].clear();
        if (!dataOnly) {
            std::erase_if(rowData.tags, [c1, c2](const auto& t) { return t.first >= c1 && t.first <= c2; });
            std::erase_if(rowData.styles, [c1, c2](const auto& t) { return t.first >= c1 && t.first <= c2; });
        }
    }
}

void SpreadData::LoadRows(const ColumnResult& result, const std::vector<std::pair<int, int>>& map, int tagField,
                          int tagColumn, const std::vector<ShownColumn>& shown, const std::vector<RowColumn>& made)
{
    auto l = std::make_shared<Loaded>();
    // Rows will read from this result for as long as they keep a source, so it is held here
    // together with the column map.
    l->result = result;
    auto cell = [&](int column) -> Loaded::Cell& {
        // Grows the list on demand and leaves skipped columns blank. The reference is good only
        // until the next call, which may move the list.
        if (l->cells.size() <= size_t(column))
            l->cells.resize(size_t(column) + 1);
        return l->cells[size_t(column)];
    };
    const int fields = result.FieldCount();
    // For a column named more than once the last entry wins, so `shown` overrides `map` and `made`
    // overrides both. Fields or columns out of range are ignored.
    for (const auto& [field, col] : map)
        if (field >= 0 && field < fields && col >= 0 && col <= Cols())
            cell(col) = {field, nullptr, false, -1};
    for (const ShownColumn& m : shown)
        if (m.field >= 0 && m.field < fields && m.column >= 0 && m.column <= Cols())
            cell(m.column) = {m.field, m.text, m.zeroEmpty, -1};
    for (const RowColumn& m : made) {
        if (m.text && m.column >= 0 && m.column <= Cols()) {
            // The index is the size before the push below, which is where the entry lands.
            cell(m.column) = {-1, nullptr, false, int(l->made.size())};
            l->made.push_back(m);
        }
    }
    if (tagField >= 0 && tagField < fields && tagColumn >= 0 && tagColumn <= Cols()) {
        l->tagField = tagField;
        l->tagColumn = tagColumn;
    }
    const int n = result.RowCount();
    QList<Row> rows(n);
    // One call to data() gives plain access to the whole list, so the loop does not check for
    // sharing on each row.
    Row* out = rows.data();
    for (int r = 0; r < n; ++r)
        out[r].source = r;
    // The old rows go with their styles, heights and tags, while sheet and column styles stay.
    rows_ = std::move(rows);
    // With no rows nothing can refer to the result, so it is not kept. Otherwise it is set along
    // with the rows, which keeps the rule that a row with a source has a loaded_ to read from.
    loaded_ = n > 0 ? std::move(l) : nullptr;
}
