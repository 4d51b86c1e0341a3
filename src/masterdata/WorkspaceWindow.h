#pragma once
// A master-data window that fills the main window's workspace: held undrawn from its load until it
// shows, and laid out again on every resize.
#include "shell/TaskWindow.h"

#include <QWidget>

class WorkspaceWindow : public QWidget, public TaskWindow {
public:
    using QWidget::QWidget;

    void Form_Resize() override { layOut(); }

protected:
    // The start of the load: drawing and the shell's resizing held until the window shows, and the
    // parent's area filled.
    void HoldUntilShown();
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    virtual void layOut() = 0;
};
