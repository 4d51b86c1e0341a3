// ReportFrame: the shared frame of the report windows.
#include "reports/ReportFrame.h"

#include "controls/GridExport.h"
#include "controls/ListBox.h"
#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpdSearch.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "printing/modPrint.h"
#include "shell/MenuRights.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>

#include <algorithm>
#include <cmath>

using namespace modMain;
using Vb::Px;

namespace {
QFont uiFont() { return Vbc::Font("굴림", 9); }
} // namespace

// Builds the controls and their fixed places. Whatever depends on the window's size waits for
// Form_Resize, which the derived window reaches through FinishLoad once its columns exist.
ReportFrame::ReportFrame(const QString& key, bool twoRows, int buttons, QWidget* parent)
    : QWidget(parent), rightsKey(key), twoRows_(twoRows)
{
    Vbc::MarkAsForm(this);
    setFont(uiFont());
    backPanel = new QFrame(this);
    backPanel->setAutoFillBackground(true);
    SSPanel2 = new QFrame(backPanel);
    SSPanel2->setFrameShape(QFrame::StyledPanel);
    auto label = [this](const QString& caption) {
        auto* l = new rLabel(SSPanel2);
        l->SetCaption(caption);
        l->SetFont(uiFont());
        return l;
    };
    rLabel7 = label(QStringLiteral("배차월"));
    배차월 = new QComboBox(SSPanel2);
    배차월->setFont(Vbc::Font("굴림", 12.75));
    rLabel2 = label(QStringLiteral("조회기간"));
    for (int i = 0; i < 2; ++i) {
        fndEday[i] = new QDateEdit(SSPanel2);
        fndEday[i]->setCalendarPopup(true);
        fndEday[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        rDatePicker::TakeTypedDates(*fndEday[i]);
    }
    tilde = new QLabel(QStringLiteral("~"), SSPanel2);
    rLabel1 = label(QStringLiteral("업체명"));
    업체명 = new rTextBox(SSPanel2);
    업체명->SetIMEMode(10);
    const char* const captions[] = {"    조회", "    인쇄", "    엑셀로", "    닫기", "    이메일"};
    for (int i = 0; i < buttons; ++i) {
        auto* b = new rButton(SSPanel2);
        b->Index = i;
        // From the fifth button on, the caption is the last one of the array; a window with more
        // buttons sets its own.
        b->SetCaption(QString::fromUtf8(captions[std::min(i, 4)]));
        b->SetFont(uiFont());
        // ButtonClick is looked up at the moment of the click, so a window can assign it after
        // this constructor has run; until then a click does nothing.
        b->Click = [this, i] {
            if (ButtonClick)
                ButtonClick(i);
        };
        버튼배열.push_back(b);
    }
    sp = new Spread(backPanel);
    sp->SetOperationMode(OperationMode::RowMode);
    sp->SetUserResizeCol(1);
    spb = new Spread(backPanel);
    spb->SetColHeadersShow(false);
    spb->SetMaxRows(1);
    list = std::make_shared<ListLoad>(*this, *sp, spb);
    lstCode = new ListBox(backPanel);
    lstCode->hide();

    // Fixed places of the top panel (twips).
    rLabel7->Move(120, 120, 1005, 420);
    배차월->setGeometry(Px(1170), Px(150), Px(1455), Px(375));
    rLabel2->Move(2730, 120, 1005, 420);
    // The period boxes hold a whole date in their font; the tilde and the second box follow the first.
    const int box = std::max(Px(1500), rDatePicker::DateEditWidth(*fndEday[0]));
    fndEday[0]->setGeometry(Px(3750), Px(120), box, Px(420));
    tilde->setGeometry(Px(3750) + box + Px(45), Px(225), Px(135), Px(180));
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1 before the gap.
    fndEday[1]->setGeometry(tilde->geometry().right() + 1 + Px(45), Px(120), box, Px(420));
    rLabel1->Move(120, 570, 1005, 420);
    업체명->Move(1140, 570, 2895, 420);
    rLabel1->setVisible(twoRows);
    업체명->setVisible(twoRows);

    // Choosing a month sets both pickers to its first and last day: "2024-02" gives 2024-02-01 to
    // 2024-02-29. Clearing the choice (-1) leaves the period as it is.
    connect(배차월, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        const QDate first = QDate::fromString(배차월->itemText(index) + "-01", QStringLiteral("yyyy-MM-dd"));
        if (!first.isValid())
            return;
        fndEday[0]->setDate(first);
        fndEday[1]->setDate(first.addMonths(1).addDays(-1));
    });
    // A column dragged to 3000 twips while its share was 400 gets an own width of 2600, so the
    // next fit starts from the user's choice and does not add the share twice.
    sp->ColWidthChange = [this](int col, int col2) {
        // a fitted column the user dragged keeps its new width as its own, less its share
        for (int c = std::min(col, col2); c <= std::max(col, col2); ++c)
            if (fitBase_.contains(c))
                fitBase_[c] = Spread::ColWidthToTwips(sp->ColWidth(c)) - fitShare_.value(c);
        modSpread::SetupTotalsBar(*sp, *spb);
    };
}

