#pragma once
// pop우편번호 "우편번호검색": postcode search over the central 우편번호 table by region name or by (part
// of) a postcode. A pick (double-click or Enter on a row) keeps the postcode as stored and the short
// address "SIDO GUGUN DONG BLDG" in the two results and closes; the opener reads them afterwards:
//
//   pop우편번호 pop(this);
//   seams().ExecDialog(pop);
//   if (!pop.선택된우편번호.isEmpty()) ...
//
// Both results are empty until a row is picked.
#include <QDialog>
#include <QString>

#include <functional>

class MyText;
class QLabel;
class Spread;
class rButton;
class rPanel;

class Recordset;

class pop우편번호 : public QDialog {
public:
    explicit pop우편번호(QWidget* parent = nullptr);
    ~pop우편번호() override;

    // Runs the search with what 지역명 and 우편번호 hold; the region name wins when both are filled.
    void 찾아보기();
    // Picks a grid row (1-based; the header row 0 does nothing) and closes.
    void Pick(int row);

    // The post code search that both search windows run. SearchTextGiven: with both texts empty it
    // shows the message, focuses `box` and gives false. OpenPostCodes: with a region, the rows whose
    // province, district or town contains it; else the rows whose code (without its dash) contains the
    // digits; in SEQ order, every column.
    static bool SearchTextGiven(const QString& region, const QString& postal, QWidget* box);
    static bool OpenPostCodes(Recordset& rs, const QString& region, const QString& postal);
    // The keys both search windows share: Enter in either box searches; a double-click or Enter on a
    // row picks it.
    static void WireSearchKeys(MyText& region, MyText& postal, Spread& grid, std::function<void()> search,
                               std::function<void(int row)> pick);

    // ---- results ----
    QString 선택된우편번호;
    QString 선택된주소;

    // ---- controls ----
    rPanel* SSPanel7 = nullptr;
    MyText* 지역명 = nullptr;
    MyText* 우편번호 = nullptr;
    rButton* 버튼 = nullptr;
    Spread* sp = nullptr;     // 1 "우편번호", 2 "지역명", 3 "_배달처" (hidden: the short address)
    QLabel* Label1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
