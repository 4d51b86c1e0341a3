#include "shell/Application.h"

#include "shell/Db.h"

#include <clocale>
#include <iterator>

namespace {

// The categories Qt's system locale reads (LC_ALL and LANG would change the characters as well).
const char* const kLocaleCategories[] = {"LC_TIME", "LC_NUMERIC", "LC_MONETARY", "LC_MESSAGES"};

} // namespace

KoreanSystemLocale::KoreanSystemLocale()
{
    static_assert(std::size(kLocaleCategories) == std::size(decltype(saved_){}));
    for (size_t i = 0; i < std::size(kLocaleCategories); ++i) {
        if (qEnvironmentVariableIsSet(kLocaleCategories[i]))
            saved_[i] = qgetenv(kLocaleCategories[i]);
        qputenv(kLocaleCategories[i], "ko_KR.UTF-8");
    }
}

void KoreanSystemLocale::RestoreEnvironment()
{
    for (size_t i = 0; i < std::size(kLocaleCategories); ++i) {
        if (saved_[i])
            qputenv(kLocaleCategories[i], *saved_[i]);
        else
            qunsetenv(kLocaleCategories[i]);
    }
    // Where the Korean C locale is not installed, the application left the C library in "C".
    std::setlocale(LC_ALL, "");
}

VelquenApplication::VelquenApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    RestoreEnvironment();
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
