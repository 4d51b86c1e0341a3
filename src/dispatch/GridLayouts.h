#pragma once
// Saved column layouts of the list grids, one row of 출력폼 per user, grid kind (구분) and title
// (제목): the field numbers of the columns (순서배열) and their widths in twips (길이배열), each entry
// followed by ",". Every window that keeps layouts of a kind (the dispatch report "배차일보", the
// transport history kinds, the statements "거래명세서") reads, applies and saves them here on its own
// grid.
//
//   QStringList titles = GridLayouts::ListTitles("거래명세서");
//   GridLayouts::Apply(*sp, "거래명세서", title);                 // columns from the row
//   GridLayouts::SaveWidths(*sp, "거래명세서", title);           // after the user resized
//
// A grid is captured into a row only while it shows the layout read for that kind and title
// (ShowsRead): a grid left without columns by a read that failed never empties the user's row.
//   GridLayouts::EditLayout(*sp, "거래명세서", title, cboReport); // the editor, modal
//
// Readers: the user's own row wins; only without it is the first row of another user with the
// same kind and title used, whole. Writers only ever touch the logged-in user's rows.
#include <QString>
#include <QStringList>

#include <QPoint>

#include <functional>
#include <optional>

class Spread;
class rComboBox;

namespace GridLayouts {

inline const QString kDefaultTitle = QStringLiteral("기본출력폼");
inline const QString kDispatchKind = QStringLiteral("배차일보");

// The two lists of one row.
struct Layout {
    QString order;  // 순서배열
    QString widths; // 길이배열
};

// The entries of a list: the pieces before its last ",".
QStringList Entries(const QString& list);
// Entries followed by ",".
QString Join(const QStringList& entries);
// A caption of the dispatch field catalogue to its number (1..32); 0 for any other text.
int FieldNumber(const QString& caption);

// The titles of a kind: the user's own, ordered; else every user's (once per row); else
// "기본출력폼". False when the statement failed (message shown).
bool ListTitles(const QString& kind, QStringList& titles);
// The layout by the reader's rule; found false when no row holds it. False on a failed statement.
bool Fetch(const QString& kind, const QString& title, Layout& layout, bool& found);
// The user's own row only.
bool FetchOwn(const QString& kind, const QString& title, Layout& layout, bool& found);
bool OwnExists(const QString& kind, const QString& title, bool& exists);

// The layout of a grid: Fetch (no statement for an empty title: no layout), and the grid known as
// showing what was read (also when no row holds it), or, when the statement failed, as showing no
// layout read.
bool Read(Spread& grid, const QString& kind, const QString& title, Layout& layout, bool& found);
// True while the grid's columns are those of the last Read of this kind and title that succeeded.
bool ShowsRead(const Spread& grid, const QString& kind, const QString& title);
// For a window that reads its layout from a table of its own: the grid known as showing the layout
// of the kind and title as read, or (`read` false: its read failed) none.
void MarkRead(Spread& grid, const QString& kind, const QString& title, bool read);

// Writers (the logged-in user's row; kind, title and lists trimmed).
// Both lists: updated, or inserted when the user has no row yet (the layout editor's lists).
bool SaveOrderAndWidths(const QString& kind, const QString& title, const QString& order, const QString& widths);
bool Delete(const QString& kind, const QString& title);

// Builds the grid's columns from the lists (the grid is emptied of rows and columns first): headers
// from the catalogue, widths in twips, dates and keys centred, amounts right-aligned with
// separators, other text left. A missing width or a width that is no number stops the building at
// that column with the error message; false then.
bool BuildColumns(Spread& grid, const Layout& layout);
// Read and BuildColumns; false when there is no layout (the grid is left without columns) or a
// step failed.
bool Apply(Spread& grid, const QString& kind, const QString& title);

// A grid captured into lists: its widths in twips; its header captions as field numbers
// (fieldNumber, FieldNumber by default).
QString CaptureWidths(Spread& grid);
QString CaptureOrder(Spread& grid, const std::function<int(const QString&)>& fieldNumber = {});
// Savers of what the user did to a grid. Each writes only while the grid ShowsRead the kind and
// title, and is true then when its statement ran; a grid that does not is left unsaved (false,
// nothing said) until its layout has been read again.
// The grid's widths into the user's existing row (no insert); `widths` instead of the captured ones.
bool SaveWidths(Spread& grid, const QString& kind, const QString& title);
bool SaveWidths(Spread& grid, const QString& kind, const QString& title, const QString& widths);
// The grid's order and widths into the user's row: inserted when missing (SaveGrid), or only an
// existing row updated (UpdateGrid).
bool SaveGrid(Spread& grid, const QString& kind, const QString& title,
              const std::function<int(const QString&)>& fieldNumber = {});
bool UpdateGrid(Spread& grid, const QString& kind, const QString& title,
                const std::function<int(const QString&)>& fieldNumber = {});

// The layout editor on the grid, modal. layoutBox (may be null) is emptied when the layout is
// deleted. The opener rebuilds its grid or reloads its titles afterwards. The editor stands centred
// on the screen (the dispatch kind's lower), or with its top-left corner at `topLeft` when given.
void EditLayout(Spread& grid, const QString& kind, const QString& title, rComboBox* layoutBox,
                std::optional<QPoint> topLeft = std::nullopt);
// The add pop-up for a kind: the accepted title, empty when none was accepted.
QString AskNewTitle(const QString& kind);
// The delete command of a window's layout box: refuses an empty box and "기본출력폼", asks, then
// deletes the user's row of the trimmed title. True when the opener is to reload its titles.
bool DeleteChosen(const QString& kind, const QString& boxText);

} // namespace GridLayouts
