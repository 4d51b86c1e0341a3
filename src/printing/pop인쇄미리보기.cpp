/*
 * Draws one page of a grid report as a picture fitted to the window's width, and puts it in a
 * dialog that pages through the report and prints it. The view keeps the page number and the page
 * count of its last layout; a new grid, page or size goes through render(), which lays the report
 * out again for the current printer. The dialog works on the shared gPreviewGrid, which has to be
 * set before construction to get its margins here. SetCurrentPage does not raise PageChange, so
 * code that calls it must call 페이지갱신 itself to bring the page text and buttons up to date.
 */
#include "printing/pop인쇄미리보기.h"

#include "controls/VbCompat.h"
#include "printing/modPrint.h"
#include "printing/pop출력범위설정.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

using namespace modMain;

// ---------------------------------------------------------------------------------------------
// GridPreviewView

GridPreviewView::GridPreviewView(QWidget* parent)
    : QWidget(parent)
{
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    page_label_ = new QLabel;
    page_label_->setAlignment(Qt::AlignCenter);
    scroll_->setWidget(page_label_);
    setFocusPolicy(Qt::StrongFocus);
    // The scroll area must not take the focus, or PageUp and PageDown would scroll it instead of
    // reaching keyPressEvent of this view.
    scroll_->setFocusPolicy(Qt::NoFocus);
}

void GridPreviewView::SetGrid(PrintGrid* grid)
{
    grid_ = grid;
    render();
}

void GridPreviewView::SetCurrentPage(int page)
{
    // The upper bound is at least 1, because std::clamp needs low <= high and pageCount_ is 0
    // while no grid is bound.
    page_ = std::clamp(page, 1, std::max(pageCount_, 1));
    render();
}

QImage GridPreviewView::PageImage() const { return page_label_->pixmap().toImage(); }

void GridPreviewView::render()
{
    if (!grid_) {
        pageCount_ = 0;
        page_label_->clear();
        return;
    }
    // The layout lives for one rendering only, so a change of printer or of its printable area
    // shows at the next call.
    const GridReportLayout layout(*grid_, grid_->PrintableTwips(modPrint::Printer()));
    pageCount_ = layout.PageCount();
    page_ = std::clamp(page_, 1, pageCount_);
    const QSizeF tw = layout.PageTwips();
    const double avail = std::max(100, scroll_->viewport()->width() - 24);
    // Fits the page's width (1440 twips per inch) into the viewport less 24 pixels. A page 12240
    // twips wide is 8.5 inches: with 800 pixels available it is drawn at 94.1 dpi, with 2000
    // pixels the limit of 150 dpi holds and the picture is 1275 pixels wide.
    const double dpi = std::clamp(avail / (tw.width() / 1440.0), 30.0, 150.0);
    QImage img(std::max(1, static_cast<int>(tw.width() / 1440.0 * dpi)),
               std::max(1, static_cast<int>(tw.height() / 1440.0 * dpi)), QImage::Format_RGB32);
    // QPainter converts point sizes by the image's own resolution, so it is set before painting
    // starts.
    const int dpm = static_cast<int>(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        layout.Paint(p, page_, dpi / 1440.0);
        p.setPen(Qt::gray);
        // A one pixel pen draws the right and bottom lines at x + width and y + height, so one
        // pixel less keeps the frame inside the picture.
        p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    }
    page_label_->setPixmap(QPixmap::fromImage(img));
    // The scroll area leaves its widget's size alone, so the label has to take the picture's size
    // itself.
    page_label_->resize(img.size());
}

void GridPreviewView::keyPressEvent(QKeyEvent* event)
{
    int page = page_;
    if (event->key() == Qt::Key_PageDown)
        ++page;
    else if (event->key() == Qt::Key_PageUp)
        --page;
    else if (event->key() == Qt::Key_Home)
        page = 1;
    else if (event->key() == Qt::Key_End)
        page = pageCount_;
    else {
        QWidget::keyPressEvent(event);
        return;
    }
    page = std::clamp(page, 1, std::max(pageCount_, 1));
    // At the first or last page the clamped number stays the same, so there is no new drawing and
    // no PageChange.
    if (page != page_) {
        SetCurrentPage(page);
        if (PageChange)
            PageChange();
    }
}

void GridPreviewView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    scroll_->setGeometry(rect());
    if (grid_)
        render();
}

// ---------------------------------------------------------------------------------------------
// pop인쇄미리보기

namespace {
QMainWindow* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible())
            return m;
    return nullptr;
}
} // namespace

