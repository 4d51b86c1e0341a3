#include "shell/WindowReads.h"

#include "shell/Busy.h"
#include "shell/TaskWindow.h"
#include "shell/modMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QMainWindow>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace WindowReads {

namespace {

// Windows with a read unread: while there are none, reads have nothing to make good.
int gUnreadWindows = 0;

// The key of a read whose tables are not known (nothing was sent).
const QString kUnknown = QStringLiteral("*");

// A failed read: why, and the action that made it.
struct Mark {
    Failure why;
    quint64 action = 0;
};

// What a window has not read whole (the tables of its failed reads), a child of the window: it goes
// with the window.
struct State : QObject {
    ~State() override
    {
        if (!unread.isEmpty())
            --gUnreadWindows;
    }
    bool Add(const QString& table, const Failure& why)
    {
        const bool known = unread.contains(table);
        if (!known && unread.isEmpty())
            ++gUnreadWindows;
        unread.insert(table, Mark{why, CurrentAction()}); // failed again: a mark of this action
        return !known;
    }
    // A mark made good in an action that goes on to write, put back as it was.
    void Restore(const QString& table, const Mark& mark)
    {
        if (unread.contains(table))
            return;
        if (unread.isEmpty())
            ++gUnreadWindows;
        unread.insert(table, mark);
    }
    void Remove(const QString& table)
    {
        if (unread.remove(table) && unread.isEmpty())
            --gUnreadWindows;
    }
    // Every mark made before the current action (the window read again whole).
    void RemoveEarlier()
    {
        const quint64 now = CurrentAction();
        for (const QString& t : unread.keys())
            if (unread.value(t).action != now)
                Remove(t);
    }
    QHash<QString, Mark> unread;
};

// The re-reads windows registered, by owner.
struct Registered {
    const void* owner;
    QPointer<QWidget> window;
    std::function<bool()> run;
};
std::vector<Registered> gRereads;

State* stateOf(QWidget& window, bool make)
{
    for (QObject* child : window.children())
        if (auto* s = dynamic_cast<State*>(child))
            return s;
    if (!make)
        return nullptr;
    auto* s = new State;
    s->setParent(&window);
    return s;
}

bool isMain(const QWidget& w) { return qobject_cast<const QMainWindow*>(&w) != nullptr; }

// The window a widget belongs to: its task window, else its dialog or top-level window; a tool
// window, a menu or a list floating over a window belongs to that window. None for the main window.
QWidget* windowOf(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (isMain(*w))
            return nullptr;
        if (dynamic_cast<TaskWindow*>(w))
            return w;
        if (w->isWindow() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            return w;
    }
    return nullptr;
}

// The window a pop-up is shown over (its parent's window), or none.
QWidget* overWindow(QWidget& window) { return windowOf(window.parentWidget()); }

thread_local int gLookups = 0;
const char* const kShown = "velquenShownOnce";

// Marks made in the current action, and the windows it showed: a window opened by a command of
// the main window (or before its own events begin) takes the reads of the action that showed it.
struct ActionMarks {
    quint64 action = 0;
    QHash<QString, Failure> failed;
    std::vector<QPointer<QWidget>> shown;
};
ActionMarks gThisAction;

ActionMarks& actionMarks()
{
    const quint64 now = CurrentAction();
    if (gThisAction.action != now)
        gThisAction = ActionMarks{now, {}, {}};
    return gThisAction;
}

// Marks made good by reads of an action before it wrote: a read the write command makes itself (a
// check, a look-up before the write) fills nothing the window shows, so the write puts them back.
struct MadeGood {
    quint64 action;
    QPointer<QWidget> window;
    QString table;
    Mark mark;
};
std::vector<MadeGood> gMadeGood;
// The actions that began to write (their later reads make good for good: the refusal's re-reads).
std::vector<quint64> gWriting;

bool writing(quint64 action) { return std::find(gWriting.begin(), gWriting.end(), action) != gWriting.end(); }

// Marks newly made, for an Attempt to take back.
struct Made {
    QPointer<QWidget> window;
    QString table;
};
thread_local std::vector<Made> gMade;
thread_local Attempt* gAttempt = nullptr;

void mark(QWidget& window, const QString& table, const Failure& why)
{
    if (!stateOf(window, true)->Add(table, why))
        return;
    if (gAttempt)
        gMade.push_back({&window, table});
}

// Sees windows shown for the first time: one opened in an action that failed a read takes that read
// as its own (a workspace that shows its windows again, a tab chosen, opens nothing).
struct ShowWatch : QObject {
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !receiver->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(receiver);
        if (w->property(kShown).toBool() || windowOf(w) != w)
            return false;
        w->setProperty(kShown, true);
        ActionMarks& now = actionMarks();
        if (std::find(now.shown.begin(), now.shown.end(), w) == now.shown.end())
            now.shown.push_back(w);
        for (auto it = now.failed.constBegin(); it != now.failed.constEnd(); ++it)
            mark(*w, it.key(), it.value());
        return false;
    }
};

