// A list window's load: one statement with a bound value, all its rows, the grid filled. Side by side
// in one run, on the same session:
//   Libpq                  PQexecParams and every value touched (PQgetvalue/PQgetlength): the floor
//   LibpqSingleRow         the same in libpq's single-row mode
//   Recordset              DbConnection::Query into a Recordset, then SetText cell by cell, fields by name
//   FetchInto              FetchColumns, then Spread::LoadRows with the fields resolved once
// for 100,000 rows x 32 columns and 180,000 rows x 45 columns of text, numeric, integer and date
// columns (a table made here, in a database of its own, dropped at the end). Times are wall-clock
// (the server works in another process); the grid is emptied outside the timing. After the runs a
// table gives each path's median time over Libpq's; LoadRows is the grid's part of FetchInto alone.
#include "controls/Spread.h"

#include "../common/WindowBench.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace WindowBench;

const char* const kDatabase = "velquen_bench_db";

struct ColumnSpec {
    const char* name;
    const char* type;
    const char* expr; // of g, the row number
};

// A year of dispatches: 500 a day.
const ColumnSpec kColumns[] = {
    {"번호", "bigint", "g"},
    {"일련번호", "varchar(32)", "to_char(date '2025-01-01' + g / 500, 'YYYYMMDD') || '-' || lpad((g % 500)::text, 4, '0')"},
    {"날짜", "text", "to_char(date '2025-01-01' + g / 500, 'YYYY-MM-DD')"},
    {"배차일", "date", "date '2025-01-01' + g / 500"},
    {"매출처", "text", "'거래처' || (g * 7 % 900)"},
    {"매입처", "text", "'운수' || (g * 11 % 700)"},
    {"차량번호", "text", "'서울' || (10 + g % 89) || '가' || lpad((g * 13 % 10000)::text, 4, '0')"},
    {"상차지", "text", "'경기 화성시 향남읍 ' || (g * 17 % 300) || '번지'"},
    {"하차지", "text", "'부산 강서구 ' || (g * 19 % 400) || '번지'"},
    {"차량톤수", "text", "(1 + g % 25) || '톤'"},
    {"차종", "text", "(array['카고', '윙바디', '탑차', '냉동탑'])[1 + g % 4]"},
    {"품목", "text", "(array['철강', '잡화', '농산물', '가구', '기계부품', '건축자재'])[1 + g % 6]"},
    {"중량", "text", "(g % 30) || '.5'"},
    {"매출금액", "numeric(18,2)", "(g * 37 % 100000) * 10 + 50000"},
    {"매입금액", "numeric(18,2)", "(g * 31 % 90000) * 10 + 40000"},
    {"매출부가세", "numeric(18,2)", "((g * 37 % 100000) * 10 + 50000) / 10"},
    {"매입부가세", "numeric(18,2)", "((g * 31 % 90000) * 10 + 40000) / 10"},
    {"착불금", "numeric(18,2)", "case when g % 9 = 0 then 30000 else 0 end"},
    {"수수료", "numeric(18,2)", "(g % 50) * 1000"},
    {"보관료", "numeric(18,2)", "0"},
    {"입금액", "numeric(18,2)", "case when g % 5 < 2 then null else (g * 37 % 100000) * 11 end"},
    {"출금액", "numeric(18,2)", "case when g % 5 < 3 then null else (g * 31 % 90000) * 11 end"},
    {"차량여부", "integer", "g % 2"},
    {"완결여부", "integer", "g % 3 / 2"},
    {"입금일", "text", "case when g % 5 < 2 then null else to_char(date '2025-01-05' + g / 500, 'YYYY-MM-DD') end"},
    {"출금일", "text", "case when g % 5 < 3 then null else to_char(date '2025-01-10' + g / 500, 'YYYY-MM-DD') end"},
    {"예금주", "text", "'예금주' || (g * 11 % 700)"},
    {"인수증", "text", "case when g % 4 = 0 then '' else '회수' end"},
    {"메모", "text", "case when g % 6 = 0 then '오전 상차, 도착 전 연락 바람 ' || g else null end"},
    {"작성자", "text", "'user' || (g % 12)"},
    {"차량연락처", "text", "'010-' || lpad((g * 7 % 10000)::text, 4, '0') || '-' || lpad((g * 3 % 10000)::text, 4, '0')"},
    {"비고", "text", "case when g % 3 = 0 then '' else '비고 ' || (g % 1000) end"},
    // 45-column lists add these
    {"입금일련번호", "bigint", "case when g % 5 < 2 then null else g * 3 end"},
    {"출금일련번호", "bigint", "case when g % 5 < 3 then null else g * 5 end"},
    {"실적신고", "integer", "g % 2"},
    {"수정자", "text", "'user' || (g % 7)"},
    {"은행명", "text", "(array['국민', '신한', '우리', '하나', '농협'])[1 + g % 5]"},
    {"계좌번호", "text", "lpad((g * 7919 % 1000000)::text, 6, '0') || '-01-' || lpad((g % 1000000)::text, 6, '0')"},
    {"상차일자", "text", "to_char(date '2025-01-01' + g / 500, 'YYYY-MM-DD')"},
    {"하차일자", "text", "to_char(date '2025-01-02' + g / 500, 'YYYY-MM-DD')"},
    {"연동번호", "text", "case when g % 10 = 0 then 'API' || g else null end"},
    {"결제일", "text", "to_char(date '2025-02-01' + g / 500, 'YYYY-MM-DD')"},
    {"길이", "text", "case when g % 8 = 0 then '12m' else '' end"},
    {"예금주2", "text", "null"},
    {"입금방법", "text", "(array['현금', '계좌', '카드'])[1 + g % 3]"},
};

