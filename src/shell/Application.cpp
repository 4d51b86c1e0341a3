#include "shell/Application.h"

#include "shell/Db.h"

VelquenApplication::VelquenApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool VelquenApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        ShowDataError(e.code(), e.description());
        return false;
    }
}
