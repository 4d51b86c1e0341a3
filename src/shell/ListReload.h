#pragma once
// A write whose reply was lost and whose outcome the server could not tell: the user is told it may
// have been saved, and the list of the window the action came from loads again. (The rest of what
// the program keeps of an outage: shell/Outage.h.)
#include <QWidget>

#include <functional>

// Sets the quiet reload of a window's list (no questions): a write whose outcome is unknown, made in
// the window or in a pop-up it opened, runs it once control is back in the event loop.
void SetListReload(QWidget& window, std::function<void()> reload);

// Tells the user (OutcomeUnknownText) and reloads the list of the window of the focused control (or
// of the active window, following a pop-up to its opener; else of the window that last held the
// focus). The runner does this itself under the pattern, for the window that had the focus when its
// statement began, whatever has it after the reopen; a caller that catches
// DbError::Kind::OutcomeUnknown calls it.
void TellOutcomeUnknown();

