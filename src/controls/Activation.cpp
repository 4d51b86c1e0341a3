/*
 * Turns a window's activations into calls of one callback, through an event filter that lives as
 * long as the window. The first Show decides the source for good: the workspace's
 * subWindowActivated signal, or the window's own ActivationChange.
 */
#include "controls/Activation.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>

namespace {

class Watch : public QObject {
public:
    Watch(QWidget& window, std::function<void()> activated)
        : QObject(&window), window_(window), activated_(std::move(activated))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show && !shown_) {
            shown_ = true;
            auto* sub = qobject_cast<QMdiSubWindow*>(window_.parentWidget());
            if (QMdiArea* area = sub ? sub->mdiArea() : nullptr) {
                inWorkspace_ = true;
                connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
                    if (w == sub)
                        activated_();
                });
                // The first activation may precede the connection, so one call is queued until
                // control returns to the event loop; it lapses if this object is destroyed first.
                QTimer::singleShot(0, this, [this] { activated_(); });
            }
        } else if (e->type() == QEvent::ActivationChange && !inWorkspace_ && window_.isActiveWindow()) {
            activated_();
        }
        // False lets the window handle the event itself.
        return false;
    }

private:
    QWidget& window_;
    std::function<void()> activated_;
    bool shown_ = false;
    bool inWorkspace_ = false;
};

} // namespace

namespace Activation {

// The window owns the Watch as its QObject parent and deletes it.
void OnEvery(QWidget& window, std::function<void()> activated) { new Watch(window, std::move(activated)); }

} // namespace Activation
