#pragma once
// Every contact with the user, the desktop and the clock goes through one object, so that tests can
// answer for the user and read what was shown. The program installs RealSeams (Qt dialogs).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class QDialog;
class QWidget;

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
// Values as the old message box answers numbered them.
enum class MsgResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The title of every message and input box.
inline const QString kMessageTitle = QStringLiteral("Velquen");

class Seams {
public:
    virtual ~Seams() = default;

    virtual MsgResult MessageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) = 0;
    // Input box; *ok false when cancelled.
    virtual QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) = 0;
    // Input box whose entry masks what is typed; *ok false when cancelled.
    virtual QString PasswordInput(const QString& prompt, const QString& title, bool* ok) = 0;
    // Shows a dialog modally and returns its result code (QDialog::Accepted / Rejected or done()'s value).
    virtual int ExecDialog(QDialog& dialog) = 0;
    // File dialogs; empty text when cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) = 0;

    // Ends the program with the code. The caller returns right after it.
    virtual void EndProgram(int code) = 0;
    virtual bool StartProcess(const QString& program, const QStringList& arguments) = 0;
    virtual bool OpenUrl(const QString& url) = 0;
    virtual void SetClipboardText(const QString& text) = 0;
    virtual QString ClipboardText() = 0;

    // The one clock: now, and a millisecond tick count.
    virtual QDateTime Now() = 0;
    virtual quint32 TickCount() = 0;
    virtual void Sleep(int milliseconds) = 0;
    // Lets pending window events run.
    virtual void DoEvents() = 0;
    // The one random source: uniform in [0, 1), and random bytes.
    virtual double Random() = 0;
    virtual QByteArray RandomBytes(int count) = 0;
};

// The real desktop: Qt message boxes and dialogs, QProcess, QDesktopServices, the system clock.
class RealSeams : public Seams {
public:
    MsgResult MessageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) override;
    QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) override;
    QString PasswordInput(const QString& prompt, const QString& title, bool* ok) override;
    int ExecDialog(QDialog& dialog) override;
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override;
    void EndProgram(int code) override;
    bool StartProcess(const QString& program, const QStringList& arguments) override;
    bool OpenUrl(const QString& url) override;
    void SetClipboardText(const QString& text) override;
    QString ClipboardText() override;
    QDateTime Now() override;
    quint32 TickCount() override;
    void Sleep(int milliseconds) override;
    void DoEvents() override;
    double Random() override;
    QByteArray RandomBytes(int count) override;
};

// The installed seams (RealSeams until something else is installed).
Seams& seams();
// Installs other seams (tests); nullptr puts RealSeams back.
void InstallSeams(std::unique_ptr<Seams> s);
