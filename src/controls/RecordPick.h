#pragma once
// A record picked from a list row. The record is read first; only a read that succeeded makes the
// picked key the window's. A read that fails (the server out of reach) leaves the key, the fields and
// the list's selected row of the record shown before, so that a save or a delete acts on the record
// the window shows. The runner has told the user once; nothing more is said.
//
//   pick_ = std::make_unique<RecordPick>(*sp, [this](int row) { return sp->CellTag(1, row).trimmed(); });
//
//   // a window whose hidden key box loads on every change (by a pick or by code):
//   pick_->BindKeyBox([this] { return txtSel->Text().trimmed(); },
//                     [this](const QString& key) { txtSel->SetText(key); },
//                     [this](const QString& key) { return LoadSelected(key); });
//   txtSel->Change = [this] { pick_->KeyChanged(); };
//   sp->Click = [this](int, int row) { pick_->Pick(row); };
//   sp->KeyDown = [this](short& key, short&) { if (... && !pick_->Pick(next)) key = 0; };
//
//   // a window without a key box: the load sets the key itself, after its reads
//   sp->Click = [this](int, int row) { pick_->Take(row, [this](const QString& key) { return Show(key); }); };
//
// A load returns false only when a read failed before it changed anything: it reads everything the
// record needs (the record, its rights, its lines) and then fills the fields and sets the key.
#include <QString>

#include <functional>

class Spread;

class RecordPick {
public:
    using Load = std::function<bool(const QString& key)>;
    // `grid`: the list whose rows are picked; `keyOfRow`: a row's key.
    RecordPick(Spread& grid, std::function<QString(int row)> keyOfRow);

    // The window's key box: its trimmed key, how the pick sets it (its change then runs KeyChanged),
    // and the load of a key (an empty key: the new-record step).
    void BindKeyBox(std::function<QString()> key, std::function<void(const QString&)> setKey, Load load);
    // The key box changed: its record is loaded; a read that failed puts the shown key back (without
    // a load) and selects the shown record's row again.
    void KeyChanged();
    // A row picked (a click, an arrow key): true when the row's record is shown now.
    bool Pick(int row);
    // A row picked in a window without a key box: `load` reads the row's record and shows it.
    bool Take(int row, const Load& load);

    // The key of the record shown (empty: a new record).
    const QString& Shown() const { return shown_; }
    // The window shows another record by other means (a new record, a save that took a new key).
    void Showing(const QString& key) { shown_ = key; }
    // The row of the shown record selected again (after the list was filled anew).
    void SelectShown();

private:
    Spread& grid_;
    std::function<QString(int)> keyOfRow_;
    std::function<QString()> key_;
    std::function<void(const QString&)> setKey_;
    Load load_;
    QString shown_;
    bool restoring_ = false;
    bool failed_ = false;
};
