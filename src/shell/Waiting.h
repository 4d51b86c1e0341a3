#pragma once
// A statement or a connection that waits for the server. The caller waits as before (statements
// block their procedure), but the wait itself runs on a helper thread, so that once it lasts longer
// than a moment the windows say so: the busy cursor, the status line's text, and what needs
// painting is painted, until the answer (or the failure) is there. Nothing else runs meanwhile: no
// timer, socket, click or key of the program's is delivered inside the wait.
//
//   Waiting::For([&] { ok = q.exec(); });                        // a statement's round trip
//   Waiting::For([&] { opening.Wait(); }, Waiting::Kind::Connecting);
#include <QString>

#include <functional>

namespace Waiting {

enum class Kind { Statement, Connecting };

// How long a wait goes unshown (a quick answer changes nothing on screen).
constexpr int kShowAfterMs = 300;

// Runs `work` and returns once it is over; what it throws is thrown here. On the window thread it
// runs on the helper thread while this thread shows the wait; anywhere else, and inside another
// wait, it runs right here.
void For(const std::function<void()>& work, Kind kind = Kind::Statement);

// The status line's text while a wait of the kind is shown.
QString Text(Kind kind);

// True while a wait is shown (the busy cursor and the status line's text are up).
bool Shown();

} // namespace Waiting
