// The transaction statement (거래명세표): a drawn form of one client's statement grid, on the printer
// (all pages of the chosen range in one job) or one page on a picture. Positions in centimetres from
// the page's corner, drawn at 567 units to the centimetre (twips on the printer; the picture's own
// scale, set by its caller, on a picture).
#include "printing/modPrint.h"
#include "printing/FormText.h"
#include "printing/PrintFonts.h"
#include "controls/Spread.h"
#include "printing/pop출력범위설정.h"
#include "shell/Db.h"
#include "shell/Func.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QWidget>

#include <array>
#include <cmath>

using namespace modMain;

namespace modPrint {

int StatementPageCount(int rows)
{
    return rows <= 27 ? 1 : 1 + (rows - 27 + 34) / 35;
}

namespace {

constexpr double kCm = Prn::kTwipsPerCm;
constexpr int kFirstBudget = 27, kNextBudget = 35;
// The table's first column edge and right border, and the gap kept between a cell's text and its
// ruling, in centimetres.
constexpr double kTableLeft = 0.8, kTableRight = 19.5, kCellGap = 0.1;
// Sizes of the item rows and of the sums (points, before the font scale).
constexpr double kSumPoints = 10.6;
// Where the sums may start: right of the "소      계" cell.
constexpr double kSumsLeft = 3.8 + kCellGap;

// The user's column layout on the table: the columns keep their order and their proportions; when
// they are wider together than the table they are narrowed alike, so that each lies on the table.
class TableColumns {
public:
    explicit TableColumns(const ReportTable& grid)
    {
        double total = 0;
        edges_.push_back(0);
        for (int c = 1; c <= grid.MaxCols(); ++c)
            edges_.push_back(total += std::max(0.0, grid.ColWidthTwips(c)));
        const double table = (kTableRight - kTableLeft) * kCm;
        const double scale = total > table ? table / total : 1.0;
        for (double& e : edges_)
            e = kTableLeft * kCm + e * scale;
    }
    // The right ruling of column c (twips).
    double Right(int c) const { return edges_[static_cast<size_t>(c)]; }
    // Where the texts of column c may go (twips): inside its ruling, a gap from each line.
    bool Extent(int c, double& left, double& right) const
    {
        left = edges_[static_cast<size_t>(c - 1)] + kCellGap * kCm;
        right = edges_[static_cast<size_t>(c)] - kCellGap * kCm;
        return right > left;
    }

private:
    std::vector<double> edges_;
};

// A cell of the statement is a number (amount, weight, date) when the grid aligns it right or it reads
// as one; any other cell is free text.
Prn::Field CellKind(const QString& s, short hAlign)
{
    return hAlign == 1 ? Prn::Field::Amount : FormText::KindOf(s);
}

double CellNumber(const QString& s) { return Vb::Val(QString(s).remove(',')); }

// Business number, business name, representative, address, business type, business item.
using Party = std::array<QString, 6>;

// One party record; false when the data error pattern ended the procedure.
bool LoadParty(const QString& sql, const QString& key, const QStringList& columns, Party& party)
{
    party = {};
    RecordsetPtr rs;
    Runner trap;
    gSqlText = sql;
    if (!trap.Open(rs, gCompanyDb, gSqlText, {key}))
        return false;
    if (rs && !rs->Eof())
        for (int i = 0; i < 6; ++i) {
            const QStringList parts = columns[i].split('+');
            QStringList values;
            for (const QString& col : parts)
                values << rs->Text(col);
            party[static_cast<size_t>(i)] = values.join(' ');
        }
    if (rs)
        rs->Close();
    return true;
}

class StatementDrawing {
public:
    StatementDrawing(PrintSurface& t, const StatementWindow& form, const ReportTable& grid, double fontScale)
        : t_(t)
        , form_(form)
        , grid_(grid)
        , columns_(grid)
        , fs_(fontScale)
        , floor_(t.MinFontSize())
        , sums_(57, 0.0)
    {
        // The readable floor holds on paper: on a picture drawn at a scale it is scaled alike.
        t_.SetMinFontSize(Prn::kMinPoints * fs_);
    }
    ~StatementDrawing() { t_.SetMinFontSize(floor_); }

