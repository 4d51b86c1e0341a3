// The grid's files (text, tab, workbook) and its print model.
#include "controls/Spread.h"

#include "controls/VbCompat.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <xlsxwriter.h>

namespace {

// Writes through QSaveFile, which fills a temporary file and puts it at the path only on commit,
// so a failed export leaves an existing file as it was. On failure the reason goes into `error`,
// which must not be null.
bool writeUtf8(const QString& path, const QString& content, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = f.errorString();
        return false;
    }
    // The UTF-8 byte order mark, so that readers recognise the encoding. The results of these
    // writes need no check here: QSaveFile remembers a failed write and commit() then returns
    // false.
    f.write("\xEF\xBB\xBF");
    f.write(content.toUtf8());
    if (!f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

// Appends one line per failure. Opening a file can create it but not its folder, hence the folder
// check; if the log itself cannot be opened, the message is dropped.
void logFailure(const QString& logFile, const QString& path, const QString& error)
{
    if (logFile.isEmpty() || !QFileInfo(logFile).absoluteDir().exists())
        return;
    QFile log(logFile);
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((modMain::Now().toString("yyyy-MM-dd hh:mm:ss") + " " + path + ": " + error + "\n").toUtf8());
}

// A column of width 0 counts as hidden too, even without its hidden flag.
bool visible(const SpreadData& d, int c) { return !d.Col(c).hidden && d.Col(c).width > 0; }

} // namespace

// Bit 1 of `flags` puts the header row first, bit 8 leaves out the columns that are not visible. A
// failure is logged and returned as false.
bool Spread::ExportToTextFile(const QString& path, const QString& cellDelim, const QString& colDelim,
                              const QString& rowDelim, int flags, const QString& logFile) const
{
    QList<int> cols;
    for (int c = 1; c <= MaxCols(); ++c)
        if (!(flags & 8) || visible(data_, c))
            cols << c;
    auto quote = [&](const QString& v) {
        if (!cellDelim.isEmpty())
            return cellDelim + v + cellDelim;
        // Without a cell delimiter a text is quoted only when it holds the column delimiter, a
        // quote or a line break, and inner quotes are doubled: 5" pipe becomes "5"" pipe".
        const bool special = (!colDelim.isEmpty() && v.contains(colDelim)) || v.contains('"') || v.contains('\r') ||
                             v.contains('\n');
        return special ? "\"" + QString(v).replace("\"", "\"\"") + "\"" : v;
    };
    QString out;
    auto line = [&](int row) {
        QStringList cells;
        for (int c : cols)
            cells << quote(row == 0 ? data_.Text(c, 0).trimmed() : GetText(c, row));
        out += cells.join(colDelim) + rowDelim;
    };
    // Only row 0, the lowest header row, is written; header rows above it are not exported.
    if (flags & 1)
        line(0);
    for (int r = 1; r <= MaxRows(); ++r)
        line(r);
    QString error;
    if (writeUtf8(path, out, &error))
        return true;
    logFailure(logFile, path, error);
    return false;
}

// Writes all columns, hidden ones included, and no header row. The reason for a failure is not
// passed on or logged.
bool Spread::SaveTabFile(const QString& path) const
{
    QString out;
    for (int r = 1; r <= MaxRows(); ++r) {
        QStringList cells;
        // Tabs and line breaks inside a cell become spaces, so each row stays one line with
        // exactly MaxCols() fields.
        for (int c = 1; c <= MaxCols(); ++c)
            cells << GetText(c, r).replace('\t', ' ').replace('\r', ' ').replace('\n', ' ');
        out += cells.join('\t') + "\r\n";
    }
    QString error;
    return writeUtf8(path, out, &error);
}

bool Spread::ExportExcelBook(const QString& path) const
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // Advances only for exported columns, so hidden ones leave no gap: with column 2 hidden,
    // column 3 lands at index 1.
    int outCol = 0;
    for (int c = 1; c <= MaxCols(); ++c) {
        if (!visible(data_, c))
            continue;
        worksheet_set_column(sheet, lxw_col_t(outCol), lxw_col_t(outCol), std::max(1.0, data_.Col(c).width), nullptr);
        // Data row 1 goes to sheet row 0, as libxlsxwriter counts from 0 and no header is written.
        // Cells are written as strings, numbers included.
        for (int r = 1; r <= MaxRows(); ++r) {
            const QString text = GetText(c, r);
            if (!text.isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r - 1), lxw_col_t(outCol), text.toUtf8().constData(), nullptr);
        }
        ++outCol;
    }
    // libxlsxwriter assembles the file and frees the workbook here, so only this result tells
    // whether the export succeeded; `book` must not be used afterwards.
    return workbook_close(book) == LXW_NO_ERROR;
}

// ---- print model ----

