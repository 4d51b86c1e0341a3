#pragma once
// A window of the main window's workspace. The main window calls Form_Resize on every open task
// window after its own size changed (unless a window that is loading suppresses it).
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class TaskWindow {
public:
    virtual ~TaskWindow() = default;
    virtual void Form_Resize() {}
    // Runs a public member named by another folder's window that opened this one through the main
    // window's registry (no link between the folders); a window without that member does nothing.
    virtual void RunMember(const QString& name) { (void)name; }

    // The main window's client size for a window shown on its own (tests, benchmarks); unset in the
    // program, where the window fills its workspace.
    std::function<QSize()> MainClientSize;
    // The size the window fills: MainClientSize when set, else its parent's size, else its own
    // (`design` while it has none).
    QSize FillSize(const QWidget& self, QSize design = {}) const
    {
        if (MainClientSize)
            return MainClientSize();
        if (self.parentWidget())
            return self.parentWidget()->size();
        return self.size().isEmpty() && design.isValid() ? design : self.size();
    }
};
