#pragma once
// The database out of reach: what the program knows of an outage, and where.
//
//   the runner (shell/Db.h)          reopens a lost connection on the next statement, tells a reopen
//                                    that failed once per action, and calls ConnectionsReopened()
//                                    when a reopen answered ready
//   a list whose load failed         ListLoad (controls/ListLoad.h): not loaded; its list-only reload
//                                    (ListLoad::SetRefresh) runs after a save and once a connection
//                                    was reopened (AtConnectionsReopened)
//   a write of unknown outcome       shell/ListReload.h: the window's quiet reload (SetListReload,
//                                    ListLoad::SetReload) runs after TellOutcomeUnknown's message
//   lookups while the user types     TypingOutage (below): told once, then a short probe per key
//                                    until the server answers again
//   messages inside editor handlers  HeldMessages (below): shown once the handler has returned
//   a read a window made once        OpeningRead (controls/ListLoad.h): its layout or pick list read
//                                    again before the next action and once a connection was reopened
//   a record picked from a list      RecordPick (controls/RecordPick.h): the window's only once read
//   a read of a window that failed   WindowReads (shell/WindowReads.h): the window's writes wait
//                                    until it was read again; its OpeningReads run first
//   what waits for the server or     KeptFile (shell/KeptFile.h): received messages, relay replies,
//   a peer's answer                  open SMS sends and order registrations; background retries
//                                    run inside QuietReopen (shell/Db.h)
#include "shell/Seams.h"

#include <QString>

#include <functional>
#include <vector>

// A lost connection was reopened and every connection replaced (the runner calls this when its
// reopen step answered ready, before the failed statement runs again). What is registered runs right
// then, inside the statement that lost its connection: it only notes and queues, it runs nothing.
void ConnectionsReopened();
void AtConnectionsReopened(std::function<void()> then);

// Statements run from inside an editor's change or key handler (a type-ahead box, a grid cell's
// editor): a modal box shown there takes the focus, the grid closes its cell editor and deletes it
// inside the box's event loop, and the handler goes on in a deleted editor. While a HeldMessages
// lives, the messages of the runner (its data errors, "저장되었을 수 있으니 …") are kept instead of
// shown; ShowLater shows them once control is back in the event loop. The innermost one holds; what
// it holds when it ends, neither shown nor dropped, is shown later as well.
class HeldMessages {
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    // For the runner: keeps the message when a HeldMessages lives (true), else false (show it now).
    static bool Hold(const QString& text, MsgIcon icon);

    bool Empty() const { return held_.empty(); }
    // Shows what was held, in order, once control is back in the event loop, and forgets it.
    void ShowLater();
    // Forgets what was held (told already).
    void Drop() { held_.clear(); }

private:
    struct Message {
        QString text;
        MsgIcon icon;
    };
    std::vector<Message> held_;
    HeldMessages* outer_;
};

// Whether the company database's server answers a ping (a new connection within 2 s, logged in or
// not), asked of the server named now. The call waits for the answer: it is made to run off the
// window thread, and touches nothing of the program's.
std::function<bool()> CompanyServerPing();

// The type-ahead lists' outage: a lookup found the company database out of reach. The user is told
// once; the lists then run no statement while the server does not answer a short probe, keeping
// what is typed, and answer again at the first key once it does (or once anything else reopened the
// connection).
namespace TypingOutage {
// The user was told and the lists wait.
bool Told();
// A lookup found the database out of reach: its held message is shown (later) unless the outage
// was told already.
void Tell(HeldMessages& message);
// The lookups answer again.
void End();
// Whether the company database's server answers now. The probe runs off the window thread; this
// waits for it only briefly (a dead network path never freezes typing): a probe still running is
// not waited for again, and its answer serves a later key.
bool ServerAnswers();
} // namespace TypingOutage
