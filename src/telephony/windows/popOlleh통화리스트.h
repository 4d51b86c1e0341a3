#pragma once
// The account's last calls from the telephony control, with the hand-over of chosen calls to the
// main window's call recording. Shown modeless, owned by the line window, which stays disabled until
// this window closes.
#include <QWidget>

class Spread;
class rButton;
class rComboBox;
class rTextBox;

class popOlleh통화리스트 : public QWidget {
public:
    explicit popOlleh통화리스트(QWidget* owner = nullptr);

    rComboBox* 통화타입 = nullptr;
    rTextBox* 통화수 = nullptr;
    Spread* sp = nullptr;
    rButton* Command1_3 = nullptr; // "조회하기"
    rButton* Command1_0 = nullptr; // "CID에 추가"

    void LoadCallList();
    void SendCallsToCidList();

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};