void watchShows()
{
    static QPointer<QCoreApplication> watched;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || watched == app)
        return;
    watched = app;
    app->installEventFilter(new ShowWatch);
}

// The window and the windows it is shown over.
std::vector<QWidget*> chain(QWidget* window)
{
    std::vector<QWidget*> out;
    for (QWidget* w = window; w && std::find(out.begin(), out.end(), w) == out.end(); w = overWindow(*w))
        out.push_back(w);
    return out;
}

// The window's own re-read: the action began with a click (or a key) on its 조회 or 새로고침.
bool rereadAction(QWidget* window)
{
    if (!window)
        return false;
    for (QObject* o = ActionReceiver(); o; o = o->parent())
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            return IsRereadCaption(b->text()) && windowOf(b) == window;
    return false;
}

// Whether the window shows a button of its own re-read.
bool hasReread(QWidget& window)
{
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (!b->isCheckable() && b->isVisibleTo(&window) && IsRereadCaption(b->text()) && windowOf(b) == &window)
            return true;
    return false;
}

} // namespace

bool OnWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Each thread collects its own statements; only the window thread's count.
thread_local Reads* gReads = nullptr;

Reads::Reads(bool collecting)
    : outer_(std::exchange(gReads, this))
    , collecting_(collecting)
{
}

Reads::~Reads() { gReads = outer_; }

void Sent(const QString& sql)
{
    if (!gReads || !gReads->collecting_ || !OnWindowThread())
        return;
    for (const QString& t : TablesOf(sql))
        if (!gReads->tables_.contains(t))
            gReads->tables_ << t;
}

Lookup::Lookup() { ++gLookups; }
Lookup::~Lookup() { --gLookups; }

Attempt::Attempt()
    : outer_(std::exchange(gAttempt, this))
    , first_(gMade.size())
{
}

Attempt::~Attempt()
{
    gAttempt = outer_;
    if (!gAttempt)
        gMade.clear();
}

void Attempt::Forgive()
{
    for (size_t i = first_; i < gMade.size(); ++i) {
        const Made& m = gMade[i];
        if (m.window)
            if (State* s = stateOf(*m.window, false))
                s->Remove(m.table);
        if (gThisAction.action == CurrentAction())
            gThisAction.failed.remove(m.table);
    }
    gMade.resize(first_);
}

void AddReread(QWidget& window, const void* owner, std::function<bool()> reread)
{
    DropReread(owner);
    if (QWidget* w = windowOf(&window))
        gRereads.push_back({owner, w, std::move(reread)});
}

void DropReread(const void* owner)
{
    std::erase_if(gRereads, [owner](const Registered& r) { return r.owner == owner || !r.window; });
}

namespace {
thread_local ServiceRead* gServiceRead = nullptr;
} // namespace

ServiceRead::ServiceRead(QString name)
    : outer_(std::exchange(gServiceRead, this))
    , name_(std::move(name))
{
}

ServiceRead::~ServiceRead() { gServiceRead = outer_; }

const ServiceRead* ServiceRead::Current() { return gServiceRead; }

QStringList TablesOf(const QString& sql)
{
    static QMutex lock; // statements of other threads are looked at too
    static QHash<QString, QStringList> known;
    const QMutexLocker locked(&lock);
    if (auto it = known.constFind(sql); it != known.constEnd())
        return *it;
    static const QRegularExpression table(QStringLiteral(R"((?:^|[\s(,])(?:from|join)\s+([^\s,;()]+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto m = table.globalMatch(sql); m.hasNext();) {
        const QString name = m.next().captured(1).toLower();
        if (!out.contains(name))
            out << name;
    }
    out.sort();
    if (known.size() > 4000)
        known.clear();
    known.insert(sql, out);
    return out;
}

QPointer<QWidget> gFor;

For::For(QWidget& window)
    : outer_(std::exchange(gFor, &window))
{
}

For::~For() { gFor = outer_; }

QWidget* ActionWindow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !OnWindowThread())
        return nullptr;
    watchShows();
    if (gFor)
        return windowOf(gFor);
    QObject* r = ActionReceiver();
    while (r && !r->isWidgetType())
        r = r->parent();
    if (r)
        return windowOf(static_cast<QWidget*>(r));
    if (QWidget* f = QApplication::focusWidget())
        return windowOf(f);
    return windowOf(QApplication::activeWindow());
}

bool Counting() { return gLookups == 0; }

void ReadFailed(QWidget* window, const QStringList& tables) { ReadFailed(window, tables, Failure{}); }

void ReadFailed(QWidget* window, const QStringList& tables, const Failure& why)
{
    if (!Counting() || !OnWindowThread())
        return;
    ActionMarks& now = actionMarks();
    for (const QString& t : tables.isEmpty() ? QStringList{kUnknown} : tables) {
        now.failed.insert(t, why);
        if (window)
            mark(*window, t, why);
        for (const QPointer<QWidget>& w : now.shown)
            if (w)
                mark(*w, t, why);
    }
}

