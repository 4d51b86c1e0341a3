#pragma once
// The transfer progress window of FTP uploads: total, sent and remaining bytes, elapsed and remaining
// time, speed, a bar, and "취  소", which sets modMain::gFtpTransferState to 2 so that the upload stops
// after the chunk under way. One instance, loaded (bar reset, shown modeless) by its first touch.
#include <QDialog>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

class frmProg : public QDialog {
public:
    // The single instance; the first touch loads and shows it.
    static frmProg& Form();
    static bool IsLoaded();
    // Closes and destroys the instance; the next touch loads a fresh one.
    static void Unload();

    // What the main window shows after every chunk of an upload (its FileTransferProgress handler):
    // elapsed time since gFtpStartTick, speed, the bar and the six value labels; pending window
    // events run after the bar is set and at the end, so a click on "취  소" is handled here.
    static void ShowTransferProgress(int32_t& lCurrentBytes, int32_t& lTotalBytes);

    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lbCelkem = nullptr;   // total bytes
    QLabel* lbFar = nullptr;      // bytes sent
    QLabel* lbLeft = nullptr;     // bytes still to send
    QLabel* lbTime = nullptr;     // elapsed time
    QLabel* lbTimeLeft = nullptr; // remaining time
    QLabel* lbSpeed = nullptr;    // speed
    QLabel* Label1 = nullptr;     // file line
    QPushButton* Command3 = nullptr; // "자료전송", always disabled
    QPushButton* Command1 = nullptr; // "취  소"

protected:
    void reject() override; // Esc does not close it: only the uploader unloads it

private:
    frmProg();
    void Form_Load();
    void Command1_Click();
};
