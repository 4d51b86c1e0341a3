#pragma once
// popFsourceSelect "매출매입선택": which summary tables the ledger prints. "인 쇄" sets the ledger's
// s_IN / s_OUT from the two check boxes (-1 checked, 0 not), "취 소" sets both to 0; either closes it.
// The close box acts as "취 소".
#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;
class frm계산서발행원장;

class popFsourceSelect : public QDialog {
public:
    explicit popFsourceSelect(frm계산서발행원장& ledger, QWidget* parent = nullptr);
    void Command1_Click(int index);
    // Whether one of the buttons closed it.
    bool Answered() const { return answered_; }

    std::array<QCheckBox*, 2> Check1{};
    std::array<QPushButton*, 2> Command1{};

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frm계산서발행원장& ledger_;
    bool answered_ = false;
};
