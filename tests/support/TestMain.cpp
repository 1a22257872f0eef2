#include <gtest/gtest.h>

#include <QApplication>

#include "TestEnvironment.h"
#include "readers/FFmpegStartup.h"

// Every test program starts here: a private HOME and XDG tree, the display defaults of the
// test run, and one QApplication for the whole program (ctest runs each test in its own
// process, so each test gets fresh folders).
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    TestEnvironment environment;
    // As in the program: the web view shares its GL context with Qt's, and a GL display's
    // siblings stay ordinary widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    useCNumericLocale();
    QApplication::setApplicationName(QStringLiteral("Vorlin"));
    return RUN_ALL_TESTS();
}
