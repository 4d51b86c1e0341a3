#pragma once
// frm수탁증내역 "수탁증발행내역": the consignment certificates (Sutag) issued in a period of issue dates.
// Selected rows are deleted together; a double-click re-opens a certificate in pop수탁증, whose print
// then updates that row.
#include "dormant/members/register/mainj.h"
#include "shell/TaskWindow.h"

#include <QWidget>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class Spread;
class rButton;
class rDatePicker;

class frm수탁증내역 : public QWidget, public TaskWindow {
public:
    explicit frm수탁증내역(QWidget* parent = nullptr);

    void Form_Resize() override;

    void QueryCertificates();
    void DeleteCertificates();
    void ReopenCertificate(int row);

    QFrame* backPanel = nullptr;
    QFrame* SSPanel4 = nullptr; // the framed panel right of the buttons
    QFrame* SSPanel2 = nullptr; // the period strip
    QLabel* hint = nullptr;     // at the strip's right end
    std::array<rButton*, 4> 버튼배열{};
    std::array<rDatePicker*, 2> fndEday{};
    Spread* sp = nullptr;
    Spread* spb = nullptr;
    mainj mainj1; // carried, not called
};