    void font(double size, bool bold = false)
    {
        t_.SetFontSize(size * fs_);
        t_.SetFontBold(bold);
    }
    void text(double x, double y, const QString& s, bool lineEnd = true)
    {
        t_.SetCurrentX(x);
        t_.SetCurrentY(y);
        t_.Print(s, lineEnd);
    }
    // In centimetres.
    void textCm(double x, double y, const QString& s) { text(x * kCm, y * kCm, s); }
    void line(double x1, double y1, double x2, double y2) { t_.Line(x1 * kCm, y1 * kCm, x2 * kCm, y2 * kCm); }
    double centreY(double top, double height, const QString& s) const
    {
        return top * kCm + (height * kCm - t_.TextHeight(s)) / 2;
    }
    // Centred in left + width; a text wider than that shrinks.
    void centred(double left, double width, double y, const QString& s)
    {
        t_.PrintInCell(s, left * kCm, (left + width) * kCm, y * kCm, 1, Prn::Field::Name);
    }
    void centredBoth(double left, double width, double top, double height, const QString& s,
                     Prn::Field kind = Prn::Field::Name)
    {
        t_.PrintInCell(s, left * kCm, (left + width) * kCm, centreY(top, height, s), 1, kind);
    }

    // Two captions one over the other, centred in a row of the party boxes (0.8 cm), line on line.
    void stacked(double left, double width, double top, const QString& upper, const QString& lower)
    {
        const double h = t_.TextHeight() / kCm, y = top + (0.8 - 2 * h) / 2;
        centred(left, width, y, upper);
        centred(left, width, y + h, lower);
    }

    // A cell text aligned in its column as the grid aligns it (0 left, 1 right, 2 centre).
    QString cellText(int c, const QString& s, short hAlign, double y, double leftLimit = 0)
    {
        double left, right;
        if (!columns_.Extent(c, left, right))
            return {};
        left = std::max(left, leftLimit);
        const short align = hAlign == 1 ? 2 : hAlign == 2 ? 1 : 0;
        return t_.PrintInCell(s.trimmed(), left, right, y, align, CellKind(s, hAlign));
    }

    void clearSums() { std::fill(sums_.begin(), sums_.end(), 0.0); }
    void addRowSums(int r)
    {
        for (int c = 1; c <= grid_.MaxCols() - 1 && c < static_cast<int>(sums_.size()); ++c)
            if (grid_.CellHAlign(c, r) == 1)
                sums_[static_cast<size_t>(c)] += CellNumber(grid_.Text(c, r));
    }

    void drawTitleBlock(int page)
    {
        line(0.7, 3.5, 19.5, 3.5);
        line(19.5, 3.5, 19.5, 26.5);
        line(19.5, 26.5, 0.7, 26.5);
        line(0.7, 26.5, 0.7, 3.5);
        line(0.7, 25.7, 19.5, 25.7);
        line(3.8, 25.7, 3.8, 26.5);
        font(20, true);
        const QString title = QStringLiteral("거   래   명   세   표");
        centred(0.7, 18.8, 1.5, title);
        font(10, true);
        textCm(5.5, 2.2, QString(26, QChar(0x3013)));
        font(11);
        textCm(17.0, 2.9, QStringLiteral("- Page %1 -").arg(page));
        font(page == 1 ? 9 : 11);
        centredBoth(0.7, 3.1, 25.7, 0.8, QStringLiteral("소      계"));
    }

