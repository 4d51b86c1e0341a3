#pragma once
// Message boxes of the scripted seams run an event loop of their own while they are up, as a real
// modal box does (timers and posted calls run inside the message). Off unless a test turns it on.
void SetMessageLoops(bool on);

// Message boxes of the scripted seams are the program's real modal boxes: shown and made active
// (they take the focus, so a grid closes its cell editor), then answered with their first button once
// the focus has moved to them, in the real order of events. They are still recorded in messages.
// Off unless a test turns it on; the fixture's reset turns it off.
void SetRealMessageBoxes(bool on);
