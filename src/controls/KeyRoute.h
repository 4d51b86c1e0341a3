#pragma once
// The one key route of a window: the window sees its keys before the focused control does, whatever
// control holds the focus (a drop-down, its open list too, a date box, a grid cell, a type-ahead box),
// and acts only on the keys of its table. Keys of other windows, and keys while another modal window is
// up, pass by.
#include <QObject>

#include <functional>
#include <vector>

class QWidget;

class KeyRoute : public QObject {
public:
    struct Key {
        int key;                        // Qt::Key
        std::function<void()> action;
        bool onRelease = false;         // act when the key goes up (auto-repeat ignored)
    };
    // Other keys of the window's controls, seen before the focused control: return true to take the
    // key (the focused control never sees it).
    using Other = std::function<bool(QWidget* focused, int key)>;

    KeyRoute(QWidget& window, std::vector<Key> keys, Other other = {});
    ~KeyRoute() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Owns(const QWidget* w) const;
    QWidget& window_;
    std::vector<Key> keys_;
    Other other_;
};