pop인쇄미리보기::pop인쇄미리보기(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("인쇄 미리보기"));
    resize(Vbc::Px(12945), Vbc::Px(9840));
    backPanel = new QWidget(this);
    backPanel->setGeometry(0, 0, Vbc::Px(12375), Vbc::Px(9450));
    미리보기 = new GridPreviewView(backPanel);
    미리보기->setGeometry(Vbc::Px(120), Vbc::Px(660), Vbc::Px(12135), Vbc::Px(8655));
    const QFont buttonFont = Vbc::Font(QStringLiteral("굴림"), 9, true);
    const struct {
        int index, left, width;
        const char* caption;
    } buttons[] = {{0, 120, 855, "이전"}, {1, 960, 855, "다음"}, {2, 1800, 855, "인쇄"}, {5, 11040, 1215, "닫기"}};
    for (const auto& b : buttons) {
        auto* btn = new QPushButton(QString::fromUtf8(b.caption), backPanel);
        btn->setGeometry(Vbc::Px(b.left), Vbc::Px(120), Vbc::Px(b.width), Vbc::Px(405));
        btn->setFont(buttonFont);
        btn->setAutoDefault(false);
        const int index = b.index;
        connect(btn, &QPushButton::clicked, this, [this, index] { SSCmd_Click(index); });
        SSCmd[static_cast<size_t>(b.index)] = btn;
    }
    Label1 = new QLabel(QStringLiteral("인쇄위치"), backPanel);
    Label1->move(Vbc::Px(4800), Vbc::Px(240));
    Label1->adjustSize();
    // Paging by key happens inside the view; this callback is how the dialog learns of it.
    미리보기->PageChange = [this] { 페이지갱신(); };

    // Load.
    placeOverMainWindow();
    if (gPreviewGrid) {
        gPreviewGrid->PrintMarginBottom = 432;
        gPreviewGrid->PrintMarginLeft = 432;
        gPreviewGrid->PrintMarginRight = 432;
    }
}

void pop인쇄미리보기::placeOverMainWindow()
{
    // resizeEvent calls this method and setGeometry can cause another resize; comparing the
    // rectangles first ends that loop.
    if (QMainWindow* m = MainWindow(); m && geometry() != m->geometry())
        setGeometry(m->geometry());
}

void pop인쇄미리보기::Form_Activate()
{
    // Binding the grid again lays it out for the printer as it is now. The page is kept as far as
    // the new page count allows: page 7 becomes page 5 when only 5 pages are left.
    const int page = 미리보기->CurrentPage();
    미리보기->SetGrid(gPreviewGrid);
    미리보기->SetCurrentPage(page);
    페이지갱신();
    미리보기->setFocus();
}

void pop인쇄미리보기::페이지갱신()
{
    const int page = 미리보기->CurrentPage();
    const int count = gPreviewGrid ? 미리보기->PageCount() : 0;
    Label1->setText(QStringLiteral("페이지 : (현재) %1페이지 / (전체) %2페이지").arg(page).arg(count));
    Label1->adjustSize();
    Label1->repaint();
    SSCmd[0]->setEnabled(page != 1);
    SSCmd[1]->setEnabled(page != count);
    // The label stays centred as its text changes.
    Label1->move(width() / 2 - Label1->width() / 2, Label1->y());
}

void pop인쇄미리보기::SSCmd_Click(int index)
{
    switch (index) {
    case 0:
        미리보기->SetCurrentPage(미리보기->CurrentPage() - 1);
        페이지갱신();
        break;
    case 1:
        미리보기->SetCurrentPage(미리보기->CurrentPage() + 1);
        페이지갱신();
        break;
    case 2: {
        pop출력범위설정 dialog(this);
        seams().ExecDialog(dialog);
        Form_Activate(); // the dialog closed over the preview: the printer may have changed
        // The result is read from the global, not from the dialog's return value. The view was
        // refreshed before this test because a printer picked in the dialog stays in force after a
        // cancel.
        if (gPrintRangeCancelled == 1 || !gPreviewGrid)
            return;
        if (gPrintAllPages == 1) {
            gPreviewGrid->PrintType = 0;
        } else {
            gPreviewGrid->PrintType = 3;
            gPreviewGrid->PrintPageStart = gPrintFromPage;
            gPreviewGrid->PrintPageEnd = gPrintToPage;
        }
        gPreviewGrid->PrintSheet();
        // The grid is shared and outlives this click, so the range type must not stay on it after
        // the job.
        gPreviewGrid->PrintType = 0;
        페이지갱신();
        break;
    }
    case 5:
        accept();
        break;
    default:
        break;
    }
}

void pop인쇄미리보기::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange also arrives when the window loses activation; only the gain refreshes the
    // page.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void pop인쇄미리보기::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void pop인쇄미리보기::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeOverMainWindow();
    const int w = width(), h = height();
    backPanel->setGeometry(0, 0, w, h);
    // The children have no layout manager and are placed by hand. With its left edge at 120 and
    // its top at 660 twips, the view leaves 255 twips free on the right and 960 at the bottom; a
    // very small window gives size 0, not a negative one.
    미리보기->setGeometry(미리보기->x(), 미리보기->y(), std::max(0, w - Vbc::Px(375)), std::max(0, h - Vbc::Px(1620)));
    if (SSCmd[5])
        SSCmd[5]->move(w - Vbc::Px(1350), SSCmd[5]->y());
    Label1->move(w / 2 - Label1->width() / 2, Label1->y());
}

void pop인쇄미리보기::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject on Esc, so the key ends here and does not reach the base class.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