struct Shape {
    int rows;
    int cols;
    std::string Table() const { return "list_" + std::to_string(cols); }
    QString Sql() const
    {
        QStringList names;
        for (int c = 0; c < cols; ++c)
            names << QString::fromUtf8(kColumns[c].name);
        return QStringLiteral("select %1 from %2 where 번호 > ?").arg(names.join(", "), QString::fromStdString(Table()));
    }
    std::vector<FieldColumn> Fields() const
    {
        std::vector<FieldColumn> out;
        for (int c = 0; c < cols; ++c)
            out.push_back({QString::fromUtf8(kColumns[c].name), c + 1});
        return out;
    }
};
const Shape kShapes[] = {{100000, 32}, {180000, 45}};

void MakeDatabase()
{
    CreateDatabase(kDatabase);
    PGconn* c = ConnectTo(kDatabase);
    for (const Shape& s : kShapes) {
        std::string sql = "create table " + s.Table() + " as select ";
        for (int i = 0; i < s.cols; ++i)
            sql += std::string(i ? ", " : "") + "(" + kColumns[i].expr + ")::" + kColumns[i].type + " as " + kColumns[i].name;
        sql += " from generate_series(1, " + std::to_string(s.rows) + ") g";
        Exec(c, sql);
        Exec(c, "vacuum analyze " + s.Table());
    }
    PQfinish(c);
}

DbConnectionPtr gConn;

DbConnection& Conn() { return *gConn; }

// The grid of the list window: columns set once; emptied before every load, outside the timing.
std::map<int, std::unique_ptr<Spread>>& Grids()
{
    static std::map<int, std::unique_ptr<Spread>> grids;
    return grids;
}

Spread& Grid(const Shape& s)
{
    auto& g = Grids()[s.cols];
    if (!g) {
        g = std::make_unique<Spread>();
        g->SetMaxCols(s.cols);
        for (int c = 0; c < s.cols; ++c)
            if (QByteArray(kColumns[c].type).startsWith("numeric"))
                g->Column(c + 1).SetType(CellType::Number).SetNumber(0, true);
    }
    return *g;
}

void Libpq(const Shape& s)
{
    const QByteArray sql = NumberPlaceholders(s.Sql());
    const char* param = "0";
    if (FetchAndTouch(Conn().NativeHandle(), sql.constData(), 1, &param) != s.rows)
        Fail("rows");
}

