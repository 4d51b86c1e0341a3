// Test main: a QApplication on the offscreen platform, then GoogleTest.
#include "TestKit.h"
#include "shell/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Web views need this before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    VelquenApplication app(argc, argv);
    if (const QString child = qEnvironmentVariable("VELQUEN_TEST_CHILD"); !child.isEmpty())
        return TestChild::Run(child);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
