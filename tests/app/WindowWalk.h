#pragma once
// Walking every window the program registers: opening each as the main window does, the buttons a
// user can press in it, what a user could see change, and dialogs that would wait on their own.
#include "TestKit.h"

#include "controls/Spread.h"
#include "reports/frm운송현황.h"
#include "shell/modMain.h"
#include "shellui/WindowRegistry.h"
#include "shellui/frmMain.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace WindowWalk {

inline void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The main window shown at the size the walks use, its workspace ready.
inline frmMain& ShowMainWindow()
{
    frmMain& m = frmMain::instance();
    m.resize(1600, 1000);
    m.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m));
    Settle();
    return m;
}

// A registered window by its form name, opened as the program opens it.
struct Opened {
    QString name;
    std::function<QWidget*()> open;
};

// Every task window and owned pop-up of the registry, and the forwarder transport history of menu
// command 1403. The shipper order pop-up opens only for an order of the order windows.
inline std::vector<Opened> RegisteredWindows(frmMain& m)
{
    std::vector<Opened> windows;
    for (const QString& name : WindowRegistry::TaskWindows())
        windows.push_back({name, [&m, name] { return m.ShowTaskWindow(name); }});
    for (const QString& name : WindowRegistry::Popups())
        if (name != "pop화주오더등록")
            windows.push_back({name, [name] {
                                   QWidget* w = frmMain::MakeOwnedPopup(name);
                                   if (w) {
                                       w->setAttribute(Qt::WA_DeleteOnClose);
                                       w->show();
                                   }
                                   return w;
                               }});
    windows.push_back({"frm운송현황", [&m] {
                           m.HandleMenuCommand(1403); // a new forwarder history each time
                           return modMain::gTransportHistoryForwarder.data();
                       }});
    return windows;
}

// Closes a window opened by RegisteredWindows: its tab in the workspace, or the pop-up itself.
inline void Close(frmMain& m, QWidget* w)
{
    if (!w)
        return;
    if (QWidget* sub = w->parentWidget(); sub && m.workspace()->isAncestorOf(sub))
        sub->close();
    else
        w->close();
    Settle();
}

// Dialogs through the seam are rejected, and any window that would wait on its own (a modal
// dialog, a menu) is closed soon after it comes up; `count` counts both.
class DialogUnblocker {
public:
    explicit DialogUnblocker(ScriptedSeams& ui)
    {
        ui.onDialog = [this](QDialog&) {
            ++count;
            return int(QDialog::Rejected);
        };
        timer_.setInterval(30);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                ++count;
                popup->close();
            }
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++count;
                if (auto* d = qobject_cast<QDialog*>(modal))
                    d->reject();
                else
                    modal->close();
            }
        });
        timer_.start();
    }
    int count = 0;

private:
    QTimer timer_;
};

// What a user could see change: every widget's shown value, the grids' contents, which windows are
// up, the focus. Two equal fingerprints mean a click did nothing visible.
inline QByteArray Fingerprint()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    auto add = [&](const QString& s) {
        h.addData(s.toUtf8());
        h.addData(QByteArray(1, '\x1f'));
    };
    QWidgetList tops = QApplication::topLevelWidgets();
    std::sort(tops.begin(), tops.end());
    for (QWidget* top : tops) {
        if (!top->isVisible())
            continue;
        add(QStringLiteral("top %1 %2").arg(top->metaObject()->className(), top->windowTitle()));
        QList<QWidget*> all = top->findChildren<QWidget*>();
        all.prepend(top);
        for (QWidget* w : all) {
            if (!w->isVisible())
                continue;
            add(QStringLiteral("%1 %2 %3 %4")
                    .arg(w->metaObject()->className(), w->objectName())
                    .arg(w->isEnabled())
                    .arg(QString::number(w->geometry().x()) + "," + QString::number(w->geometry().y())));
            if (auto* e = qobject_cast<QLineEdit*>(w))
                add(e->text());
            else if (auto* l = qobject_cast<QLabel*>(w))
                add(l->text());
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                add(b->text() + (b->isChecked() ? "1" : "0"));
            else if (auto* c = qobject_cast<QComboBox*>(w))
                add(c->currentText() + QString::number(c->count()));
            else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
                add(p->toPlainText());
            else if (auto* t = qobject_cast<QTextEdit*>(w))
                add(t->toPlainText());
            else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
                add(s->text());
            if (auto* g = dynamic_cast<Spread*>(w)) {
                add(QStringLiteral("grid %1x%2 %3,%4")
                        .arg(g->MaxRows())
                        .arg(g->MaxCols())
                        .arg(g->ActiveCol())
                        .arg(g->ActiveRow()));
                const QAbstractItemModel* model = g->model();
                for (int r = 0; r < model->rowCount(); ++r)
                    for (int c = 0; c < model->columnCount(); ++c)
                        add(model->index(r, c).data().toString());
            }
        }
    }
    if (QWidget* f = QApplication::focusWidget())
        add(QStringLiteral("focus %1 %2").arg(f->metaObject()->className(), f->objectName()));
    return h.result();
}

// Push buttons a user can press in the window: shown, enabled, not part of a grid, a drop-down or
// a date box.
inline QList<QPointer<QAbstractButton>> PressableButtons(QWidget* window)
{
    QList<QPointer<QAbstractButton>> out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QPushButton*>(b) || !b->isVisible() || !b->isEnabled())
            continue;
        bool inner = false;
        for (QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget())
            if (dynamic_cast<Spread*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p))
                inner = true;
        if (!inner)
            out << b;
    }
    return out;
}

inline QString Describe(QAbstractButton* b)
{
    return QStringLiteral("%1 \"%2\"").arg(b->objectName().isEmpty() ? b->parentWidget()->objectName() : b->objectName(),
                                           b->text().simplified());
}

} // namespace WindowWalk
