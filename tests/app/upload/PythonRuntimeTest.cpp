// The interpreter's life and broken upload modules.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "FakeUploadService.h"
#include "TestEnvironment.h"
#include "export/MFaceBookUpload.h"
#include "export/MYouTubeAPI.h"
#include "export/PythonRuntime.h"
#include "shell/Logging.h"

namespace {

TEST(PythonRuntime, FinalizeWithoutStartIsANoOp)
{
    EXPECT_FALSE(pythonRunning());
    // A second finalize with no interpreter running is expected to do nothing either.
    finalizePython();
    finalizePython();
    EXPECT_FALSE(pythonRunning());
}

TEST(PythonRuntime, StartsOnceAndEndsOnce)
{
    initPython();
    // A second init is not counted, since one finalize afterwards ends the interpreter.
    initPython();
    EXPECT_TRUE(pythonRunning());
    finalizePython();
    EXPECT_FALSE(pythonRunning());
}

// Modules that do not import, lack their class or raise while being made are refused with a
// log line, and the page says it cannot load the module.
TEST(PythonRuntime, BrokenModulesAreRefused)
{
    FakeUploadService service;
    logFilePath(QString());
    // Logging goes through the program's handler, so messages land in the day log read below.
    qInstallMessageHandler(logMessageHandler);
    const QString folder = TestEnvironment::home() + QStringLiteral("/broken-modules");
    QDir().mkpath(folder);
    const auto write = [&folder](const char* name, const char* text) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
    };
    // Each file fails in its own way: one has bad syntax, one lacks the expected class, and one
    // raises in its constructor.
    write("googleauth.py", "this is not python(\n");
    write("facebookauth.py", "class SomethingElse:\n    pass\n");
    write("vimeoauth.py", "class VimeoAU:\n    def __init__(self):\n        raise RuntimeError('no')\n");
    setUploadModuleFolderForTest(folder);

    MYouTubeAPI api;
    // Both module loads must fail and return false instead of crashing.
    EXPECT_FALSE(api.loadModule(0));
    EXPECT_FALSE(api.loadModule(2));
    {
        // The page lives in its own scope, so it is destroyed before the boxes are counted.
        MFaceBookUpload page(0, 0, 1000);
        page.uploadSlot(QStringLiteral("/nowhere.mp4"));
    }
    ASSERT_EQ(service.boxes.size(), 1);
    EXPECT_EQ(service.boxes.at(0).title, QStringLiteral("Fail to load upload module."));
    EXPECT_EQ(service.boxes.at(0).text, QStringLiteral("Sorry,fail to load upload module.Please contact us."));
    QSignalSpy failed(&api, &MYouTubeAPI::onFailed);
    api.login();
    // Logging in through an API whose module failed to load emits onFailed exactly once.
    EXPECT_EQ(failed.size(), 1);
    const QString log = dayLogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Python:Can't open python file:googleauth.py")));
    EXPECT_TRUE(log.contains(QStringLiteral("SyntaxError")));
    // The file without the expected class still imports, so the log shows it loaded before it is
    // refused.
    EXPECT_TRUE(log.contains(QStringLiteral("Python:facebookauth is loaded.")));
    EXPECT_TRUE(log.contains(QStringLiteral("RuntimeError: no")));
    // The default message handler is restored for the tests that follow.
    qInstallMessageHandler(nullptr);
}

} // namespace