    void drawFirstPageFrame(const Party& supplier, const Party& receiver, int32_t supplyTotal,
                            const QString& weightText)
    {
        drawTitleBlock(1);
        for (double y : {4.3, 5.1, 5.9}) {
            line(1.4, y, 9.05, y);
            line(9.75, y, 19.5, y);
        }
        line(0.7, 6.7, 19.5, 6.7);
        for (double x : {1.4, 2.4, 9.05, 9.75, 10.75})
            line(x, 3.5, x, 6.7);
        for (double x : {5.7, 6.3, 15.8, 16.4}) {
            line(x, 4.3, x, 5.1);
            line(x, 5.9, x, 6.7);
        }
        line(0.7, 8.5, 19.5, 8.5);
        line(0.7, 9.3, 19.5, 9.3);
        for (int k = 0; k <= 25; ++k)
            line(0.7, 9.9074 + 0.6074 * k, 19.5, 9.9074 + 0.6074 * k);

        font(11);
        const double supplierTitle[] = {3.8, 4.9, 6.0};
        const char* supplierLetters[] = {"공", "급", "자"};
        for (int i = 0; i < 3; ++i)
            centred(0.7, 0.7, supplierTitle[i], QString::fromUtf8(supplierLetters[i]));
        const double receiverTitle[] = {3.7, 4.3, 4.9, 5.5, 6.1};
        const char* receiverLetters[] = {"공", "급", "받", "는", "자"};
        for (int i = 0; i < 5; ++i)
            centred(9.05, 0.7, receiverTitle[i], QString::fromUtf8(receiverLetters[i]));

        for (double captionLeft : {1.4, 9.75}) {
            const double letterLeft = captionLeft == 1.4 ? 5.7 : 15.8;
            const struct {
                const char* text;
                double size, y;
            } captions[] = {{"상 호", 9, 4.4}, {"(법인명)", 6, 4.8}, {"사업장", 8, 5.2}, {"주  소", 8, 5.5}};
            font(9);
            stacked(captionLeft, 1.0, 3.5, QStringLiteral("등 록"), QStringLiteral("번 호"));
            for (const auto& c : captions) {
                font(c.size);
                centred(captionLeft, 1.0, c.y, QString::fromUtf8(c.text));
            }
            font(9);
            centredBoth(captionLeft, 1.0, 5.9, 0.8, QStringLiteral("업 태"));
            stacked(letterLeft, 0.6, 4.3, QStringLiteral("성"), QStringLiteral("명"));
            stacked(letterLeft, 0.6, 5.9, QStringLiteral("종"), QStringLiteral("목"));
        }

        // Party data.
        font(14);
        centredBoth(2.4, 6.65, 3.5, 0.8, supplier[0], Prn::Field::Amount);
        centredBoth(10.75, 8.75, 3.5, 0.8, receiver[0], Prn::Field::Amount);
        font(10.6);
        const double rowTop[] = {0, 3.5, 4.3, 5.1, 5.9};
        // Each field with its kind, its box's width and the ruling that ends its cell.
        struct Field {
            int index;
            Prn::Field kind;
            double sx, sw, sEnd, rx, rw, rEnd;
            int row;
        };
        const Field fields[] = {{1, Prn::Field::Name, 2.4, 3.2, 5.7, 10.75, 5.0, 15.8, 2},
                                {2, Prn::Field::Name, 6.5, 0, 9.05, 16.6, 0, kTableRight, 2},
                                {3, Prn::Field::Address, 2.4, 6.2, 9.05, 10.75, 8.0, kTableRight, 3},
                                {4, Prn::Field::FreeText, 2.4, 3.2, 5.7, 10.75, 3.2, 15.8, 4},
                                {5, Prn::Field::FreeText, 6.3, 2.6, 9.05, 16.4, 2.6, kTableRight, 4}};
        for (const Field& f : fields)
            for (int side = 0; side < 2; ++side) {
                const QString value = (side == 0 ? supplier : receiver)[static_cast<size_t>(f.index)].trimmed();
                const double x = side == 0 ? f.sx : f.rx, end = side == 0 ? f.sEnd : f.rEnd;
                if ((side == 0 ? f.sw : f.rw) == 0) {
                    const double y = centreY(rowTop[f.row], 0.8, value);
                    t_.PrintInCellOrBox(value, x * kCm, (end - kCellGap) * kCm, y,
                                        QRectF(x * kCm, rowTop[f.row] * kCm, (end - kCellGap - x) * kCm, 0.8 * kCm), 0,
                                        f.kind, 0.05 * kCm);
                    continue;
                }
                // A box 0.2 cm in from x, ending before the ruling; its lines between the row's rules.
                const double w = std::min(side == 0 ? f.sw : f.rw, end - x - 0.2 - kCellGap);
                t_.PrintInBox(value, QRectF((x + 0.2) * kCm, rowTop[f.row] * kCm, w * kCm, 0.8 * kCm), 0, f.kind,
                              0.05 * kCm);
            }

        // Amounts block.
        font(11);
        const qint64 vat = static_cast<qint64>(std::floor(supplyTotal / 10.0));
        const qint64 sum = static_cast<qint64>(supplyTotal) + vat;
        const QString s = Vb::FormatNumber(supplyTotal, "#,##0").leftJustified(14, ' ', true);
        const QString v = Vb::FormatNumber(static_cast<double>(vat), "#,##0").leftJustified(13, ' ', true);
        const QString total = Vb::FormatNumber(static_cast<double>(sum), "#,##0").leftJustified(14, ' ', true);
        const QString won = "(" + PrintFonts::WonSign() + "     ";
        // The lines shrink to the table; the words end before the figures at 12.2.
        auto line = [&](double x, double y, const QString& text, double right = kTableRight - kCellGap) {
            t_.PrintInCell(text, x * kCm, right * kCm, y * kCm, 0, Prn::Field::Amount);
        };
        const double wordsEnd = 12.2 - kCellGap;
        if (form_.vatIncluded) {
            line(1.1, 6.9, QStringLiteral("공 급 가 액  :  ") + s + QStringLiteral("  원 정                    VAT  :  ") + v +
                               QStringLiteral("  원 정"));
            line(1.1, 7.4, QStringLiteral("합 계 금 액  :  ") + Func::AmountInKoreanWords(QString::number(sum)), wordsEnd);
            line(12.2, 7.4, won + total + QStringLiteral("  원 정)"));
            line(1.1, 7.9, QStringLiteral("총중량 합계  :  ") + weightText);
        } else {
            line(1.1, 7.1, QStringLiteral("합 계 금 액  :  ") + Func::AmountInKoreanWords(QString::number(supplyTotal)),
                 wordsEnd);
            line(12.2, 7.1, won + s + QStringLiteral("  원 정)"));
            line(1.1, 7.7, QStringLiteral("총중량 합계  :  ") + weightText);
        }
        drawCaptionRow(11, 8.5, 0.8);
    }

