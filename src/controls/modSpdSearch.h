#pragma once
// modSpdSearch: the floating type-ahead name list under a search box; modIME: Hangul input mode.
//
// The calling window owns one ListBox per search box (created with new, hidden) and builds the
// query of the box: one text column named vName, the typed text passed as a bound value, never
// inside the statement:
//
//   modSpdSearch::NameQuery q{"select 거래처명 as vName from 거래처정보 where 거래처명 like ? escape '\\' "
//                             "order by 거래처명", {modSpdSearch::LikeContains(매입처->Text())}};
//   modSpdSearch::ShowNameList(매입처->Text(), *매입처, *lst매입처, panel->Left(),
//                              panel->Top() + 매입처->Height(), 매입처->Width(), q);
//
// Windows wire a search box with one call, BindTypeAhead (below), which installs the six handlers
// around the list: the box's Change -> ShowNameList; MouseDown on an empty box -> the whole list;
// KeyDown -> NameListKeyDown and the pick; LostFocus -> HideNameList; the list's MouseMove ->
// NameListMouseMove; the list's MouseDown -> the hovered row is picked as Enter would.
//
// Placing: the list opens at the form's client origin + (box Left + left, box Top + top), twips
// (the form: the nearest widget marked with Vbc::MarkAsForm, else the top-level window), as a
// frameless top-level window that never takes the focus, so it is not clipped by the task window.
// From its first showing on the list is a window of its own; it is deleted with its form.
#include "controls/ListBox.h"

#include <QVariantList>

#include <functional>

class rTextFrame;

namespace modSpdSearch {

// -1 while a list shown by ShowNameList is up, 0 after HideNameList; one flag for all lists.
extern short gNameListOpen;
// The item under the mouse, kept by the windows' MouseMove handlers (NameListMouseMove).
extern short gNameListHoverIndex;

struct NameQuery {
    QString sql;           // one column vName
    QVariantList params;   // bound values ("?")
};

// A LIKE pattern that finds the typed text anywhere: "%" + text + "%", with "\", "%" and "_" of the
// text escaped by "\" (write `like ? escape '\'` in the statement).
QString LikeContains(const QString& typed);

// Fills, places and shows the list: empty text hides it; a first character ㄱ..ㅣ (a lone jamo)
// changes nothing; otherwise the query runs on gRs2 over gCompanyDb under the data-error pattern,
// its vName values become the items in row order, no row hides the list, else the list opens
// (7 rows of 210 twips at most; more scroll) with no item selected. left, top, width in twips.
// The query runs from the box's change or key handler: a message of the pattern is shown once the
// handler has returned, never inside it (a grid's cell editor may be gone by then). A query that found
// the company database out of reach hides the list and is told once (TypingOutage, shell/Outage.h);
// the lists then run no query while the server does not answer a short probe, the box keeps what is
// typed, and the first key after the server answers again shows the list.
void ShowNameList(const QString& text, QWidget& box, ListBox& list, double left, double top, double width,
                  const NameQuery& query);
// Hides the list and sets gNameListOpen to 0 (items, selection and place stay).
void HideNameList(ListBox& list);
// The item under y (twips from the list's top, as its mouse events give it), never past the last
// one; -1 on an empty list.
short NameListIndexAtY(ListBox& list, float y);
// The smaller of two values (a when equal).
short MinInt(short a, short b);

// The key part of the pattern, for a box's KeyDown while the list is up: Down/Up move the selection
// (KeyCode becomes 0); Enter takes the selected item (the first when none is selected) into
// `picked`, hides the list, sets KeyCode 0 and returns true; Esc hides the list (KeyCode 0).
// Returns false and leaves the key alone while the list is not up.
bool NameListKeyDown(ListBox& list, short& keyCode, QString& picked);
// The list's MouseMove: selects the item under y and keeps it in gNameListHoverIndex.
void NameListMouseMove(ListBox& list, float y);

// What a bound search box does. Only `query` is required.
struct TypeAhead {
    // The list query for a value; `all` asks for every row (a click into the empty box).
    std::function<NameQuery(const QString& value, bool all)> query;
    // After a pick: the box holds the picked text (or what was typed) and the list is hidden. The
    // default moves the focus on (Enter to Tab).
    std::function<void(const QString& picked)> picked;
    // Enter while the list is not open. The default moves the focus on; EnterDoesNothing keeps it.
    std::function<void(short& keyCode)> enter;
    // Runs first on every change that is not held back by `loading` (side effects on other boxes).
    std::function<void(const QString& value)> changing;
    // While it answers true, changes and clicks do nothing (the window is filling its fields).
    std::function<bool()> loading;
    // An empty value leaves the list as it is (else it hides it).
    bool keepListWhenEmpty = false;
    // An emptied box lists every row of its typing statement: query(empty value, false), which then
    // drops the text condition (and keeps the box's fixed one), shown as "ALLCOMP".
    bool wholeListWhenEmpty = false;
    // A left click into the empty box opens the whole list.
    bool wholeListOnClick = false;
    // With wholeListOnClick: any mouse button opens it, and a box holding only blanks counts as empty.
    bool anyButtonWhenBlank = false;
    // The keys act only while this box's own list is visible (else while any list is up).
    bool ownListOnly = false;
    // Enter with no row highlighted takes the first row (else the typed text stays).
    bool firstRowWhenNone = true;
    // With firstRowWhenNone off: Enter with no row highlighted takes the only row of a one-row list
    // and empties the box otherwise.
    bool onlyRowElseEmpty = false;
};

// The `enter` of a box that takes no key while its list is closed: Enter is swallowed, nothing moves.
void EnterDoesNothing(short& keyCode);

// Wires the box and its list (placed directly under the box, as wide as it) as the options say.
void BindTypeAhead(rTextFrame& box, ListBox& list, TypeAhead options);

} // namespace modSpdSearch

namespace modIME {
// Asks the input method for Hangul now, and again whenever the control takes the focus
// (controls/ImeMode.h); without an input method that takes the request nothing happens.
void SetImeHangul(QWidget* control);
} // namespace modIME
