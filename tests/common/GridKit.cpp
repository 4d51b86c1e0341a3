#include "GridKit.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

void FillGrid(Spread& grid, const QList<QStringList>& rows, const QStringList& captions)
{
    qsizetype cols = captions.size();
    for (const QStringList& r : rows)
        cols = std::max(cols, r.size());
    grid.SetReDraw(false);
    grid.SetMaxCols(int(cols));
    grid.SetMaxRows(int(rows.size()));
    for (int c = 0; c < captions.size(); ++c)
        grid.SetText(c + 1, 0, captions[c]);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.SetText(c + 1, r + 1, rows[r][c]);
    grid.SetReDraw(true);
}

QList<QStringList> GridRows(Spread& grid, int first, int last)
{
    if (last < 0)
        last = grid.MaxCols();
    QList<QStringList> out;
    for (int r = 1; r <= grid.MaxRows(); ++r) {
        QStringList row;
        for (int c = first; c <= last; ++c)
            row << grid.GetText(c, r);
        out << row;
    }
    while (!out.isEmpty() && std::all_of(out.last().begin(), out.last().end(), [](const QString& t) { return t.isEmpty(); }))
        out.removeLast();
    return out;
}

void ClickCell(Spread& grid, int col, int row)
{
    const QModelIndex idx = grid.model()->index(row - 1, col - 1);
    grid.scrollTo(idx);
    QApplication::processEvents();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(idx).center());
    QApplication::processEvents();
}
