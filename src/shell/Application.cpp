#include "shell/Application.h"

#include "shell/Db.h"

#include <QLocale>

#include <cstring>
#include <iterator>
#include <optional>

void PinKoreanSystemLocale()
{
    // The categories Qt's system locale reads, and LANGUAGE, whose first language stands over them
    // when it names another (sizes read "13 bytes"); LC_ALL, which would stand over them, is out
    // meanwhile.
    const char* const categories[] = {"LC_TIME", "LC_NUMERIC", "LC_MONETARY", "LC_MESSAGES", "LANGUAGE", "LC_ALL"};
    std::optional<QByteArray> saved[std::size(categories)];
    for (size_t i = 0; i < std::size(categories); ++i) {
        if (qEnvironmentVariableIsSet(categories[i]))
            saved[i] = qgetenv(categories[i]);
        if (i + 1 < std::size(categories))
            qputenv(categories[i], std::strcmp(categories[i], "LANGUAGE") == 0 ? "ko_KR:ko" : "ko_KR.UTF-8");
        else
            qunsetenv(categories[i]);
    }
    (void)QLocale::system();
    for (size_t i = 0; i < std::size(categories); ++i) {
        if (saved[i])
            qputenv(categories[i], *saved[i]);
        else
            qunsetenv(categories[i]);
    }
}

VelquenApplication::VelquenApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VelquenApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        ShowDataError(e.code(), e.description());
        return false;
    }
}
