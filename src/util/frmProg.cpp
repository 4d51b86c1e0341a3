/*
 * Shows how far an upload has come in a small window and lets the user cancel it.
 * ShowTransferProgress turns the byte counts into elapsed time, speed and remaining time, and gets
 * the single window from Form, which creates and loads it on first use. Form, IsLoaded and Unload
 * share one static pointer. The cancel button only sets modMain::gFtpTransferState; the window
 * itself stays until Unload. Events handled during an update may unload it, so the pointer is
 * tested again before the labels are filled.
 */
#include "util/frmProg.h"

#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace {

// Returns the pointer by reference, so that Form can set it and Unload can clear it.
frmProg*& instance()
{
    static frmProg* f = nullptr;
    return f;
}

// The speed of the last event that could measure one, in KB per second; it is held from one event
// to the next like the main window's own variable.
double gHeldSpeed = 0;
// The constant exists so that the reset function is registered during static initialisation.
const bool kReset = modMain::AtReset([] { gHeldSpeed = 0; });

using Vb::Px;

// "### ###": whole number, a blank before the last three digits, nothing for 0.
QString spacedWhole(double value)
{
    // Rounding comes before the test for 0, so 0.4 gives an empty text. 12345.6 becomes "12 346";
    // only one blank goes in, so 1234567 becomes "1234 567".
    const double rounded = Vb::RoundHalfAway(value, 0);
    if (rounded == 0)
        return {};
    QString digits = QString::number(std::fabs(rounded), 'f', 0);
    if (digits.size() > 3)
        digits.insert(digits.size() - 3, ' ');
    return rounded < 0 ? "-" + digits : digits;
}

QLabel* caption(QWidget* parent, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, parent);
    l->move(Px(left), Px(top));
    l->adjustSize();
    return l;
}

// The value labels: right-aligned in their column, blue.
QLabel* value(QWidget* parent, int left, int right, int top)
{
    auto* l = new QLabel(parent);
    l->setGeometry(Px(left), Px(top), Px(right - left), Px(240));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    l->setPalette(p);
    return l;
}

} // namespace

// These flags ask for a title bar without a close button.
frmProg::frmProg() : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral(" 데이타 전송"));
    setFixedSize(Px(5550), Px(2175));
    caption(this, QStringLiteral("총 용량(KB) :"), 240, 120);
    caption(this, QStringLiteral("보낸용량 :"), 240, 360);
    caption(this, QStringLiteral("남은용량 :"), 240, 600);
    caption(this, QStringLiteral("경과시간 :"), 3360, 120);
    caption(this, QStringLiteral("남은시간 :"), 3360, 360);
    caption(this, QStringLiteral("전송속도 :"), 3360, 600);
    lbCelkem = value(this, 1200, 3240, 120);
    lbFar = value(this, 1200, 3240, 360);
    lbLeft = value(this, 1200, 3240, 600);
    lbTime = value(this, 4200, 5400, 120);
    lbTimeLeft = value(this, 4200, 5400, 360);
    lbSpeed = value(this, 4200, 5400, 600);
    Label1 = new QLabel(QStringLiteral("전송파일 :"), this);
    Label1->setGeometry(Px(240), Px(855), Px(5055), Px(240));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(Px(240), Px(1200), Px(5055), Px(255));
    ProgressBar1->setTextVisible(false);
    Command3 = new QPushButton(QStringLiteral("자료전송"), this);
    Command3->setGeometry(Px(1395), Px(1620), Px(1215), Px(375));
    Command1 = new QPushButton(QStringLiteral("취  소"), this);
    Command1->setGeometry(Px(2955), Px(1620), Px(1215), Px(375));
    // Keeps Enter from pressing a button in the dialog.
    Command1->setAutoDefault(false);
    Command3->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frmProg::Form_Load()
{
    ProgressBar1->setMinimum(0);
    ProgressBar1->setValue(0);
    Label1->setText(QStringLiteral("전송파일 : "));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    Command3->setEnabled(false);
}

void frmProg::Command1_Click()
{
    // Pending events run first, so whatever they do to the state, 2 is what remains after the
    // click.
    modMain::DoEvents();
    modMain::gFtpTransferState = 2;
}

void frmProg::reject() {}

frmProg& frmProg::Form()
{
    if (!instance()) {
        // The pointer is set before Form_Load, so a call of Form while the window is loading finds
        // this instance and makes no second one.
        instance() = new frmProg();
        instance()->Form_Load();
    }
    return *instance();
}

bool frmProg::IsLoaded() { return instance() != nullptr; }

void frmProg::Unload()
{
    frmProg* f = instance();
    if (!f)
        return;
    // Cleared before the window goes, so IsLoaded is already false while it is hidden and
    // destroyed.
    instance() = nullptr;
    f->hide();
    delete f;
}

void frmProg::ShowTransferProgress(int32_t& lCurrentBytes, int32_t& lTotalBytes)
{
    // Read as unsigned 32-bit, the difference stays positive when it passes the signed range:
    // -2147483648 counts as 2147483648 ms. For the speed below, 500000 bytes in 3000 ms give 166
    // whole bytes per ms, and 166 / 1024 x 1000 = 162.11.
    const double elapsed = static_cast<double>(static_cast<quint32>(modMain::TickCount() - modMain::gFtpStartTick));
    // Whole bytes per millisecond to KB per second, two decimals; kept when nothing can be measured.
    if (elapsed > 0)
        gHeldSpeed = Vb::RoundHalfAway(std::floor(lCurrentBytes / elapsed) / 1024.0 * 1000.0, 2);

    frmProg& f = Form();
    f.ProgressBar1->setMaximum(lTotalBytes);
    f.ProgressBar1->setMinimum(0);
    // A count outside the range leaves the bar where it was, and the sent and remaining labels
    // follow the bar.
    if (lCurrentBytes >= 0 && lCurrentBytes <= lTotalBytes)
        f.ProgressBar1->setValue(lCurrentBytes);
    modMain::DoEvents();
    // If the events unloaded the window, f refers to a deleted object.
    if (!IsLoaded())
        return;
    const double maximum = f.ProgressBar1->maximum();
    // A progress bar without a value yet reports one below its minimum, which counts as 0 here.
    const double sent = std::max(f.ProgressBar1->value(), 0);
    f.lbCelkem->setText(Vb::FormatNumber(maximum, QStringLiteral("##,###")) + QStringLiteral(" Bytes"));
    f.lbFar->setText(Vb::FormatNumber(sent, QStringLiteral("##,###")) + QStringLiteral(" Bytes"));
    f.lbLeft->setText(Vb::FormatNumber(maximum - sent, QStringLiteral("##,###")) + QStringLiteral(" Bytes"));
    f.lbLeft->repaint();
    // "##.#0#": two decimals at least, three at most.
    f.lbSpeed->setText(Vb::FormatNumber(gHeldSpeed, QStringLiteral("##.00#")) + QStringLiteral(" Kbps"));
    f.lbTime->setText(spacedWhole(elapsed / 1000.0) + QStringLiteral(" 초"));
    // Without a speed there is nothing to divide by, and the label keeps its text. 1048576 bytes
    // left at 128 KB per second give 1024 / 128 = 8 seconds.
    if (gHeldSpeed != 0)
        f.lbTimeLeft->setText(spacedWhole((maximum - lCurrentBytes) / 1024.0 / gHeldSpeed) + QStringLiteral(" 초"));
    modMain::DoEvents();
}
