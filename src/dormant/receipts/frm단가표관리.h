#pragma once
// frm단가표관리 "단가표관리": a client's route prices in the older table codeprice: list a client,
// load a row by a click, insert, update and delete single rows.
#include "controls/RecordPick.h"
#include "shell/TaskWindow.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class ListBox;
class Spread;
class rButton;
class rComboBox;
class rTextBox;

class frm단가표관리 : public QWidget, public TaskWindow {
public:
    explicit frm단가표관리(QWidget* parent = nullptr);
    ~frm단가표관리() override;

    void Form_Resize() override;

    void 버튼배열_Click(int index);
    void NewPriceEntry();
    void ClearPriceFields();
    void LoadPriceList();
    // The load of a key (txtSel's change); false when its read failed (nothing changed).
    bool LoadPriceRow(const QString& key);
    void SavePrice();
    void DeletePrice();

    QWidget* backPanel = nullptr;
    std::array<rButton*, 5> 버튼배열{};
    QWidget* SSPanel4 = nullptr;
    QWidget* SSPanel2 = nullptr;
    rTextBox* 거래처명 = nullptr;
    rComboBox* 단가구분 = nullptr;
    rTextBox* 발지 = nullptr;
    rTextBox* 착지 = nullptr;
    rTextBox* 품목 = nullptr;
    rTextBox* 매출단가 = nullptr;
    rTextBox* 매입단가 = nullptr;
    rTextBox* 매출액 = nullptr;
    rTextBox* 매입액 = nullptr;
    rTextBox* txtSel = nullptr;
    Spread* sp = nullptr;
    ListBox* lstCode = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<RecordPick> pick_; // a row's price becomes the window's once read
    int findRow(qint64 key) const;
    void writeRow(int row);
    bool loading_ = false;
    bool shown_ = false;
};
