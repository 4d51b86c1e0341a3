#include "controls/ImeMode.h"

#include "shell/modMain.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace ImeMode {

namespace {

const char* const kMarked = "velquenImeHangul";

const char* const kFcitx = "org.fcitx.Fcitx5";

// Runs `then` after `ms` on `owner`, unless `generation` (a member of `owner`) moved on meanwhile.
template <class F> void AfterUnlessMoved(QObject* owner, int ms, int& generation, F then)
{
    const int mine = ++generation;
    QTimer::singleShot(ms, owner, [&generation, mine, then] {
        if (mine == generation)
            then();
    });
}

// fcitx5: its controller turns the input method on or off for the focused window; its answer says
// it has.
void askFcitx(bool hangul)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Answered();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kFcitx, "/controller", "org.fcitx.Fcitx.Controller1",
                                                       hangul ? "Activate" : "Deactivate");
    call.setAutoStartService(false);
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(call, kHoldMs), qApp);
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, qApp, [answer] {
        answer->deleteLater();
        Answered(); // an error too: nothing is switching any more
    });
}

// Whether fcitx5 is on the session bus (it alone switches on request and answers).
bool fcitxRunning()
{
    static int running = -1;
    static QPointer<QDBusServiceWatcher> watcher;
    if (running < 0 && qApp) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        running = bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kFcitx).value();
        if (bus.isConnected()) {
            watcher = new QDBusServiceWatcher(kFcitx, bus, QDBusServiceWatcher::WatchForOwnerChange, qApp);
            QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, qApp,
                             [](const QString&, const QString&, const QString& owner) { running = !owner.isEmpty(); });
        }
    }
    return running > 0;
}

// The input method hears of a focus move into another window from Qt's plug-in on a connection of
// its own, so that request waits until it has arrived; within a window it goes at once.
constexpr int kAfterFocusMs = 200;

bool intoOtherWindow = false; // the focus move being asked for came from another window (or none)

void send(bool hangul)
{
    if (intoOtherWindow)
        QTimer::singleShot(kAfterFocusMs, qApp, [hangul] { askFcitx(hangul); });
    else
        askFcitx(hangul);
}

std::function<void(bool)>& sender()
{
    static std::function<void(bool)> s = send;
    return s;
}

std::function<bool()>& answers()
{
    static std::function<bool()> a = fcitxRunning;
    return a;
}

const bool kReset = modMain::AtReset([] {
    sender() = send;
    answers() = fcitxRunning;
});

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

// ---- keys typed while the input method switches ----
//
// Keys that reach the program after a request for a mode went out, before the input method has
// answered, wait and are handed on in order once it has (or kHoldMs has passed): the first key
// typed into a box is in the box's mode. Under X, Qt's plug-in hands the input method every key as
// it comes from the X server, before the program sees it, and gives back only the keys the input
// method did not take, later than what it made of the keys after them. So the X server's keys that
// follow a Tab, Enter, Esc, a function key or a click wait until the program has handled it (and,
// when it moved the focus into a box of a mode, for the answer) and are then sent to the X server
// again; the same under ibus, which Qt's plug-in hands the keys as they come too. Keys the input
// method had already when the focus moved otherwise are sent again the same way and what it makes
// of them is dropped: it answers them only after the program has moved the focus. Keys that
// reached a widget any other way (no X server) wait as they are and are sent again to the focused
// widget. Keys the program sends itself never wait.
class KeyHold : public QObject, public QAbstractNativeEventFilter {
public:
    static KeyHold& get()
    {
        static KeyHold* hold = nullptr;
        if (!hold) {
            hold = new KeyHold(qApp);
            qApp->installEventFilter(hold);
            if (auto* x = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
                hold->x_ = x->connection();
                qApp->installNativeEventFilter(hold);
            }
        }
        return *hold;
    }

    bool holding() const { return holding_; }

