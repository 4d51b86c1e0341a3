#pragma once
// The program's application object. A data error that leaves an event handler while errors are
// untrapped (a missing field read with gNoErrorTrap -1) is shown with its number and text and ends
// that handler, as the old runtime did; the program goes on.
#include <QApplication>

// Qt reads the system's locale (dates and sizes in its file dialog) from the environment once, on its
// first use, whichever thread that is. Called first in main, before any thread starts, this has it read
// Korean for those categories whatever LANG or LANGUAGE says, then puts the environment back as it was.
void PinKoreanSystemLocale();

class VelquenApplication : public QApplication {
public:
    VelquenApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
