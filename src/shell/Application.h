#pragma once
// The program's application object. A data error that leaves an event handler while errors are
// untrapped (a missing field read with gNoErrorTrap -1) is shown with its number and text and ends
// that handler, as the old runtime did; the program goes on.
#include <QApplication>

class VelquenApplication : public QApplication {
public:
    VelquenApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
