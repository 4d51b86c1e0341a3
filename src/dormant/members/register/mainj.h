#pragma once
// mainj: prints the freight forwarding register "화 물 운 송 주 선 대 장" from content lines (13 fields
// joined by "$"), 21 lines a page, on a ruled landscape form in millimetres. Lines are handed over
// with line_cont(n, line); menu_print prints lines 1 .. the last number given and ends the document.
#include <QString>

#include <array>
#include <functional>
#include <stdexcept>

class PrintSurface;

class mainj {
public:
    // The surface to print on; unset, the program's current printer.
    std::function<PrintSurface&()> Surface;

    static constexpr int kMaxLine = 5000;
    static constexpr int kLinesPerPage = 21;

    // Throws std::out_of_range for a number outside 0 .. 5000 (the last number is set first).
    void line_cont(long line_num, const QString& scont);
    void menu_print(const QString& Eday, float xpos, float ypos, short wdLine);
    void Print_Jusun_Form(PrintSurface& pr, float posx, float posy, const QString& Eday, const QString& kWeek);
    void Print_Jusun_Cont(PrintSurface& pr, float posx, float posy, short ct, short lineNum, const QString& scont);
    static QString LeftH(const QString& strString, long lngLength);
    static QString WeekdayName(const QString& Eday);

    long LastLine() const { return last_; }

private:
    PrintSurface& surface();
    long last_ = 0;
    std::array<QString, kMaxLine + 1> lines_;
};
