/*
 * Puts the main window together, turns menu ids into windows and carries out the commands that
 * open none. Factories are registered by form name in one process-wide registry; a menu command
 * looks its name up, calls the factory and hands the widget to placeTask, which wraps it in a tab,
 * sizes it and gives it the focus. instance() constructs the window and then loads it, and 메뉴설정신형
 * must run before there is a menu to pick from or a status pane to write to. The exit command, a
 * close request and an empty menu all leave through endProgram, which stops the telephony line
 * first.
 */
#include "shellui/frmMain.h"
#include "shellui/WindowRegistry.h"
#include "shellui/CallerId.h"

#include "controls/VbCompat.h"
#include "shell/Config.h"
#include "shell/Vb.h"
#include "shell/Func.h"
#include "shell/MenuRights.h"
#include "shell/WindowReads.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shell/modUpdate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHoverEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTimer>
#include <QUrl>

#include <malloc.h>

namespace modMain {
QString gTransportHistoryMode;
// QPointers, so each turns null by itself when its window is destroyed. For the kinds that allow
// several windows, it names only the one opened last.
QPointer<QWidget> gTransportHistoryAll, gTransportHistoryClient, gTransportHistoryForwarder, gTransportHistoryVehicle,
    gTransportHistoryOtherVehicle;

namespace {
// The constant is there only so that the hook is registered during static initialisation. The
// window pointers need no clearing here: they empty themselves when the windows die with the main
// window's tabs.
const bool kReset = AtReset([] {
    frmMain::reset();
    gTransportHistoryMode.clear();
});
} // namespace
} // namespace modMain

using namespace modMain;

namespace {

// Task windows and pop-ups are kept apart, so a name registered only as a pop-up cannot be opened
// as a tab.
struct Registry {
    std::map<QString, frmMain::Factory> windows, popups;
    frmMain::Factory transportHistory;
};
// Built on first use, so a registration made from another file's static initialiser finds it
// whatever the initialisation order.
Registry& registry()
{
    static Registry r;
    return r;
}
// After a reset no factory is left; windows must be registered again before a command can open
// them.
const bool kResetRegistry = AtReset([] { registry() = Registry{}; });

// The workspace's tabs: the selected tab's caption bold, the tab under the mouse highlighted. Every
// tab is sized for its bold caption, so selecting one moves no other.
class WorkspaceTabStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        // The bold font is set between save and restore, so it does not carry over to whatever the
        // painter draws next.
        if (tab && element == CE_TabBarTabLabel && (tab->state & State_Selected)) {
            painter->save();
            painter->setFont(bold(painter->font()));
            QProxyStyle::drawControl(element, option, painter, widget);
            painter->restore();
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
        // Painted after the base shape, otherwise the shape would cover it; the low alpha lets the
        // tab show through. The selected tab is left out, as its bold caption already marks it.
        if (tab && element == CE_TabBarTabShape && hot(*tab, widget) && !(tab->state & State_Selected)) {
            QColor hot = tab->palette.color(QPalette::Highlight);
            hot.setAlpha(60);
            painter->fillRect(tab->rect.adjusted(1, 1, -1, 0), hot);
        }
    }
    // Adds the difference between the bold and the plain caption to the width the base style
    // worked out. A caption 60 pixels wide in plain and 66 in bold makes its tab 6 pixels wider,
    // selected or not.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option); tab && type == CT_TabBarTab) {
            const QFont plain = widget ? widget->font() : QFont();
            s.rwidth() += QFontMetrics(bold(plain)).horizontalAdvance(tab->text)
                - QFontMetrics(plain).horizontalAdvance(tab->text);
        }
        return s;
    }

    // The tab under the mouse, kept on the bar as it hears the mouse move over it.
    static void TrackHover(QTabBar& bar)
    {
        // Without this attribute Qt sends the bar no hover events, and the filter would have
        // nothing to read. The filter is a child of the bar and is deleted with it.
        bar.setAttribute(Qt::WA_Hover);
        bar.installEventFilter(new HoverTracker(bar));
    }

