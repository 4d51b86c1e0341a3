/*
 * Switches a window between records so that a pick or key change updates shown_ only after its
 * load succeeded. Pick sets the key box, whose change must run KeyChanged within the same call;
 * failed_ and shown_ carry the outcome back. Take runs the given load directly. After a failed
 * load both select the row of shown_ again.
 */
#include "controls/RecordPick.h"

#include "controls/Spread.h"
#include "shell/WindowReads.h"

#include <algorithm>

RecordPick::RecordPick(Spread& grid, std::function<QString(int row)> keyOfRow)
    : grid_(grid)
    , keyOfRow_(std::move(keyOfRow))
{
}

void RecordPick::BindKeyBox(std::function<QString()> key, std::function<void(const QString&)> setKey, Load load)
{
    key_ = std::move(key);
    setKey_ = std::move(setKey);
    load_ = std::move(load);
}

void RecordPick::KeyChanged()
{
    if (restoring_ || !key_ || !load_)
        return;
    const WindowReads::For mine(grid_);
    WindowReads::Attempt attempt;
    if (load_(key_())) {
        shown_ = key_(); // the load may have changed it (the new-record step empties it)
        return;
    }
    attempt.Forgive(); // the record shown stays whole
    failed_ = true;
    // Setting the key box runs KeyChanged again; the flag makes that inner call return before it
    // loads.
    restoring_ = true;
    setKey_(shown_);
    restoring_ = false;
    SelectShown();
}

bool RecordPick::Pick(int row)
{
    if (row < 1 || row > grid_.MaxRows() || !setKey_)
        return false;
    const QString key = keyOfRow_(row);
    failed_ = false;
    setKey_(key); // its change loads
    // If setting the key started no load, failed_ is still false and shown_ alone decides, so
    // picking the shown record again gives true.
    return !failed_ && shown_ == key;
}

bool RecordPick::Take(int row, const Load& load)
{
    if (row < 1 || row > grid_.MaxRows())
        return false;
    const QString key = keyOfRow_(row);
    const WindowReads::For mine(grid_);
    WindowReads::Attempt attempt;
    if (load(key)) {
        shown_ = key;
        return true;
    }
    attempt.Forgive(); // the record shown stays whole
    SelectShown();
    return false;
}

void RecordPick::SelectShown()
{
    // Row 0 means not found: an empty or unlisted key leaves the list without a selection.
    int row = 0;
    if (!shown_.isEmpty())
        for (int r = 1; r <= grid_.MaxRows() && !row; ++r)
            if (keyOfRow_(r) == shown_)
                row = r;
    grid_.ClearSelection();
    if (row == 0)
        return;
    const int col = std::max(1, grid_.ActiveCol());
    grid_.SetActiveCellKeepingColumns(col, row); // the list stays where the user scrolled it sideways
    switch (grid_.GetOperationMode()) {
    case OperationMode::Normal:
    case OperationMode::ReadOnly: grid_.AddSelection(col, row, col, row); break;
    default: grid_.AddSelection(-1, row, -1, row); break;
    }
}
