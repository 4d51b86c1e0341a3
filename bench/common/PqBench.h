#pragma once
// What the benchmarks beside libpq share: a database of their own on the cluster given by PGHOST,
// PGPORT and PGUSER (run them under scripts/test-env), the raw fetch that is the floor, and a timer.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace PqBench {

[[noreturn]] inline void Fail(const std::string& what)
{
    std::fprintf(stderr, "benchmark: %s\n", what.c_str());
    std::exit(1);
}

inline void Exec(PGconn* c, const std::string& sql)
{
    PGresult* r = PQexec(c, sql.c_str());
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        Fail(sql + ": " + PQerrorMessage(c));
    PQclear(r);
}

inline PGconn* ConnectTo(const char* database)
{
    const char* keys[] = {"dbname", nullptr};
    const char* values[] = {database, nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 1); // host, port and user from PG* variables
    if (PQstatus(c) != CONNECTION_OK)
        Fail(std::string("connect: ") + PQerrorMessage(c));
    return c;
}

// (Re)creates the database, from a template when one is named.
inline void CreateDatabase(const char* name, const char* templateName = nullptr)
{
    PGconn* admin = ConnectTo("postgres");
    Exec(admin, std::string("drop database if exists ") + name);
    Exec(admin, std::string("create database ") + name + (templateName ? std::string(" template ") + templateName : ""));
    PQfinish(admin);
}

inline void DropDatabase(const char* name)
{
    PGconn* admin = ConnectTo("postgres");
    Exec(admin, std::string("drop database if exists ") + name + " with (force)");
    PQfinish(admin);
}

// Touches every value of a statement's result (PQgetvalue, PQgetlength) and clears it; the row count.
inline int TouchAndClear(PGconn* h, PGresult* r)
{
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        Fail(PQerrorMessage(h));
    const int rows = PQntuples(r), cols = PQnfields(r);
    size_t touched = 0;
    for (int i = 0; i < rows; ++i)
        for (int c = 0; c < cols; ++c)
            touched += size_t(PQgetlength(r, i, c)) + size_t(*PQgetvalue(r, i, c));
    benchmark::DoNotOptimize(touched);
    PQclear(r);
    return rows;
}

// Runs the statement and touches every value: the floor a window's load is measured against. Returns
// the row count.
inline int FetchAndTouch(PGconn* h, const char* sql, int nParams = 0, const char* const* params = nullptr)
{
    return TouchAndClear(h, PQexecParams(h, sql, nParams, nullptr, params, nullptr, nullptr, 0));
}

// Wall time of one run of f, in seconds.
template <class F> double Seconds(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The medians of a run's paths by name, printed side by side at the end.
inline std::map<std::string, double>& Medians()
{
    static std::map<std::string, double> m;
    return m;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Each path's median wall time into Medians() (under prefix + path) and the benchmark's counters
// (milliseconds).
template <class Paths> void Record(benchmark::State& state, Paths& samples, const std::string& prefix = {})
{
    for (const auto& [path, v] : samples) {
        const double median = Median(v);
        Medians()[prefix + path] = median;
        state.counters[path] = median * 1e3;
    }
}

} // namespace PqBench
