// Filling the grid with 100,000 rows x 32 columns (drawing off, as the list windows fill it) and
// sorting it by a text and by a number column, beside a plain QStandardItemModel given the same
// texts. The "row" counter gives the time per row.
#include "controls/Spread.h"

#include <QApplication>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 32;

const std::vector<QStringList>& Texts()
{
    static std::vector<QStringList> rows = [] {
        const QStringList names{"한국운수", "대한물류", "서울상사", "부산통운", "경기화물", "인천해운"};
        std::vector<QStringList> out(kRows);
        quint32 seed = 12345;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
        for (int r = 0; r < kRows; ++r) {
            QStringList row;
            for (int c = 0; c < kCols; ++c) {
                if (c % 4 == 0)
                    row << names[int(next() % names.size())] + QString::number(next() % 1000);
                else if (c % 4 == 1)
                    row << QString::number(next() % 10000000);
                else if (c % 4 == 2)
                    row << QString("2026-%1-%2").arg(1 + next() % 12, 2, 10, QChar('0')).arg(1 + next() % 28, 2, 10, QChar('0'));
                else
                    row << QString("서울%1가%2").arg(next() % 100).arg(next() % 10000, 4, 10, QChar('0'));
            }
            out[size_t(r)] = row;
        }
        return out;
    }();
    return rows;
}

void FillSpread(Spread& sp)
{
    const auto& rows = Texts();
    sp.SetReDraw(false);
    sp.SetMaxCols(kCols);
    for (int c = 2; c <= kCols; c += 4)
        sp.Column(c).SetType(CellType::Number).SetNumber(0, true);
    sp.SetMaxRows(kRows);
    for (int r = 0; r < kRows; ++r) {
        const QStringList& row = rows[size_t(r)];
        for (int c = 0; c < kCols; ++c)
            sp.SetText(c + 1, r + 1, row[c]);
        sp.SetCellTag(1, r + 1, QString::number(r));
    }
    sp.SetReDraw(true);
}

void FillModel(QStandardItemModel& m)
{
    const auto& rows = Texts();
    m.setRowCount(kRows);
    m.setColumnCount(kCols);
    for (int r = 0; r < kRows; ++r) {
        const QStringList& row = rows[size_t(r)];
        for (int c = 0; c < kCols; ++c)
            m.setItem(r, c, new QStandardItem(row[c]));
    }
}

void perRow(benchmark::State& state)
{
    state.counters["row"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

void BM_SpreadFill(benchmark::State& state)
{
    Texts();
    for (auto _ : state) {
        auto sp = std::make_unique<Spread>();
        FillSpread(*sp);
        benchmark::DoNotOptimize(sp->MaxRows());
        state.PauseTiming(); // the grid's destruction is not filling
        sp.reset();
        state.ResumeTiming();
    }
    perRow(state);
}

void BM_StandardItemModelFill(benchmark::State& state)
{
    Texts();
    for (auto _ : state) {
        auto m = std::make_unique<QStandardItemModel>();
        FillModel(*m);
        benchmark::DoNotOptimize(m->rowCount());
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
    perRow(state);
}

void BM_SpreadSort(benchmark::State& state)
{
    Spread sp;
    FillSpread(sp);
    const int col = int(state.range(0));
    bool ascending = true;
    for (auto _ : state) {
        sp.SortRows(1, kRows, {{col, ascending}});
        ascending = !ascending;
    }
    perRow(state);
}

void BM_StandardItemModelSort(benchmark::State& state)
{
    // Left undeleted on purpose: after a sort, the model's destructor looks every item up one by one
    // (minutes for 3.2 million items), which has nothing to do with what is measured here.
    QStandardItemModel& m = *new QStandardItemModel;
    FillModel(m);
    const int col = int(state.range(0)) - 1;
    bool ascending = true;
    for (auto _ : state) {
        m.sort(col, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
    }
    perRow(state);
}

} // namespace

BENCHMARK(BM_SpreadFill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StandardItemModelFill)->Unit(benchmark::kMillisecond)->Iterations(3);
// column 1: names (text), column 2: amounts (number cells in the grid, texts in the plain model)
BENCHMARK(BM_SpreadSort)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StandardItemModelSort)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
