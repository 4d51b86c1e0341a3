#pragma once
// frmRegStamp "도장이미지 등록": the logged-in user's stamp picture. A JPG or GIF of exactly 70 × 70
// pixels goes up by FTP into the user's folder of the stamp account, its file name ("stamp." and the
// last three characters of the picked file's name) is recorded in the central 회원정보 row, and the
// preview shows the stamp fetched back from the stamp web location. The registration can be deleted.
//
// A separate fixed window, not a task window: the main window is disabled from its load until it
// closes (or is destroyed), and it brings itself to the front every 100 milliseconds.
//
// Its own connection gStampDb is opened on the central database when the window loads and closed
// when it closes. What is uploaded is the file that was checked: the bytes are read once, checked as
// a JPEG or GIF picture of 70 × 70 pixels, and those bytes are sent.
//
// Settings (velquen.conf, see shell/Config.h): stamp/ftp_host, stamp/ftp_port, stamp/ftp_user,
// stamp/ftp_password, stamp/web_base.
#include "shell/Db.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>

class MyText;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace modMain {
// The stamp window's own connection (open while the window is up) and its recordset.
extern DbConnectionPtr gStampDb;
extern RecordsetPtr gRs6;
} // namespace modMain

class frmRegStamp : public QWidget {
public:
    // A window of its own, without a parent: the main window it disables is no ancestor of it.
    frmRegStamp();
    ~frmRegStamp() override;

    // Reads the registration and shows the stamp or "NO Image".
    void load_IMG();
    // "찾아보기": picks the file, puts its path in the box and reports a size other than 70 × 70.
    void IMG_Upload();
    // "올리기": checks the box and the login id, then uploads.
    void IMG_Upload_Proc();
    // Checks the file's bytes, sends them as "stamp." + the name's last three characters into the
    // member's folder, and records the name when the upload went through.
    void Upload_imgFiletoServer(const QString& memberId, const QString& fileName, const QString& fullPath);
    void btnSub_Click(int index);
    void btnDelIMG_Click();
    void btnMenu_Click();

    // "stamp." and the last three characters of the file name.
    static QString StoredName(const QString& fileName);
    // A stored name that may become a local file name: "stamp." and jpg, peg or gif (any case).
    static bool PlainStoredName(const QString& stored);
    // A login id that is one folder name: not empty, no "/", "\", ".." or control characters.
    static bool PlainMemberId(const QString& id);
    // The fetch address of a member's stamp: base (with "/" added when missing), the id
    // percent-encoded, "/stamp." and the extension; empty when the base is no http(s) address.
    static QString StampUrl(const QString& base, const QString& memberId, const QString& extension);

    QWidget* backPanel = nullptr;
    QLabel* SSPanel4 = nullptr;
    QFrame* sBack = nullptr;
    QLabel* sImage = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* btnDelIMG = nullptr;
    QFrame* SSPanel2 = nullptr;
    QLabel* Label6 = nullptr;
    MyText* Upload_imgFile = nullptr;
    std::array<QPushButton*, 2> btnSub{}; // 0 "찾아보기", 1 "올리기"
    QPushButton* btnMenu = nullptr;
    QLineEdit* fText = nullptr;
    QTimer* Timer1 = nullptr;
    QImage Image1; // the fetched stamp
    QImage Image2; // the picture of the last "찾아보기"

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showNoImage();
    void placePreview();
    // Runs one statement on gStampDb (reopened once when the connection was lost); a failure is
    // shown and gives false.
    bool stampStatement(const std::function<void(DbConnection&)>& statement);
    void releaseStamp();
    bool loadFailed_ = false;
    bool released_ = false;
};
