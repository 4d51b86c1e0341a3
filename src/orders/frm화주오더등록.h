#pragma once
// frm화주오더등록 "화주주문정보입력": the company's shipper web orders as the order web service lists
// them (grid sp, 35 columns filled by the field number in each header tag), and the input panel in
// which a new order is typed and registered: a row of ordBoard on the central database, then
// REG_ORDER (orders/OrderServiceRequest.h). Beside it: the map and place search, the day memo, the
// client memo, the receipt page, the region search on vw_우편주소 with the user's own regions, and
// the calls of the office line joined with the caller-ID address book. The order actions
// (OrderActions.cpp) act on the selected rows or the order shown in the panel: 일보연동 / 연동취소
// (dispatch rows under the staging key, JOIN_ORDER / JOIN_ORDER_CANCEL), 재등록 (AGAIN_ORDER),
// 화물복사, 취소하기 (CANCEL_ORDER), 삭제 (DELETE_ORDER), and the OMS cargo withdrawal.
//
// Guards: mSettingFields while code fills the panel (amount, arrival-day, staff and shipper rules do
// nothing), mSuppressClientList while code writes the client boxes (their lists stay shut).
#include "controls/rDatePicker.h"
#include "orders/KeptRegistrations.h"
#include "orders/OptionRow.h"
#include "orders/RegionSearch.h"
#include "shell/TaskWindow.h"

#include <QDateTime>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class OpeningRead;
class RecordPick;
class ListLoad;
class ListBox;
class OrderServiceRequest;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QTabBar;
class WebView;
class Spread;
class rButton;
class rComboBox;
class rLabel;
class rTextBox;

// An option button of a group: its Enter key and the mouse button released over it reach the window.
class OrderOption : public QRadioButton {
public:
    explicit OrderOption(const QString& caption, QWidget* parent);
    std::function<void(short& keyCode)> KeyDown;
    std::function<void()> MouseUp;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// An option group of the shipper order windows.
struct OrderOptionGroup : OptionRow<OrderOption> {
    // The chosen option takes the focus (none chosen: nothing happens).
    void Focus();
    // Builds the options in a row inside a new box of the parent (positions in twips).
    void Build(QWidget* parent, const QStringList& texts, double left, double top, double width,
               double height = 330);
};

class frm화주오더등록 : public QWidget, public TaskWindow {
public:
    explicit frm화주오더등록(QWidget* parent = nullptr);
    ~frm화주오더등록() override;

    void Form_Resize() override;

    // ---- public members ----
    void 불러오기(bool flag);
    void 신규(bool noFocus);
    void SaveShipperOrder();
    void InitInputLists();
    void LoadIncomingCalls();
    // A call time of the line's log read by its parts ("yyyy-mm-dd h:mm:ss", a fraction of a second
    // after it); invalid when the text is no such time.
    static QDateTime CallTime(const QString& text);
    void 버튼_Click(int index);
    void 버튼배열_Click(int index);
    void cmdArr_Click(int index);
    void opt구분_Click();

    // ---- regions and places ----
    void SearchRegion(rTextBox* box);
    void PickRegionRow(int row);
    void AddRegionArea(int row);
    void DeleteRegionArea(int row);
    void CheckRegion();
    void AddRegion();
    void LoadCities();
    void SearchPlaceOnMap();
    void PickPlace(int row);
    void SearchPlaceCoordinates(int side, const QString& place);
    void ShowMapPage(QString x, QString y);
    void ShowReceiptImagePage(const QString& fileName);

    // ---- panel rules ----
    void SetArrivalDayOption();
    void SetUnloadSameDay();
    void SetUnloadNextDay();
    void SetUnloadInTwoDays();
    void ShowTab(int page);
    void LoadDailyMemo();
    void SaveDailyMemo();
    void LoadClientMemo();
    void PrintReceiptImage();
    void OpenVirtualAccountWindow();
    void CallClicked(int row);
    // The position of the column whose header tag is the field number; 0 when none.
    int FindGridColumnByField(int field) const;
    // The text a field shows for an order row (throws MissingElement for a missing element).

