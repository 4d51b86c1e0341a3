/*
 * Keeps register lines by number and prints them as table rows on a ruled form. menu_print walks
 * the lines from 1 to the last number given, draws the form at the start of every page and puts
 * each line into its row. Form and content use separate coordinate tables in millimetres that must
 * agree, so a moved column rule needs its heading and cell positions moved too.
 */
#include "dormant/members/register/mainj.h"

#include "printing/PrintSurface.h"
#include "printing/modPrint.h"
#include "shell/Cp949.h"
#include "shell/Vb.h"

#include <QDate>
#include <QLocale>

#include <cmath>

PrintSurface& mainj::surface() { return Surface ? Surface() : modPrint::Printer(); }

void mainj::line_cont(long line_num, const QString& scont)
{
    last_ = line_num;
    if (line_num < 0 || line_num > kMaxLine)
        throw std::out_of_range("line number out of range");
    // The array has one slot more than kMaxLine, so line n sits at index n; slot 0 can be filled
    // but is not printed.
    lines_[size_t(line_num)] = scont;
}

// Counts bytes in code page 949, where a Hangul syllable takes two, so a limit of 12 holds six
// syllables. A negative length is treated as 0.
QString mainj::LeftH(const QString& strString, long lngLength)
{
    return Cp949::CutToBytes(strString, int(std::max(0L, lngLength)));
}

QString mainj::WeekdayName(const QString& Eday)
{
    const QDate d = QDate::fromString(Eday.trimmed(), "yyyy-MM-dd");
    if (!d.isValid())
        return {};
    static const QStringList names{"월", "화", "수", "목", "금", "토", "일"};
    // Qt counts Monday as 1 and Sunday as 7, hence the minus 1: 2024-03-05 is a Tuesday, day 2,
    // and gives "화".
    return names[d.dayOfWeek() - 1];
}

void mainj::menu_print(const QString& Eday, float xpos, float ypos, short wdLine)
{
    PrintSurface& pr = surface();
    const QString week = WeekdayName(Eday);
    pr.SetScaleMode(Prn::kMillimetres);
    pr.SetDrawStyle(0);
    pr.SetDrawWidth(wdLine);
    pr.SetOrientation(QPageLayout::Landscape);
    for (long n = 1; n <= last_; ++n) {
        // Maps a running number to its row on the page: 21 stays 21, while 22 becomes 1 and opens
        // page two.
        const short p = short(n % kLinesPerPage == 0 ? kLinesPerPage : n % kLinesPerPage);
        if (p == 1) {
            // The first page already exists, so a page break comes only before later forms.
            if (n != 1)
                pr.NewPage();
            Print_Jusun_Form(pr, xpos, ypos, Eday, week);
        }
        Print_Jusun_Cont(pr, xpos, ypos, short(n), p, lines_[size_t(n)]);
    }
    pr.EndDoc();
}

