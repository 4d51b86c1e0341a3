/*
 * Runs a line server on a private thread and answers its requests from tables that the test thread
 * fills. The handler records each request, waits out its delay, looks up code and rows, then
 * applies side effects such as removing a recipient or logging a send. mutex_ guards those tables,
 * while the server itself is created, used and destroyed through onThread. Lists are keyed by
 * operation number in rows_, so a send (16) reads the recipients of 13 and writes the log of 85.
 */
#include "FakeLineService.h"

#include "telephony/LineServer.h"

#include <QDateTime>
#include <QObject>
#include <QThread>

#include <algorithm>

FakeLineService::FakeLineService()
{
    thread_ = new QThread;
    context_ = new QObject;
    context_->moveToThread(thread_);
    thread_->start();
    onThread([this] {
        server_ = std::make_unique<Telephony::LineServer>([this](int op, const QJsonArray& args) {
            int delay = 0;
            {
                // The lock ends before the wait, so setters and Requests() are not held up by a
                // slow answer. The request is recorded first and is visible while its answer is
                // still pending.
                std::lock_guard lock(mutex_);
                requests_.push_back({op, args});
                if (auto d = delays_.find(op); d != delays_.end())
                    delay = d->second;
            }
            Telephony::LineServer::Answer a;
            // a send the line carries out puts one record per number of the recipient list (the
            // rows of 13) at the head of its log; one it never answers may have gone all the same
            auto logSend = [&] {
                // New records go in front of the old ones, in recipient order: with recipients A
                // and B and nothing logged yet, the log begins L-1 for A, L-2 for B. Callers must
                // hold mutex_.
                QJsonArray log;
                const QDateTime at = logTime_.isValid() ? logTime_ : QDateTime::currentDateTime();
                for (const QJsonValue& r : rows_[13])
                    log.append(QJsonArray{2, at.toString("yyyy-MM-dd HH:mm:ss"), args.at(2).toString().trimmed(),
                                          QString("L-%1").arg(++logged_), args.at(0).toString(),
                                          r.toArray().at(0).toString()});
                for (const QJsonValue& r : rows_[85])
                    log.append(r);
                rows_[85] = log;
            };
            // records scripted for the next send that the line carries out
            auto logScripted = [&] {
                // Clearing onSend_ at the end makes the records serve one send; a refused send
                // leaves them for the next.
                if (onSend_.isEmpty())
                    return;
                QJsonArray log = onSend_;
                for (const QJsonValue& r : rows_[85])
                    log.append(r);
                rows_[85] = log;
                onSend_ = {};
            };
            // Scripted codes are not consulted here, so an unanswered send counts as carried out
            // even if a refusal is set for 16.
            if (delay < 0) {
                std::lock_guard lock(mutex_);
                if (op == 16 && logSends_ && sendsUnanswered_)
                    logSend();
                if (op == 16)
                    logScripted(); // it may have acted: what it logged is scripted
                a.unanswered = true;
                return a;
            }
            if (delay > 0)
                QThread::msleep(ulong(delay));
            std::lock_guard lock(mutex_);
            // Looked up after the wait, so a code set meanwhile still applies. The code for a
            // specific first argument comes second and overrides the general one.
            if (auto c = codes_.find(op); c != codes_.end())
                a.code = c->second;
            if (auto c = argCodes_.find({op, args.at(0).toString()}); c != argCodes_.end())
                a.code = c->second;
            if (auto r = rows_.find(op); r != rows_.end())
                a.rows = r->second;
            if (op == 85 && a.rows) { // `count` records from `start` (0: the newest), as the line gives them
                // With 5 records, start 3 and count 20 give the records at 3 and 4. A negative
                // start becomes 0, a negative count gives an empty page, and arguments that are
                // not numbers fall back to 0 and 20.
                const int start = std::max(0, args.at(1).toInt(0)), count = std::max(0, args.at(2).toInt(20));
                QJsonArray page;
                for (int i = start; i < a.rows->size() && page.size() < count; ++i)
                    page.append(a.rows->at(i));
                a.rows = page;
            }
            if (op == 1 && a.code == 200)
                a.stateAfter = stateAfterLogin_;
            // Every row with this number goes; an unknown number leaves the list as it was.
            if (op == 14 && a.code == 200) { // the number leaves the recipient list
                QJsonArray kept;
                for (const QJsonValue& r : rows_[13])
                    if (r.toArray().at(0).toString() != args.at(0).toString())
                        kept.append(r);
                rows_[13] = kept;
            }
            if (op == 16 && a.code == 200 && logSends_)
                logSend();
            // Running after logSend puts the scripted records above the automatic ones.
            if (op == 16 && a.code == 200)
                logScripted();
            return a;
        });
        // Port 0 lets the system pick a free port. onThread blocks until this has run, so port_ is
        // set before the constructor returns.
        server_->Listen(0);
        port_ = server_->Port();
    });
}

