// The dispatch report on a dead network path: the company server reached over a veth pair into a
// network namespace (a small forwarder there, on to the cluster's socket), then either the
// namespace's end of the pair set down (a downed link) or a firewall rule there dropping every
// packet to the server's port (nftables; the link stays up), so that what the program sends is
// dropped, never refused. For the first type-ahead key into 매출업체 and for the first 새로고침 after
// the path died: the time from the action to the waiting state shown (the status line's text), to
// the reopen's text and to the outage told (the message box), then the same action once more while
// the path stays out ("again"); beside the same on a refused path (nothing listening any more, as a
// stopped server is seen). Then the company server holding its reply (its backend stopped with
// SIGSTOP, the path alive): 새로고침 until the clerk is asked whether to go on waiting (answered 아니요)
// and the action is over. A few runs each; the medians and the slowest are printed at the end.
//
// Needs root (ip netns, ip link, nft) and the cluster of scripts/test-env; without them it says so
// and ends. Run it unpinned and pinned to two cores:
//   scripts/test-env build/bench/deadpath/bench_deadpath
//   scripts/test-env taskset -c 0,1 build/bench/deadpath/bench_deadpath
//
// Results, 2026-12-19, AMD EPYC (15 cores, 2.4 GHz, load average 19 from other builds), -O2 build,
// shipped limits (keepalives 3 s idle, 1 s, 3 probes; tcp_user_timeout 4 s; connect time-out 5 s; a
// path known dead probed for 1 s; the clerk asked after 10 s), unpinned, 3 runs each, median /
// slowest in ms:
//                          waiting shown   reopen shown    outage told   again told
//     down link, key          301 / 302   4321 / 4337   5024 / 5045        -
//     down link, 새로고침     301 / 304   4321 / 4531   5027 / 5239    905 / 906
//     drop rule, key          302 / 302   4728 / 4730   5430 / 5432        -
//     drop rule, 새로고침     301 / 301   4734 / 4734   5436 / 5440   1008 / 1010
//     refused, key                -             -          5 / 9           -
//     refused, 새로고침           -             -          5 / 6         4 / 5
//                          waiting shown   clerk asked   given up told   over
//     held reply, 새로고침    301 / 301  10049 / 10070  10050 / 10070  10050 / 10070
// On a dead path the waiting state shows at the wait's 300 ms, the statement fails at the user
// time-out (the path is then known dead), the reopen's text shows, and the reopen gives up after
// its one-second probe of the path: the outage is told about 5 s after the action, for a downed
// link and a drop rule alike (before the probe: 6.1 s and 8.3 s), and a later 새로고침 on the
// same dead path is told within about 1 s (before: 2 s). A key typed again says nothing more (the
// type-ahead tells an outage once). A refused path is told at once, before any wait shows. The
// message is the pattern's "에러번호 : 3709 ... 데이터베이스 서버에 다시 연결하지 못했습니다. 잠시 후 다시
// 시도하세요." in every case; the held reply is asked about at the bound and told as given up at once.
#include "controls/ListBox.h"
#include "controls/rButton.h"
#include "controls/rTextBox.h"
#include "dispatch/DispatchEntry.h"
#include "dispatch/frm배차일보.h"
#include "shell/Config.h"
#include "shell/Seams.h"
#include "shell/Waiting.h"
#include "shell/modMain.h"

#include "../common/WindowBench.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace WindowBench;

const char* const kCentral = "velquen_bench_dead_central";
const char* const kVacs = "velquen_bench_dead_vacs";
// The program names a company's database E_COMP_ and its 디비명; SQL needs the name quoted.
const char* const kCompany = "E_COMP_bench_dead";
const char* const kCompanyQuoted = "\"E_COMP_bench_dead\"";

const char* const kNamespace = "velquen_dead";
const char* const kHostEnd = "vqdead0";
const char* const kFarEnd = "vqdead1";
const char* const kFarAddress = "10.213.77.2";
const int kPort = 5499;

// ---------------------------------------------------------------- the path

bool Ip(const std::string& args)
{
    return std::system(("ip " + args + " >/dev/null 2>&1").c_str()) == 0;
}

void RemovePath()
{
    Ip(std::string("link del ") + kHostEnd);
    Ip(std::string("netns del ") + kNamespace);
}

