#include "shell/Outage.h"

#include "shell/modMain.h"

#include <QCoreApplication>
#include <QTimer>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// ---------------------------------------------------------------- reopened connections

namespace {

std::vector<std::function<void()>>& reopenedListeners()
{
    static std::vector<std::function<void()>> listeners;
    return listeners;
}

} // namespace

void AtConnectionsReopened(std::function<void()> then) { reopenedListeners().push_back(std::move(then)); }

void ConnectionsReopened()
{
    const std::vector<std::function<void()>> listeners = reopenedListeners(); // one may add another
    for (const auto& then : listeners)
        then();
}

// ---------------------------------------------------------------- held messages

namespace {
HeldMessages* gHolding = nullptr;
} // namespace

HeldMessages::HeldMessages()
    : outer_(gHolding)
{
    gHolding = this;
}

HeldMessages::~HeldMessages()
{
    gHolding = outer_;
    ShowLater(); // what was neither shown nor dropped is not lost
}

bool HeldMessages::Hold(const QString& text, MsgIcon icon)
{
    if (!gHolding)
        return false;
    gHolding->held_.push_back({text, icon});
    return true;
}

void HeldMessages::ShowLater()
{
    if (held_.empty())
        return;
    auto show = [held = std::exchange(held_, {})] {
        for (const Message& m : held)
            seams().MessageBox(m.text, m.icon, MsgButtons::Ok, kMessageTitle);
    };
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), show);
    else
        show();
}

// ---------------------------------------------------------------- the type-ahead lists' outage

namespace {

// How long a key waits for the probe's answer; a server that is back answers well within it.
constexpr auto kProbeWait = std::chrono::milliseconds(150);
// A probe's "it answers" serves the keys of this long.
constexpr auto kProbeFresh = std::chrono::seconds(2);

struct Probe {
    std::mutex mutex;
    std::condition_variable done;
    int state = 0; // 0 running, 1 the server answers, 2 no answer
    std::chrono::steady_clock::time_point at;
};

bool gTold = false;
std::shared_ptr<Probe> gProbe;

const bool kReset = modMain::AtReset([] {
    gTold = false;
    gProbe.reset();
});

const bool kReopened = [] {
    AtConnectionsReopened([] { TypingOutage::End(); });
    return true;
}();

// The ping of the company database's server on a thread of its own (it may wait for the connect
// time-out on a dead network path); nothing of the window thread is touched there. The thread is
// never joined: the ping runs without encryption, so it is plain sockets only whatever it is doing
// when the program ends.
std::shared_ptr<Probe> startProbe()
{
    auto probe = std::make_shared<Probe>();
    std::thread([probe, ping = CompanyServerPing()] {
        const bool answers = ping();
        {
            const std::lock_guard<std::mutex> lock(probe->mutex);
            probe->state = answers ? 1 : 2;
            probe->at = std::chrono::steady_clock::now();
        }
        probe->done.notify_all();
    }).detach();
    return probe;
}

} // namespace

std::function<bool()> CompanyServerPing()
{
    QString host;
    int port = 0;
    modMain::SplitServer(modMain::gCompanyDbServer, host, port);
    return [host = host.toStdString(), port = port > 0 ? std::to_string(port) : std::string(),
            db = modMain::gCompanyDbCatalog.toStdString(), user = modMain::gCompanyDbLogin.toStdString()] {
        // a ping needs no encryption: any answer of the server, a refusal included, tells it runs
        const char* keys[] = {"host", "port", "dbname", "user", "connect_timeout", "sslmode", "gssencmode", nullptr};
        const char* values[]
            = {host.c_str(), port.c_str(), db.c_str(), user.c_str(), "2", "disable", "disable", nullptr};
        return PQpingParams(keys, values, 0) == PQPING_OK;
    };
}

namespace TypingOutage {

bool Told() { return gTold; }

void Tell(HeldMessages& message)
{
    if (gTold) {
        message.Drop();
        return;
    }
    gTold = true;
    message.ShowLater();
}

void End()
{
    gTold = false;
    gProbe.reset();
}

bool ServerAnswers()
{
    if (gProbe) {
        std::unique_lock<std::mutex> lock(gProbe->mutex);
        if (gProbe->state == 0)
            return false; // still asking: not waited for again
        const bool fresh = gProbe->state == 1 && std::chrono::steady_clock::now() - gProbe->at < kProbeFresh;
        lock.unlock();
        gProbe.reset();
        if (fresh)
            return true;
    }
    const std::shared_ptr<Probe> probe = startProbe();
    std::unique_lock<std::mutex> lock(probe->mutex);
    probe->done.wait_for(lock, kProbeWait, [&] { return probe->state != 0; });
    if (probe->state == 1)
        return true;
    if (probe->state == 0)
        gProbe = probe; // its answer serves a later key
    return false;
}

} // namespace TypingOutage
