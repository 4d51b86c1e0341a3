#pragma once
// A statement or a connection that waits for the server. The caller waits as before (statements
// block their procedure), but the wait itself runs on a helper thread, so that once it lasts longer
// than a moment the windows say so: the busy cursor, the status line's text, and what needs
// painting is painted, until the answer (or the failure) is there. Nothing else runs meanwhile: no
// timer, socket, click or key of the program's is delivered inside the wait.
//
// A statement's wait is bounded by the clerk: once it has lasted AskAfterMs() without an answer
// (db/answer_wait_seconds, 10 s by default), the clerk is asked whether to go on waiting (예, asked
// again after as long once more) or to give it up (아니요): `giveUp` then ends the work (the
// statement's connection is shut, so the statement fails as a lost connection). A box left up when
// the answer comes meanwhile closes by itself. While the question is up its own loop runs; a
// statement started from there on the window thread is refused (Busy()), never run beside the one
// that waits. An opening's wait is bounded by its connect time-out and is not asked about.
//
//   Waiting::For([&] { ok = q.exec(); }, Waiting::Kind::Statement, [&] { db.Interrupt(); });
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
void For(const std::function<void()>& work, Kind kind = Kind::Statement,
         const std::function<void()>& giveUp = {});

// How long a statement waits before the clerk is asked, and the question.
int AskAfterMs();
QString AskText(int seconds);

// True on the window thread while a wait's work runs on the helper (a question's loop runs).
bool Busy();

// The status line's text while a wait of the kind is shown.
QString Text(Kind kind);

// True while a wait is shown (the busy cursor and the status line's text are up).
bool Shown();

} // namespace Waiting
