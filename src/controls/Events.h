#pragma once
// Short names for the event signatures of the own controls. Arguments pass by reference, as the old
// events passed them, so that a handler can change them (a key code set to 0 swallows the key).
#include <QString>

#include <functional>

using Event = std::function<void()>;
using KeyEvent = std::function<void(short& keyCode, short& shift)>;
using KeyAsciiEvent = std::function<void(short& keyAscii)>;
using MouseEvent = std::function<void(short& button, short& shift, float& x, float& y)>;
using ChangedEvent = std::function<void(const QString& oldText, const QString& newText, bool& cancel)>;
