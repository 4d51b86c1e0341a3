/*
 * Writes a grid to disk in two ways. The CSV export reads the caller's grid directly, while both
 * Excel exports first build a plain copy in the shared print grid and save that. Each Excel export
 * thus overwrites what the shared grid held before.
 */
#include "controls/GridExport.h"

#include "controls/modSpread.h"
#include "shell/Seams.h"
#include "shell/modMain.h"

#include <QDir>
#include <QFileInfo>

namespace modMain {

namespace {
const char* const kFailed = "엑셀화일 만드는 과정에 문제가 발생했습니다.";

QString excelFolder() { return ProgramFolder() + "/excel"; }

// The answer names a file directly inside the excel folder.
bool plainFileName(const QString& name)
{
    if (name.contains('/') || name.contains('\\') || name.contains(QChar(0)))
        return false;
    // Trimming first means that " .. " is refused just like "..".
    const QString trimmed = name.trimmed();
    return trimmed != "." && trimmed != "..";
}
} // namespace

void ExportSpreadToCsv(Spread& grid, const QString& proposedName)
{
    const QString folder = ProgramFolder();
    const QString prompt = QString("저장할 엑셀화일명을 입력하세요!!!") + "\n\n" + folder + "/excel/" + proposedName +
                           ".csv화일이 생성됩니다!!" + "\n\n";
    bool ok = false;
    const QString answer = seams().InputBox(prompt, "엑셀저장", proposedName, &ok);
    QDir().mkpath(excelFolder());
    if (!ok || answer.isEmpty())
        return;
    if (!plainFileName(answer)) {
        MsgBox("파일명에는 폴더를 넣을 수 없습니다.", MsgIcon::Question);
        return;
    }
    const bool written = WriteGridCsv(grid, excelFolder() + "/" + answer + ".csv");
    MsgBox(written ? "엑셀화일을 만들었습니다." : kFailed, MsgIcon::Question);
}

bool WriteGridCsv(const Spread& grid, const QString& path)
{
    // Titles and shown columns (flags 1 | 8), rows ended by CR alone.
    return grid.ExportToTextFile(path, QString(), ",", "\r", 1 | 8, ProgramFolder() + "/temp/delimiters.log");
}

void BuildExcelCopy(Spread& grid, Spread& copy, bool checkBoxesOnly)
{
    copy.CopyFrom(grid);
    const int cols = grid.MaxCols();
    // With checkBoxesOnly, the cell in row 1 decides for its whole column.
    for (int c = 1; c <= cols; ++c)
        if (!checkBoxesOnly || grid.Format(c, 1).type == CellType::CheckBox)
            copy.Column(c).SetType(CellType::Edit);
    // The titles take row 1, so the data moves down by one: a grid of 3 rows gives a copy of 4,
    // with grid row 3 in copy row 4.
    copy.SetMaxRows(copy.MaxRows() + 1);
    // The widths are read in unit type 0; the caller's own unit is put back once the last width
    // has been read.
    const int unit = grid.UnitType();
    grid.SetUnitType(0);
    for (int c = 1; c <= cols; ++c) {
        if (grid.ColWidth(c) > 0) {
            copy.SetText(c, 1, grid.GetText(c, 0).trimmed());
        } else {
            // Row 0 carries the mark by which the last loop finds hidden columns.
            copy.SetText(c, 0, "DELETED");
            copy.SetText(c, 1, QString());
        }
    }
    for (int r = 1; r <= grid.MaxRows(); ++r) {
        for (int c = 1; c <= cols; ++c) {
            if (grid.ColWidth(c) <= 0) {
                copy.SetText(c, r + 1, QString());
                continue;
            }
            const CellFormat f = grid.Format(c, r);
            copy.SetText(c, r + 1, f.type == CellType::CheckBox ? f.checkText : grid.GetText(c, r));
        }
    }
    grid.SetUnitType(unit);
    // Going from right to left keeps the numbers still to be visited valid. With columns 2 and 3
    // hidden, 3 goes first and 2 stays in place; upwards, deleting 2 would move 3 into its place
    // and the loop would pass over it.
    for (int c = copy.MaxCols(); c >= 1; --c) {
        if (copy.GetText(c, 0).trimmed() == "DELETED") {
            copy.DeleteCols(c, 1);
            copy.SetMaxCols(copy.MaxCols() - 1);
        }
    }
}

void ExportSpreadToExcel(Spread& grid, const QString& proposedName)
{
    Spread& copy = modSpread::SharedPrintGrid();
    // The copy is made before the dialog, so the shared grid is overwritten even when the user
    // cancels.
    BuildExcelCopy(grid, copy, true);
    const QString path = seams().SaveFileName(grid.window(), QString(), excelFolder() + "/" + proposedName + ".xls",
                                              "Excel Files (*.xls)");
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) &&
        MsgBox("이미 존재하는 파일입니다. 덮어쓸까요?", MsgIcon::Question, MsgButtons::YesNo) == MsgResult::No)
        return;
    if (copy.SaveTabFile(path))
        MsgBox(path + " 엑셀파일이 생성되었습니다.", MsgIcon::Information);
    else
        MsgBox(kFailed, MsgIcon::Question);
}

bool ExportSpreadToExcelBook(Spread& grid, const QString& path)
{
    Spread& copy = modSpread::SharedPrintGrid();
    BuildExcelCopy(grid, copy, false);
    return copy.ExportExcelBook(path);
}

} // namespace modMain
