#pragma once
// A window of the main window's workspace. The main window calls Form_Resize on every open task
// window after its own size changed (unless a window that is loading suppresses it).
class TaskWindow {
public:
    virtual ~TaskWindow() = default;
    virtual void Form_Resize() {}
};
