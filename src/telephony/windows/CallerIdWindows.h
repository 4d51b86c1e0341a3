#pragma once
// Puts the caller-ID windows in their places at start-up: the notice of a received message, the
// caller-ID window and the line management behind the caller-ID pane's context menu, and the number
// menu's "문자보내기".
namespace CallerIdWindows {
void Register();
}