private:
    class HoverTracker : public QObject {
    public:
        explicit HoverTracker(QTabBar& bar) : QObject(&bar), bar_(bar) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            // -2 means the event says nothing about hovering and changes nothing; -1 means no tab
            // is under the mouse, which tabAt also returns for the empty part of the bar.
            int index = -2;
            if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverMove)
                index = bar_.tabAt(static_cast<QHoverEvent*>(e)->position().toPoint());
            else if (e->type() == QEvent::HoverLeave || e->type() == QEvent::Leave)
                index = -1;
            if (index != -2 && index != bar_.property(kHotTab).toInt()) {
                bar_.setProperty(kHotTab, index);
                bar_.update();
            }
            // The filter only listens: the bar still gets each event.
            return false;
        }

    private:
        QTabBar& bar_;
    };
    static constexpr const char* kHotTab = "velquenHotTab";
    // The tab is recognised by its rectangle, compared with that of the stored index. A bar
    // without the property, or with -1 in it, has no highlighted tab.
    static bool hot(const QStyleOptionTab& tab, const QWidget* widget)
    {
        const auto* bar = qobject_cast<const QTabBar*>(widget);
        const QVariant index = bar ? bar->property(kHotTab) : QVariant();
        return index.isValid() && index.toInt() >= 0 && bar->tabRect(index.toInt()) == tab.rect;
    }
    static QFont bold(QFont f)
    {
        f.setBold(true);
        return f;
    }
};

// Returns a reference to the pointer, so instance() and reset() assign through it.
frmMain*& theInstance()
{
    static frmMain* m = nullptr;
    return m;
}

// Command ids that open a single task window, with its form name.
const std::map<int, QString>& singleWindows()
{
    // Ids missing here either have their own branch in HandleMenuCommand (1103, 1105, 1401 to
    // 1405, help and exit) or open nothing. 1104 is listed, but gets here only when a web address
    // is configured.
    static const std::map<int, QString> m = {
        {1101, "frm주선사등록"},     {1102, "frm사용자등록"},   {1104, "frmWebBrowser"},
        {1201, "frm화주오더등록"},   {1203, "frm차량등록"},     {1301, "frm배차일보"},
        {1302, "frm거래처등록"},     {1501, "frm거래명세서"},   {1502, "frm세금계산서"},
        {1503, "frm전자세금계산서"}, {1504, "frm거래관리대장"}, {1505, "frm수불현황"},
        {1506, "frm일일재무현황"},   {1507, "frm화물운송실적보고"}, {1601, "frm간편결제처리"},
        {1602, "frm간편결제결과"},   {1603, "frm카드결제처리"}, {1604, "frm카드결제결과"},
        {1605, "frmRUV거래대금처리"}, {1606, "frm거래대금조회"}, {1701, "frm수수료내역"},
    };
    return m;
}

const QString kVersionPaneText = QStringLiteral(" Velquen 프로그램 버전 ");

} // namespace

frmMain& frmMain::instance()
{
    if (!theInstance()) {
        // The pointer is stored before the load runs, so code reached from MDIForm_Load that asks
        // for instance() gets this object instead of starting a second one.
        theInstance() = new frmMain();
        theInstance()->MDIForm_Load();
    }
    return *theInstance();
}

bool frmMain::exists() { return theInstance() != nullptr; }

// Takes the open tabs with it, as they are children of the workspace. Harmless when no instance
// exists, and the next instance() builds a new one.
void frmMain::reset()
{
    delete theInstance();
    theInstance() = nullptr;
}

// Registering a name again replaces its earlier factory.
void frmMain::RegisterTaskWindow(const QString& formName, Factory factory) { registry().windows[formName] = factory; }
void frmMain::RegisterOwnedPopup(const QString& formName, Factory factory) { registry().popups[formName] = factory; }
void frmMain::RegisterTransportHistory(Factory factory) { registry().transportHistory = factory; }
QStringList WindowRegistry::TaskWindows()
{
    // The names come out in the map's key order, not in the order of registration.
    QStringList out;
    for (const auto& [name, factory] : registry().windows)
        out << name;
    return out;
}

QStringList WindowRegistry::Popups()
{
    QStringList out;
    for (const auto& [name, factory] : registry().popups)
        out << name;
    return out;
}

bool WindowRegistry::TransportHistory() { return bool(registry().transportHistory); }

bool frmMain::IsRegistered(const QString& formName)
{
    return registry().windows.count(formName) || registry().popups.count(formName);
}
QWidget* frmMain::MakeOwnedPopup(const QString& formName)
{
    auto it = registry().popups.find(formName);
    // An empty factory is treated like a missing one, since calling an empty std::function throws.
    // The pop-up is returned without a parent set here and not shown; that is left to the caller.
    return it == registry().popups.end() || !it->second ? nullptr : it->second();
}

