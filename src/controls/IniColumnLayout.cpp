/*
 * Keeps a grid's column widths, header titles and column order in the settings INI as
 * comma-separated lists, one entry per column under the layout's name. Each header cell (row 0)
 * carries a tag holding the column's original number; saving writes the tags out as the order, and
 * loading uses them to find each column's presentation. Resetting blanks the stored lists and
 * copies the designed grid back.
 */
#include "controls/IniColumnLayout.h"

#include "controls/modSpread.h"
#include "shell/Vb.h"
#include "shell/modINI.h"
#include "shell/modMain.h"

namespace IniColumnLayout {

namespace {

QString read(const char* section, const QString& name)
{
    return modINI::ReadIniValue(QString::fromUtf8(section), name, modMain::gSettingIniPath);
}

void write(const char* section, const QString& name, const QString& value)
{
    modINI::WriteIniValue(QString::fromUtf8(section), name, value, modMain::gSettingIniPath);
}

// Runs f with the grid's width unit switched to its normal (character) unit.
template <class F> void inNormalUnit(Spread& grid, F&& f)
{
    // Widths and heights depend on the unit in force, so saving and loading both go through here,
    // and the caller's unit is put back afterwards.
    const int unit = grid.UnitType();
    grid.SetUnitType(0);
    f();
    grid.SetUnitType(unit);
}

void present(Spread& grid, int col, const ColumnPresentation& p)
{
    SpreadBlock block = grid.Column(col);
    block.SetType(p.type).SetVAlign(VAlign::Center);
    // Decimals and separator are set for number types only; without an hAlign the column's
    // alignment is left alone.
    if (IsNumberType(p.type))
        block.SetNumber(p.decimals, p.separator);
    if (p.hAlign)
        block.SetHAlign(*p.hAlign);
}

} // namespace

QString WidthText(double width)
{
    QString s = QString::number(width, 'f', 6);
    // Stops once the point is gone, so zeros of the whole part stay: 8.5 goes from "8.500000" to
    // "8.5", 10 from "10.000000" to "10".
    while (s.contains('.') && (s.endsWith('0') || s.endsWith('.')))
        s.chop(1);
    return s;
}

void LoadColumnLayout(Spread& grid, const QString& layoutName, const PresentationTable& presentation)
{
    const int cols = grid.MaxCols();
    const QString widths = read(kWidths, layoutName);
    if (!widths.isEmpty()) {
        const QStringList entries = widths.split(',');
        inNormalUnit(grid, [&] {
            for (int k = 0; k < entries.size() && k < cols; ++k)
                grid.SetColWidth(k + 1, Vb::Val(entries[k]));
        });
    }
    // Default tags for a layout without a stored order; the order below overwrites them.
    for (int c = 1; c <= cols; ++c)
        grid.SetCellTag(c, 0, QString::number(c));
    const QString titles = read(kTitles, layoutName);
    if (!titles.isEmpty()) {
        const QStringList entries = titles.split(',');
        for (int k = 0; k < entries.size() && k < cols; ++k)
            grid.SetText(k + 1, 0, entries[k]);
    }
    const QString order = read(kOrder, layoutName);
    if (order.isEmpty())
        return;
    const QStringList entries = order.split(',');
    for (int k = 0; k < entries.size() && k < cols; ++k) {
        // With order "3,1,2" the first column gets tag 3 and the presentation listed under "3", so
        // formatting follows a moved column.
        grid.SetCellTag(k + 1, 0, entries[k]);
        auto it = presentation.constFind(entries[k]);
        if (it != presentation.constEnd())
            present(grid, k + 1, *it);
    }
}

void SaveColumnWidths(Spread& grid, const QString& layoutName)
{
    QStringList widths;
    inNormalUnit(grid, [&] {
        for (int c = 1; c <= grid.MaxCols(); ++c)
            widths << WidthText(grid.ColWidth(c));
    });
    write(kWidths, layoutName, widths.join(','));
}

void SaveColumnLayout(Spread& grid, const QString& layoutName)
{
    // Widths go first through the function that also serves alone, when titles and order should
    // stay as stored.
    SaveColumnWidths(grid, layoutName);
    QStringList titles, tags;
    for (int c = 1; c <= grid.MaxCols(); ++c) {
        titles << grid.GetText(c, 0);
        tags << grid.CellTag(c, 0);
    }
    write(kTitles, layoutName, titles.join(','));
    write(kOrder, layoutName, tags.join(','));
}

void ResetGridLayout(Spread& grid, Spread& designed, const QString& layoutName, const std::function<void()>& reload,
                     std::optional<double> rowHeight)
{
    if (modMain::MsgBox("표의 내용을 초기 상태로 설정하시겠습니까?", MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // LoadColumnLayout skips an empty list, so blanking all three brings back the defaults.
    write(kWidths, layoutName, QString());
    write(kTitles, layoutName, QString());
    write(kOrder, layoutName, QString());
    QWidget* window = grid.window();
    window->setUpdatesEnabled(false);
    modSpread::CopySpreadViaFile(designed, grid);
    auto userSettings = [&grid] {
        grid.SetUserResizeCol(1);
        grid.SetAllowColMove(true);
        grid.SetUserColAction(2);
    };
    // Rows go, columns stay; the reload callback, if given, runs last, on the finished grid.
    grid.SetMaxRows(0);
    userSettings();
    for (int c = 1; c <= grid.MaxCols(); ++c)
        grid.SetCellTag(c, 0, QString::number(c));
    grid.SetReDraw(false);
    inNormalUnit(grid, [&] { grid.SetRowHeight(-1, rowHeight.value_or(double(modMain::gRowHeight))); });
    grid.SetReDraw(true);
    window->setUpdatesEnabled(true);
    modMain::DoEvents();
    userSettings();
    if (reload)
        reload();
}

} // namespace IniColumnLayout
