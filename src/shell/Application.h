#pragma once
// The program's application object. A data error that leaves an event handler while errors are
// untrapped (a missing field read with gNoErrorTrap -1) is shown with its number and text and ends
// that handler, as the old runtime did; the program goes on.
#include <QApplication>
#include <QByteArray>

#include <optional>

// Qt reads the system's locale (dates and sizes in its file dialog) once, from the environment, while
// the application object is made. Made first, this names Korean for those categories whatever LANG
// says; the application puts the environment and the C library's locale back once it is made.
class KoreanSystemLocale {
protected:
    KoreanSystemLocale();
    void RestoreEnvironment();

private:
    std::optional<QByteArray> saved_[4];
};

class VelquenApplication : private KoreanSystemLocale, public QApplication {
public:
    VelquenApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
