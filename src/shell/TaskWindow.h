#pragma once
// A window of the main window's workspace. The main window calls Form_Resize on every open task
// window after its own size changed (unless a window that is loading suppresses it).
#include <QString>

class TaskWindow {
public:
    virtual ~TaskWindow() = default;
    virtual void Form_Resize() {}
    // Runs a public member named by another folder's window that opened this one through the main
    // window's registry (no link between the folders); a window without that member does nothing.
    virtual void RunMember(const QString& name) { (void)name; }
};
