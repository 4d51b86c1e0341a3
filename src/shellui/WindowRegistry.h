#pragma once
// What is registered with the main window (frmMain::RegisterTaskWindow and its kin), for checks.
#include <QStringList>

namespace WindowRegistry {

QStringList TaskWindows();    // form names of the task windows
QStringList Popups();         // form names of the owned pop-ups
bool TransportHistory();      // whether the transport history window is

} // namespace WindowRegistry