void ReadSucceeded(QWidget* window, const QStringList& tables)
{
    if (!OnWindowThread())
        return;
    // the window's own 조회: what it did not read before is read again (a list loaded whole counts)
    const bool own = gUnreadWindows != 0 && rereadAction(window);
    if (own)
        if (State* s = stateOf(*window, false))
            s->RemoveEarlier();
    if (!Counting() || tables.isEmpty())
        return;
    ActionMarks& now = actionMarks();
    std::vector<QWidget*> windows = chain(window);
    for (const QPointer<QWidget>& w : now.shown)
        if (w)
            for (QWidget* c : chain(w))
                windows.push_back(c);
    for (const QString& t : tables)
        now.failed.remove(t);
    if (gUnreadWindows == 0)
        return;
    // until the action writes, what it made good may be the write command's own check; the window's
    // own reads (its re-reads, a record picked, its opening: For) fill what it shows
    const bool keep = !own && !gFor && !writing(now.action);
    for (QWidget* w : windows)
        if (State* s = stateOf(*w, false))
            for (const QString& t : tables)
                if (auto it = s->unread.constFind(t); it != s->unread.constEnd()) {
                    if (keep) {
                        std::erase_if(gMadeGood, [](const MadeGood& m) { return !m.window; });
                        if (gMadeGood.size() >= 256)
                            gMadeGood.erase(gMadeGood.begin());
                        gMadeGood.push_back({now.action, w, t, *it});
                    }
                    s->Remove(t);
                }
}

void WriteBegins()
{
    if (!OnWindowThread())
        return;
    const quint64 now = CurrentAction();
    if (writing(now))
        return;
    if (gWriting.size() >= 64)
        gWriting.erase(gWriting.begin());
    gWriting.push_back(now);
    for (const MadeGood& m : gMadeGood)
        if (m.action == now && m.window)
            stateOf(*m.window, true)->Restore(m.table, m.mark);
    std::erase_if(gMadeGood, [now](const MadeGood& m) { return m.action == now || !m.window; });
}

bool Unread(QWidget* window)
{
    if (gUnreadWindows == 0 || !OnWindowThread())
        return false;
    for (QWidget* w : chain(window))
        if (State* s = stateOf(*w, false); s && !s->unread.isEmpty())
            return true;
    return false;
}

void Reread(QWidget* window)
{
    const std::vector<QWidget*> windows = chain(window);
    // each once: one that succeeds drops itself, one that fails stays for the next write
    const std::vector<Registered> due = gRereads;
    for (const Registered& r : due)
        if (r.window && std::find(windows.begin(), windows.end(), r.window.data()) != windows.end())
            if (r.run())
                DropReread(r.owner);
}

bool IsRereadCaption(const QString& caption)
{
    static const QRegularExpression shortcut(QStringLiteral(R"(\(&.\)|&|\s)"));
    QString c = caption;
    c.remove(shortcut);
    return c == QStringLiteral("조회") || c == QStringLiteral("새로고침") || c == QStringLiteral("다시조회");
}

QString RefusedText(QWidget* window, bool readAgain)
{
    // what the unread reads met: an outage when any lost its connection, else the read's own error
    bool lost = false;
    QString error;
    QWidget* marked = nullptr;
    for (QWidget* w : chain(window))
        if (State* s = stateOf(*w, false); s && !s->unread.isEmpty()) {
            if (!marked)
                marked = w;
            for (const Mark& m : s->unread) {
                lost |= m.why.lost;
                if (!m.why.lost && error.isEmpty())
                    error = m.why.text;
            }
        }
    if (!marked && !readAgain)
        return RefusedText(false);
    const QString what = lost || error.isEmpty()
                             ? QStringLiteral("서버와의 연결이 끊긴 동안 이 화면의 내용을 다 읽지 못해 아무것도 저장하지 않았습니다.\n")
                             : QStringLiteral("이 화면의 내용을 다 읽지 못해 아무것도 저장하지 않았습니다.\n(%1)\n").arg(error);
    if (readAgain)
        return what + QStringLiteral("화면을 서버에서 다시 읽었으니 내용을 확인한 뒤 다시 하세요.");
    return what + (hasReread(*marked) ? QStringLiteral("화면을 다시 조회한 뒤에 하세요.")
                                      : QStringLiteral("창을 닫고 다시 연 뒤에 하세요."));
}

QString RefusedText(bool readAgain)
{
    return QStringLiteral("서버와의 연결이 끊긴 동안 이 화면의 내용을 다 읽지 못해 아무것도 저장하지 않았습니다.\n") +
           (readAgain ? QStringLiteral("화면을 서버에서 다시 읽었으니 내용을 확인한 뒤 다시 하세요.")
                      : QStringLiteral("화면을 다시 조회하거나 창을 다시 연 뒤에 하세요."));
}

namespace {
const bool kReset = modMain::AtReset([] { Reset(); });
} // namespace

void Reset()
{
    gThisAction = ActionMarks{};
    gMade.clear();
    gMadeGood.clear();
    gWriting.clear();
    gRereads.clear();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* w : QApplication::allWidgets())
        if (State* s = stateOf(*w, false))
            for (const QString& t : s->unread.keys())
                s->Remove(t);
}

} // namespace WindowReads