bool MakePath()
{
    RemovePath();
    const std::string ns = kNamespace, near = kHostEnd, far = kFarEnd;
    return Ip("netns add " + ns) && Ip("link add " + near + " type veth peer name " + far) &&
           Ip("link set " + far + " netns " + ns) && Ip("addr add 10.213.77.1/24 dev " + near) &&
           Ip("link set " + near + " up") && Ip("-n " + ns + " addr add " + kFarAddress + "/24 dev " + far) &&
           Ip("-n " + ns + " link set " + far + " up") && Ip("-n " + ns + " link set lo up");
}

// The far end down: what the program sends is dropped on the way, and nothing answers.
void PathDead(bool dead)
{
    Ip(std::string("-n ") + kNamespace + " link set " + kFarEnd + (dead ? " down" : " up"));
}

// A firewall rule in the namespace drops every packet that reaches the server's port: the path is
// up, nothing refuses, nothing answers.
bool Nft(const std::string& args)
{
    return std::system(("ip netns exec " + std::string(kNamespace) + " nft " + args + " >/dev/null 2>&1").c_str()) == 0;
}

void PathDropped(bool dropped)
{
    if (!dropped) {
        Nft("delete table inet vqdrop");
        return;
    }
    if (!Nft("add table inet vqdrop") || !Nft("'add chain inet vqdrop in { type filter hook input priority 0 ; policy accept ; }'")
        || !Nft("add rule inet vqdrop in tcp dport " + std::to_string(kPort) + " drop"))
        Fail("the drop rule cannot be set (nft)");
}

// In the namespace: accepts on kFarAddress:kPort and relays each connection to the cluster's socket.
// Refusing, it cuts what it relays and stops listening (a connection is then refused).
class Forwarder {
public:
    explicit Forwarder(std::string socketPath) : socket_(std::move(socketPath))
    {
        if (pipe(wake_) != 0)
            Fail("pipe");
    }
    ~Forwarder()
    {
        stop_ = true;
        poke();
        if (thread_.joinable())
            thread_.join();
        cutAll();
        for (std::thread& t : pairs_)
            t.join();
        close(wake_[0]);
        close(wake_[1]);
    }
    // False when the namespace cannot be entered or its address not listened on.
    bool Start()
    {
        const int ns = open((std::string("/run/netns/") + kNamespace).c_str(), O_RDONLY);
        if (ns < 0)
            return false;
        std::atomic<int> ready{0};
        thread_ = std::thread([this, ns, &ready] {
            const bool entered = setns(ns, CLONE_NEWNET) == 0;
            close(ns);
            ready = entered && listen() ? 1 : -1;
            if (ready > 0)
                loop();
        });
        while (ready == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return ready > 0;
    }
    void Refuse(bool refuse)
    {
        refusing_ = refuse;
        if (refuse)
            cutAll();
        poke();
        while (listening_ == refuse)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

private:
    bool listen()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(kPort);
        inet_pton(AF_INET, kFarAddress, &a.sin_addr);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 64) != 0) {
            close(listener_);
            listener_ = -1;
            return false;
        }
        listening_ = true;
        return true;
    }
    void loop()
    {
        while (!stop_) {
            if (refusing_ && listener_ >= 0) {
                close(listener_);
                listener_ = -1;
                listening_ = false;
            } else if (!refusing_ && listener_ < 0 && !listen()) {
                Fail("the forwarder cannot listen again");
            }
            pollfd p[2] = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
            if (poll(p, listener_ >= 0 ? 2 : 1, -1) <= 0)
                continue;
            if (p[0].revents) {
                char b[16];
                (void)!read(wake_[0], b, sizeof b);
            }
            if (listener_ >= 0 && (p[1].revents & POLLIN)) {
                const int tcp = accept(listener_, nullptr, nullptr);
                if (tcp >= 0)
                    relay(tcp);
            }
        }
        if (listener_ >= 0)
            close(listener_);
    }
    void relay(int tcp)
    {
        const int unix = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", socket_.c_str());
        if (connect(unix, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(unix);
            close(tcp);
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            open_.insert(tcp);
            open_.insert(unix);
        }
        pairs_.emplace_back([this, tcp, unix] {
            char buffer[64 * 1024];
            pollfd p[2] = {{tcp, POLLIN, 0}, {unix, POLLIN, 0}};
            for (;;) {
                if (poll(p, 2, -1) < 0)
                    break;
                bool over = false;
                for (int i = 0; i < 2 && !over; ++i) {
                    if (!p[i].revents)
                        continue;
                    const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
                    over = n <= 0 || !sendAll(p[1 - i].fd, buffer, size_t(n));
                }
                if (over)
                    break;
            }
            const std::lock_guard<std::mutex> lock(mutex_);
            open_.erase(tcp);
            open_.erase(unix);
            close(tcp);
            close(unix);
        });
    }
    static bool sendAll(int fd, const char* data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }
    void cutAll()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (int fd : open_)
            shutdown(fd, SHUT_RDWR);
    }
    void poke() { (void)!write(wake_[1], "x", 1); }

    std::string socket_;
    int wake_[2] = {-1, -1};
    int listener_ = -1;
    std::atomic<bool> stop_{false}, refusing_{false}, listening_{false};
    std::thread thread_;
    std::vector<std::thread> pairs_; // the accepting thread's alone
    std::mutex mutex_;
    std::set<int> open_;
};

