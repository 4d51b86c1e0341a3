#pragma once
// Message boxes of the scripted seams run an event loop of their own while they are up, as a real
// modal box does (timers and posted calls run inside the message). Off unless a test turns it on.
void SetMessageLoops(bool on);
