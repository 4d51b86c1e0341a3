#pragma once
// frm화주오더조회 "화주오더조회": the board orders of the company and its shippers' accounts for a period
// (record time or loading day), coloured by state, newest change on top; accepting an order with its
// freight charge (pop운송료입력) and withdrawing an acceptance while no vehicle is dispatched.
#include "shell/TaskWindow.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QDateEdit;
class QFrame;
class QRadioButton;
class ListBox;
class Spread;
class rButton;
class rLabel;
class rTextBox;

class frm화주오더조회 : public QWidget, public TaskWindow {
public:
    explicit frm화주오더조회(QWidget* parent = nullptr);

    static constexpr int kColumns = 22;
    static constexpr const char* kLayout = "화주오더조회";

    void Form_Resize() override;
    void RunMember(const QString& name) override;

    void LoadShipperOrders();
    void ConfirmSaveMarkedOrders();
    void PrintShipperOrders();
    void ExportShipperOrdersToExcel();
    void AcceptShipperOrder();
    void CancelOrderAcceptance();
    void 버튼배열_Click(int index);
    QString ExportName() const;
    int ColumnOf(int code) const;

    // The state of an order: text and colour (rules in order: cancelled, dispatched, overdue, open).
    static QString OrderState(bool cancelled, const QString& plate, const QString& loading, const QDateTime& now,
                              QColor* colour = nullptr);
    // "당착", "낼착" or "후착" from the loading and unloading times.
    static QString UnloadKind(const QString& loading, const QString& unloading);

    QFrame* backPanel = nullptr;
    QFrame* SSPanel2 = nullptr;
    QDateEdit* fndEday[2] = {};
    QRadioButton* 조회구분[3] = {};
    rTextBox* 거래처명 = nullptr;
    rTextBox* 사업자번호 = nullptr;
    rButton* 버튼배열[7] = {};
    Spread* sp = nullptr;
    Spread* spb = nullptr;
    ListBox* lstCode = nullptr;

private:
    QSize clientSize() const;
};