// ---------------------------------------------------------------- what the user sees

// The time from the action to the waiting state on the status line and to the first message.
struct Watch {
    QElapsedTimer clock;
    double waiting = -1, connecting = -1, told = -1, asked = -1;
    int messages = 0;
    QString text;
    void Start()
    {
        waiting = connecting = told = asked = -1;
        messages = 0;
        text.clear();
        clock.start();
    }
    double Ms() const { return clock.nsecsElapsed() / 1e6; }
};

Watch& Seen()
{
    static Watch w;
    return w;
}

// The desktop's own seams, but a message box is answered at once and its moment kept.
class TimedSeams : public RealSeams {
public:
    MsgResult MessageBox(const QString& text, MsgIcon, MsgButtons buttons, const QString&) override
    {
        Watch& w = Seen();
        if (buttons == MsgButtons::YesNo) { // whether to go on waiting: the wait is given up
            if (w.asked < 0)
                w.asked = w.Ms();
            return MsgResult::No;
        }
        if (w.messages++ == 0) {
            w.told = w.Ms();
            w.text = text;
        }
        return MsgResult::Ok;
    }
};

void MakeDatabases()
{
    CreateDatabase(kCentral, "velquen_tpl_central");
    CreateDatabase(kVacs, "velquen_tpl_vacs");
    CreateDatabase(kCompanyQuoted, "velquen_tpl_company");
    PGconn* central = ConnectTo(kCentral);
    Exec(central, std::string("insert into 거래처 (회사아이디, 인증번호, 거래처명, 디비주소, 디비명, 디비아이디, 디비비밀번호)"
                              " values ('BENCH', '1234', '벤치운수', '") +
                      kFarAddress + "," + std::to_string(kPort) + "', '" + std::string(kCompany).substr(7) + "', '" +
                      qgetenv("PGUSER").toStdString() + "', 'unused')");
    PQfinish(central);
    PGconn* c = ConnectTo(kCompany);
    InsertLayout(c, "출력폼", "bench", "배차일보", "배차일보", 32, 1100);
    Exec(c, "insert into 거래처정보 (거래처명, 거래처구분) values ('한빛상사', 1), ('한강물류', 1)");
    PQfinish(c);
}

// The program's connections, as a start opens them, all through the path.
void OpenThroughPath()
{
    const QString user = qEnvironmentVariable("PGUSER");
    Config::SetOverride("central/host", kFarAddress);
    Config::SetOverride("central/port", QString::number(kPort));
    Config::SetOverride("central/login", user);
    Config::SetOverride("vacs/login", user);
    Config::SetOverride("central/database", kCentral);
    Config::SetOverride("vacs/database", kVacs);
    modMain::gCompanyId = "BENCH";
    modMain::gAuthNo = "1234";
    short counter = 0;
    modMain::OpenCentralDatabases(counter);
    if (modMain::gDbConnected != -1)
        Fail("the central databases did not open through the path");
    counter = 0;
    modMain::OpenCompanyDatabase(counter, QString());
    if (modMain::gDbConnected != -1 || !modMain::gCompanyDb->IsOpen())
        Fail("the company database did not open through the path");
}

struct Screen {
    QMainWindow main;
    frm배차일보* report = nullptr;
};

Screen*& Shown()
{
    static Screen* s = nullptr;
    return s;
}