    // ---- order actions (OrderActions.cpp) ----
    // False when the order could not be read whole: the order shown before stays.
    bool ShowSelectedOrder(int col, int row);
    void LinkOrdersToDispatchReport();
    void UnlinkOrdersFromDispatchReport();
    void ReRegisterOrder();
    void CopyCargo();
    void CancelShipperOrder();
    void DeleteShipperOrder();
    void DeleteOmsCargo();
    // The grid row of the order whose key is in 일련번호, found again when a reload moved it; 0 when
    // no order is shown or it is no longer listed.
    int ShownOrderRow();
    // The trimmed text of a field in a grid row (by the field number in the header tags).
    QString GridField(int field, int row) const;
    // Every selected grid row once, in the order of the blocks, then top to bottom.
    std::vector<int> SelectedRows() const;
    // An order of the selection as it stood when read: its key and the trimmed text of every field.
    struct SelectedOrder {
        QString key;
        std::array<QString, 36> field; // by field number (1..35)
    };
    std::vector<SelectedOrder> SelectedOrders() const;

    // A REG_ORDER or AGAIN_ORDER whose reply was lost: the service may hold the order. It is kept
    // (orders/KeptRegistrations.h) beyond this window and a restart. The next save of the same order
    // first looks for its key in the service's order list: found, it is settled as registered; not
    // found, the same key is sent again (its ordBoard row is written already); the list not read,
    // it stays open; a list without keys cannot say: the user is told to look, and 신규 or another
    // order shown then drops it. The registration this panel sent, until 신규 or another order:
    QString mUnsettledKey;
    // The request keys (fidx) of the orders the list shows now.
    QStringList mListedKeys;
    void settleListedRegistrations();
    enum class Holding { Holds, NotHeld, Unknown, Unkeyed };
    // Whether the service's order list holds the key of an unsettled registration.
    static Holding ServiceHolds(const KeptRegistrations::Entry& u);
    // 신규 or another order shown: the panel's registration the user was told to look for is theirs.
    void leaveUnsettled();

    // ---- window state ----
    bool mSettingFields = false;       // code fills the panel
    bool mSuppressClientList = false;  // code writes the client boxes
    int mSelectedRow = 0;
    QString mSelectedState;            // state word of the order shown ("완료" refuses a save)
    QString mRegionBoxName;            // "상차지" / "하차지": the box of the last region search
    QString mLoadingY, mLoadingX, mUnloadingY, mUnloadingX;

    // ---- controls ----
    QFrame* SSPanel7 = nullptr;        // holds everything
    QFrame* SSPanel4_3 = nullptr;      // the input panel
    std::map<int, rButton*> 버튼;      // 0 신규 1 저장 2 새로운 지역으로 등록 3 닫기 5 일보연동 6 배차취소(hidden)
                                       // 7 연동취소 8 화물복사 9 취소하기 10 검색 11 저장 12 삭제 13 재등록 14 인쇄
    std::map<int, rButton*> 버튼배열;  // 2 새로운 지역으로 등록, 4 입력한 명칭 사용
    std::map<int, rButton*> cmdArr;    // 0 조회(새로고침) 1 조회 3 표초기화 4 가상계좌내역(hidden)
    rTextBox *거래처명 = nullptr, *화주연락처 = nullptr, *상차권역 = nullptr, *상차지 = nullptr,
             *연락처 = nullptr, *하차권역 = nullptr, *하차지 = nullptr, *매출액 = nullptr, *선착불 = nullptr,
             *화물중량 = nullptr, *화물크기 = nullptr, *화물종류 = nullptr, *상차지주소 = nullptr, *비고 = nullptr,
             *메모2 = nullptr, *매입처 = nullptr, *후불 = nullptr, *수수료 = nullptr, *차량번호 = nullptr,
             *차주명 = nullptr, *차주연락처 = nullptr, *차량톤수 = nullptr, *차고지 = nullptr,
             *일련번호 = nullptr, *입력자 = nullptr, *지도검색 = nullptr, *검색거래처 = nullptr,
             *지역명 = nullptr, *통화수 = nullptr, *txtIME = nullptr, *txtFocus = nullptr,
             *가상계좌잔액 = nullptr;
    std::array<rTextBox*, 6> 상태판{};
    rTextBox *매출금액합계 = nullptr, *수수료합계 = nullptr, *매입금액합계 = nullptr, *선착불합계 = nullptr,
             *손익합계 = nullptr;
    QComboBox *화주아이디 = nullptr, *화주휴대폰 = nullptr, *아이디 = nullptr, *휴대폰 = nullptr,
              *상차시각 = nullptr, *상차분 = nullptr, *하차시각 = nullptr, *하차분 = nullptr,
              *하차기준 = nullptr, *차량톤수콤보 = nullptr, *차종콤보 = nullptr;
    rComboBox *권역 = nullptr, *시 = nullptr;
    rDatePicker *상차희망일 = nullptr, *하차희망일 = nullptr, *배차날짜 = nullptr, *날짜 = nullptr,
                *결제일 = nullptr, *계산서발행일 = nullptr;
    std::array<rDatePicker*, 2> 조회기간{};
    OrderOptionGroup 당착구분, 오더종류, 상차배열, 요금지급, 요금지급방법, 인수증송부, 결제구분, 차종배열, opt구분;
    QLabel* lbl인수증송부 = nullptr;
    QLabel* lbl수수료 = nullptr;
    QCheckBox* chk정렬 = nullptr;
    QTabBar* SSTab1 = nullptr;
    QFrame* tabArea = nullptr;
    WebView* 지도 = nullptr;
    QLabel* 지도안내 = nullptr;          // over the map when no map page address is set
    WebView* 인수증이미지 = nullptr;
    QPlainTextEdit* 하루메모 = nullptr;   // the client memo
    QPlainTextEdit* 하루메모2 = nullptr;  // the day memo
    Spread* sp = nullptr;
    Spread* sp_org = nullptr;
    Spread* sp1 = nullptr;
    Spread* fSP = nullptr;
    Spread* aSp = nullptr;
    QFrame* noPanel = nullptr;
    std::unique_ptr<RegionSearch> regions_;
    ListBox *lstCode = nullptr, *lstCode3 = nullptr, *lst매입처 = nullptr, *lst차량번호 = nullptr;
    std::map<QString, QWidget*> captions;   // captions by text (tab pages, band, totals)

