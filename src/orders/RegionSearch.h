#pragma once
// The region search of the order windows: a typed place word looked up in the post regions, the
// matches listed in a grid below the box (도, 시, 지역, 추가, 삭제), or, when nothing matches, a panel
// to register a new region (권역, 시/군, 지역명). Users add towns below a listed city and delete only
// the regions they added. The choice goes into the loading or the unloading boxes (region and place)
// and the focus moves on.
//
//   RegionSearch regions({SSPanel7, fSP, noPanel, 권역, 시, 지역명, txtIME,
//                         {상차권역, 상차지, 하차권역, 하차지, 후불, 상차희망일->edit}});
//   regions.Search(상차지, 상차지->Text());
//   regions.Pick(row, true);   // into 상차권역 / 상차지
#include <QString>

#include <array>
#include <functional>

class ColumnResult;
class QFrame;
class QWidget;
class Spread;
class rComboBox;
class rTextBox;

class RegionSearch {
public:
    struct Parts {
        QWidget* host = nullptr; // the grid's and the panel's parent
        Spread* grid = nullptr;  // the matches
        QFrame* panel = nullptr; // a new region
        rComboBox* region = nullptr;
        rComboBox* city = nullptr;
        rTextBox* name = nullptr;
        rTextBox* ime = nullptr; // switched to Hangul before the town is asked
        struct Boxes {
            rTextBox* loadRegion = nullptr;
            rTextBox* loadPlace = nullptr;
            rTextBox* unloadRegion = nullptr;
            rTextBox* unloadPlace = nullptr;
            QWidget* afterUnloadPicked = nullptr; // the focus after an unloading place was picked
            QWidget* afterUnloadTyped = nullptr;  // ... typed or registered (a loading one: unloadPlace)
        } boxes;
    };
    explicit RegionSearch(const Parts& parts) : p_(parts) {}

    // Looks the typed text up: the matches fill the grid below the box (first row active, the grid
    // focused), or the new-region panel opens below it holding the text (then PanelShown runs).
    // Nothing happens for an empty text.
    void Search(rTextBox* box, const QString& typed);
    std::function<void()> PanelShown;

    // The row's region ("서울 ") and place ("강남구 역삼동") into the loading or unloading boxes (the
    // cursor after the place); the grid is emptied and hidden. False for a row outside the grid.
    bool Pick(int row, bool loading, QString* region = nullptr, QString* place = nullptr);
    // Asks the name of a town to add below the row's city and stores it as the user's own; the new
    // row goes to the end of the grid.
    void AddTown(int row);
    // Deletes the row's region when the user added it (asked first).
    void DeleteTown(int row);
    // The place box's text taken as a region (its first two letters) and the rest; said when no such
    // region exists. On success the panel is hidden (PanelHidden runs).
    void UseTyped(bool loading);
    // Registers the panel's region, city and name as the user's own after asking; said when a choice
    // is missing (focus on it). On success the boxes take region and "시 지역명", the panel is hidden.
    void Add(bool loading);
    std::function<void()> PanelHidden;
    // Fills the city list from the chosen region.
    void LoadCities();

    // The grid of the matches (도, 시, 지역, 추가, 삭제 buttons), empty and hidden: its column widths
    // and its size in twips.
    static Spread* NewGrid(QWidget* host, const std::array<double, 5>& widths, double width, double height);

    // The statements, for any window with a region search of its own.
    // The regions matching the typed text ("전광주" read as "광주"): SIDO, GUGUN, DONG, ranked first
    // (or by name only). False when a statement failed (the message was shown).
    static bool Find(const QString& typed, bool ranked, ColumnResult& rows);
    // The typed text's first two letters name a region: they and the rest; false (said) when not.
    static bool SplitTyped(const QString& typed, QString& region, QString& rest);
    // Stores a region as the user's own (deletable). False when the statement failed.
    static bool Insert(const QString& sido, const QString& gugun, const QString& dong);

private:
    void placeBelow(QWidget* w, QWidget* box) const;
    void fill(bool loading, const QString& region, const QString& place);
    Parts p_;
};
