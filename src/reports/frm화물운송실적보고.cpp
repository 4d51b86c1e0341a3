// frm화물운송실적보고: the transport performance report form.
#include "reports/frm화물운송실적보고.h"

#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "printing/modPrint.h"
#include "shell/MenuRights.h"
#include "shell/modMain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

using namespace modMain;

// Lays out a fifteen-column report grid with a group title above each run of columns, and offers
// to clear it, print it or close the window. The code here adds no data rows. The constructor
// hides the frame's period controls, describes the columns in a table and calls FinishLoad once
// the grid and buttons are set. Printing works on a copy of the grid held by the print module, so
// its adjustments stay off the screen.
frm화물운송실적보고::frm화물운송실적보고(QWidget* parent)
    : ReportFrame(QStringLiteral("frm화물운송실적보고"), false, 4, parent)
{
    setWindowTitle(QStringLiteral("화물운송실적보고"));
    rLabel2->setVisible(false);
    fndEday[0]->setVisible(false);
    fndEday[1]->setVisible(false);
    tilde->setVisible(false);
    버튼배열[2]->SetCaption(QStringLiteral("    실적신고 파일생성"));
    sideMargin = 285;
    // Each offset is the next one plus the button's own width plus 45: 1245 + 2115 + 45 = 3405.
    // Widening a button means raising its offset and those before it.
    buttonOffsets = {5745, 4575, 3405, 1245};
    buttonWidths = {1125, 1125, 2115, 1125};

    struct Col {
        const char* head;
        double width; // 0: the grid's default
        HAlign align;
    };
    const Col cols[] = {{"사업자등록번호", 16.75, HAlign::Left}, {"의뢰자구분", 10.08, HAlign::Center},
                        {"계약고유번호", 11.25, HAlign::Left}, {"계약년월", 13, HAlign::Center},
                        {"계약금액", 14, HAlign::Right}, {"이사화물/동일항만내 이송", 20.62, HAlign::Right},
                        {"타운송수단 이용여부", 15.5, HAlign::Right}, {"차량등록번호", 12.58, HAlign::Left},
                        {"운송완료년월", 13, HAlign::Center}, {"배차횟수", 0, HAlign::Right},
                        {"운송료", 13.58, HAlign::Right}, {"사업자등록번호", 14, HAlign::Center},
                        {"위탁계약년월", 13, HAlign::Center}, {"위탁계약금액", 14, HAlign::Right},
                        {"화물정보망이용여부", 17.5, HAlign::Center}};
    sp->SetMaxCols(15);
    sp->SetColHeaderRows(2);
    const struct {
        const char* text;
        int first, last;
    } groups[] = {{"운송의뢰자정보", 1, 2}, {"계약정보", 3, 7}, {"배차정보", 8, 11}, {"위탁계약정보", 12, 15}};
    for (const auto& g : groups) {
        // Both ends of a group are included, so 3 to 7 spans 5 columns. Titles go in heading row 0
        // and column names in row 1; the ranges have to cover 1 to 15 without overlap.
        sp->AddHeaderSpan(g.first, 0, g.last - g.first + 1);
        sp->SetHeaderText(g.first, 0, QString::fromUtf8(g.text));
    }
    for (int c = 1; c <= 15; ++c) {
        sp->SetHeaderText(c, 1, QString::fromUtf8(cols[c - 1].head));
        if (cols[c - 1].width > 0)
            sp->SetColWidth(c, cols[c - 1].width);
        sp->Column(c).SetType(CellType::Edit).SetHAlign(cols[c - 1].align);
    }
    sp->SetRowHeight(0, 18.2);
    fitColumns = {11};

    ButtonClick = [this](int index) {
        switch (index) {
        case 0: ClearPerformanceGrid(); break;
        case 1: PrintPerformanceReport(); break;
        case 3: CloseWindow(); break;
        default: break; // the file button does nothing
        }
    };
    // The month list sets no period here.
    QObject::disconnect(배차월, nullptr, this, nullptr);
    FinishLoad();
}

void frm화물운송실적보고::ClearPerformanceGrid()
{
    sp->SetMaxRows(0);
    sp->SetReDraw(false);
    sp->SetReDraw(true);
}

// The print right is checked before the row count, so a user without it never reaches the message
// about an empty grid.
void frm화물운송실적보고::PrintPerformanceReport()
{
    if (!Func::CheckMenuRight(rightsKey, QStringLiteral("출력"), false))
        return;
    if (sp->MaxRows() == 0) {
        MsgBox(QStringLiteral("인쇄할 자료가 없습니다."), MsgIcon::Question);
        return;
    }
    // A reference to the print module's own spread: the copy has to come first, and the width set
    // after it applies to the printout alone.
    Spread& print = modPrint::spp();
    modPrint::CopyGridForPrint(*sp, print, spb);
    print.SetColWidth(6, 10);
    // Two null dates are passed because this form has no period to print.
    print.PrintHeader = modPrint::ReportHeader(QStringLiteral("화물운송실적보고"), 36, QDate(), QDate(),
                                               modPrint::PrintDateLine());
    modPrint::PreviewSpreadPrint(QString());
    sp->setFocus();
}
