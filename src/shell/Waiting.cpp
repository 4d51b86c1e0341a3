#include "shell/Waiting.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QStatusBar>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <exception>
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

} // namespace

namespace Waiting {

QString Text(Kind kind)
{
    return kind == Kind::Connecting ? QStringLiteral("데이터베이스 서버에 연결하는 중입니다...")
                                    : QStringLiteral("데이터베이스 서버의 응답을 기다리는 중입니다...");
}

bool Shown() { return gShown; }

void For(const std::function<void()>& work, Kind kind)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())
        || QThread::currentThread() != QCoreApplication::instance()->thread() || gWaiting) {
        work();
        return;
    }
    static Helper helper; // ends with the program, after its last statement
    gWaiting = true;
    helper.Start(work);
    if (!helper.WaitDone(kShowAfterMs)) {
        gShown = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QStatusBar* line = statusLine();
        if (line)
            line->showMessage(Text(kind));
        paint();
        while (!helper.WaitDone(100))
            paint();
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