    void drawNextPageFrame(int page)
    {
        drawTitleBlock(page);
        line(0.7, 4.4408, 19.5, 4.4408);
        for (int k = 0; k <= 34; ++k)
            line(0.7, 4.4408 + 0.6074 * k, 19.5, 4.4408 + 0.6074 * k);
        drawCaptionRow(12, 3.5, 0.9408);
    }

    // Captions are the columns' names: they shrink to their column, down to the floor, then are cut.
    void drawCaptionRow(double size, double top, double height)
    {
        font(size);
        for (int c = 1; c <= grid_.MaxCols(); ++c) {
            const QString caption = grid_.Text(c, 0).trimmed();
            double left, right;
            if (columns_.Extent(c, left, right))
                t_.PrintInCell(caption, left, right, centreY(top, height, caption), 1, Prn::Field::Name);
        }
    }

    // Step 4: the cells of a drawn row at the text cursor, adding right-aligned numbers to the sums.
    void drawCells(int r, int page, double cursor)
    {
        const double top = page == 1 ? 8.5 : 3.5;
        for (int c = 1; c <= grid_.MaxCols(); ++c) {
            const QString s = grid_.Text(c, r);
            const short align = grid_.CellHAlign(c, r);
            if (align == 1 && c < static_cast<int>(sums_.size()))
                sums_[static_cast<size_t>(c)] += CellNumber(s);
            cellText(c, s, align, cursor * kCm);
            if (c < grid_.MaxCols())
                t_.Line(columns_.Right(c), top * kCm, columns_.Right(c), 25.7 * kCm);
        }
    }

    // Right-aligned in their column, right of the "소      계" cell.
    void drawSums()
    {
        font(kSumPoints);
        const int last = grid_.MaxRows();
        for (int c = 1; c <= grid_.MaxCols() - 1; ++c) {
            const double sum = c < static_cast<int>(sums_.size()) ? sums_[static_cast<size_t>(c)] : 0.0;
            if (sum == 0 || grid_.CellHAlign(c, last) != 1)
                continue;
            cellText(c, SumText(sum), 1, 25.9 * kCm, kSumsLeft * kCm);
        }
    }

