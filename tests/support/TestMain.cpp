#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <memory>

#include "DisplayServer.h"
#include "OwnDisplay.h"
#include "TestEnvironment.h"
#include "readers/FFmpegStartup.h"

// Every test program starts here: a private HOME and XDG tree, the display defaults of the
// test run, a display of its own for a test that reads the screen, and one QApplication for
// the whole program (ctest runs each test in its own process, so each test gets fresh folders
// and a display of its own serves one test).
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    std::unique_ptr<DisplayServer> display;
    if (OwnDisplay::isAskedFor(::testing::GTEST_FLAG(filter))) {
        QString error;
        display = OwnDisplay::start(&error);
        if (!display) {
            std::fprintf(stderr, "no display of its own for the test: %s\n", qPrintable(error));
            return 1;
        }
    }
    TestEnvironment environment;
    // As in the program: a GL display's siblings stay ordinary widgets, and the web view shares
    // its GL context with Qt's. Only programs that may show a web view make that shared context:
    // the engine's GL widgets share their contexts among themselves, and making it costs each
    // test's process a software GL start.
#ifdef VORLIN_TEST_WEB_VIEWS
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    useCNumericLocale();
    QApplication::setApplicationName(QStringLiteral("Vorlin"));
    return RUN_ALL_TESTS();
}
