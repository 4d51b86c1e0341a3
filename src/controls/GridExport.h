#pragma once
// The grid exports of the shell's main module (they live here with the grid):
//
// modMain::ExportSpreadToCsv(grid, proposed): asks for a file name (input box "엑셀저장", the
//   proposed name as default answer), creates the program folder's "excel" folder when missing
//   (also when the user cancels), writes <program folder>/excel/<answer>.csv (column titles as the
//   first line, then one line per row, texts as shown, columns of width 0 left out, UTF-8 with a
//   byte-order mark, each line ended by a carriage return alone) and reports "엑셀화일을 만들었습니다." or
//   "엑셀화일 만드는 과정에 문제가 발생했습니다.". An empty answer ends silently. A name that would
//   leave the excel folder (a folder part, "..") is refused with "파일명에는 폴더를 넣을 수 없습니다.".
// modMain::ExportSpreadToExcel(grid, proposed): builds the scratch copy in the shared print grid
//   (modSpread::SharedPrintGrid: visible columns only, the column titles as first row, check boxes as
//   their captions), asks for a file in the Save dialog ("Excel Files (*.xls)", <proposed>.xls in the
//   excel folder), asks "이미 존재하는 파일입니다. 덮어쓸까요?" before overwriting, and writes the copy as
//   tab-separated text (whatever the extension), reporting "<file> 엑셀파일이 생성되었습니다." or the
//   failure text.
// modMain::ExportSpreadToExcelBook(grid, path): builds the scratch copy (every column as edit cells)
//   and writes it as an Excel workbook (.xlsx content) to the path, silently; false on failure.
#include "controls/Spread.h"

namespace modMain {

void ExportSpreadToCsv(Spread& grid, const QString& proposedName);
// The comma-separated text of ExportSpreadToCsv written to `path` (the mailed lists use it too);
// false when the file cannot be written (logged to temp/delimiters.log).
bool WriteGridCsv(const Spread& grid, const QString& path);
void ExportSpreadToExcel(Spread& grid, const QString& proposedName);
bool ExportSpreadToExcelBook(Spread& grid, const QString& path);

// The scratch copy of both Excel exports, made in `copy`: checkBoxesOnly turns only check-box
// columns into edit cells (the Save-dialog export), else every column.
void BuildExcelCopy(Spread& grid, Spread& copy, bool checkBoxesOnly);

} // namespace modMain
