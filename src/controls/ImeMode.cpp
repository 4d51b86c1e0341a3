#include "controls/ImeMode.h"

#include "shell/modMain.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFocusEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace ImeMode {

namespace {

const char* const kMarked = "velquenImeHangul";

// fcitx5: its controller turns the input method on or off for the focused window.
void askFcitx(bool hangul)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall("org.fcitx.Fcitx5", "/controller", "org.fcitx.Fcitx.Controller1",
                                                       hangul ? "Activate" : "Deactivate");
    call.setAutoStartService(false);
    bus.send(call); // no answer awaited; none comes without fcitx5
}

// The input method switches the context that has the focus: it hears of a focus move from Qt's
// plug-in on a connection of its own, so the request waits until that has arrived.
constexpr int kAfterFocusMs = 200;

void send(bool hangul)
{
    QTimer::singleShot(kAfterFocusMs, qApp, [hangul] { askFcitx(hangul); });
}

std::function<void(bool)>& sender()
{
    static std::function<void(bool)> s = send;
    return s;
}

const bool kReset = modMain::AtReset([] { sender() = send; });

// The mode the control or the nearest marked widget around it asks for: 1 Hangul, 0 Latin letters,
// -1 none.
int markedUp(const QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        const QVariant mark = w->property(kMarked);
        if (mark.isValid())
            return mark.toBool() ? 1 : 0;
        if (w->isWindow())
            break;
    }
    return -1;
}

// windows that ask once, at the next focus inside them
std::vector<QPointer<QWidget>>& askOnce()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

const bool kResetOnce = modMain::AtReset([] { askOnce().clear(); });

bool takeAskOnce(const QWidget* now)
{
    auto& windows = askOnce();
    std::erase_if(windows, [](const QPointer<QWidget>& w) { return w.isNull(); });
    const auto it = std::find_if(windows.begin(), windows.end(), [now](const QPointer<QWidget>& w) {
        return w.data() == now || w->isAncestorOf(now);
    });
    if (it == windows.end())
        return false;
    windows.erase(it);
    return true;
}

void watchFocus()
{
    static QPointer<QObject> watching;
    if (watching || !qApp)
        return;
    watching = qApp;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        if (!now)
            return;
        const bool once = takeAskOnce(now);
        const int mode = now->testAttribute(Qt::WA_InputMethodEnabled) ? markedUp(now) : -1;
        if (!once && mode < 0)
            return;
        Ask(mode != 0);
    });
}

class FocusHook : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::InputMethod: return inputMethod(watched, *static_cast<QInputMethodEvent*>(event));
        case QEvent::KeyPress:
            ended_.clear();
            late_.clear();
            if (watched != echoFrom_)
                echo_.clear();
            if (cleared_ && watched == composingIn_.data())
                forget(); // a key after a cleared preedit: what it showed is gone for good
            return false;
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                focusOut(watched);
            return false;
        default: return false;
        }
    }