void mainj::Print_Jusun_Form(PrintSurface& pr, float posx, float posy, const QString& Eday, const QString& kWeek)
{
    // Expects year, month and day joined by "-"; with any other number of parts nothing of the
    // form is drawn.
    const QStringList date = Eday.split('-');
    if (date.size() != 3)
        return;
    auto line = [&](double x1, double y1, double x2, double y2) { pr.Line(posx + x1, posy + y1, posx + x2, posy + y2); };
    pr.SetForeColor(Qt::black);
    line(9, 25.5, 277, 25.5);
    line(9, 25.5, 9, 188.5);
    line(277, 25.5, 277, 188.5);
    line(9, 188.5, 277, 188.5);
    // The rules run from 41.5 to 181.5, and the frame's bottom at 188.5 closes row 21, so a change
    // of kLinesPerPage needs this grid changed too.
    for (int k = 0; k <= 20; ++k)
        line(9, 41.5 + 7 * k, 277, 41.5 + 7 * k);
    for (double x : {17.0, 38.0, 54.0, 68.0, 112.0, 135.5, 157.0, 190.0, 207.0, 264.0})
        line(x, 25.5, x, 188.5);
    line(68, 33.5, 112, 33.5);
    line(207, 33.5, 264, 33.5);
    // These rules split the route and the charges into sub-columns, so they start at 33.5, below
    // the shared headings.
    for (double x : {89.5, 226.5, 245.5})
        line(x, 33.5, x, 188.5);

    auto text = [&](const QString& t, double x, double y) {
        pr.SetCurrentX(posx + x);
        pr.SetCurrentY(posy + y);
        pr.Print(t, false);
    };
    pr.SetFontName("바탕체");
    pr.SetFontSize(16);
    pr.SetFontBold(true);
    text("화 물 운 송 주 선 대 장", 111, 12);
    pr.SetFontSize(10);
    pr.SetFontBold(false);
    const struct {
        const char* t;
        double x, y;
    } heads[] = {{"NO", 11, 32.5}, {"화주명", 22.5, 32.5}, {"화물의", 41, 29.5},
                 {"종  류", 41, 34.5}, {"무게", 58, 29.5}, {"(부피)", 56, 34.5}, {"운 송 구 간", 79, 28.5},
                 {"출발지", 73, 36}, {"도착지", 95, 36}, {"운  송", 118, 29.5}, {"회사명", 118, 34.5},
                 {"운송회사", 139, 29.5}, {"전화번호", 139, 34.5}, {"차량번호 및 차종", 159, 32.5}, {"운전자", 192.5, 29.5},
                 {"성  명", 192.5, 34.5}, {"운임 및 요금", 224.5, 28.5}, {"계약운임", 209, 36}, {"운송운임", 229, 36},
                 {"주선요금", 247.5, 36}, {"비 고", 266, 32.5}};
    for (const auto& h : heads)
        text(QString::fromUtf8(h.t), h.x, h.y);
    // Each part of the date with its unit right after it: blanks of a template do not keep places.
    text(date[0] + QStringLiteral("년"), 9, 20.5);
    text(date[1] + QStringLiteral("월"), 23, 20.5);
    text(date[2] + QStringLiteral("일"), 34, 20.5);
    text(kWeek + QStringLiteral("요일"), 45, 20.5);
}

void mainj::Print_Jusun_Cont(PrintSurface& pr, float posx, float posy, short ct, short lineNum, const QString& scont)
{
    const QStringList f = scont.split('$');
    if (f.size() != 13)
        return;
    pr.SetFontName("바탕체");
    pr.SetFontSize(9);
    pr.SetFontBold(false);
    // Text starts 2 mm below the row's upper rule: row 1 at 43.5, row 21 at 183.5.
    const double y = posy + 43.5 + 7.0 * (lineNum - 1);
    auto text = [&](const QString& t, double x) {
        pr.SetCurrentX(posx + x);
        pr.SetCurrentY(y);
        pr.Print(t, false);
    };
    const QString digits = QString::number(ct);
    // Half the width of the digits is taken off, so numbers of one to four digits share a centre.
    text(" " + digits, 11.4 - pr.TextWidth(digits) / 2);
    // Field index, left edge and byte limit. Each edge lies 0.6 mm right of its column rule, as
    // 17.6 for the rule at 17, and the limit cuts long text.
    const struct {
        int field;
        double x;
        int bytes;
    } cells[] = {{0, 17.6, 12}, {1, 38.6, 9}, {2, 54.6, 8}, {3, 68.6, 12}, {4, 90.1, 12}, {5, 112.6, 13}};
    for (const auto& c : cells)
        text(LeftH(f[c.field], c.bytes), c.x);
    pr.SetFontSize(8);
    text(LeftH(f[6], 13), 136.1);
    // Back to 9 points before the blanks are measured below, since their width sets where the
    // amounts end.
    pr.SetFontSize(9);
    text(LeftH(f[7], 19), 157.6);
    text(LeftH(f[8], 9), 190.6);
    // Amounts end ten blanks right of their anchor; a longer one shrinks to its column.
    const double tenBlanks = pr.TextWidth(QString(10, ' '));
    const double anchors[] = {208.4, 227.6, 246.2}, columns[] = {207, 226.5, 245.5};
    for (int i = 0; i < 3; ++i) {
        const QString raw = f[9 + i].trimmed();
        // An empty amount leaves its cell blank instead of printing 0.
        if (raw.isEmpty())
            continue;
        // Rounded to whole units with grouping commas, so 1234567.5 prints as 1,234,568.
        const QString amount = QLocale(QLocale::English).toString(qint64(std::llround(Vb::ValAmount(raw))));
        pr.PrintInCell(amount, posx + columns[i] + 0.8, posx + anchors[i] + tenBlanks, y, 2, Prn::Fit::Shrink);
    }
    text(LeftH(f[12], 7), 264.6);
}