    // A request goes out: keys wait from now on.
    void begin()
    {
        qApp->installEventFilter(this); // before every other filter: a window's keys wait too
        if (!holding_) {
            holding_ = true;
            // keys the input method has from the X server, not yet answered: typed after what
            // moved the focus, in the old mode
            const qint64 now = clock_.elapsed();
            auto at = held_.begin(); // older than the keys that wait already
            for (const Recent& r : recent_)
                if (now - r.at <= kInFlightMs) {
                    at = held_.insert(at, Held{nullptr, nullptr, r.key}) + 1;
                    dropDelivered_ = true;
                }
            recent_.clear();
        }
        asked_ = false;
        AfterUnlessMoved(this, kHoldMs, generation_, [this] { release(); });
    }

    // The request of this hold went out.
    void sent()
    {
        ++waiting_;
        asked_ = true;
    }

    void answered()
    {
        waiting_ = std::max(0, waiting_ - 1);
        if (!holding_ || !asked_ || waiting_ > 0)
            return;
        if (!dropDelivered_) {
            release();
            return;
        }
        // what the input method still sends of the keys it had in the old mode comes in first
        AfterUnlessMoved(this, kSettleMs, generation_, [this] { release(); });
    }

    void reset()
    {
        ++generation_;
        ++gateGeneration_;
        gated_ = false;
        holding_ = asked_ = dropDelivered_ = false;
        waiting_ = 0;
        held_.clear();
        recent_.clear();
    }

protected:
    bool eventFilter(QObject* to, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress && to->isWindowType())
            seenClick(static_cast<QInputEvent*>(event)->timestamp());
        if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && to->isWindowType())
            seenKey(*static_cast<QKeyEvent*>(event));
        else if (type == QEvent::KeyPress && gated_ && gateKey_)
            seenGiven(*static_cast<QKeyEvent*>(event));
        if (!holding_ || event == replaying_ || !to->isWidgetType())
            return false;
        switch (type) {
        case QEvent::ShortcutOverride:
            if (!event->spontaneous())
                return false;
            event->accept(); // the key comes as a key press and waits with the others
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (!event->spontaneous())
                return false; // the program's own keys (a box's Enter sent on as Tab) go at once
            [[fallthrough]];
        case QEvent::InputMethod:
            if (!dropDelivered_)
                held_.push_back(Held{to, std::unique_ptr<QEvent>(event->clone()), {}});
            return true;
        default: return false;
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = e->response_type & 0x7f;
        if (kind == XCB_GE_GENERIC) {
            xcb_timestamp_t time;
            if (!gated_ && !holding_ && gates() && buttonPress(message, time))
                gate(0, time); // a click moves the focus when the program handles it
            return false;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        xcb_key_press_event_t key;
        std::memcpy(&key, message, sizeof key);
        key.response_type = kind;
        if (holding_ || gated_) {
            held_.push_back(Held{nullptr, nullptr, key});
            return true; // not to the input method yet
        }
        recent_.push_back(Recent{key, clock_.elapsed()});
        if (kind == XCB_KEY_PRESS && movesFocus(key.detail) && gates())
            gate(key.detail, key.time);
        while (recent_.size() > 64)
            recent_.pop_front();
        return false;
    }

private:
    explicit KeyHold(QObject* parent) : QObject(parent) { clock_.start(); }

    // Keys the input method answers within this long after the X server's event; older ones were
    // answered (a key it took for a syllable leaves no trace).
    static constexpr qint64 kInFlightMs = 150;
    // After the answer: the input method's last words on keys it had in the old mode.
    static constexpr int kSettleMs = 40;

    struct Held {
        QPointer<QObject> to;         // a widget's event: sent to the focused widget again
        std::unique_ptr<QEvent> event;
        xcb_key_press_event_t key;    // else an X server's key event: sent to the X server again
    };
    struct Recent {
        xcb_key_press_event_t key;
        qint64 at;
    };

    // An XInput 2 press of a mouse button that may move the focus (not a wheel), at `time`.
    bool buttonPress(const void* message, xcb_timestamp_t& time)
    {
        if (inputOpcode_ < 0) {
            const char name[] = "XInputExtension";
            auto* reply = xcb_query_extension_reply(x_, xcb_query_extension(x_, sizeof name - 1, name), nullptr);
            inputOpcode_ = reply && reply->present ? reply->major_opcode : 0;
            free(reply);
        }
        const auto* e = static_cast<const xcb_ge_generic_event_t*>(message);
        if (!inputOpcode_ || e->extension != inputOpcode_ || e->event_type != 4) // XI_ButtonPress
            return false;
        // after the generic header: device id (16 bits), time, button
        const auto* bytes = static_cast<const uint8_t*>(message);
        uint32_t button;
        std::memcpy(&time, bytes + 12, sizeof time);
        std::memcpy(&button, bytes + 16, sizeof button);
        return button >= 1 && button <= 3;
    }

    // Whether the X server's keys after a key that may move the focus or a click wait for the
    // program to handle it: the input method would otherwise take them in the box the focus is
    // leaving. fcitx5 takes them as they come; Qt's ibus plug-in sends them to ibus as they come and
    // hands the program the key only once ibus has answered.
    bool gates()
    {
        static const bool ibus = qgetenv("QT_IM_MODULE") == "ibus";
        return x_ && (ibus || (answers() && answers()()));
    }

    // What follows goes to the input method once the program has handled this key (0: the click
    // at `time`) and moved the focus (and asked the new box's mode).
    void gate(uint8_t keycode, xcb_timestamp_t time)
    {
        gated_ = true;
        gateKey_ = keycode;
        gateTime_ = time;
        AfterUnlessMoved(this, kHoldMs, gateGeneration_, [this] { openGate(); });
    }

    void openGateSoon()
    {
        // once the program has handled it
        AfterUnlessMoved(this, 0, gateGeneration_, [this] { openGate(); });
    }

    // Keys typed before a click were answered.
    void seenClick(ulong timestamp)
    {
        std::erase_if(recent_, [timestamp](const Recent& r) { return r.key.time <= timestamp; });
        if (gated_ && !gateKey_ && timestamp == gateTime_)
            openGateSoon();
    }

    // The key the gate waits for, handed by the input method straight to the focused widget (ibus
    // forwards the Tab it took after committing the syllable); the program's own keys have no key
    // code.
    void seenGiven(const QKeyEvent& e)
    {
        if (!e.spontaneous() && e.nativeScanCode() == gateKey_)
            openGateSoon();
    }

    // A key the input method gave back (to the window, in the order it had them; without their
    // time): the first of its kind not yet given back, and those before it, were answered.
    void seenKey(const QKeyEvent& e)
    {
        const uint8_t kind = e.type() == QEvent::KeyPress ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        const auto it = std::find_if(recent_.begin(), recent_.end(), [&](const Recent& r) {
            return r.key.response_type == kind && r.key.detail == e.nativeScanCode();
        });
        if (it == recent_.end())
            return;
        const bool gate = gated_ && kind == XCB_KEY_PRESS && gateKey_ && e.nativeScanCode() == gateKey_;
        recent_.erase(recent_.begin(), it + 1);
        if (gate)
            openGateSoon();
    }

    void openGate()
    {
        ++gateGeneration_;
        gated_ = false;
        if (!holding_)
            release(); // the focus stayed, or moved into a box of no mode
    }

    // Tab, Shift+Tab, Enter, Esc and the function keys (the windows' commands): keys that may move
    // the focus into another box.
    bool movesFocus(uint8_t keycode)
    {
        if (!x_)
            return false;
        if (movers_.empty()) {
            const xcb_setup_t* setup = xcb_get_setup(x_);
            const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
            auto* reply = xcb_get_keyboard_mapping_reply(x_, xcb_get_keyboard_mapping(x_, setup->min_keycode, count), nullptr);
            movers_.assign(256, false);
            if (reply) {
                const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
                const int per = reply->keysyms_per_keycode;
                for (int k = 0; k < count; ++k)
                    for (int i = 0; i < per; ++i) {
                        const xcb_keysym_t sym = syms[k * per + i];
                        // Tab, ISO_Left_Tab, Return, KP_Enter, Escape, F1..F12
                        if (sym == 0xff09 || sym == 0xfe20 || sym == 0xff0d || sym == 0xff8d || sym == 0xff1b ||
                            (sym >= 0xffbe && sym <= 0xffc9))
                            movers_[first + k] = true;
                    }
                free(reply);
            }
        }
        return movers_[keycode];
    }

    void release()
    {
        ++generation_;
        holding_ = asked_ = dropDelivered_ = false;
        if (gated_)
            return; // the gate opens later and hands them on
        bool toX = false;
        while (!held_.empty() && !holding_) {
            Held h = std::move(held_.front());
            held_.pop_front();
            if (!h.event) {
                if (x_) {
                    xcb_send_event(x_, 0, h.key.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&h.key));
                    toX = true;
                }
                continue;
            }
            QObject* to = QApplication::focusWidget();
            if (!to)
                to = h.to.data();
            if (!to)
                continue;
            replaying_ = h.event.get();
            QCoreApplication::sendEvent(to, h.event.get()); // a key that moves the focus may begin a new hold
            replaying_ = nullptr;
        }
        if (toX)
            xcb_flush(x_);
    }

    xcb_connection_t* x_ = nullptr;
    QElapsedTimer clock_;
    bool holding_ = false;
    bool asked_ = false;         // this hold's request went out
    bool dropDelivered_ = false; // the input method had keys in the old mode: what it makes of them is dropped
    int waiting_ = 0;            // requests sent and not answered
    int generation_ = 0;
    const QEvent* replaying_ = nullptr;
    std::deque<Held> held_;
    std::deque<Recent> recent_; // the X server's last key events, not yet seen answered
    bool gated_ = false;        // the X server's keys wait for the program to handle a key that may move the focus
    int inputOpcode_ = -1;          // XInput's major opcode, 0 without it
    uint8_t gateKey_ = 0;           // 0: the click at gateTime_
    xcb_timestamp_t gateTime_ = 0;
    int gateGeneration_ = 0;
    std::vector<bool> movers_;  // by key code: the keys that may move the focus
};