void ReportFrame::FinishLoad()
{
    resize(clientSize());
    sp->SetMaxRows(0);
    const QDate today = Today();
    fndEday[0]->setDate(QDate(today.year(), today.month(), 1));
    fndEday[1]->setDate(today);
    FillMonthList(*배차월, today.addYears(-1), today.addYears(1));
    배차월->setCurrentIndex(-1);
    // Passing through -1 makes this a real index change, so the handler runs and replaces the
    // period set above: the end date becomes the month's last day instead of today.
    배차월->setCurrentIndex(12);
    // Lays the window out while it is still hidden. The first fit records the columns' own widths
    // here, so a window must have built its columns and set fitColumns before FinishLoad.
    Form_Resize();
}

void ReportFrame::BindClientNames()
{
    bindNames([](const QString& value, bool all) {
        const QString text = value.trimmed();
        if (all || text.isEmpty())
            return modSpdSearch::NameQuery{
                QStringLiteral("select 거래처명 as vName from 거래처정보 order by 거래처명"), {}};
        // The typed text is bound as a parameter; the escape clause lets LikeContains mark % and _
        // as plain characters.
        return modSpdSearch::NameQuery{
            QStringLiteral("select 거래처명 as vName from 거래처정보 where 거래처명 like ? escape '\\' order by 거래처명"),
            {modSpdSearch::LikeContains(text)}};
    });
}

void ReportFrame::BindClientsAndVehicles()
{
    bindNames([](const QString& value, bool all) {
        const QString text = value.trimmed();
        if (all || text.isEmpty())
            return modSpdSearch::NameQuery{QStringLiteral("select 거래처명 as vName from 거래처정보 union all "
                                                          "select 차량번호 as vName from 차량정보 order by vName"),
                                           {}};
        const QString like = modSpdSearch::LikeContains(text);
        // Both halves need the pattern, so it is bound twice. Union all keeps duplicates, and the
        // final order by sorts names and vehicle numbers together.
        return modSpdSearch::NameQuery{
            QStringLiteral("select 거래처명 as vName from 거래처정보 where 거래처명 like ? escape '\\' union all "
                           "select 차량번호 as vName from 차량정보 where 차량번호 like ? escape '\\' order by vName"),
            {like, like}};
    });
}

void ReportFrame::bindNames(std::function<modSpdSearch::NameQuery(const QString&, bool)> query,
                            std::function<void()> picked, std::function<void(const QString&)> changing)
{
    modSpdSearch::TypeAhead o;
    o.query = std::move(query);
    o.changing = std::move(changing);
    // After a pick the whole text is selected, so that typing replaces it, and Enter (13) is
    // passed on as a Tab. The window's own callback runs last and sees the finished state.
    o.picked = [this, picked](const QString&) {
        업체명->SetSelStart(0);
        업체명->SetSelLength(short(업체명->Text().size()));
        short key = 13;
        EnterKeyToTab(key);
        if (picked)
            picked();
    };
    o.enter = modSpdSearch::EnterDoesNothing; // Enter without an open list is not the window's
    o.loading = [this] { return !isVisible(); };
    o.wholeListOnClick = true;
    o.wholeListWhenEmpty = true;
    modSpdSearch::BindTypeAhead(*업체명, *lstCode, o);
}

QDate ReportFrame::From() const { return fndEday[0]->date(); }
QDate ReportFrame::To() const { return fndEday[1]->date(); }

QSize ReportFrame::clientSize() const
{
    return FillSize(*this, QSize(1280, 720));
}

void ReportFrame::Form_Resize()
{
    // Inside an MDI sub-window the parent decides the size; standing alone, the frame takes its
    // own.
    if (!qobject_cast<QMdiSubWindow*>(parentWidget()))
        resize(clientSize());
    const double w = Vb::Twips(width()), h = Vb::Twips(height());
    backPanel->setGeometry(0, 0, width(), height());
    // The second row adds 450 twips, the distance between the two rows of controls (120 and 570).
    const double panelHeight = twoRows_ ? 1110 : 660;
    const double p = w - sideMargin;
    SSPanel2->setGeometry(Px(120), Px(120), Px(std::max(0.0, p)), Px(panelHeight));
    for (int i = 0; i < 버튼배열.size() && i < buttonOffsets.size(); ++i) {
        // Buttons keep their distance from the panel's right edge: a panel of 12000 twips and an
        // offset of 4755 put the button at 7245. A negative result leaves the button where it was,
        // and buttons without an offset are not moved.
        const double left = p - buttonOffsets[i];
        if (left >= 0)
            버튼배열[i]->Move(left, 120, buttonWidths.value(i, 1125), 420);
    }
    const double gridTop = twoRows_ ? 1290 : 870;
    // With the default margin of 525 the grid ends 15 twips below the bar's top edge at h - 540,
    // so the two meet without a gap.
    const double gridHeight = h - gridTop - gridBottomMargin;
    if (p > 0 && gridHeight > 0)
        sp->Move(120, gridTop, p, gridHeight);
    if (p > 0 && h > 540)
        spb->Move(120, h - 540, p, 390);

    // Must follow the grid's move, because the fit reads sp's new width; the totals bar is set up
    // after it to match the fitted columns.
    if (p > 0)
        fitToWidth();
    modSpread::SetupTotalsBar(*sp, *spb);
}

