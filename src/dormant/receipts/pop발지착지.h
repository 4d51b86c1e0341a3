#pragma once
// pop발지착지 "발지,착지검색": looks a region up in vw_발지착지정보 (built-in regions and the company's own)
// and writes it as text into 상차지 (vGubun "발지") or 하차지 of the one order entry window; adds an own
// region under a listed one through pop새로운지역추가 and deletes own regions. Esc or the close box
// empties the served field.
#include <QDialog>

#include <map>

class frm화물정보입력;
class rButton;
class rLabel;
class rPanel;
class rTextBox;
class Spread;

class pop발지착지 : public QDialog {
public:
    explicit pop발지착지(QWidget* parent = nullptr);

    // "발지": serves 상차지; anything else: 하차지. Set before the window is shown.
    QString vGubun;

    void SearchRegions(bool quiet);
    void ChooseRow(int row);
    void AddUnder(int row);
    void DeleteRow(int row);
    void cmdArr_Click(int index);

    // The text the search looks for: "경기도" as "경기", "서울"/"서울시"/"SEOUL" as "서울특별시"; a typed
    // "서울특별시" stays as it is.
    static QString NormalisedSearch(const QString& typed);
    // The text a chosen row writes: 시도 alone, 시도 and one word, or the district and neighbourhood.
    static QString RegionText(const QString& sido, const QString& rest);

    rPanel* SSPanel = nullptr;
    rPanel* SSPanel1 = nullptr;
    rLabel* rLabel4 = nullptr;
    rTextBox* 지역명 = nullptr;
    std::map<int, rButton*> cmdArr; // 1 조회
    Spread* sp = nullptr;

protected:
    bool event(QEvent* e) override;
    void reject() override; // Esc and the close box

private:
    frm화물정보입력* EntryWindow() const;
    void GridMouseDown(float x, float y);

    bool chosen_ = false;
    bool searchFailed_ = false; // a failed quiet search is not repeated on every activation
};
