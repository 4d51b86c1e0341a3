#pragma once
// The windows this program is built with, and every link from one window to another: each link is
// set beside the registration of the window it opens. main() registers them once; tests register
// the same set (a reset of the globals takes all of it away again).
namespace ShippedWindows {

void Register();

} // namespace ShippedWindows
