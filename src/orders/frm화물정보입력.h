#pragma once
// frm화물정보입력 "오더등록": the company's orders on the central order board (grid sp, 19 columns
// filled by the field number in each header tag) and the entry panel in which an order is posted
// (a 화물오더 row under the machine's staging key, numbered by usp_화물오더저장), loaded, changed,
// copied or cancelled, with the dispatch cancel, the member and order counts, the virtual-account
// balance, the region search on vw_우편주소 with the users' own regions, the map page with the
// geocoding search, and the calls of the office line joined with the caller-ID address book.
//
// Guard: loading_ while an order is loaded into the panel (the arrival-day option moves no date).
#include "orders/OrderBoardParts.h"
#include "orders/RegionSearch.h"
#include "shell/TaskWindow.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>

class RecordPick;
class ListLoad;
class QComboBox;
class QFrame;
class QLabel;
class QTabBar;
class WebView;
class Spread;
class rButton;
class rComboBox;
class rDatePicker;
class rLabel;
class rTextBox;

class frm화물정보입력 : public QWidget, public TaskWindow {
public:
    explicit frm화물정보입력(QWidget* parent = nullptr);
    ~frm화물정보입력() override;

    void Form_Resize() override;

    // ---- public members ----
    void 불러오기(bool keepEntry);
    void 신규(bool keepFields, bool noFocus);
    void 화물정보전송_직접();
    void 화물정보갱신_직접();
    // Appends the text values of a geocoding reply to the reply text (";" between values).
    void DisplayAddressNode(const QString& values);

    // ---- commands ----
    void 버튼_Click(int index);
    void 버튼배열_Click(int index);
    void cmdArr_Click(int index);
    void SaveOrder();
    // The order of a list row into the fields; false when its read failed (the order shown stays).
    bool LoadBoardOrder(int row);
    bool ShowBoardOrder(const QString& key);
    void CopyFreightOrder();
    void CancelFreight();
    void CancelDispatch();
    void InitInputLists();
    void LoadIncomingCalls();
    void RegisterCaller(int row);
    void ShowVirtualAccountBalance();
    void OpenVirtualAccountWindow();
    void LoadColumnLayout();
    void SaveColumnLayout();
    void ResetColumnLayout();
    static void cTimeSet(QComboBox& list, const QString& time);
    // The board list's statement for that many shipper ids ("?" parameters: the current minute,
    // then per period condition the company id, the period and, unless restricted, the shipper ids
    // and the period again; the record period first, with the day after its end).
    static QString BoardQuery(int shipperIds, bool restricted);

    // ---- regions ----
    void SearchRegion(rTextBox* box);
    void PickRegion(int row);
    void AddTown(int row);
    void DeleteRegion(int row);
    void CheckRegion();
    void AddRegion();
    void LoadCities();

    // ---- map ----
    void SetupMapBrowser();
    void ShowMapPage(QString x, QString y);
    void SearchPlaceOnMap();
    void PickPlace(int row);

    // ---- panel rules ----
    void ComposeCargoInfo();
    void SetArrivalDayOption();
    void SetUnloadSameDay();
    void SetUnloadNextDay();
    void SetUnloadInTwoDays();
    void ShowTab(int page);

    // ---- window state ----
    bool loading_ = false;            // an order is being loaded into the panel
    QString mRegionSource;            // "상차지" / "하차지": the box of the last region search
    QString geocodeText;              // text nodes of the last geocoding reply joined by ";"
    QString postToken;                // the post unit of the panel as typed (kept until posted)

    // ---- controls ----
    QFrame* SSPanel7 = nullptr;       // holds everything
    QFrame* SSPanel4_3 = nullptr;     // the entry panel
    std::map<int, rButton*> 버튼;     // 0 신규 1 저장 2 새로운 지역으로 등록 3 닫기 4 검색 6 배차취소 8 화물복사 9 화물취소
    std::map<int, rButton*> 버튼배열; // 2 새로운 지역으로 등록 (hidden twin), 4 입력한 명칭 사용
    std::map<int, rButton*> cmdArr;   // 0 조회 1 조회(지도) 3 표초기화 4 가상계좌내역
    rTextBox *상차권역 = nullptr, *상차지 = nullptr, *하차권역 = nullptr, *하차지 = nullptr, *후불 = nullptr,
             *수수료 = nullptr, *화물정보1 = nullptr, *메모 = nullptr, *거래처명 = nullptr, *입력자 = nullptr,
             *연락처 = nullptr, *일련번호 = nullptr, *가상계좌잔액 = nullptr, *지도검색 = nullptr, *통화수 = nullptr,
             *지역명 = nullptr, *txtFocus = nullptr, *txtIME = nullptr;
    std::array<rTextBox*, 6> 상태판{};
    QLabel *일반오더상태 = nullptr, *배차완료상태 = nullptr, *화물취소상태 = nullptr, *오더보류상태 = nullptr,
           *전체오더상태 = nullptr;
    QComboBox *상차시각 = nullptr, *상차분 = nullptr, *하차시각 = nullptr, *하차분 = nullptr, *하차기준 = nullptr;
    rComboBox *권역 = nullptr, *시 = nullptr;
    rDatePicker *상차희망일 = nullptr, *하차희망일 = nullptr;
    std::array<rDatePicker*, 2> 조회기간{};
    OrderBoardGroup 톤수배열, 차종배열, 상하차배열, 적재구분, 결제구분, 당착구분;
    QTabBar* SSTab1 = nullptr;
    QFrame* tabArea = nullptr;
    WebView* 지도 = nullptr;
    QLabel* 지도안내 = nullptr;       // over the map when no map page address is set
    Spread* sp = nullptr;
    Spread* sp_org = nullptr;
    Spread* sp1 = nullptr;
    Spread* fSP = nullptr;
    Spread* aSp = nullptr;
    QFrame* noPanel = nullptr;
    std::unique_ptr<RegionSearch> regions_;
    std::map<QString, QLabel*> captions;

    static constexpr const char* kMenuId = "frm화물정보입력";
    static constexpr const char* kLayoutName = "화물정보입력";
    // Row height the layout reset gives the rows (until the next resize gives gRowHeight again).
    static constexpr double kResetRowHeight = 16;
    static constexpr int kColumns = 19;
    static constexpr const char* kMemoHint = "추가 화물정보 입력";
    // How often the numbering is asked before the post gives up.
    static constexpr int kNumberTries = 5;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<RecordPick> pick_; // a row's order becomes the window's once read
    std::shared_ptr<ListLoad> list_; // loads the list (controls/ListLoad.h)
    void closeRegionLists();
    void buildControls();
    void buildPanel();
    void tabOrder();
    void buildBand();
    void buildTabs();
    void buildFloating();
    void designGrid(Spread& grid);
    void numberColumns();
    void wireRules();
    void Form_Load();
    QSize clientSize() const;
    void arrivalClicked(int index);
    void paymentFromFee();
    QString memoValue() const;
    // Reads the panel into the values both the post and the update write.
    struct PanelValues;
    PanelValues readPanel() const;
    // The order's vehicle test and the write as one conditional statement: false when refused.
    bool built_ = false;
    bool settingUp_ = true;   // the set-up runs; the period's rule waits for it
    bool writeFailed_ = false; // the last post or update ended in an error (the panel stays)
};