namespace {
// The tab closed while it was the current one hands over to its neighbour: the one that takes its
// place, or the one before it when it was the last.
class NeighbourOnClose : public QObject {
public:
    // A child of the tab it watches, so it lives exactly as long as that tab.
    NeighbourOnClose(QMdiArea& area, QMdiSubWindow& sub) : QObject(&sub), area_(area), sub_(sub)
    {
        sub.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Closing a tab in the background leaves the current tab as it is.
        if (e->type() != QEvent::Close || area_.activeSubWindow() != &sub_)
            return false;
        const QList<QMdiSubWindow*> tabs = area_.subWindowList(QMdiArea::CreationOrder); // in tab order
        const qsizetype i = tabs.indexOf(&sub_);
        if (i < 0 || tabs.size() < 2)
            return false;
        // With tabs A, B, C, closing B (i = 1) picks C, while closing C (i = 2, and 3 is not below
        // 3) picks B.
        QPointer<QMdiSubWindow> next = tabs[i + 1 < tabs.size() ? i + 1 : i - 1];
        QPointer<QMdiSubWindow> closing = &sub_;
        QPointer<QMdiArea> area = &area_;
        // Deferred until the close has run its course, so this choice comes after the one the
        // workspace makes itself. By then any of the three objects may be gone, hence the
        // QPointers.
        QTimer::singleShot(0, &area_, [area, next, closing] {
            if (closing && closing->isVisible())
                return; // the close was refused
            if (area && next && area->subWindowList().contains(next.data()))
                area->setActiveSubWindow(next);
        });
        // The close itself is never held back here.
        return false;
    }

private:
    QMdiArea& area_;
    QMdiSubWindow& sub_;
};
} // namespace

frmMain::frmMain()
{
    // No close button: the program is left through the exit command.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    // Qt must not quit by itself when this window closes; the end of the program goes through
    // endProgram.
    setAttribute(Qt::WA_QuitOnClose, false);
    workspace_ = new QMdiArea(this);
    workspace_->setViewMode(QMdiArea::TabbedView);
    workspace_->setTabsMovable(true);
    workspace_->setTabsClosable(false);
    workspace_->setDocumentMode(true);
    // The tab bar exists only once the tabbed view is set, so this search has to follow
    // setViewMode.
    if (auto* tabs = workspace_->findChild<QTabBar*>()) {
        auto* style = new WorkspaceTabStyle;
        // setStyle does not take ownership; the parent is what deletes the style along with the
        // bar.
        style->setParent(tabs);
        tabs->setStyle(style);
        WorkspaceTabStyle::TrackHover(*tabs);
    }
    QLinearGradient g(0, 0, 0, 900);
    g.setColorAt(0, QColor(0xE8, 0xEE, 0xF6));
    g.setColorAt(1, QColor(0xC4, 0xD2, 0xE6));
    workspace_->setBackground(QBrush(g));
    setCentralWidget(workspace_);
    // The pane is fetched through a function because it does not exist yet: 메뉴설정신형 creates it
    // later.
    cid_ = new CallerIdLine(*this, [this] { return cidPane_; });
    StopTelephony = [this] { cid_->StopCallerId(); };
}

void frmMain::MDIForm_Load()
{
    activatedOnce_ = false;
    // While this is not 0, HandleFrameResize lays out no task window, so the geometry set below
    // causes no layout pass.
    gSuppressResize = -1;
    if (QScreen* s = QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry()); // the screen less the task bar
    setWindowTitle(QStringLiteral("Velquen  [사용자 : ") + gUserName + "]");
    // The fraction is cut off before the test, so 24 stays 24, while 0.5 becomes 0 and, like any
    // negative number, gives the default of 18.
    const int height = static_cast<int>(Vb::Val(modINI::ReadIniValue("옵션", "표높이설정", gSettingIniPath)));
    gRowHeight = height > 0 ? height : 18;

    Runner trap;
    gSqlText = "select 사용자명, 연락처 from 로그인 where 아이디 = ?";
    // If the query fails or finds no row, the name and contact set earlier stay in force. The
    // recordset is closed only when it was opened.
    if (trap.Open(gRs1, gCompanyDb, gSqlText, {gLoginId})) {
        if (!gRs1->Eof()) {
            gUserName = gRs1->Text("사용자명");
            gUserContact = gRs1->Text("연락처");
        }
        gRs1->Close();
    }
    cid_->Load();
}