private:
    bool inputMethod(QObject* to, const QInputMethodEvent& e)
    {
        if (own_)
            return false;
        const QString& preedit = e.preeditString();
        const QString& commit = e.commitString();
        if (preedit.isEmpty() && commit.isEmpty()) {
            // the preedit cleared: the last jamo deleted, or (ibus) just before its commit; the text
            // it showed is committed only when the input method commits it
            if (to == composingIn_.data())
                cleared_ = true;
            return false;
        }
        if (!late_.isEmpty()) {
            QPointer<QObject> into = std::exchange(lateFor_, nullptr);
            const QString text = std::exchange(late_, QString());
            if (to != into.data() && into && preedit.isEmpty() && commit == text && e.replacementLength() == 0) {
                // the commit that followed its clear, come after the focus moved on: its own box's
                QInputMethodEvent done;
                done.setCommitString(text);
                own_ = true;
                QCoreApplication::sendEvent(into, &done);
                own_ = false;
                return true;
            }
        }
        if (!echo_.isEmpty() && to != echoFrom_) {
            const bool again = preedit.isEmpty() && commit == echo_ && e.replacementLength() == 0;
            echo_.clear();
            if (again)
                return true; // committed into its own box already
        }
        if (!preedit.isEmpty()) {
            composingIn_ = to;
            composing_ = preedit;
            cleared_ = false;
            ended_.clear();
        } else if (to == composingIn_.data()) {
            // a composition ended by the commit of what it showed (as the platform's commit before
            // a focus move does); any other end is the user's
            if (commit == composing_) {
                endedIn_ = to;
                ended_ = commit;
            }
            composingIn_ = nullptr;
            composing_.clear();
            cleared_ = false;
        }
        return false;
    }

    void forget()
    {
        composingIn_ = nullptr;
        composing_.clear();
        cleared_ = false;
    }

    void focusOut(QObject* from)
    {
        if (from == composingIn_.data() && cleared_) {
            // the box shows nothing of it: nothing is committed unless the input method still
            // commits it (then into this box)
            lateFor_ = from;
            late_ = composing_;
            forget();
            const int generation = ++lateGeneration_;
            QTimer::singleShot(1500, this, [this, generation] {
                if (generation == lateGeneration_)
                    late_.clear();
            });
        } else if (from == composingIn_.data() && !composing_.isEmpty()) {
            // still composing: completed into its own box, then the input method starts afresh
            const QString text = std::exchange(composing_, QString());
            composingIn_ = nullptr;
            cleared_ = false;
            QInputMethodEvent done;
            done.setCommitString(text);
            own_ = true;
            QCoreApplication::sendEvent(from, &done);
            own_ = false;
            expect(from, text);
            QGuiApplication::inputMethod()->reset();
        } else if (from == endedIn_.data() && !ended_.isEmpty()) {
            expect(from, std::exchange(ended_, QString()));
        }
    }

    // The same text committed elsewhere within a moment is the input method's second commit.
    void expect(QObject* from, const QString& text)
    {
        echoFrom_ = from;
        echo_ = text;
        const int generation = ++generation_;
        QTimer::singleShot(1500, this, [this, generation] {
            if (generation == generation_)
                echo_.clear();
        });
    }

    QPointer<QObject> composingIn_, endedIn_, echoFrom_, lateFor_;
    QString composing_, ended_, echo_, late_;
    bool cleared_ = false; // the box no longer shows composing_, nothing committed yet
    int generation_ = 0, lateGeneration_ = 0;
    bool own_ = false;
};

} // namespace

void InstallFocusHook()
{
    static QPointer<FocusHook> hook;
    if (!hook && qApp) {
        hook = new FocusHook(qApp);
        qApp->installEventFilter(hook);
    }
}

namespace {
void mark(QWidget* control, bool hangul)
{
    if (!control)
        return;
    control->setProperty(kMarked, hangul);
    watchFocus();
    if (control->hasFocus() || (QApplication::focusWidget() && control->isAncestorOf(QApplication::focusWidget())))
        Ask(hangul);
}
} // namespace

void MarkHangul(QWidget* control) { mark(control, true); }

void MarkLatin(QWidget* control) { mark(control, false); }

void AskOnceInWindowOf(QWidget* control)
{
    if (!control)
        return;
    QWidget* window = control->window();
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == window || window->isAncestorOf(focus))) {
        Ask(true);
        return;
    }
    watchFocus();
    auto& windows = askOnce();
    if (std::none_of(windows.begin(), windows.end(), [window](const QPointer<QWidget>& w) { return w.data() == window; }))
        windows.emplace_back(window);
}

void Unmark(QWidget* control)
{
    if (control && control->property(kMarked).isValid())
        control->setProperty(kMarked, QVariant());
}

bool IsMarked(const QWidget* control) { return markedUp(control) == 1; }

void Ask(bool hangul)
{
    // once the event loop runs: the requests of one focus move go out as one, after the input
    // method heard of the move itself
    static bool queued = false;
    static bool wanted = true;
    wanted = hangul;
    if (queued || !qApp)
        return;
    queued = true;
    QTimer::singleShot(0, qApp, [] {
        queued = false;
        if (auto& s = sender())
            s(wanted);
    });
}

std::function<void(bool hangul)>& Sender() { return sender(); }

} // namespace ImeMode