// Column fitting: the spare width in halves to the fitted columns, each its own width plus its
// share, so that the result does not depend on the sizes the window had before.
void ReportFrame::fitToWidth()
{
    if (fitColumns.isEmpty())
        return;
    // Own widths are taken once, at the first fit. Taking them again later would count an earlier
    // share as part of the column and make it grow with each resize.
    if (fitBase_.isEmpty())
        for (int c : fitColumns)
            fitBase_[c] = Spread::ColWidthToTwips(sp->ColWidth(c));
    // Kept so that the header row has its old height again after the call for row -1 below.
    const double headHeight = sp->RowHeight(0);
    sp->SetReDraw(false);
    double sum = 0;
    for (int c = 0; c <= sp->MaxCols(); ++c)
        sum += fitBase_.contains(c) ? fitBase_[c] : Spread::ColWidthToTwips(sp->ColWidth(c));
    // For a grid 12000 wide and columns summing to 10380, 1200 twips are spare; two fitted columns
    // get 600 each, so one of 2000 becomes 2600. A negative spare narrows them in the same way.
    const double spare = std::round(sp->Width() - sum - 420);
    const double share = spare / fitColumns.size();
    for (int c : fitColumns) {
        const double twips = fitBase_[c] + share;
        if (twips > 0) { // a window too small for it: the column keeps its width
            sp->SetColWidth(c, Spread::TwipsToColWidth(twips));
            // The share is read back from the grid instead of storing the computed one, so that
            // own width plus share equals the real width even if the unit conversion rounds.
            fitShare_[c] = Spread::ColWidthToTwips(sp->ColWidth(c)) - fitBase_[c];
        }
    }
    sp->SetRowHeight(-1, gRowHeight);
    sp->SetRowHeight(0, headHeight);
    sp->SetReDraw(true);
}

void ReportFrame::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // backPanel's size records the last layout. Comparing with it skips a repeated layout, also
    // when Form_Resize itself resizes the window and brings control back here.
    if (backPanel && (backPanel->width() != width() || backPanel->height() != height()) && width() > 0 &&
        height() > 0)
        Form_Resize();
}

void ReportFrame::PrintGrid(const QString& title, int ruleLength, const ReportPrintSetup& setup)
{
    // The right is tested before anything else, so a user without it never learns whether the grid
    // has rows.
    if (!Func::CheckMenuRight(rightsKey, QStringLiteral("출력"), false))
        return;
    Spread* grid = setup.grid ? setup.grid : sp;
    if (grid->MaxRows() == 0) {
        MsgBox(QStringLiteral("인쇄할 자료가 없습니다."), MsgIcon::Question);
        return;
    }
    Spread& print = modPrint::spp();
    // Works on modPrint's print sheet, so what the shape callback changes does not reach the grid
    // on screen. Passing null leaves the totals row out.
    modPrint::CopyGridForPrint(*grid, print, setup.totals ? spb : nullptr);
    if (setup.shape)
        setup.shape(print);
    // Set after the shape callback, so a PrintHeader assigned there is overwritten.
    print.PrintHeader = modPrint::ReportHeader(title, ruleLength, From(), To(), modPrint::PrintDateLine());
    modPrint::PreviewSpreadPrint(setup.preview);
    grid->setFocus();
}

void ReportFrame::ExportGridCsv(const QString& prefix)
{
    if (!Func::CheckMenuRight(rightsKey, QStringLiteral("출력"), false))
        return;
    // The prefix "거래대금처리_" and January 2024 propose 거래대금처리_20240101~20240131. The source is sp,
    // even for a window that prints another grid.
    ExportSpreadToCsv(*sp, prefix + From().toString(QStringLiteral("yyyyMMdd")) + "~" +
                               To().toString(QStringLiteral("yyyyMMdd")));
}

void ReportFrame::CloseWindow()
{
    // In an MDI area the enclosing sub-window is what has to close, not just its content.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}
