#pragma once
// What the window benchmarks share on top of PqBench.h: the program around them (offscreen Qt, Google
// Benchmark, the cluster of scripts/test-env, the bench databases dropped at the end), the program's
// own connection to a bench database, a window's statement as libpq sends it, the timed loop that
// settles before every run, and the table of medians printed at the end.
#include "PqBench.h"

#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/modMain.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace WindowBench {

using namespace PqBench;

enum class Web { No, Yes };

// The application and Google Benchmark, on the cluster given by PGHOST, PGPORT and PGUSER. The
// databases named are dropped when the program ends, after its connections are let go.
class Program {
public:
    Program(int& argc, char** argv, std::vector<std::string> databases, Web web = Web::No)
        : app_(Prepare(argc, web), argv), databases_(std::move(databases))
    {
        benchmark::Initialize(&argc, argv);
        if (qEnvironmentVariableIsEmpty("PGHOST"))
            Fail("no cluster: run under scripts/test-env (PGHOST, PGPORT, PGUSER)");
    }
    ~Program()
    {
        modMain::gCompanyDb.reset();
        modMain::gCentralDb.reset();
        modMain::gVacsDb.reset();
        for (const std::string& d : databases_)
            DropDatabase(d.c_str());
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Settings of this run go to a Setting.ini in a folder removed at the end.
    void TemporarySettings() { modMain::gSettingIniPath = home_.filePath("Setting.ini"); }

    static void Run()
    {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

private:
    static int& Prepare(int& argc, Web web)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (web == Web::Yes) {
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        }
        return argc;
    }

    QApplication app_;
    std::vector<std::string> databases_;
    QTemporaryDir home_;
};

// A grid layout row of `table` (출력폼 or its kin) for the user and kind: all columns 1 to n in order,
// each `width` wide.
inline void InsertLayout(PGconn* c, const std::string& table, const std::string& user, const std::string& kind,
                         const std::string& title, int n, int width)
{
    std::string order, widths;
    for (int i = 1; i <= n; ++i) {
        order += std::to_string(i) + ",";
        widths += std::to_string(width) + ",";
    }
    Exec(c, "insert into " + table + " (사용자, 구분, 제목, 순서배열, 길이배열) values ('" + user + "', '" + kind + "', '" +
                title + "', '" + order + "', '" + widths + "')");
}

// A from clause for seeding by month: m counts `months` months from `first` (a date, 'yyyy-mm-dd'),
// n runs 1 to perMonth in each, and d is n's day, the perMonth rows spread evenly over the month.
inline std::string MonthDaysFrom(const std::string& first, int months, int perMonth)
{
    const std::string per = std::to_string(perMonth);
    return " from generate_series(0, " + std::to_string(months - 1) + ") m"
           " cross join lateral (select date '" + first + "' + (m || ' months')::interval as month_start) ms"
           " cross join lateral generate_series(1, " + per + ") n"
           " cross join lateral (select (month_start + (((n - 1) * extract(day from month_start + interval '1 month'"
           " - interval '1 day')::int) / " + per + ") * interval '1 day')::date as d) dd";
}

// The program's own connection to a bench database.
inline DbConnectionPtr Open(const char* database)
{
    auto conn = std::make_shared<DbConnection>();
    if (!conn->Open(qEnvironmentVariable("PGHOST"), qEnvironmentVariableIntValue("PGPORT"), database,
                    qEnvironmentVariable("PGUSER"), QString(), 10))
        Fail("DbConnection: " + conn->LastErrorText().toStdString());
    return conn;
}

// A window's statement ("?" placeholders) with its bound values as libpq takes them.
struct Statement {
    std::string sql;
    std::vector<std::string> texts;
    std::vector<const char*> params;
    Statement(const QString& q, const QVariantList& bound) : sql(NumberPlaceholders(q).toStdString())
    {
        for (const QVariant& v : bound)
            texts.push_back(v.toString().toStdString());
        for (const std::string& t : texts)
            params.push_back(t.c_str());
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Runs it on the connection's session and touches every value; the row count.
    int Run(const DbConnectionPtr& db) const
    {
        return FetchAndTouch(db->NativeHandle(), sql.c_str(), int(params.size()), params.data());
    }
};

// The statements a window's load fetched its rows with (shell/DbFetch.h: the list's, and any small
// one beside it), run again through libpq alone with the same values and every value touched: the
// floor the window is measured against.
class OwnStatement {
public:
    // Forgets what was sent before and keeps what is sent from now on; call it right before the
    // window's load.
    static void Forget()
    {
        RecordSentStatements(true);
        TakeSentStatements();
    }
    // Takes what the load sent; call it right after.
    void Take()
    {
        sent_ = TakeSentStatements();
        if (sent_.empty())
            Fail("the window fetched nothing");
        data_.assign(sent_.size(), {});
        lengths_.assign(sent_.size(), {});
        for (size_t k = 0; k < sent_.size(); ++k) {
            const SentStatement& s = sent_[k];
            for (size_t i = 0; i < s.values.size(); ++i) {
                data_[k].push_back(s.nulls[i] ? nullptr : s.values[i].constData());
                lengths_[k].push_back(int(s.values[i].size()));
            }
        }
    }
    // Runs them all; the row count of the longest result.
    int Run(PGconn* h) const
    {
        int rows = 0;
        for (size_t k = 0; k < sent_.size(); ++k)
            rows = std::max(rows, TouchAndClear(h, exec(h, k)));
        return rows;
    }
    int Run(const DbConnectionPtr& db) const { return Run(db->NativeHandle()); }
    // The heap libpq's results of them take together, in bytes.
    size_t ResultBytes(PGconn* h) const;

private:
    PGresult* exec(PGconn* h, size_t k) const
    {
        return PQexecParams(h, sent_[k].sql.constData(), int(data_[k].size()), nullptr, data_[k].data(),
                            lengths_[k].data(), sent_[k].formats.data(), 0);
    }
    std::vector<SentStatement> sent_;
    std::vector<std::vector<const char*>> data_;
    std::vector<std::vector<int>> lengths_;
};

// Bytes in use on the heap (after freed memory is handed back): the main arena's chunks and the
// large blocks malloc maps on their own.
inline size_t HeapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

inline size_t OwnStatement::ResultBytes(PGconn* h) const
{
    const size_t before = HeapInUse();
    std::vector<PGresult*> results;
    for (size_t k = 0; k < sent_.size(); ++k)
        results.push_back(exec(h, k));
    const size_t after = HeapInUse();
    for (PGresult* r : results)
        PQclear(r);
    return after - before;
}

// Paints the shown window now, so that a load's figure ends with its grid drawn: pending events
// (layout, the grid's updates, a paint the platform asks for) are handled, then the window is
// repainted at once unless the grid was drawn among them (a window paints once after a load). Fails
// when the grid's viewport was not painted.
class Painted {
public:
    Painted(QWidget& window, QAbstractScrollArea& grid) : window_(window), watch_(grid.viewport())
    {
        watch_.target->installEventFilter(&watch_);
    }
    void Now()
    {
        watch_.count = 0;
        QApplication::processEvents();
        if (watch_.count == 0)
            window_.repaint();
        if (watch_.count == 0)
            Fail("the grid was not painted");
    }

private:
    struct Watch : QObject {
        explicit Watch(QWidget* t) : target(t) {}
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (o == target && e->type() == QEvent::Paint)
                ++count;
            return false;
        }
        QWidget* target;
        int count = 0;
    };
    QWidget& window_;
    Watch watch_;
};

// The cores this process may run on and the machine's load, printed before the tables: figures of a
// run pinned to two cores (taskset -c 0,1) or taken beside other work read differently.
inline void PrintMachine()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    char load[128] = "?";
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(load, sizeof load, f))
            load[0] = 0;
        std::fclose(f);
    }
    std::printf("\ncores %d, load average %s", cores, load);
}

