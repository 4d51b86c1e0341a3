#pragma once
// frm화물운송주선대장 "화물운송주선대장": the daily freight forwarding register. For the picked date the
// maincar entries with the carrier's phone, vehicle and driver (codecomp by name); the cells may be
// edited before printing (mainj, 21 lines a page, landscape) or exporting. Nothing is stored.
#include "dormant/members/register/mainj.h"
#include "shell/TaskWindow.h"

#include <QWidget>

#include <array>
#include <functional>

class QFrame;
class Spread;
class rButton;
class rDatePicker;

class frm화물운송주선대장 : public QWidget, public TaskWindow {
public:
    explicit frm화물운송주선대장(QWidget* parent = nullptr);

    void Form_Resize() override;

    void QueryRegister();
    void PrintRegister();
    void ExportRegister();
    // The printable register line of a grid row: columns 1 to 13 joined by "$".
    QString ContentLine(int row) const;

    static constexpr int kMaxPrintRows = mainj::kMaxLine;

    QFrame* backPanel = nullptr;
    QFrame* SSPanel4 = nullptr; // the framed panel right of the buttons
    QFrame* SSPanel2 = nullptr; // the condition strip
    std::array<rButton*, 4> 버튼배열{};
    rDatePicker* fndEday = nullptr;
    Spread* sp = nullptr;
    Spread* spb = nullptr;
    mainj mainj1;

private:
    void retotal();
};