void Refresh()
{
    QTest::mouseClick(Shown()->report->버튼[7]->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
    QApplication::processEvents();
}

// The first key into 매출업체 after the box was emptied: its type-ahead asks the server.
void Key()
{
    rTextBox* box = Shown()->report->entry->매출처;
    box->Edit().setFocus(Qt::TabFocusReason);
    const QString c = QStringLiteral("한");
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, c);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, c);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
    QApplication::processEvents();
}

// Back to a working report on a live path: 새로고침 answers without a message, the box empty.
void Recover()
{
    for (int i = 0; i < 40; ++i) {
        Seen().Start();
        Refresh();
        if (Seen().messages == 0) {
            rTextBox* box = Shown()->report->entry->매출처;
            box->SetText(QString());
            Shown()->report->entry->lst매출처->hide();
            QApplication::processEvents();
            return;
        }
        QTest::qWait(500);
    }
    Fail("the report did not answer again after the path came back");
}

Forwarder*& Relay()
{
    static Forwarder* f = nullptr;
    return f;
}

std::map<std::string, std::vector<double>>& Figures()
{
    static std::map<std::string, std::vector<double>> f;
    return f;
}

std::map<std::string, QString>& Texts()
{
    static std::map<std::string, QString> t;
    return t;
}

enum class Path { Dead, Dropped, Refused };

void SetPath(Path path, bool out)
{
    if (path == Path::Dead)
        PathDead(out);
    else if (path == Path::Dropped)
        PathDropped(out);
    else
        Relay()->Refuse(out);
}

void Measure(benchmark::State& state, Path path, void (*action)(), const std::string& name)
{
    for (auto _ : state) {
        Recover();
        QTest::qWait(200);
        SetPath(path, true);
        Seen().Start();
        action();
        const double over = Seen().Ms();
        const Watch w = Seen();
        // the same action again while the path stays out: told how soon
        QTest::qWait(200);
        Seen().Start();
        action();
        const double again = Seen().told;
        SetPath(path, false);
        state.SetIterationTime((w.told >= 0 ? w.told : over) / 1e3);
        Figures()[name + "/waiting"].push_back(w.waiting);
        Figures()[name + "/connecting"].push_back(w.connecting);
        Figures()[name + "/told"].push_back(w.told);
        Figures()[name + "/over"].push_back(over);
        Figures()[name + "/again"].push_back(again);
        if (w.told >= 0)
            Texts()[name] = w.text.left(120).replace('\n', ' ');
    }
}

// The company server holding its reply (its backend stopped, the path alive): 새로고침 waits until
// the clerk is asked whether to go on waiting, answers no, and the action is over.
void MeasureHeld(benchmark::State& state)
{
    const std::string name = "held/refresh";
    for (auto _ : state) {
        Recover();
        Recordset rs;
        modMain::gCompanyDb->Query("select pg_backend_pid() as pid", {}, &rs);
        const pid_t backend = pid_t(rs.Number("pid"));
        QTest::qWait(200);
        kill(backend, SIGSTOP);
        Seen().Start();
        Refresh();
        const double over = Seen().Ms();
        kill(backend, SIGCONT);
        const Watch& w = Seen();
        state.SetIterationTime(over / 1e3);
        Figures()[name + "/waiting"].push_back(w.waiting);
        Figures()[name + "/asked"].push_back(w.asked);
        Figures()[name + "/told"].push_back(w.told);
        Figures()[name + "/over"].push_back(over);
        if (w.told >= 0)
            Texts()[name] = w.text.left(120).replace('\n', ' ');
    }
}

void BM_DeadKey(benchmark::State& s) { Measure(s, Path::Dead, Key, "dead/key"); }
void BM_DeadRefresh(benchmark::State& s) { Measure(s, Path::Dead, Refresh, "dead/refresh"); }
void BM_DroppedKey(benchmark::State& s) { Measure(s, Path::Dropped, Key, "dropped/key"); }
void BM_DroppedRefresh(benchmark::State& s) { Measure(s, Path::Dropped, Refresh, "dropped/refresh"); }
void BM_HeldRefresh(benchmark::State& s) { MeasureHeld(s); }
void BM_RefusedKey(benchmark::State& s) { Measure(s, Path::Refused, Key, "refused/key"); }
void BM_RefusedRefresh(benchmark::State& s) { Measure(s, Path::Refused, Refresh, "refused/refresh"); }