// Empties a grid and hands freed memory back, so every run starts alike.
template <class Grid> void Settle(Grid& grid)
{
    grid.SetMaxRows(0);
    malloc_trim(0);
}

// The samples of one benchmark's paths: each run is timed after the settling step; Record leaves
// things settled and writes the medians.
class Samples {
public:
    explicit Samples(std::function<void()> settle) : settle_(std::move(settle)) {}
    template <class F> void Time(const std::string& path, F&& f)
    {
        settle_();
        samples_[path].push_back(Seconds(f));
    }
    void Record(benchmark::State& state, const std::string& prefix = {})
    {
        settle_();
        PqBench::Record(state, samples_, prefix);
    }

private:
    std::function<void()> settle_;
    std::map<std::string, std::vector<double>> samples_;
};

// A failed row check ends the run.
inline void Expect(bool ok, const std::string& what)
{
    if (!ok)
        Fail(what);
}

// One line of the closing table: a path's median and, when a base is given, its ratio over it.
struct Line {
    const char* name;
    double seconds;
    double base = 0;
};

inline void PrintTable(const std::string& title, int width, std::initializer_list<Line> lines)
{
    std::printf("\n%s\n", title.c_str());
    for (const Line& l : lines) {
        if (l.base > 0)
            std::printf("  %-*s %8.2f ms  %5.2fx\n", width, l.name, l.seconds * 1e3, l.seconds / l.base);
        else
            std::printf("  %-*s %8.2f ms\n", width, l.name, l.seconds * 1e3);
    }
}

// The medians of the paths named, each over the first one's.
inline void PrintMedians(const std::string& title, int width, std::initializer_list<const char*> paths)
{
    std::printf("\n%s\n", title.c_str());
    const double base = Medians()[*paths.begin()];
    for (const char* path : paths)
        std::printf("  %-*s %8.2f ms  %5.2fx\n", width, path, Medians()[path] * 1e3, Medians()[path] / base);
}

} // namespace WindowBench