    static constexpr const char* kMenuId = "frm화주오더등록";
    static constexpr const char* kLayoutName = "화주오더등록";
    // Row height the layout reset gives the rows (until the next resize gives gRowHeight again).
    static constexpr double kResetRowHeight = 16;
    static constexpr int kColumns = 35;
    // The default layout: widths, titles and field numbers by position.
    static const char* const kDefaultWidths;
    static const char* const kDefaultTitles;
    static const char* const kDefaultOrder;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<ListLoad> list_; // loads the list (controls/ListLoad.h)
    void closeRegionLists();
    void buildControls();
    void buildPanel();
    void buildBand();
    void buildTabs();
    void buildFloating();
    void designGrid(Spread& grid);
    void wireRules();
    void wireSearchBoxes();
    void Form_Load();
    void Form_Activate();
    QSize clientSize() const;
    void pickClient();
    void pickVehicle();
    void staffChosen();
    // The staff id remembered in Setting.ini chosen (the first entry when it is not listed); the
    // setting itself is not written.
    void chooseRememberedStaff();
    std::unique_ptr<OpeningRead> staff_;
    std::unique_ptr<RecordPick> pick_; // the order shown stays when another cannot be read
    bool pickOrder(int col, int row); // the staff lists, read again after an outage
    void shipperChosen();
    void prepaidChanged();
    // 결제구분 from the fee: 선/착 with one, 인수 without.
    void paymentKindFromFee();
    void paymentClicked(int index);
    void arrivalClicked(int index);
    void wireOrderGrid();
    // The ordBoard row of the panel without its key; keepReceiptCode writes the 인수증송부 code
    // whatever the payment (re-registration), else "0" for 선불 and 착불 (save).
    QVariantList ordBoardValues(bool keepReceiptCode) const;
    // Writes the panel's ordBoard row and sends it by REG_ORDER or AGAIN_ORDER for the order `id`
    // (empty: a new order). Replied: a reply came (read it from `req`); Held: the service's list
    // showed that the request sent before, whose reply was lost, was registered (nothing sent);
    // Stopped: the user has been told why not (a refusal, nothing sent, a lost reply kept in
    // mUnsettled, or its outcome still unknown).
    enum class Registration { Replied, Held, Stopped };
    Registration registerPanel(const QString& operation, const QString& id, bool keepReceiptCode,
                               OrderServiceRequest& req);
    // The day memo box holds the memo of memoDay_ (empty: none read, the box read-only). A read that
    // failed is read again before the window writes and once the connection is back.
    bool readDailyMemo();
    void showDailyMemo(const QString& day, const QString& memo);
    std::unique_ptr<OpeningRead> memo_;
    QString memoDay_;
    bool firstActivatePending_ = true;
    bool built_ = false;
};
