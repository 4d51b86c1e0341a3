/*
 * Carries out the program's contacts with user, desktop, clock and random source through Qt and
 * libsodium. Callers reach the one installed object through seams(), and InstallSeams swaps it.
 * The dialog methods block until answered and translate Qt's answers into the program's own
 * values, while the two file dialogs share chooseFile. EndProgram does not return.
 */
#include "shell/Seams.h"

#include "shell/Busy.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>
#include <QInputDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <sodium.h>

#include <cstdio>
#include <cstdlib>

namespace {
std::unique_ptr<Seams>& installed()
{
    // Built on first use, so seams() also works from the initialisers of other globals, whatever
    // their order.
    static std::unique_ptr<Seams> s = std::make_unique<RealSeams>();
    return s;
}
} // namespace

Seams& seams() { return *installed(); }

void InstallSeams(std::unique_ptr<Seams> s)
{
    // The object installed before is destroyed here, so a reference obtained earlier from seams()
    // must not be used after this.
    installed() = s ? std::move(s) : std::make_unique<RealSeams>();
}

MsgResult RealSeams::MessageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title)
{
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MsgButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    // wide enough for the whole title beside the title bar's buttons, however short the text
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(box.fontMetrics().horizontalAdvance(title) + 160, 0, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Retry: return MsgResult::Retry;
    // Ok lands here, as does any code not named above. A Yes/No box has no Ok among its answers,
    // so there it counts as No.
    default: return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    }
}

QString RealSeams::InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok)
{
    bool accepted = false;
    QString s = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, defaultText, &accepted);
    if (ok)
        *ok = accepted;
    // Cancelling and accepting an empty entry both give empty text; only *ok tells them apart, and
    // it may be null when the caller does not care.
    return accepted ? s : QString();
}

QString RealSeams::PasswordInput(const QString& prompt, const QString& title, bool* ok)
{
    bool accepted = false;
    QString s = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Password, QString(), &accepted);
    if (ok)
        *ok = accepted;
    return accepted ? s : QString();
}

int RealSeams::ExecDialog(QDialog& dialog) { return dialog.exec(); }

namespace {

// Qt's own file dialog, in the program's language (a desktop's dialog would follow the system's),
// its date column as wide as a date of the system's locale and every column inside the list.
QString chooseFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter, bool save)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // This reaches into the widgets inside Qt's own dialog, which is why the native one is
    // switched off above. If no tree view is found, the dialog simply keeps its default widths.
    if (auto* list = dialog.findChild<QTreeView*>()) {
        // Month, day and hour all have two digits here, so the sample is about as long as a short
        // date gets.
        const QString longest = QLocale::system().toString(QDateTime(QDate(2026, 12, 28), QTime(12, 59, 59)),
                                                           QLocale::ShortFormat);
        constexpr int kDateColumn = 3;
        list->header()->resizeSection(kDateColumn, list->fontMetrics().horizontalAdvance(longest) + 24);
        // the dialog as wide as its columns need, once shown and laid out (before it is drawn)
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        // The viewport has its real width only after show(). With columns 620 wide in a viewport
        // of 560, the dialog grows by 60; when they fit already it is left alone.
        if (const int over = list->header()->length() - list->viewport()->width(); over > 0)
            dialog.resize(dialog.width() + over, dialog.height());
    }
    // exec() then runs the dialog that is already visible. value(0) gives empty text if the
    // selection is empty.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace

QString RealSeams::OpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return chooseFile(parent, caption, dir, filter, false);
}

QString RealSeams::SaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return chooseFile(parent, caption, dir, filter, true);
}

void RealSeams::EndProgram(int code)
{
    // Ends at once, as the old program did: close the connections, flush, and leave without
    // running the destructors of windows that are still on the call stack.
    modMain::ResetAllGlobals();
    // _Exit does not flush the C streams, so buffered output would be lost without this.
    std::fflush(nullptr);
    std::_Exit(code);
}

bool RealSeams::StartProcess(const QString& program, const QStringList& arguments)
{
    // The started program is detached and goes on after this one ends; the result tells only
    // whether it started.
    return QProcess::startDetached(program, arguments);
}

bool RealSeams::OpenUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

void RealSeams::SetClipboardText(const QString& text)
{
    if (auto* c = QGuiApplication::clipboard())
        c->setText(text);
}

QString RealSeams::ClipboardText()
{
    auto* c = QGuiApplication::clipboard();
    return c ? c->text() : QString();
}

QDateTime RealSeams::Now() { return QDateTime::currentDateTime(); }

quint32 RealSeams::TickCount()
{
    // Counts from the first call, not from the system's start, so only differences mean anything.
    // The 32 bits wrap after about 49.7 days; an unsigned difference of two ticks stays right
    // across one wrap.
    static QElapsedTimer t = [] { QElapsedTimer e; e.start(); return e; }();
    return static_cast<quint32>(t.elapsed());
}

// Blocks the calling thread, and no window events are handled meanwhile.
void RealSeams::Sleep(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

void RealSeams::DoEvents()
{
    // A running BusyAction takes precedence: plain processEvents would deliver the user's clicks
    // and keys in the middle of it.
    if (BusyAction::Active())
        ProcessEventsHoldingInput();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

double RealSeams::Random()
{
    if (sodium_init() < 0)
        return 0;
    // 53 random bits into [0, 1)
    uint64_t v = 0;
    randombytes_buf(&v, sizeof v);
    // Dropping 11 of 64 bits leaves 53, as many as a double holds exactly. The divisor is 2^53, so
    // the largest result is (2^53 - 1) / 2^53, still below 1.
    return static_cast<double>(v >> 11) / 9007199254740992.0;
}

QByteArray RealSeams::RandomBytes(int count)
{
    QByteArray b(count, '\0');
    if (sodium_init() >= 0)
        randombytes_buf(b.data(), static_cast<size_t>(count));
    return b;
}
