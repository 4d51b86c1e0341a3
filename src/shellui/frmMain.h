#pragma once
// The program's one frame window: menu bar built from the user's rights, a tab workspace that hosts
// every task window filling the client area, and the status bar with the message and caller-ID panes.
//
// Task windows plug in through RegisterTaskWindow with their form name; the menu command table maps
// ids to those names. An entry whose window is not registered opens nothing.
#include "shell/TaskWindow.h"
#include "shellui/modXroshot.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>

class CallerIdLine;
class QLabel;
class QMdiArea;
class QMdiSubWindow;


class frmMain : public QMainWindow {
public:
    using Factory = std::function<QWidget*()>;

    // The default instance, created (and loaded) on first use.
    static frmMain& instance();
    static bool exists();
    // Destroys the default instance (tests).
    static void reset();

    // Single task windows and the owned pop-up (1103) by form name; the transport history window
    // (several instances) by its own factory, which reads gTransportHistoryMode while it loads.
    static void RegisterTaskWindow(const QString& formName, Factory factory);
    static void RegisterOwnedPopup(const QString& formName, Factory factory);
    static void RegisterTransportHistory(Factory factory);
    static bool IsRegistered(const QString& formName);
    // A new owned pop-up made by its registered factory; nullptr while none is registered.
    static QWidget* MakeOwnedPopup(const QString& formName);

    // Builds the menu bar, workspace and status bar from the user's rights; may end the program.
    // False when the program ends or the build was ended by a data error.
    bool 메뉴설정신형();
    void HandleMenuCommand(int id);
    void HandleFrameResize();
    void RunUpdate();

    // Opens (or brings to the front) the single task window of that form name; nullptr when the
    // window is not built into this program.
    QWidget* ShowTaskWindow(const QString& formName);
    // The single task window of that form name while it is open, else nullptr (nothing is opened).
    QWidget* OpenTaskWindow(const QString& formName) const;
    QMdiArea* workspace() const { return workspace_; }
    QList<QWidget*> taskWindows() const;

    // Ids on the menu bar in order: each group's id followed by its entries, then 1801 and 999.
    QList<int> MenuIds() const;
    QLabel* MessagePane() const { return messagePane_; }
    QLabel* CidPane() const { return cidPane_; }

    // The one messaging-gateway connection (modXroshot.h): the fax window binds, submits and unbinds.
    XroshotConnection xroshot;
    short xroshot_login() { return xroshot.xroshot_login(); }
    short xroshot_logout() { return xroshot.xroshot_logout(); }

    // Stops the telephony line when the program ends (set by the caller-ID part).
    std::function<void()> StopTelephony;
    // The caller-ID line of pane 101, its pop-up menu and the telephony control's events.
    CallerIdLine& Cid() const { return *cid_; }

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    frmMain();
    void MDIForm_Load();
    void MDIForm_Activate();
    void placeTask(QWidget* w);
    void focusInto(QMdiSubWindow& sub);
    void openTransportHistory(int id);
    void endProgram();

    QMdiArea* workspace_ = nullptr;
    QLabel* messagePane_ = nullptr;
    QLabel* cidPane_ = nullptr;
    CallerIdLine* cid_ = nullptr;
    QList<int> menuIds_;
    bool activatedOnce_ = false;
    int lastWidth_ = 0, lastHeight_ = 0;
    std::map<QString, QPointer<QWidget>> singles_;
};

namespace modMain {
// The kind name that a new transport history window reads while it loads, and the open windows.
extern QString gTransportHistoryMode;
extern QPointer<QWidget> gTransportHistoryAll, gTransportHistoryClient, gTransportHistoryForwarder,
    gTransportHistoryVehicle, gTransportHistoryOtherVehicle;
} // namespace modMain
