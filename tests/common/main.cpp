// Test main: a QApplication on the offscreen platform, then GoogleTest.
#include "TestKit.h"
#include "shell/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    PinKoreanSystemLocale(); // as the program starts
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VelquenApplication app(argc, argv);
    if (const QString child = qEnvironmentVariable("VELQUEN_TEST_CHILD"); !child.isEmpty())
        return TestChild::Run(child);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