    static QString SumText(double sum) { return Func::FormatDecimal(FormText::NumberText(sum), 0); }

private:
    PrintSurface& t_;
    const StatementWindow& form_;
    const ReportTable& grid_;
    TableColumns columns_;
    double fs_;
    double floor_;
    std::vector<double> sums_;
};

// The columns whose numbers (cells and sums) would not be whole on the table at the readable floor.
QStringList UnfitColumns(const ReportTable& grid)
{
    RecordingSurface m;
    m.SetScaleMode(Prn::kTwips);
    m.SetFontName(QStringLiteral("바탕체"));
    m.SetFontBold(false);
    m.SetFontSize(Prn::kMinPoints);
    const TableColumns columns(grid);
    QStringList names;
    for (int c = 1; c <= grid.MaxCols(); ++c) {
        double left, right, sum = 0;
        const bool room = columns.Extent(c, left, right);
        bool fits = true;
        for (int r = 1; r <= grid.MaxRows() && fits; ++r) {
            const QString s = grid.Text(c, r).trimmed();
            const short align = grid.CellHAlign(c, r);
            if (align == 1)
                sum += CellNumber(s);
            if (!s.isEmpty() && CellKind(s, align) != Prn::Field::FreeText)
                fits = room && m.TextWidth(s) <= right - left;
        }
        // The sums stand right of the "소      계" cell.
        if (fits && sum != 0 && c < grid.MaxCols() && grid.CellHAlign(c, grid.MaxRows()) == 1)
            fits = room && m.TextWidth(StatementDrawing::SumText(sum)) <= right - std::max(left, kSumsLeft * kCm);
        if (!fits) {
            const QString caption = grid.Text(c, 0).trimmed();
            names << (caption.isEmpty() ? QStringLiteral("%1번째 열").arg(c) : caption);
        }
    }
    return names;
}

// Holds the statement window's updates while the statement is drawn.
struct UpdateLock {
    QWidget* w;
    bool was;
    explicit UpdateLock(QWidget* widget)
        : w(widget)
        , was(widget && widget->updatesEnabled())
    {
        if (w)
            w->setUpdatesEnabled(false);
    }
    ~UpdateLock()
    {
        if (w)
            w->setUpdatesEnabled(was);
    }
};

} // namespace

namespace {

// The drawing; false when it ended before the grid was read (no rows, dialog cancelled).
bool DrawStatement(PrintSurface& target, float requestedPage, const StatementWindow& form, const ReportTable& grid,
                   int32_t supplyTotal, const QString& weightText, const QString& quietMode, short noSubtotal,
                   bool renderMode, StatementPreviewBoxes* preview)
{
    UpdateLock lock(form.window);
    const int rows = grid.MaxRows();
    if (rows == 0) {
        MsgBox(QStringLiteral("인쇄할 자료가 없습니다!!"), MsgIcon::Question);
        return false;
    }
    const bool onPrinter = &target == &Printer();
    // A layout whose numbers the table cannot show whole prints nothing; the printer tells the user
    // (the statement window has asked before it shows the preview or renders pages).
    if (!(onPrinter ? StatementFits(grid) : UnfitColumns(grid).isEmpty()))
        return false;
    const bool interactive = !onPrinter && !renderMode;
    double fontScale = 1;
    if (onPrinter) {
        target.SetScaleMode(Prn::kTwips);
        if (quietMode.isEmpty()) {
            pop출력범위설정 dialog(form.window);
            seams().ExecDialog(dialog);
            if (gPrintRangeCancelled == 1)
                return false;
        } else {
            gPrintAllPages = 1;
        }
        target.SetDrawWidth(1);
        target.SetOrientation(QPageLayout::Portrait);
    } else {
        fontScale = interactive && preview ? Vb::Val(preview->txtScale) : 1.0;
        gPrintAllPages = 1;
    }
    const int shownPage = interactive && preview ? static_cast<int>(Vb::Val(preview->txtPage)) : -1;

    gStatementPageReached = 0;
    Party supplier, receiver;
    if (!LoadParty(QStringLiteral("select 사업자번호, 사업자명, 대표자명, 사업장주소1, 사업장주소2, 업태, 종목 "
                                  "from 거래처정보 where 거래처명 = ?"),
                   form.compname, {"사업자번호", "사업자명", "대표자명", "사업장주소1+사업장주소2", "업태", "종목"},
                   receiver) ||
        !LoadParty(QStringLiteral("select 사업자번호, 사업자명, 대표자명, 주소1, 업태, 종목 "
                                  "from 주선사정보 where 사용자상호 = ?"),
                   form.username, {"사업자번호", "사업자명", "대표자명", "주소1", "업태", "종목"}, supplier))
        return true;
    target.SetFontName(QStringLiteral("바탕체"));
    target.SetFontBold(false);

    StatementDrawing d(target, form, grid, fontScale);
    d.clearSums();
    auto inRange = [](int p) {
        return gPrintAllPages == 1 || (gPrintAllPages == 0 && gPrintFromPage <= p && p <= gPrintToPage);
    };

    int p = 1, offset = 0, budget = kFirstBudget;
    double cursor = 0;
    for (int r = 1; r <= rows; ++r) {
        const bool drawn = onPrinter || p == requestedPage;
        if (drawn) {
            gStatementPageReached = -1;
            if ((r - offset) % budget == 1) {
                if (p == 2) {
                    offset = kFirstBudget;
                    budget = kNextBudget;
                }
                if (inRange(p)) {
                    if (p == 1)
                        d.drawFirstPageFrame(supplier, receiver, supplyTotal, weightText);
                    else
                        d.drawNextPageFrame(p);
                    cursor = p == 1 ? 9.43 : 4.5708;
                }
            }
            d.font(9);
            if (inRange(p))
                d.drawCells(r, p, cursor);
            else
                d.addRowSums(r); // the sums printed are those of the whole statement
            if ((r - offset) % budget == 0 && r != rows) {
                ++p;
                if (onPrinter && inRange(p - 1) && inRange(p))
                    target.NewPage();
            }
            cursor += 0.605;
        } else {
            if (p == 2) {
                offset = kFirstBudget;
                budget = kNextBudget;
            }
            d.addRowSums(r);
            if ((r - offset) % budget == 0 && r != rows)
                ++p;
        }
    }

    if (noSubtotal != 1 && inRange(p) && (!interactive || shownPage == p))
        d.drawSums();
    d.clearSums();
    if (onPrinter)
        target.EndDoc();
    else if (interactive && preview)
        preview->txtAllPage = QString::number(p);
    return true;
}

} // namespace

bool StatementFits(const ReportTable& grid)
{
    const QStringList names = UnfitColumns(grid);
    if (names.isEmpty())
        return true;
    MsgBox(QStringLiteral("출력폼의 열이 거래명세표의 표에 다 들어가지 않아 인쇄할 수 없습니다.\n"
                          "값을 다 인쇄할 수 없는 열: %1\n출력폼에서 열을 줄이거나 열 너비를 조정해 주세요.")
               .arg(names.join(QStringLiteral(", "))),
           MsgIcon::Question);
    return false;
}

bool StatementFits(Spread& grid)
{
    const int unit = grid.UnitType();
    grid.SetUnitType(0);
    const bool fits = StatementFits(StatementTableOf(grid));
    grid.SetUnitType(unit);
    return fits;
}

void PrintTransactionStatement(PrintSurface& target, float requestedPage, const StatementWindow& form,
                               const ReportTable& grid, int32_t supplyTotal, const QString& weightText,
                               const QString& quietMode, short noSubtotal, bool renderMode,
                               StatementPreviewBoxes* preview)
{
    target.SetDocName(QStringLiteral("거래명세서"));
    DrawStatement(target, requestedPage, form, grid, supplyTotal, weightText, quietMode, noSubtotal, renderMode,
                  preview);
}

void PrintTransactionStatement(PrintSurface& target, float requestedPage, const StatementWindow& form, Spread& grid,
                               int32_t supplyTotal, const QString& weightText, const QString& quietMode,
                               short noSubtotal, bool renderMode, StatementPreviewBoxes* preview)
{
    target.SetDocName(QStringLiteral("거래명세서"));
    const bool redraw = grid.ReDraw();
    grid.SetReDraw(false);
    const int unit = grid.UnitType();
    grid.SetUnitType(0);
    const double headerHeight = grid.RowHeight(0);
    if (DrawStatement(target, requestedPage, form, StatementTableOf(grid), supplyTotal, weightText, quietMode,
                      noSubtotal, renderMode, preview)) {
        grid.SetRowHeight(-1, gRowHeight);
        grid.SetRowHeight(0, headerHeight);
    }
    grid.SetUnitType(unit);
    grid.SetReDraw(redraw);
}

} // namespace modPrint