// "-" where it did not happen in a run.
std::string Row(const std::vector<double>& v)
{
    std::vector<double> seen;
    for (double x : v)
        if (x >= 0)
            seen.push_back(x);
    char out[96];
    if (seen.empty())
        return "        -           -   ";
    std::snprintf(out, sizeof out, "%8.0f ms %8.0f ms %d/%zu", Median(seen), *std::max_element(seen.begin(), seen.end()),
                  int(seen.size()), v.size());
    return out;
}

void Table()
{
    PrintMachine();
    std::printf("action (key: the first key into 매출업체, refresh: 새로고침) to the waiting state shown and to the\n"
                "outage told, the reopen's text shown, and until the action is over (median, slowest, runs where it came):\n");
    for (const char* name : {"dead/key", "dead/refresh", "dropped/key", "dropped/refresh", "refused/key",
                             "refused/refresh"}) {
        const std::string n = name;
        std::printf("  %-16s waiting %s  reopening %s\n", name, Row(Figures()[n + "/waiting"]).c_str(),
                    Row(Figures()[n + "/connecting"]).c_str());
        std::printf("  %-16s told    %s  over      %s\n", "", Row(Figures()[n + "/told"]).c_str(),
                    Row(Figures()[n + "/over"]).c_str());
        std::printf("  %-16s again   %s\n", "", Row(Figures()[n + "/again"]).c_str());
        std::printf("  %-16s message %s\n", "", Texts()[name].toStdString().c_str());
    }
    const std::string held = "held/refresh";
    std::printf("the server holding its reply, 새로고침: waiting shown, the clerk asked, told, over:\n");
    std::printf("  %-16s waiting %s  asked     %s\n", held.c_str(), Row(Figures()[held + "/waiting"]).c_str(),
                Row(Figures()[held + "/asked"]).c_str());
    std::printf("  %-16s told    %s  over      %s\n", "", Row(Figures()[held + "/told"]).c_str(),
                Row(Figures()[held + "/over"]).c_str());
    std::printf("  %-16s message %s\n", "", Texts()[held].toStdString().c_str());
    std::printf("asked after: %d ms\n", Waiting::AskAfterMs());
    std::printf("limits: keepalives %s\n", DbConnection::DeadPathOptions().toStdString().c_str());
}

} // namespace

BENCHMARK(BM_DeadKey)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_DeadRefresh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_DroppedKey)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_DroppedRefresh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_HeldRefresh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_RefusedKey)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_RefusedRefresh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

int main(int argc, char** argv)
{
    if (geteuid() != 0) {
        std::printf("skipped: a dead path needs root (a network namespace and a veth pair)\n");
        return 0;
    }
    if (!MakePath()) {
        RemovePath();
        std::printf("skipped: this machine does not allow a network namespace with a veth pair\n");
        return 0;
    }
    {
        Program program(argc, argv, {kCentral, kVacs, kCompanyQuoted});
        InstallSeams(std::make_unique<TimedSeams>());
        const std::string socket = qgetenv("PGHOST").toStdString() + "/.s.PGSQL." + qgetenv("PGPORT").toStdString();
        Forwarder relay(socket);
        if (!relay.Start()) {
            std::printf("skipped: the forwarder cannot listen in the namespace\n");
        } else {
            Relay() = &relay;
            MakeDatabases();
            OpenThroughPath();
            modMain::gLoginId = "bench";
            modMain::gUserName = "벤치";
            modMain::gRowHeight = 18;
            Screen screen;
            Shown() = &screen;
            screen.main.resize(1600, 60);
            screen.main.statusBar()->showMessage(QString());
            QObject::connect(screen.main.statusBar(), &QStatusBar::messageChanged, [](const QString& t) {
                Watch& w = Seen();
                const bool connecting = t == Waiting::Text(Waiting::Kind::Connecting);
                if (w.waiting < 0 && (connecting || t == Waiting::Text(Waiting::Kind::Statement)))
                    w.waiting = w.Ms();
                if (w.connecting < 0 && connecting)
                    w.connecting = w.Ms();
            });
            screen.main.show();
            screen.report = new frm배차일보;
            screen.report->resize(1400, 860);
            screen.report->show();
            screen.report->activateWindow();
            QApplication::processEvents();
            Program::Run();
            Table();
            std::fflush(stdout);
            delete screen.report;
            modMain::ResetAllGlobals(); // every connection let go while Qt's databases are still there
            Shown() = nullptr;
            Relay() = nullptr;
        }
        InstallSeams(nullptr);
    }
    RemovePath();
    return 0;
}
