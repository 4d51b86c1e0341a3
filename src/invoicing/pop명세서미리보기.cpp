/*
 * Shows one page of the current print context as an image on a label inside a grey panel, and
 * pages, zooms or prints it. Paging and zooming change the text state txtPage or txtScale, then
 * DrawPage runs the statement printer on an off-screen surface as large as the label and takes
 * back the page count. The label therefore has to be sized before each drawing. Resizing fits the
 * page to the panel again, and activating the window redraws it, except while a print is running.
 */
#include "invoicing/pop명세서미리보기.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "invoicing/frm거래명세서.h"
#include "printing/modPrint.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>

#include <cmath>

using namespace modMain;
using Vb::Px;

namespace {
// Page size in twips (1440 to the inch), about 210 x 295 mm. It is the coordinate space for
// drawing and for the remembered click point, whatever the zoom.
constexpr double kPageW = 11907, kPageH = 16726.5;
constexpr double kTwipsPerMm = 1440.0 / 25.4;
} // namespace

// Builds all controls before the first drawing, because DrawPage may call Page_Refresh, which uses
// Label1 and the buttons.
pop명세서미리보기::pop명세서미리보기(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("미 리 보 기"));
    backPanel = new QWidget(this);
    Picture1 = new QWidget(backPanel);
    Picture1->setAutoFillBackground(true);
    QPalette pal = Picture1->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    Picture1->setPalette(pal);
    pb = new QLabel(Picture1);
    pb->setAutoFillBackground(true);
    pb->setCursor(Qt::CrossCursor);
    pb->setMouseTracking(true);
    pb->installEventFilter(this);
    VScroll1 = new QScrollBar(Qt::Vertical, backPanel);
    HScroll1 = new QScrollBar(Qt::Horizontal, backPanel);
    for (QScrollBar* s : {VScroll1, HScroll1}) {
        s->setRange(0, 50);
        s->setSingleStep(1);
    }
    // The offset is absolute and not added to the present one: value 10 puts the page top 2000
    // twips above the panel's top, and 50 puts it 10000 above. Each bar keeps the other axis as it
    // is.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) { pb->move(pb->x(), Px(-200.0 * v)); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) { pb->move(Px(-100.0 * v), pb->y()); });
    const char* captions[] = {"이전", "다음", "인쇄"};
    for (int i = 0; i < 3; ++i) {
        SSCmd[i] = new rButton(backPanel);
        SSCmd[i]->SetCaption(QString::fromUtf8(captions[i]));
        SSCmd[i]->SetFont(Vbc::Font("굴림", 9, true));
        // Steps of 840 with a width of 855 make neighbouring buttons overlap by 15 twips.
        SSCmd[i]->Move(120 + 840 * i, 120, 855, 405);
        SSCmd[i]->Click = [this, i] { SSCmd_Click(i); };
    }
    SSCmd5 = new rButton(backPanel);
    SSCmd5->SetCaption(QStringLiteral("닫기"));
    SSCmd5->Click = [this] { Close(); };
    Label1 = new QLabel(backPanel);
    Label1->setAutoFillBackground(true);
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::Window, QColor(0xF8, 0xFF, 0xF8));
    Label1->setPalette(lp);

    if (QWidget* main = mainWindow())
        setGeometry(main->geometry());
    else
        resize(1280, 900);
    backPanel->setGeometry(rect());
    // The first drawing at 0.4 gives the page count.
    sizePicture(0.4);
    DrawPage();
}

// Null without a parent; the callers then keep the dialog's own geometry.
QWidget* pop명세서미리보기::mainWindow() const
{
    return parentWidget() ? parentWidget()->window() : nullptr;
}

// Resizes the label only; the caller sets txtScale to match and draws again. Any pbOrient other
// than 1 swaps the two sides.
void pop명세서미리보기::sizePicture(double scale)
{
    const bool portrait = pbOrient == 1;
    const double w = scale * (portrait ? 210 : 295) * kTwipsPerMm, h = scale * (portrait ? 295 : 210) * kTwipsPerMm;
    pb->resize(Px(w), Px(h));
}

void pop명세서미리보기::DrawPage()
{
    // Without a form in the print context there is no grid to read, so the picture stays as it is.
    StatementPrint::Context& ctx = StatementPrint::Current();
    if (!ctx.form)
        return;
    ImageSurface surface(pb->size(), 96);
    // The surface always spans a whole page in twips, so the printer uses the same coordinates at
    // every zoom and only the pixel size differs.
    surface.SetUserScale(pbOrient == 1 ? kPageW : kPageH, pbOrient == 1 ? kPageH : kPageW);
    modPrint::StatementPreviewBoxes boxes;
    boxes.txtScale = txtScale;
    boxes.txtPage = txtPage;
    boxes.txtAllPage = txtAllPage;
    // The boxes are copies: of what the printer writes into them, only the page count is taken
    // over below.
    modPrint::PrintTransactionStatement(surface, float(Vb::Val(txtPage)), StatementPrint::View(), *ctx.form->sp,
                                        StatementPrint::Sales(), ctx.weightText, QString(), 0, false, &boxes);
    image_ = surface.Pages().empty() ? QImage() : surface.Pages().front();
    pb->setPixmap(QPixmap::fromImage(image_));
    if (boxes.txtAllPage != txtAllPage) {
        txtAllPage = boxes.txtAllPage;
        Page_Refresh();
    }
}

