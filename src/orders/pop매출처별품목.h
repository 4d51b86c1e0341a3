#pragma once
// pop매출처별품목 "매출처별 품목관리": the item names the type-ahead lists offer (발지착지품목 rows of
// 구분 3), listed by name; the selected ones can be deleted. Shown modally; takes and returns nothing.
#include <QDialog>

#include <map>

class QFrame;
class Spread;
class rButton;

class pop매출처별품목 : public QDialog {
public:
    explicit pop매출처별품목(QWidget* parent = nullptr);

    // Shows the pop-up modally (through the dialog seam).
    static void ShowModal(QWidget* parent = nullptr);

    void data_load();
    void menu_del();

    QFrame* SSPanel1_1 = nullptr;
    Spread* sp = nullptr;
    std::map<int, rButton*> cmdArr; // 2 삭제, 3 종료

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