void LibpqSingleRow(const Shape& s)
{
    PGconn* h = Conn().NativeHandle();
    const QByteArray sql = NumberPlaceholders(s.Sql());
    const char* param = "0";
    if (!PQsendQueryParams(h, sql.constData(), 1, nullptr, &param, nullptr, nullptr, 0) || !PQsetSingleRowMode(h))
        Fail(PQerrorMessage(h));
    size_t touched = 0;
    int rows = 0;
    while (PGresult* r = PQgetResult(h)) {
        if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
            const int cols = PQnfields(r);
            for (int c = 0; c < cols; ++c)
                touched += size_t(PQgetlength(r, 0, c)) + size_t(*PQgetvalue(r, 0, c));
            ++rows;
        } else if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            Fail(PQerrorMessage(h));
        }
        PQclear(r);
    }
    benchmark::DoNotOptimize(touched);
    if (rows != s.rows)
        Fail("rows");
}

void RecordsetByName(const Shape& s, Spread& grid)
{
    Recordset rs;
    Conn().Query(s.Sql(), {0}, &rs);
    const std::vector<FieldColumn> fields = s.Fields();
    grid.SetReDraw(false);
    grid.SetMaxRows(rs.RecordCount());
    for (int row = 1; !rs.Eof(); rs.MoveNext(), ++row)
        for (const FieldColumn& f : fields)
            grid.SetText(f.column, row, rs.Text(f.field));
    grid.SetReDraw(true);
}

const char* const kPaths[] = {"Libpq", "LibpqSingleRow", "Recordset", "FetchInto", "LoadRows"};

// Median wall time of every path and shape, for the table at the end.
// One iteration runs every path once, one after the other, so that a machine busy with other work
// weighs on all of them alike (the Recordset path, the slowest by far, every third iteration only).
// The benchmark's own time is the sum; the counters give each path's median in milliseconds.
void BM_Load(benchmark::State& state)
{
    const Shape& s = kShapes[state.range(0)];
    Spread& grid = Grid(s);
    // the fill alone, from a result read once
    const auto result = std::make_unique<ColumnResult>(FetchColumns(Conn(), s.Sql(), {0}));
    const ColumnMap map = result->Resolve(s.Fields());
    // Before every path, outside the timing: the grid emptied and the freed memory handed back, so
    // that no path pays for the one before it (the C library gathers freed pieces on the next large
    // request).
    Samples samples([&] { Settle(grid); });
    int iteration = 0;
    for (auto _ : state) {
        samples.Time("Libpq", [&] { Libpq(s); });
        samples.Time("LibpqSingleRow", [&] { LibpqSingleRow(s); });
        samples.Time("FetchInto", [&] { FetchInto(grid, Conn(), s.Sql(), {0}, s.Fields()); });
        Expect(grid.MaxRows() == s.rows, "rows");
        samples.Time("LoadRows", [&] { grid.LoadRows(*result, map); });
        if (iteration++ % 3 == 0) {
            samples.Time("Recordset", [&] { RecordsetByName(s, grid); });
            Expect(grid.MaxRows() == s.rows, "rows");
        }
    }
    samples.Record(state, std::to_string(s.rows) + "x" + std::to_string(s.cols) + "/");
}

void Table()
{
    std::printf("\nmedian wall time per load, and over Libpq's:\n");
    for (const Shape& s : kShapes) {
        const std::string shape = std::to_string(s.rows) + "x" + std::to_string(s.cols);
        const auto base = Medians().find(shape + "/Libpq");
        if (base == Medians().end())
            continue;
        for (const char* path : kPaths) {
            const auto it = Medians().find(shape + "/" + path);
            if (it != Medians().end())
                std::printf("  %-22s %-11s %8.1f ms  %5.2fx\n", path, shape.c_str(), it->second * 1e3,
                            it->second / base->second);
        }
    }
}

} // namespace

BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kDatabase});
    MakeDatabase();
    gConn = Open(kDatabase);
    for (const Shape& s : kShapes) // the tables read once: pages in the cache, hint bits set
        FetchColumns(Conn(), s.Sql(), {0});
    Program::Run();
    Table();
    Grids().clear();
    gConn.reset();
    return 0;
}
