// velquen: the program.
#include "app/ShippedWindows.h"
#include "controls/VbCompat.h"
#include "shell/Application.h"
#include "shell/modMain.h"
#include "shellui/Startup.h"
#include "shellui/Translations.h"
#include "shellui/frmMain.h"
#include "util/frmWebBrowser.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include <thread>

int main(int argc, char** argv)
{
    PinKoreanSystemLocale(); // before anything reads the locale
    frmWebBrowser::PrepareWebEngine(); // before the application object: the engine reads it once
    // The central servers start their sessions while the application object is made.
    modMain::StartOpeningCentralDatabases();
    VelquenApplication app(argc, argv);
    // Every connection closes before the database plugin goes with the application object.
    struct CloseConnections {
        ~CloseConnections() { modMain::ResetAllGlobals(); }
    } closeConnections;
    app.setApplicationName("Velquen");
    app.setQuitOnLastWindowClosed(false); // the program ends through its exit paths
    app.setFont(QFont("NanumGothic", 9));
    Vbc::InstallFontSubstitutes(); // 굴림, 돋움, 바탕, 궁서 by their Nanum stand-ins
    ShellUi::InstallQtTranslations(); // Korean standard buttons and dialogs
    // The font database fills on a thread of its own while the start waits for the database servers
    // (its functions are thread-safe); the first window then finds it ready.
    struct FontsReady {
        std::thread filling{[] { QFontDatabase::families(); }};
        ~FontsReady() { filling.join(); }
    } fontsReady;

    ShippedWindows::Register();

    if (!modMain::Main(app.arguments().mid(1)))
        return 0;
    return app.exec();
}
