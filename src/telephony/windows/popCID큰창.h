#pragma once
// The caller-ID window "CID 수신목록": a borderless window (moved by its title strip, sized by its
// grip) with the tab strip, five panels in one place (address book, call history, SMS history, SMS
// sending, SMS statistics), the contact panel, and the day list of incoming calls. One instance,
// shown modeless and owned by the main window.
#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSizeGrip;
class Spread;
class rButton;
class rComboBox;
class rDatePicker;
class rLabel;
class rTextBox;
class WindowDrag;

class popCID큰창 : public QWidget {
public:
    // The one instance, made (loaded, not shown) on first use; Show() shows it.
    static popCID큰창& instance();
    static bool exists();
    static void Show();
    static void reset();

    // ---- day list ----
    void SP_ADD(const QString& paramNumber, const QString& fndString);
    void RefreshCidDay();
    // ---- tabs and buttons ----
    void 메뉴선택_Click(int index);
    void 버튼_Click(int index);
    void CheckCidAuthKey();
    // ---- SMS sending ----
    void 개별번호추가(const QString& vNumber);
    void ImportRecipientsCsv();
    void RefreshSendList();
    void SendSms();
    void SaveSmsTemplate();
    void LoadSmsTemplates(bool lastPage);
    void 서식문자_Click(int slot);
    void 서식삭제_Click(int slot);
    void 서식함화살표_Click(int index);
    // ---- histories ----
    void LoadCallHistory();
    void LoadSmsHistory();
    void SaveCallMemo();
    void SaveSmsMemo();
    // ---- address book and contact panel ----
    void LoadAddressBook();
    void SaveAddressBookEdits();
    void ShowContactPanel();
    void ClearContactPanel();
    void OpenContact(const QString& number);
    void SaveContact();
    // ---- statistics ----
    void LoadSmsStats();
    void ExportSmsStats();
    void 통계구분_Click();

    // the panels
    QWidget* SSPanel = nullptr;
    QWidget* SSPanel3 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr; // minimise
    QPushButton* Command3 = nullptr; // close
    QWidget* 주소록판넬 = nullptr;
    QWidget* 통화내역판넬 = nullptr;
    QWidget* 문자내역판넬 = nullptr;
    QWidget* 문자발송판넬 = nullptr;
    QWidget* 문자실적판넬 = nullptr;
    QWidget* 친구추가판넬 = nullptr;
    QWidget* SSPanel14 = nullptr;
    WindowDrag* drag_ = nullptr; // title, background and day-list panel move the window
    std::array<QPushButton*, 4> 메뉴선택{};
    std::array<rButton*, 21> 버튼{};
    // day list
    rDatePicker* 날짜 = nullptr;
    rTextBox* 검색어 = nullptr;
    rTextBox* cid번호입력 = nullptr;
    rButton* btnRefresh = nullptr;
    Spread* sp = nullptr;
    QCheckBox* ChkData = nullptr;
    QSizeGrip* Image1 = nullptr;
    // histories, address book, statistics
    std::array<rDatePicker*, 6> fndEday{};
    Spread* 주소록 = nullptr;
    Spread* 통화내역 = nullptr;
    Spread* 문자내역 = nullptr;
    Spread* 실적리스트 = nullptr;
    rComboBox* 통계구분 = nullptr;
    // SMS sending
    QPlainTextEdit* 문자내용 = nullptr;
    rLabel* 라벨 = nullptr;
    Spread* 발송리스트 = nullptr;
    rTextBox* 개별번호 = nullptr;
    rTextBox* 회신번호 = nullptr;
    std::array<QPlainTextEdit*, 9> 서식문자{};
    std::array<QWidget*, 9> 서식함{};
    std::array<QPushButton*, 9> 서식삭제{};
    std::array<QPushButton*, 2> 서식함화살표{};
    rLabel* 페이지 = nullptr;
    int 서식함페이지 = 1;
    // contact panel fields, in the order of the panel
    enum ContactField { 회사명, 대표자명, 연락번호, 차량번호, 차종, 차량톤수, 활동상태, 차고지, 주소, 우편번호, 이메일, 추천, 만난상황, 통화메모, kContactFields };
    std::array<rTextBox*, kContactFields> contact{};
    QString 친구번호;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    popCID큰창();
    // a button of the 버튼 array, its click wired to 버튼_Click(index)
    void button(QWidget* parent, int index, const QString& caption, int l, int t, int w, int h);
    void buildTabs();
    void buildDayList();
    void buildAddressBook();
    void buildHistories();
    void buildSend();
    void buildStats();
    void buildContactPanel();
    void showPanel(QWidget* panel);
    void byteCounter();
    void addRecipientResult(int code);
    // Memos of the marked rows of a history grid in one transaction.
    void saveMemos(Spread& grid, int memoCol, const QString& table);
    // Right-click in a grid: the number of column numberCol of that row to the main window's menu.
    void numberMenu(Spread& grid, int row);
    QString StoredNumberOf(const Spread& grid, int row) const;
    void hookNumberMenu(Spread& grid, int firstCol, int lastCol);
    // The unit chosen in 통계구분.
    QString unitText() const;
    // What the window read when it was made, read again (a kept window shown again).
    void readOpeningAgain();
    bool loading_ = false;
};