const bool kResetHold = modMain::AtReset([] {
    if (qApp)
        KeyHold::get().reset();
});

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

// The requests of one turn go out as one, the last one's kind, once the event loop runs (after
// the input method heard of the focus move itself); keys wait for the answer meanwhile.
void ask(bool hangul, bool otherWindow)
{
    static bool queued = false;
    static bool wanted = true;
    static bool fromOtherWindow = false;
    if (!qApp)
        return;
    wanted = hangul;
    fromOtherWindow = (queued && fromOtherWindow) || otherWindow;
    if (answers() && answers()())
        KeyHold::get().begin();
    if (queued)
        return;
    queued = true;
    QTimer::singleShot(0, qApp, [] {
        queued = false;
        intoOtherWindow = fromOtherWindow;
        if (KeyHold::get().holding())
            KeyHold::get().sent();
        if (auto& s = sender())
            s(wanted);
    });
}

void watchFocus()
{
    static QPointer<QObject> watching;
    if (watching || !qApp)
        return;
    watching = qApp;
    KeyHold::get(); // the X server's keys are seen from now on
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* old, QWidget* now) {
        if (!now)
            return;
        const bool once = takeAskOnce(now);
        const int mode = now->testAttribute(Qt::WA_InputMethodEnabled) ? markedUp(now) : -1;
        if (!once && mode < 0)
            return;
        ask(mode != 0, !old || old->window() != now->window());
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
            AfterUnlessMoved(this, 1500, lateGeneration_, [this] { late_.clear(); });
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
        AfterUnlessMoved(this, 1500, generation_, [this] { echo_.clear(); });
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

void Ask(bool hangul) { ask(hangul, true); }

void Answered()
{
    if (qApp)
        KeyHold::get().answered();
}

std::function<void(bool hangul)>& Sender() { return sender(); }

std::function<bool()>& Answers() { return answers(); }

} // namespace ImeMode
