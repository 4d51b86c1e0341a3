#pragma once
// pop화주오더등록 "화주주문정보상세": one registered shipper web order, loaded from the order web
// service (ORDER_LIST_SINGLE) into the input panel of the shipper order window, with the receipt
// image page below it. A view: its fields and pickers work, nothing is saved or sent.
//
// Openers set 변수일련번호 (or the dynamic property "변수일련번호" of a window made by the registry)
// and show it modally; the load runs when it is first shown (or at LoadOrder, which tells whether
// the order was read whole):
//   pop화주오더등록::ShowOrder(idx, this);
#include "orders/frm화주오더등록.h"

#include <QDialog>

class pop화주오더등록 : public QDialog {
public:
    explicit pop화주오더등록(QWidget* parent = nullptr);
    ~pop화주오더등록() override;

    // The order's IDX on the order web service; set before the pop-up is shown.
    QString 변수일련번호;
    // Makes the pop-up for the order and shows it modally.
    // Both open only an order read whole (a failed read was told): nothing half-filled is shown.
    static void ShowOrder(const QString& idx, QWidget* owner = nullptr);
    // The same through the registered maker (the main window owns the pop-up).
    static void ShowRegistered(const QString& idx);
    // Reads the order and fills the panel, once; false when it was not read whole.
    bool LoadOrder();

    void InitInputLists();
    void 불러오기(short& flag);
    void SetArrivalDayOption();
    void ShowReceiptImagePage(const QString& fileName);
    void cmdArr_Click(int index);

    // ---- controls ----
    QFrame* SSPanel7 = nullptr;
    QFrame* SSPanel4_3 = nullptr;
    rTextBox *거래처명 = nullptr, *상차권역 = nullptr, *상차지 = nullptr, *하차권역 = nullptr, *하차지 = nullptr,
             *매출액 = nullptr, *선착불 = nullptr, *화물중량 = nullptr, *화물크기 = nullptr, *화물종류 = nullptr,
             *상차지주소 = nullptr, *비고 = nullptr, *메모2 = nullptr, *화주연락처 = nullptr, *연락처 = nullptr,
             *매입처 = nullptr, *후불 = nullptr, *수수료 = nullptr, *차량번호 = nullptr, *차주명 = nullptr,
             *차주연락처 = nullptr, *차량톤수 = nullptr, *차고지 = nullptr;
    QComboBox *화주아이디 = nullptr, *화주휴대폰 = nullptr, *아이디 = nullptr, *휴대폰 = nullptr,
              *상차시각 = nullptr, *상차분 = nullptr, *하차시각 = nullptr, *하차분 = nullptr, *하차기준 = nullptr,
              *차량톤수콤보 = nullptr, *차종콤보 = nullptr;
    rDatePicker *상차희망일 = nullptr, *하차희망일 = nullptr, *결제일 = nullptr, *계산서발행일 = nullptr;
    OrderOptionGroup 당착구분, 오더종류, 상차배열, 요금지급, 요금지급방법, 인수증송부, 결제구분, 차종배열, 적재구분;
    ListBox *lstCode = nullptr, *lst매입처 = nullptr;
    WebView* 인수증이미지 = nullptr;
    std::map<int, rButton*> cmdArr;   // 2 "  삭제", outside the shown part; does nothing

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void wire();
    void Form_Load();
    void pickClient();
    void staffChosen();
    QString shownStaff_; // the staff id of the order shown
    std::unique_ptr<OpeningRead> staff_; // the staff lists, read again after an outage
    void shipperChosen();
    void arrivalClicked(int index);
    bool loaded_ = false;
    bool loadedWhole_ = false;
    bool loading_ = false;   // the order is being filled in: dates stay as loaded, lists stay shut
};
