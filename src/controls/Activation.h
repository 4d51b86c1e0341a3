#pragma once
// Runs an action on every activation of a task window: when it first comes up and each time its
// tab of the main window's workspace becomes the current one again, or, shown on its own, each
// time it becomes the active window.
#include <functional>

class QWidget;

namespace Activation {

void OnEvery(QWidget& window, std::function<void()> activated);

} // namespace Activation
