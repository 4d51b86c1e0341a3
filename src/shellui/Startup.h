#pragma once
// Start-up: from launch to the login window (normal start) or the main window (launcher start).
#include <QString>
#include <QStringList>

class QWidget;

namespace modMain {

// Runs start-up with the command-line arguments after the program's path. True when a window was
// shown and the program runs on; false when it ends (after its message, if any).
bool Main(const QStringList& arguments);
// The second half, once the databases are open; launcherMode -1 for a launcher start.
bool FinishStartup(short& launcherMode);
// The launcher's fields: company id, login id, user name, authentication number, token; the line
// is split at every single blank. Empty when the line does not hold exactly five fields.
QStringList LauncherFields(const QString& line);
// Does the offered token equal the configured one (an empty configured token never matches)?
bool LaunchTokenAccepted(const QString& offered);

} // namespace modMain

namespace modWin8_1_TextBox_Err_Check {
// A syllable still composing when the focus moves is committed once, into its own box
// (controls/ImeMode.h).
void InstallImeFocusHook();
} // namespace modWin8_1_TextBox_Err_Check

namespace modIMEForce {
// -1 asks the input method for Hangul, 0 for Latin letters (fcitx5; see controls/ImeMode.h).
void SetImeMode(short& withInputMethod);
} // namespace modIMEForce

namespace modTab {
void OnFormActivate(QWidget* form);
void OnFormUnload();
} // namespace modTab
