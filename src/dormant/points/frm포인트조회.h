#pragma once
// frm포인트조회 "포인트조회": the points entries of the company's shipper accounts for a period (one id,
// one client or all), each with the balance after it (withdrawals count negative), and the sum of
// the listed points; the withdrawal pop-up. Writes nothing itself.
#include "shell/TaskWindow.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QFrame;
class ListBox;
class Spread;
class rButton;
class rDatePicker;
class rTextBox;

class frm포인트조회 : public QWidget, public TaskWindow {
public:
    explicit frm포인트조회(QWidget* parent = nullptr);

    static constexpr int kColumns = 10;
    static constexpr const char* kLayout = "포인트조회추천인";

    void Form_Resize() override;
    void RunMember(const QString& name) override;

    void menu_find();
    // Reads the client's shipper accounts into 아이디 and 휴대폰; one account is selected.
    void LoadAccounts();
    void cmdArr_Click(int index);

    QFrame* SSPanel7 = nullptr;
    QFrame* SSPanel4 = nullptr;
    rDatePicker* mskeday[2] = {};
    rTextBox* 거래처명 = nullptr;
    QComboBox* 아이디 = nullptr;
    QComboBox* 휴대폰 = nullptr;
    rTextBox* 포인트합계 = nullptr;
    rTextBox* 검색품목 = nullptr;
    rButton* cmdArr[6] = {};
    Spread* sp = nullptr;
    Spread* spb = nullptr;
    ListBox* lstCode = nullptr;

private:
    QSize clientSize() const;
};
