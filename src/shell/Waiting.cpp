#include "shell/Waiting.h"

#include "shell/Config.h"
#include "shell/Seams.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The helper thread: one job at a time, handed over and waited for by the window thread.
class Helper {
public:
    Helper() : thread_([this] { loop(); }) {}
    ~Helper()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void Start(const std::function<void()>& work)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            work_ = &work;
            done_ = false;
            error_ = nullptr;
        }
        wake_.notify_all();
    }
    // True once the job is over (within `ms`).
    bool WaitDone(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return finished_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; });
    }
    std::exception_ptr Error() const { return error_; }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || work_; });
            if (stop_)
                return;
            const std::function<void()>* work = std::exchange(work_, nullptr);
            lock.unlock();
            std::exception_ptr error;
            try {
                (*work)();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            error_ = error;
            done_ = true;
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    const std::function<void()>* work_ = nullptr;
    bool done_ = false, stop_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

bool gWaiting = false; // a wait runs (its work on the helper)
bool gShown = false;

QStatusBar* statusLine()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible() && main->statusBar())
            return main->statusBar();
    return nullptr;
}

// What needs painting is painted; nothing else is delivered.
void paint()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

// The shown windows drawn whole: an area the window system uncovered meanwhile is painted, though
// its expose event waits with the rest until the wait is over.
void repaintShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->update();
    paint();
}

// With no window on the screen yet (a start), a connection's wait shows its text in a small window
// of its own. Its first drawing needs the window system's answer, so that window system's events
// are let through once (input, timers and sockets still wait); a statement started from there is
// refused (Busy()).
std::unique_ptr<QLabel> connectingNote(Waiting::Kind kind)
{
    if (kind != Waiting::Kind::Connecting)
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return nullptr;
    auto note = std::make_unique<QLabel>(Waiting::Text(kind));
    note->setObjectName(QStringLiteral("waitingNote"));
    note->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    note->setAlignment(Qt::AlignCenter);
    note->setMargin(24);
    note->setFrameStyle(QFrame::Box | QFrame::Plain);
    note->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        note->move(screen->availableGeometry().center() - note->rect().center());
    note->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
                                    | QEventLoop::X11ExcludeTimers);
    note->repaint();
    return note;
}

// Asks the clerk whether to give the wait up; false when the answer came meanwhile.
bool askToGiveUp(Helper& helper, int seconds)
{
    const QString question = Waiting::AskText(seconds);
    // the answer arriving while the box is up closes it: the question is moot
    QTimer closer;
    closer.setInterval(100);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!helper.WaitDone(0))
            return;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->text() == question)
            box->done(QMessageBox::Yes);
    });
    closer.start();
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const MsgResult answer = seams().MessageBox(question, MsgIcon::Question, MsgButtons::YesNo, kMessageTitle);
    QApplication::restoreOverrideCursor();
    return answer == MsgResult::No && !helper.WaitDone(0);
}

} // namespace

namespace Waiting {

int AskAfterMs() { return qMax(1, Config::IntValue("db/answer_wait_seconds", 10)) * 1000; }

QString AskText(int seconds)
{
    return QStringLiteral("데이터베이스 서버가 %1초 동안 응답하지 않습니다.\n"
                          "계속 기다리시겠습니까?\n\n"
                          "예: 계속 기다립니다.\n"
                          "아니요: 기다리기를 그만둡니다. 서버와의 연결을 끊고, 다음 작업 때 다시 연결합니다.")
        .arg(seconds);
}

bool Busy()
{
    return gWaiting && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

QString Text(Kind kind)
{
    return kind == Kind::Connecting ? QStringLiteral("데이터베이스 서버에 연결하는 중입니다...")
                                    : QStringLiteral("데이터베이스 서버의 응답을 기다리는 중입니다...");
}

bool Shown() { return gShown; }

void For(const std::function<void()>& work, Kind kind, const std::function<void()>& giveUp)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())
        || QThread::currentThread() != QCoreApplication::instance()->thread() || gWaiting) {
        work();
        return;
    }
    static Helper helper; // ends with the program, after its last statement
    gWaiting = true;
    QElapsedTimer since;
    since.start();
    helper.Start(work);
    if (!helper.WaitDone(kShowAfterMs)) {
        gShown = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QStatusBar* line = statusLine();
        if (line)
            line->showMessage(Text(kind));
        const std::unique_ptr<QLabel> note = line ? nullptr : connectingNote(kind);
        paint();
        qint64 askAt = AskAfterMs();
        for (int round = 1; !helper.WaitDone(100); ++round) {
            if (round % 5 == 0)
                repaintShown();
            else
                paint();
            if (!giveUp || kind != Kind::Statement || since.elapsed() < askAt)
                continue;
            if (askToGiveUp(helper, int((since.elapsed() + 500) / 1000))) {
                giveUp(); // the work ends soon with its connection shut
                while (!helper.WaitDone(100))
                    paint();
                break;
            }
            askAt = since.elapsed() + AskAfterMs();
        }
        if (line && line->currentMessage() == Text(kind))
            line->clearMessage();
        QApplication::restoreOverrideCursor();
        gShown = false;
        paint();
    }
    gWaiting = false;
    if (std::exception_ptr error = helper.Error())
        std::rethrow_exception(error);
}

} // namespace Waiting
