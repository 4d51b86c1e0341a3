// velquen: the program.
#include "shell/ui/Startup.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setApplicationName("Velquen");
    app.setQuitOnLastWindowClosed(false); // the program ends through its exit paths
    app.setFont(QFont("NanumGothic", 9));

    // Task windows register themselves with the main window here as their folders land.

    if (!modMain::Main(app.arguments().mid(1)))
        return 0;
    return app.exec();
}
