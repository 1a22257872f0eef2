// The install step of the run command: scripts/install-content.sh copies the built content into
// the application data folder that Qt gives the program, only where files are missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Returns an empty array when the file cannot be opened, so a file the script failed to copy
// compares unequal to its non-empty source.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing parent folders first, so nested content paths need one call. The ASSERTs end
// only this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class InstallContentTest : public ::testing::Test
{
protected:
    // Builds a fake build folder whose content subfolder holds a catalogue, a nested picture, a
    // movie whose name contains a space, and the stamp file.
    void SetUp() override
    {
        ASSERT_TRUE(m_build.isValid());
        content = m_build.path() + QStringLiteral("/content");
        writeFile(content + QStringLiteral("/transition.ini"),
                  "[Transition01]\nEnable=1\nName=Fade\nTransID=Trans019\n\n"
                  "[Transition02]\nEnable=1\nName=Cube\nTransID=Trans023\n");
        writeFile(content + QStringLiteral("/transition/Basic/fade.jpg"), "fade picture");
        writeFile(content + QStringLiteral("/motion/mov/zoom in.mov"), "zoom movie");
        writeFile(content + QStringLiteral("/.effectcontent.stamp"), "");
    }

    // The app data folder as the program computes it in this process's environment.
    static QString appData() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

    // Runs the install script with VORLIN_BUILD_DIR set to buildDir. It returns -1 on a 60 second
    // timeout or a crash, otherwise the exit code, and keeps stdout and stderr together in output
    // for failure messages.
    int runInstall(const QString& buildDir)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VORLIN_BUILD_DIR"), buildDir);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VORLIN_INSTALL_CONTENT_SCRIPT), QStringList());
        if (!process.waitForFinished(60000))
            return -1;
        output = process.readAllStandardOutput() + process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString content;
    QByteArray output;

private:
    QTemporaryDir m_build;
};

TEST_F(InstallContentTest, FreshInstallCopiesEveryFileIntoTheFolderQtGivesTheProgram)
{
    // With XDG_DATA_HOME set (as every test process has it) and without it (the plain
    // ~/.local/share default), the script and Qt must agree on the folder.
    for (const bool withXdg : {true, false}) {
        SCOPED_TRACE(withXdg ? "XDG_DATA_HOME set" : "XDG_DATA_HOME unset");
        // Saved so the variable can be put back after the pass that unsets it.
        const QByteArray xdg = qgetenv("XDG_DATA_HOME");
        if (!withXdg)
            qunsetenv("XDG_DATA_HOME");
        const QString target = appData();
        // Guards the removeRecursively at the end of the loop, so it only deletes a folder named
        // after the program.
        ASSERT_TRUE(target.endsWith(QStringLiteral("/Vorlin")));
        EXPECT_EQ(runInstall(QFileInfo(content).path()), 0) << output.constData();
        for (const QString& file : {QStringLiteral("transition.ini"), QStringLiteral("transition/Basic/fade.jpg"),
                                    QStringLiteral("motion/mov/zoom in.mov")})
            EXPECT_EQ(readAll(target + QLatin1Char('/') + file), readAll(content + QLatin1Char('/') + file)) << file.toStdString();
        // The stamp from the build folder must not be installed.
        EXPECT_FALSE(QFile::exists(target + QStringLiteral("/.effectcontent.stamp")));
        // entryList is not recursive, so only the top folder is checked for files matching
        // *.part.*.
        EXPECT_TRUE(QDir(target).entryList({QStringLiteral("*.part.*")}, QDir::Files).isEmpty());
        // Removing the folder makes the next pass a fresh install too.
        ASSERT_TRUE(QDir(target).removeRecursively());
        qputenv("XDG_DATA_HOME", xdg);
    }
}

TEST_F(InstallContentTest, SecondRunLeavesTheUsersFilesAsTheyAreAndOnlyFillsGaps)
{
    // The first run fills the folder, so the user's edits below have installed files to change.
    ASSERT_EQ(runInstall(QFileInfo(content).path()), 0) << output.constData();
    const QString target = appData();
    // The user took one entry out of the catalogue, deleted a thumbnail and added a file.
    const QByteArray edited = "[Transition02]\nEnable=1\nName=My Cube\nTransID=Trans023\n";
    writeFile(target + QStringLiteral("/transition.ini"), edited);
    ASSERT_TRUE(QFile::remove(target + QStringLiteral("/transition/Basic/fade.jpg")));
    writeFile(target + QStringLiteral("/transition/Basic/mine.jpg"), "user picture");

    ASSERT_EQ(runInstall(QFileInfo(content).path()), 0) << output.constData();

    // The edited catalogue survives although it differs from the built one, while the deleted
    // thumbnail comes back and the untouched movie stays.
    EXPECT_EQ(readAll(target + QStringLiteral("/transition.ini")), edited);
    EXPECT_EQ(readAll(target + QStringLiteral("/transition/Basic/mine.jpg")), QByteArray("user picture"));
    EXPECT_EQ(readAll(target + QStringLiteral("/transition/Basic/fade.jpg")), QByteArray("fade picture"));
    EXPECT_EQ(readAll(target + QStringLiteral("/motion/mov/zoom in.mov")), QByteArray("zoom movie"));
}

TEST_F(InstallContentTest, WithoutBuiltContentItFailsAndCreatesNothing)
{
    QTemporaryDir emptyBuild;
    ASSERT_TRUE(emptyBuild.isValid());
    // The empty build folder has no content subfolder, so the script must exit non-zero and say
    // why.
    EXPECT_NE(runInstall(emptyBuild.path()), 0);
    EXPECT_TRUE(output.contains("no content"));
    // Nothing is created in the app data location when there is nothing to install.
    EXPECT_FALSE(QFileInfo::exists(appData()));
}

} // namespace