SpreadPrintModel Spread::PrintModel() const
{
    SpreadPrintModel m;
    m.header = PrintHeader;
    m.footer = PrintFooter;
    m.useDataMax = PrintUseDataMax;
    m.pageSetupCode = PrintPageSetupCode;
    m.pageSetupValue2 = PrintPageSetupValue2;
    m.font = data_.BaseFont();
    m.colHeaders = colHeadersShow_;
    m.rowHeaders = rowHeadersShow_ && data_.Col(0).width > 0;
    m.rowHeaderWidth = m.rowHeaders ? ColWidthToTwips(data_.Col(0).width) : 0;

    int lastRow = MaxRows(), lastCol = MaxCols();
    if (PrintUseDataMax) {
        // Trims the printout to the last row and the rightmost column holding text; with no text
        // at all, lastRow stays 0 and no data rows are printed.
        lastRow = 0;
        lastCol = 0;
        for (int r = 1; r <= MaxRows(); ++r) {
            if (const int c = data_.LastTextColumn(r)) {
                lastRow = r;
                lastCol = std::max(lastCol, c);
            }
        }
        // A header text further right widens the range again: with data up to column 4 and a
        // header in column 6, lastCol becomes 6. Scanning from the right lets the first hit end
        // the search.
        for (int c = MaxCols(); c > lastCol; --c)
            if (!data_.Text(c, 0).isEmpty()) {
                lastCol = c;
                break;
            }
    }
    for (int c = 1; c <= lastCol; ++c) {
        if (visible(data_, c)) {
            m.columns << c;
            m.columnWidths << ColWidthToTwips(data_.Col(c).width);
        }
    }
    // Position of a grid column among the printed ones, -1 when it is not printed. The cell lists
    // below are built in the order of m.columns, so this also indexes them.
    auto printedIndex = [&m](int col) { return m.columns.indexOf(col); };
    // a span's size in printed columns
    auto spanCols = [&](int col, int cols) {
        int n = 0;
        for (int c = col; c < col + cols; ++c)
            if (printedIndex(c) >= 0)
                ++n;
        return n;
    };

    const int headerRows = data_.HeaderRows();
    for (int hr = 0; hr < headerRows; ++hr) {
        QList<SpreadPrintCell> cells;
        for (int c : m.columns) {
            SpreadPrintCell cell;
            cell.text = data_.HeaderText(c, hr);
            cell.hAlign = HAlign::Center;
            cell.font = m.font;
            cell.backColor = QColor(240, 240, 240);
            cells << cell;
        }
        // The first printed column of a span carries its size and the others are marked covered.
        // With columns 1, 2 and 4 printed, a span over 2 to 4 gives index 1 a colSpan of 2 and
        // covers index 2.
        for (const SpanRect& s : data_.HeaderSpans()) {
            if (s.row != hr)
                continue;
            bool first = true;
            for (int c = s.col; c < s.col + s.cols; ++c) {
                const int i = printedIndex(c);
                if (i < 0)
                    continue;
                if (first) {
                    cells[i].colSpan = spanCols(s.col, s.cols);
                    first = false;
                } else {
                    cells[i].covered = true;
                }
            }
        }
        m.headerRows << cells;
        m.headerRowHeights << data_.HeaderRowHeight(hr) * Vbc::kTwipsPerPoint;
        SpreadPrintCell corner;
        corner.font = m.font;
        corner.backColor = QColor(240, 240, 240);
        // Row 0 is the lowest header row, so its row-header text belongs in the bottom corner
        // cell; the corners above stay empty.
        corner.text = hr == headerRows - 1 ? data_.Text(0, 0) : QString();
        m.headerCorner << corner;
    }

    for (int r = 1; r <= lastRow; ++r) {
        QList<SpreadPrintCell> cells;
        for (int c : m.columns) {
            const CellFormat f = data_.Format(c, r);
            SpreadPrintCell cell;
            cell.hAlign = f.hAlign;
            cell.vAlign = f.vAlign;
            cell.font = f.font;
            cell.font.setBold(f.bold);
            cell.backColor = f.backColor;
            cell.foreColor = f.foreColor;
            // Check boxes and buttons print their caption from the format; for a check box the
            // stored text only decides the tick.
            if (f.type == CellType::CheckBox) {
                cell.checkBox = true;
                cell.checked = Vb::Val(data_.Text(c, r)) == 1;
                cell.text = f.checkText;
            } else if (f.type == CellType::Button) {
                cell.text = f.buttonText;
            } else {
                cell.text = data_.Display(c, r);
            }
            cells << cell;
        }
        m.rows << cells;
        m.rowHeights << data_.RowHeight(r) * Vbc::kTwipsPerPoint;
        // Stays empty when row headers are not printed, but is still added, so that rowHeaderTexts
        // keeps one entry per printed row.
        QString rh;
        if (m.rowHeaders) {
            rh = data_.Text(0, r);
            if (rh.isEmpty() && rowHeadersAutoText_ == 1)
                rh = QString::number(r);
        }
        m.rowHeaderTexts << rh;
    }
    // Runs after all rows are built, since a span marks cells in rows below its first.
    for (const SpanRect& s : data_.Spans()) {
        if (s.row < 1 || s.row > lastRow)
            continue;
        bool first = true;
        for (int r = s.row; r < s.row + s.rows && r <= lastRow; ++r) {
            for (int c = s.col; c < s.col + s.cols; ++c) {
                const int i = printedIndex(c);
                if (i < 0)
                    continue;
                SpreadPrintCell& cell = m.rows[r - 1][i];
                if (first) {
                    cell.colSpan = spanCols(s.col, s.cols);
                    // A span reaching past the last printed row is cut there: 5 rows from row 8
                    // with lastRow 10 give min(5, 3) = 3.
                    cell.rowSpan = std::min(s.rows, lastRow - s.row + 1);
                    first = false;
                } else {
                    cell.covered = true;
                }
            }
        }
    }
    return m;
}
