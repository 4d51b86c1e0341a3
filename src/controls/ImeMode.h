#pragma once
// The input method's Hangul mode. Qt has no hint for it: a control marked for Hangul (or for Latin
// letters) asks the desktop's input method itself whenever it takes the focus: fcitx5 to be active
// (its controller on the session bus; fcitx5-hangul then composes Hangul) or inactive. Nothing is asked of ibus: a request to its
// focused input context from a connection of ours was not taken (docs/ime-check.md), ibus-hangul
// stays in the mode the user left it in (its Esc key turns Latin letters on). With no such input method
// running nothing happens. While fcitx5 switches, the keys typed meanwhile wait (at most kHoldMs) and
// are then handed on in order, so that the first key typed into a box is in the box's mode.
#include <functional>

class QWidget;

namespace ImeMode {

// From now on the control (or a widget inside it) asks for Hangul when it takes the focus; at once
// when it has it.
void MarkHangul(QWidget* control);
// The same for Latin letters (a box for ids, numbers, e-mail addresses).
void MarkLatin(QWidget* control);
// Hangul is asked once, when the focus is next inside the control's window (at once when it is
// there): a control of the window was put into Hangul mode for the whole window.
void AskOnceInWindowOf(QWidget* control);
// The control asks for nothing any more.
void Unmark(QWidget* control);
// Marked for Hangul, itself or a widget around it.
bool IsMarked(const QWidget* control);
// Asks the running input method for Hangul (true) or for Latin letters (false), once the event loop
// runs (the asks of one turn go out as one, the last one's kind).
void Ask(bool hangul);
// The focus hook, installed once for the application: a syllable still composing when the focus
// moves is committed once, into the control it was typed into (a control that still shows it gets
// it committed; the input method is reset), and the same syllable committed again right after into
// the control that has the focus now (ibus-hangul commits it once more when its context is reset
// after the move) is dropped. A preedit the input method cleared (the last jamo deleted) is not
// committed; a commit that follows its clear only after the move still goes into its own box.
void InstallFocusHook();

// What Ask sends: the D-Bus requests; tests put a recorder here (a reset of the globals puts the
// requests back). A sender that answers calls Answered once the input method has switched (or
// cannot).
std::function<void(bool hangul)>& Sender();
// Whether the sender answers: then keys typed after a request wait for its answer. True while
// fcitx5 is on the session bus; tests put their own here.
std::function<bool()>& Answers();
// The input method has switched (or cannot): the keys that waited for it are handed on.
void Answered();
// The longest a key waits for the answer.
constexpr int kHoldMs = 300;

} // namespace ImeMode