FakeLineService::~FakeLineService()
{
    // Server and context are destroyed on the thread they live on, while its event loop still
    // runs. The thread must have finished before its object is deleted.
    onThread([this] {
        server_.reset();
        delete context_;
    });
    thread_->quit();
    thread_->wait();
    delete thread_;
}

void FakeLineService::onThread(const std::function<void()>& f)
{
    // Blocks until f has run, which lets callers capture their arguments by reference. Calling it
    // from thread_ itself would deadlock.
    QMetaObject::invokeMethod(context_, f, Qt::BlockingQueuedConnection);
}

void FakeLineService::SetCode(int op, int code)
{
    std::lock_guard lock(mutex_);
    codes_[op] = code;
}

void FakeLineService::SetCodeFor(int op, const QString& arg, int code)
{
    std::lock_guard lock(mutex_);
    argCodes_[{op, arg}] = code;
}

void FakeLineService::SetRows(int op, const QJsonArray& rows)
{
    std::lock_guard lock(mutex_);
    rows_[op] = rows;
}

void FakeLineService::SetStateAfterLogin(std::optional<int> code)
{
    std::lock_guard lock(mutex_);
    stateAfterLogin_ = code;
}

void FakeLineService::SetDelay(int op, int ms)
{
    std::lock_guard lock(mutex_);
    delays_[op] = ms;
}

// Has no effect unless SetLogSends is on and 16 has a negative delay.
void FakeLineService::SetSendsUnanswered(bool on)
{
    std::lock_guard lock(mutex_);
    sendsUnanswered_ = on;
}

void FakeLineService::SetLoggedOnSend(const std::vector<QJsonArray>& records)
{
    std::lock_guard lock(mutex_);
    // Replaces records still waiting from an earlier call instead of adding to them.
    onSend_ = QJsonArray();
    for (const QJsonArray& r : records)
        onSend_.append(r);
}

void FakeLineService::LogNow(const QJsonArray& record)
{
    std::lock_guard lock(mutex_);
    QJsonArray log{record};
    for (const QJsonValue& r : rows_[85])
        log.append(r);
    rows_[85] = log;
}

// An invalid QDateTime brings back the current time.
void FakeLineService::SetClock(const QDateTime& at)
{
    std::lock_guard lock(mutex_);
    logTime_ = at;
}

void FakeLineService::SetLogSends(bool on)
{
    std::lock_guard lock(mutex_);
    logSends_ = on;
}

std::vector<FakeLineService::Request> FakeLineService::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<int> FakeLineService::Ops() const
{
    std::vector<int> out;
    // Requests() takes the lock and returns a copy, so locking here as well would deadlock.
    for (const Request& r : Requests())
        out.push_back(r.op);
    return out;
}

void FakeLineService::ClearRequests()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void FakeLineService::PushCid(const QString& caller, const QString& callee, const QString& seq)
{
    onThread([&] { server_->PushCid(caller, callee, seq); });
}

void FakeLineService::PushSms(const QString& sender, const QString& receiving, const QString& text,
                              const QString& seq)
{
    onThread([&] { server_->PushSms(sender, receiving, text, seq); });
}

void FakeLineService::PushState(int code)
{
    onThread([&] { server_->PushState(code); });
}