// Follows the main window's geometry and returns a zoomed page to the fitted scale.
void pop명세서미리보기::layout()
{
    if (QWidget* main = mainWindow())
        if (geometry() != main->geometry())
            setGeometry(main->geometry());
    backPanel->setGeometry(rect());
    const double W = Vb::Twips(backPanel->width()), H = Vb::Twips(backPanel->height());
    const double vw = W - 465, vh = H - 1020;
    if (vw > 0 && vh > 0)
        Picture1->setGeometry(Px(120), Px(660), Px(vw), Px(vh));
    // 525 twips stay free around the page height. The width follows from the ratio 4592:6450, and
    // the scale is that width over 210 mm: a height of 6450 gives 4592 / 11905.5, so txtScale
    // becomes 0.385704.
    const double ph = vh - 525;
    if (ph > 0) {
        const double pw = ph * 4592.0 / 6450.0;
        fitted_ = pw / (210 * kTwipsPerMm);
        txtScale = QString::number(fitted_, 'g', 6);
        sizePicture(fitted_);
        pb->move((Picture1->width() - pb->width()) / 2, (Picture1->height() - pb->height()) / 2);
    }
    Label1->adjustSize();
    Label1->move((backPanel->width() - Label1->width()) / 2, Px(240));
    VScroll1->setGeometry(Px(W - 375), Picture1->y(), Px(255), Picture1->height());
    HScroll1->setGeometry(Picture1->x(), Px(H - 390), Picture1->width(), Px(255));
    SSCmd5->Move(W - 1335, 120, 1215, 405);
    pb->clear();
    // Before the first activation the drawing is left to activate, which showEvent calls right
    // after this.
    if (activated_)
        DrawPage();
}

void pop명세서미리보기::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    layout();
}

void pop명세서미리보기::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    layout();
    activate();
}

// Activations before the first show are ignored, as the page has not been fitted yet.
bool pop명세서미리보기::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && activated_)
        activate();
    return QDialog::event(e);
}

void pop명세서미리보기::activate()
{
    // The print dialog takes the activation away and gives it back; without this check the preview
    // would be redrawn in the middle of the print.
    if (printing_)
        return;
    VScroll1->setEnabled(false);
    DrawPage();
    Page_Refresh();
    HScroll1->hide();
    activated_ = true;
}

// Brings the label and the paging buttons in line with txtPage and txtAllPage; call it after
// either changes.
void pop명세서미리보기::Page_Refresh()
{
    Label1->setText("페이지 : (현재) " + txtPage + "페이지 / (전체) " + txtAllPage + "페이지");
    Label1->adjustSize();
    Label1->move((backPanel->width() - Label1->width()) / 2, Px(240));
    const int page = int(Vb::Val(txtPage)), count = int(Vb::Val(txtAllPage));
    SSCmd[0]->SetEnabled(page != 1);
    SSCmd[1]->SetEnabled(page != count);
}

void pop명세서미리보기::SSCmd_Click(int index)
{
    int page = int(Vb::Val(txtPage));
    if (index == 0) {
        page = std::max(1, page - 1);
        txtPage = QString::number(page);
        pb->clear();
        DrawPage();
        // When the drawing leaves the reached page at 0, the preview falls back to page 1 and
        // draws again.
        if (gStatementPageReached == 0) {
            txtPage = QStringLiteral("1");
            DrawPage();
        }
        Page_Refresh();
    } else if (index == 1) {
        page += 1;
        // Holds the page at the last one: on page 3 of 3, page becomes 4 and is set back to 3.
        if (int(Vb::Val(txtAllPage)) <= page)
            page = int(Vb::Val(txtAllPage));
        txtPage = QString::number(page);
        pb->clear();
        DrawPage();
        Page_Refresh();
    } else if (index == 2) {
        StatementPrint::Context& ctx = StatementPrint::Current();
        if (!ctx.form)
            return;
        // No preview boxes are passed here, so printing leaves the preview's state texts alone.
        printing_ = true;
        modPrint::PrintTransactionStatement(modPrint::Printer(), float(Vb::Val(txtPage)), StatementPrint::View(),
                                            *ctx.form->sp, StatementPrint::Sales(), ctx.weightText, QString(), 0,
                                            false);
        printing_ = false;
        Page_Refresh();
    }
}

// Toggles between fitted and full size, with the text "1" in txtScale as the mark of full size.
void pop명세서미리보기::pb_Click(int x, int y)
{
    // Must come before the resize, since the fraction is taken from the present label size: x =
    // 150 on a label 600 wide gives 0.25 x 11907 = 2976.75 twips.
    lastX_ = double(x) / std::max(1, pb->width()) * kPageW;
    lastY_ = double(y) / std::max(1, pb->height()) * kPageH;
    if (txtScale == QStringLiteral("1")) {
        txtScale = QString::number(fitted_, 'g', 6);
        sizePicture(fitted_);
        pb->move((Picture1->width() - pb->width()) / 2, (Picture1->height() - pb->height()) / 2);
        HScroll1->hide();
        VScroll1->setEnabled(false);
    } else {
        sizePicture(1);
        txtScale = QStringLiteral("1");
        // At full size page twips are screen twips, so this puts the clicked point in the middle
        // of the panel.
        pb->move(Picture1->width() / 2 - Px(lastX_), Picture1->height() / 2 - Px(lastY_));
        HScroll1->setGeometry(Picture1->x(), Picture1->y() + Picture1->height(), Picture1->width() - Px(255), Px(255));
        HScroll1->show();
        VScroll1->setEnabled(true);
    }
    pb->clear();
    DrawPage();
}

bool pop명세서미리보기::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pb && event->type() == QEvent::MouseButtonPress) {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        pb_Click(p.x(), p.y());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void pop명세서미리보기::Close() { accept(); }
