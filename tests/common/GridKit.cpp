/*
 * Fills a Spread with test data, reads it back, clicks into it and captures the text its cells
 * draw. Columns and rows count from 1 here, with row 0 holding the captions, so calls into the Qt
 * view and its model subtract one. For drawn text, PaintCell runs the grid's own delegate against
 * a RecordingDevice, whose TextRecorder stores text runs with their boxes instead of pixels. The
 * resulting DrawnCell then answers what was drawn and whether it stayed within the cell's width.
 */
#include "GridKit.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <climits>

#include <algorithm>

// The column count is the longest of the captions and the rows, so two captions with a three-value
// row give three columns. A shorter row leaves its remaining cells unwritten.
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
    // Only blank rows at the end are dropped; a blank row between filled ones stays, so list index
    // i still means grid row i + 1.
    while (!out.isEmpty() && std::all_of(out.last().begin(), out.last().end(), [](const QString& t) { return t.isEmpty(); }))
        out.removeLast();
    return out;
}

// Trims the cell's tag but not the one searched for. The first match wins, and 0, the caption row,
// means not found.
int RowTagged(Spread& grid, int col, const QString& tag)
{
    for (int r = 1; r <= grid.MaxRows(); ++r)
        if (grid.CellTag(col, r).trimmed() == tag)
            return r;
    return 0;
}

void ClickCell(Spread& grid, int col, int row)
{
    const QModelIndex idx = grid.model()->index(row - 1, col - 1);
    // Scrolling comes first because visualRect is relative to the viewport and changes with the
    // scroll position.
    grid.scrollTo(idx);
    QApplication::processEvents();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(idx).center());
    QApplication::processEvents();
}

void DoubleClickCell(Spread& grid, int col, int row)
{
    QWidget* target = grid.viewport();
    QPoint at;
    if (row >= 1 && col >= 1) {
        const QModelIndex idx = grid.model()->index(row - 1, col - 1);
        grid.scrollTo(idx);
        QApplication::processEvents();
        at = grid.visualRect(idx).center();
    } else if (row == 0 && col >= 1) {
        grid.scrollTo(grid.model()->index(0, col - 1));
        QApplication::processEvents();
        QHeaderView* h = grid.horizontalHeader();
        target = h->viewport();
        at = QPoint(h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) / 2, h->height() / 2);
    } else if (row >= 1) {
        grid.scrollTo(grid.model()->index(row - 1, 0));
        QApplication::processEvents();
        QHeaderView* h = grid.verticalHeader();
        target = h->viewport();
        at = QPoint(h->width() / 2, h->sectionViewportPosition(row - 1) + h->sectionSize(row - 1) / 2);
    } else { // the corner between the headers
        target = &grid;
        at = QPoint(grid.verticalHeader()->x() + grid.verticalHeader()->width() / 2,
                    grid.horizontalHeader()->y() + grid.horizontalHeader()->height() / 2);
    }
    QWindow* window = grid.window()->windowHandle();
    if (!window || !grid.isVisible()) {
        ADD_FAILURE() << "a double-click on a grid that is not shown";
        return;
    }
    if (!grid.window()->isActiveWindow()) { // the press brings its window to the front, as the window manager does
        grid.window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(grid.window()));
    }
    // The point may belong to the viewport, a header's viewport or the grid itself, so it is
    // converted through global coordinates. Sent to the window, the double-click reaches the
    // widget lying under that point.
    QTest::mouseDClick(window, Qt::LeftButton, {}, window->mapFromGlobal(target->mapToGlobal(at)));
    QApplication::processEvents();
}

void ClickIntoList(Spread& grid)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    QApplication::processEvents();
}

namespace {

// A paint engine that keeps the text items it is given and draws nothing.
class TextRecorder : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        // The painter reports a transform only when it changes, so the last one is kept for the
        // text that follows.
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // The point given is on the baseline: with y 15, ascent 12 and descent 3, the box runs
        // from 3 to 18.
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        runs.push_back({item.text(), item.font(), transform_.mapRect(box)});
    }
    Type type() const override { return QPaintEngine::User; }
    std::vector<DrawnText> runs;

private:
    QTransform transform_;
};

// A paint device at the screen's resolution, so that fonts come out at the size the grid shows.
class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(const QWidget& like) : like_(like) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable TextRecorder engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 4000;
        case PdmHeight: return 400;
        // Millimetres for 4000 pixels at 96 per inch, 1058 after integer division.
        case PdmWidthMM: return 4000 * 254 / 960;
        case PdmHeightMM: return 400 * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        case PdmDpiX: return like_.logicalDpiX();
        case PdmDpiY: return like_.logicalDpiY();
        case PdmPhysicalDpiX: return like_.physicalDpiX();
        case PdmPhysicalDpiY: return like_.physicalDpiY();
        default: return 0;
        }
    }

private:
    const QWidget& like_;
};

} // namespace

QString DrawnCell::Text() const
{
    QString out;
    for (const DrawnText& r : runs)
        out += r.text;
    return out;
}

bool DrawnCell::Fits() const
{
    return std::all_of(runs.begin(), runs.end(), [this](const DrawnText& r) {
        // Checks width only, with half a pixel of tolerance: an 80 pixel cell at 0 accepts text
        // from -0.5 to 80.5. QRect::right() would be one pixel short, hence left plus width. A
        // cell that drew nothing fits.
        return r.box.left() >= cell.left() - 0.5 && r.box.right() <= cell.left() + cell.width() + 0.5;
    });
}

DrawnCell PaintCell(Spread& grid, int col, int row)
{
    const QModelIndex idx = grid.model()->index(row - 1, col - 1);
    QRect rect = grid.visualRect(idx);
    int width = grid.columnWidth(col - 1);
    // Adds the other columns of a merged cell: column 2 spanning three also takes in columns 3 and
    // 4, hidden ones counting as 0.
    for (int c = col + 1; c < col + grid.columnSpan(row - 1, col - 1); ++c)
        width += grid.isColumnHidden(c - 1) ? 0 : grid.columnWidth(c - 1);
    // The cell is moved to the origin so that recorded boxes and cell share coordinates. A cell
    // without a visible height takes its row's height.
    rect = QRect(0, 0, width, rect.height() > 0 ? rect.height() : grid.rowHeight(row - 1));
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.rect = rect;
    option.font = grid.font();
    RecordingDevice device(*grid.viewport());
    {
        // The inner block ends the painter before the runs are moved out of its device.
        QPainter p(&device);
        grid.itemDelegate()->paint(&p, option, idx);
    }
    return {rect, std::move(device.engine.runs)};
}
