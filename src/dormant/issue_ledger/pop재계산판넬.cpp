/*
 * Shows a small wait panel and blocks the main window for exactly as long as the panel object
 * lives: the constructor disables the window and the destructor enables it. Show() builds the
 * panel and gives its ownership to the caller, so dropping the returned pointer ends the block at
 * once.
 */
#include "dormant/issue_ledger/pop재계산판넬.h"

#include "shell/Vb.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

using Vb::Px;

std::function<QWidget*()> pop재계산판넬::MainWindow = []() -> QWidget* {
    return frmMain::exists() ? &frmMain::instance() : nullptr;
};

pop재계산판넬::pop재계산판넬()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    SSPanel7 = new QLabel(QStringLiteral("재계산 진행표시"), this);
    QFont f(QStringLiteral("굴림"));
    f.setPointSizeF(9);
    f.setBold(true);
    SSPanel7->setFont(f);
    SSPanel7->setAlignment(Qt::AlignCenter);
    SSPanel7->setFrameShape(QFrame::Panel);
    SSPanel7->setFrameShadow(QFrame::Raised);
    SSPanel7->setGeometry(0, 0, Px(4905), Px(825));
    setFixedSize(SSPanel7->size());
    if (QScreen* s = QApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
    }
    if (MainWindow)
        if (QWidget* main = MainWindow())
            main->setEnabled(false);
}

pop재계산판넬::~pop재계산판넬()
{
    // The window is looked up again, not remembered, so a main window that has gone in the
    // meantime is skipped.
    if (MainWindow)
        if (QWidget* main = MainWindow())
            main->setEnabled(true);
}

std::unique_ptr<pop재계산판넬> pop재계산판넬::Show()
{
    auto panel = std::make_unique<pop재계산판넬>();
    panel->show();
    // Lets the panel paint now; the caller's long work then keeps the event loop from running.
    QApplication::processEvents();
    return panel;
}