bool frmMain::메뉴설정신형()
{
    // Marks a build in progress; each way out of this method has to set it back to 0.
    gMenuBuilding = -1;
    const bool loaded = LoadMenuRights();
    // Checked before the bar is touched, so a failed read leaves the menu of the last build in
    // place.
    if (!loaded) {
        gMenuBuilding = 0;
        return false;
    }
    const QVector<MenuGroup> groups = VisibleMenu();

    QMenuBar* bar = menuBar();
    bar->clear();
    // clear() drops the actions only: the menus and the corner of the last build go too
    for (QMenu* old : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        delete old;
    menuIds_.clear();
    for (const MenuGroup& g : groups) {
        QMenu* menu = bar->addMenu(g.caption);
        menuIds_ << g.id;
        for (const MenuEntry& e : g.entries) {
            QAction* a = menu->addAction(e.caption);
            a->setData(e.id);
            // The id is captured by value, because the entry belongs to a local list that is gone
            // when the action fires.
            connect(a, &QAction::triggered, this, [this, id = e.id] { HandleMenuCommand(id); });
            menuIds_ << e.id;
        }
    }
    // Help and exit at the right end of the bar: built once, kept through every later build (a
    // corner set on a bar already shown stays hidden)
    QWidget* corner = bar->cornerWidget(Qt::TopRightCorner);
    if (!corner) {
        corner = new QWidget(bar);
        auto* row = new QHBoxLayout(corner);
        row->setContentsMargins(0, 0, 4, 0);
        for (auto [id, text] : {std::pair{kHelpCommand, QStringLiteral(" 프로그램 도움말 ")},
                                std::pair{kExitCommand, QStringLiteral(" 프로그램종료 ")}}) {
            auto* b = new QPushButton(text, corner);
            b->setFlat(true);
            // The name carries the command id, as in cmd999 for exit, so the button can be found
            // by it.
            b->setObjectName(QStringLiteral("cmd%1").arg(id));
            connect(b, &QPushButton::clicked, this, [this, id = id] { HandleMenuCommand(id); });
            row->addWidget(b);
        }
        bar->setCornerWidget(corner, Qt::TopRightCorner);
    }
    corner->show();
    menuIds_ << kHelpCommand << kExitCommand;

    // The panes are made on the first build only; later builds just set the text again. The
    // caller-ID line can be given its pane only now that it exists.
    if (!messagePane_) {
        messagePane_ = new QLabel(this);
        cidPane_ = new QLabel(QStringLiteral("CID 꺼짐"), this);
        cidPane_->setAlignment(Qt::AlignCenter);
        cidPane_->setStyleSheet("color: rgb(0, 0, 255);");
        // The stretch of 1 gives the message pane all width that the permanent pane at the right
        // does not need.
        statusBar()->addWidget(messagePane_, 1);
        statusBar()->addPermanentWidget(cidPane_);
        cid_->AttachPane(cidPane_);
    }
    messagePane_->setText(kVersionPaneText + VersionText());
    statusBar()->setVisible(true);

    // Tested only after the bar and panes stand, so the main window is complete behind the notice.
    // The building mark is cleared before the program is ended.
    if (groups.isEmpty()) {
        MsgBox(QStringLiteral("설정된 메뉴가 없습니다.\n관리자에게 문의하세요.\n\n프로그램을 종료합니다."),
               MsgIcon::Question, MsgButtons::Ok);
        gMenuBuilding = 0;
        endProgram();
        return false;
    }
    gMenuBuilding = 0;
    return true;
}

QList<int> frmMain::MenuIds() const { return menuIds_; }

// The main window's focus goes into the tab just made current, even while another window is active
// (a message box the window showed while it opened): when the main window is active again, the
// focus it gets back, and the tab that follows the focus, is this one's.
void frmMain::focusInto(QMdiSubWindow& sub)
{
    // Nothing to do when the focus already sits inside this tab, so a field the window chose for
    // itself while opening keeps it.
    QWidget* w = sub.widget();
    if (!w || sub.isAncestorOf(focusWidget()))
        return;
    // The window's own last focused child comes first. Failing that, the focus chain is walked
    // from the window until it comes round again, taking the first visible, enabled descendant
    // that accepts Tab. With none, the window itself gets the focus.
    QWidget* to = w->focusWidget();
    for (QWidget* n = w->nextInFocusChain(); !to && n && n != w; n = n->nextInFocusChain())
        if (w->isAncestorOf(n) && n->isVisibleTo(w) && n->isEnabled() && (n->focusPolicy() & Qt::TabFocus))
            to = n;
    (to ? to : w)->setFocus(Qt::OtherFocusReason);
}

// Serves new and open windows alike: a widget that already has a tab is only brought forward, so
// the wrapping and the connections below are made once for each window.
void frmMain::placeTask(QWidget* w)
{
    QMdiSubWindow* sub = nullptr;
    for (QMdiSubWindow* s : workspace_->subWindowList())
        if (s->widget() == w)
            sub = s;
    if (!sub) {
        Vbc::MarkAsForm(w); // floating name lists place themselves inside the task window
        sub = workspace_->addSubWindow(w);
        // Tab and content are both destroyed on close. That empties the pointers kept to the
        // window, and the next command builds a fresh one.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        w->setAttribute(Qt::WA_DeleteOnClose);
        // a window that closes itself takes its tab with it
        connect(w, &QObject::destroyed, sub, &QMdiSubWindow::close, Qt::QueuedConnection);
        // Not a leak: the tab owns it.
        new NeighbourOnClose(*workspace_, *sub);
    }
    sub->setGeometry(workspace_->viewport()->rect());
    sub->showMaximized();
    w->show();
    // The tab must be current before focusInto runs, which moves the focus into the tab just
    // activated.
    workspace_->setActiveSubWindow(sub);
    focusInto(*sub);
    // laid out for the place it now fills, as on every later size change
    if (auto* task = dynamic_cast<TaskWindow*>(w))
        task->Form_Resize();
}

QWidget* frmMain::ShowTaskWindow(const QString& formName)
{
    // what the opening reads belongs to the window it shows, whichever window asked for it
    const WindowReads::For opening(*this);
    // The entry is created null on the first request and turns null again when its window closes,
    // so first opening and reopening take the same branch. The reference stays valid even if the
    // factory opens further windows, as map entries do not move.
    QPointer<QWidget>& open = singles_[formName];
    if (!open) {
        auto it = registry().windows.find(formName);
        if (it == registry().windows.end())
            return nullptr;
        open = it->second();
        if (!open)
            return nullptr;
        // Set here, so every single task window carries its form name whatever its factory did.
        open->setObjectName(formName);
    }
    placeTask(open);
    return open;
}

QWidget* frmMain::OpenTaskWindow(const QString& formName) const
{
    // Uses find and not the index operator, which would add an entry for a window that was only
    // asked about.
    const auto it = singles_.find(formName);
    return it == singles_.end() ? nullptr : it->second.data();
}

QList<QWidget*> frmMain::taskWindows() const
{
    // Read from the tabs, so transport history windows are included, not only those in singles_.
    QList<QWidget*> out;
    for (QMdiSubWindow* s : workspace_->subWindowList())
        if (s->widget())
            out << s->widget();
    return out;
}

void frmMain::openTransportHistory(int id)
{
    struct Kind { const char* name; QPointer<QWidget>* ref; bool reuse; };
    static const std::map<int, Kind> kinds = {
        {1401, {"전체운송내역조회", &gTransportHistoryAll, true}},
        {1402, {"거래처운송내역", &gTransportHistoryClient, true}},
        {1403, {"주선사운송내역", &gTransportHistoryForwarder, false}},
        {1404, {"등록차량운송내역", &gTransportHistoryVehicle, false}},
        {1405, {"기타차량운송내역", &gTransportHistoryOtherVehicle, false}},
    };
    // at() throws for an unknown id; HandleMenuCommand lets only 1401 to 1405 through.
    const Kind& k = kinds.at(id);
    // 1401 and 1402 allow one window each, and the command does nothing while it is open. 1403 to
    // 1405 build another window each time.
    if (k.reuse && *k.ref)
        return;
    if (!registry().transportHistory)
        return;
    // Must be set before the factory runs, because the new window reads its kind while loading.
    gTransportHistoryMode = QString::fromUtf8(k.name);
    QWidget* w = registry().transportHistory();
    if (!w)
        return;
    *k.ref = w;
    w->setWindowTitle(gTransportHistoryMode);
    DoEvents();
    placeTask(w);
}

void frmMain::HandleMenuCommand(int id)
{
    malloc_trim(0); // give memory of closed windows back before the next one is built
    if (id == 1103) {
        auto it = registry().popups.find("pop전자세금계산서관리");
        if (it == registry().popups.end())
            return;
        QWidget* pop = it->second();
        if (!pop)
            return;
        // The pop-up acts as a modal window: the main window is disabled while it lives. This
        // comes after the null check, since without a pop-up nothing would enable it again.
        setEnabled(false);
        // The window flag keeps the pop-up a top-level window, so it is not disabled along with
        // its parent.
        pop->setParent(this, Qt::Window);
        // The main window is enabled again when the pop-up is destroyed, so closing must delete
        // it; merely hiding it would leave the main window locked.
        pop->setAttribute(Qt::WA_DeleteOnClose);
        connect(pop, &QObject::destroyed, this, [this] { setEnabled(true); });
        pop->show();
        return;
    }
    if (id == 1105) {
        RunUpdate();
        return;
    }
    if (id >= 1401 && id <= 1405) {
        openTransportHistory(id);
        return;
    }
    if (id == kHelpCommand) {
        const QString base = Config::WebCentralBase();
        if (base.isEmpty())
            return ShowNoWebAddress(QStringLiteral("도움말 페이지"), QStringLiteral("프로그램 도움말"));
        Func::OpenUrl(base + "/manual/online_manual.html");
        return;
    }
    if (id == 1104 && Config::WebCentralBase().isEmpty()) // the support page lives on the same server
        return ShowNoWebAddress(QStringLiteral("원격지원 페이지"), QStringLiteral("원격지원"));
    if (id == kExitCommand) {
        if (MsgBox(QStringLiteral("프로그램을 종료하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
            return;
        DoEvents();
        DoEvents();
        endProgram();
        return;
    }
    // An id that is not in the table is ignored, and so is the nullptr for a form that is not
    // registered.
    auto it = singleWindows().find(id);
    if (it != singleWindows().end())
        ShowTaskWindow(it->second);
}

void frmMain::RunUpdate()
{
    if (MsgBox(QStringLiteral("Velquen을 최신 버전으로 업데이트 하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    // Without a reply of this run (a launcher start, or no server at start-up) ask again first.
    if ((gUpdaterFile.isEmpty() || gUpdatePackageFile.isEmpty()) && !ReadUpdateVersion()) {
        MsgBox(QStringLiteral("업데이트 정보를 가져오지 못했습니다.\n잠시후 다시 시도해 보십시오."), MsgIcon::Exclamation);
        return;
    }
    bool refused = false; // a refused package has said why itself
    if (!RunInstallSteps(&refused) && !refused)
        MsgBox(QStringLiteral("업데이트 파일을 받지 못했습니다.\n잠시후 다시 시도해 보십시오."), MsgIcon::Exclamation);
}

void frmMain::HandleFrameResize()
{
    // Painting is held back so that the tabs appear once, in their final layout.
    setUpdatesEnabled(false);
    // Windows are laid out only for a real change of size. The size is recorded below even while
    // layout is suppressed, so a later call at that same size does nothing.
    if ((width() != lastWidth_ || height() != lastHeight_) && gSuppressResize == 0) {
        for (QWidget* w : taskWindows())
            if (auto* t = dynamic_cast<TaskWindow*>(w))
                t->Form_Resize();
    }
    setUpdatesEnabled(true);
    lastWidth_ = width();
    lastHeight_ = height();
}

void frmMain::MDIForm_Activate()
{
    if (!activatedOnce_) {
        // Set before the window opens: opening can run the event loop, and a second activation
        // during it must not start the same step again.
        activatedOnce_ = true;
        ShowTaskWindow("frm카드결제처리");
    }
    DoEvents();
}

void frmMain::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Qt sends this event when the window gains and when it loses activation; only the gain
    // counts.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        MDIForm_Activate();
}

void frmMain::closeEvent(QCloseEvent* e)
{
    // Any close request ends the program at once, asking nothing.
    e->accept();
    endProgram();
}

void frmMain::resizeEvent(QResizeEvent* e)
{
    // The base class goes first, so the workspace has its new size before the task windows are
    // laid out.
    QMainWindow::resizeEvent(e);
    HandleFrameResize();
}

void frmMain::endProgram()
{
    // Tested because calling an empty std::function throws. The line is stopped while the main
    // window and its control still exist.
    if (StopTelephony)
        StopTelephony();
    EndProgram(0);
}
