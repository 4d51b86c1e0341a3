#pragma once
// pop주소찾기 "주소찾기": postal-code search over the central 우편번호 table. The opener puts the typed
// word into 지역명, the write-back code into 주소구분 and the boxes that receive the pick, runs
// 찾아보기 and shows the pop-up modally; a pick (double-click or Enter on a row) writes the formatted
// postal code, then the region address ("SIDO GUGUN DONG") into the target boxes and closes.
//
//   pop주소찾기 pop(this);
//   pop.주소구분->setText("3");                     // frm거래처등록: 사업장우편번호 / 주소번
//   pop.SetTarget("3", 사업장우편번호, 주소번);
//   pop.지역명->SetText(word);
//   pop.찾아보기();
//   seams().ExecDialog(pop);
//
// or, for the usual "Enter in a one-word address box" rule with the blank appended afterwards:
//   pop주소찾기::SearchFromBox(*주소번, *사업장우편번호, "3", this);
//
// Write-back codes (exact text of 주소구분): "1" frm주선사등록 사업장우편번호/주소1, "2" frm주선사등록
// 우편물우편번호/주소동, "3" frm거래처등록 사업장우편번호/주소번, "5" pop바로빌신규가입 우편번호/주소1,
// "6" frm차량등록 사업장우편번호/주소번, "8" frm회원차량등록 우편물우편번호/사업장주소. Any other code
// writes nothing (the pop-up still closes). A code writes into the boxes its opener set for it with
// SetTarget (boxes that are gone by then are skipped); without them, into the boxes of the window the
// code names (WriteBackWindows, set with the windows' registration), whoever opened the pop-up.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>
#include <map>

class MyText;
class QLineEdit;
class QLabel;
class Spread;
class rButton;
class rLabel;
class rPanel;
class rTextBox;

class pop주소찾기 : public QDialog {
public:
    explicit pop주소찾기(QWidget* parent = nullptr);
    ~pop주소찾기() override;

    // The write-back codes that have a target window.
    static bool IsWriteBackCode(const QString& code);

    // The boxes of the opener that receive a pick made under the code (postal code first, then the
    // region address). Either box may be an rTextBox or a plain MyText (code "5").
    void SetTarget(const QString& code, rTextBox* postalBox, rTextBox* addressBox);
    void SetTarget(const QString& code, MyText* postalBox, MyText* addressBox);

    // By code, the window it names: writes the postal code and the region address into that window's
    // boxes (its open instance; a register window that is not open is opened to take them).
    using WriteBackWindow = std::function<void(const QString& postal, const QString& address)>;
    static std::map<QString, WriteBackWindow>& WriteBackWindows();

    // The opener rule of the register windows: when the address box holds exactly one word, search
    // that word with the code, show the pop-up modally, then append one blank to the address box and
    // put the caret at its end. Returns false (and does nothing) when the box does not hold one word.
    static bool SearchFromBox(rTextBox& addressBox, rTextBox& postalBox, const QString& code,
                              QWidget* parent = nullptr);

    // Runs the search with the current 지역명 / 우편번호 texts and fills the grid.
    void 찾아보기();
    // The write-back for a grid row (1-based; the header row 0 does nothing), then close.
    void WriteBack(int row);

    // ---- controls ----
    rPanel* SSPanel7 = nullptr;
    rPanel* SSPanel4 = nullptr;
    rLabel* MyLabel1_1 = nullptr;   // "지역명(동)"
    rLabel* MyLabel1_3 = nullptr;   // "우편번호"
    MyText* 지역명 = nullptr;        // public: the opener writes its text
    MyText* 우편번호 = nullptr;
    QVector<rButton*> 버튼;          // 0 "검색"
    Spread* sp = nullptr;            // 1 "우편번호" (cell tag: region address), 2 "지역명"
    QLabel* Label1 = nullptr;
    QLineEdit* 주소구분 = nullptr;   // public: the write-back code, set by the opener

    // What the last write-back picked (empty until a row was picked).
    bool picked = false;
    QString picked우편번호;
    QString picked주소;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Target {
        std::function<void(const QString&)> setPostal;
        std::function<void(const QString&)> setAddress;
    };
    std::map<QString, Target> targets_;
};
