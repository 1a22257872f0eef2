#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "MediaFixtures.h"
#include "easymode/ThemeCatalogue.h"
#include "export/MYouTubeAPI.h"
#include "project/MMedialItem.h"
#include "project/MMedialXml.h"
#include "project/MTextItem.h"
#include "project/MThemeTemplate.h"
#include "shell/FileDialogShortcuts.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}

// The wizard's surroundings for one test: a fresh configuration in the private HOME, an
// empty easy-mode project, boxes and file dialogs answered by the test and recorded, and a
// folder for pictures, music and themes.
class WizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The theme step's web view: Chromium runs without its sandbox (tests run as root)
        // and without a GPU process.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
        loadConfig();
        g_config.lastTemplateId.clear();
        g_config.videExtractDir = folder.filePath(QStringLiteral("extract"));
        g_config.xmlCacheDir = folder.filePath(QStringLiteral("xmlcache"));
        QDir().mkpath(g_config.videExtractDir);
        QDir().mkpath(g_config.xmlCacheDir);
        resetProject();
        isUploading = false;
        setMessageBoxAnswererForTest([this](MessageBoxKind, const QString& title, const QString& text) {
            boxes << title + QStringLiteral(" / ") + text;
            return boxAnswer;
        });
        setFileDialogAnswererForTest(
            [this](FileDialogKind kind, const QString& title, const QString& start, const QString& filter) {
                dialogs << title;
                dialogStart = start;
                dialogFilter = filter;
                if (kind == FileDialogKind::Folder)
                    return folderAnswer;
                return filesAnswer.join(QLatin1Char('\n'));
            });
    }

    void TearDown() override
    {
        setMessageBoxAnswererForTest({});
        setFileDialogAnswererForTest({});
        isUploading = false;
        resetProject();
        qDeleteAll(ownThemes);
        themeTemplateList.clear();
    }

    static void resetProject()
    {
        easyModeXml->theme = nullptr;
        qDeleteAll(*easyModeXml->mediaItems);
        easyModeXml->mediaItems->clear();
        qDeleteAll(*easyModeXml->textItems);
        easyModeXml->textItems->clear();
        qDeleteAll(*easyModeXml->audioItems);
        easyModeXml->audioItems->clear();
        easyModeXml->keepOrigalSound = true;
        easyModeXml->previewFile.clear();
    }

    /// A picture file of the test folder (png, jpg or bmp by the extension).
    QString picture(const QString& name, QSize size = QSize(64, 48))
    {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(MediaFixtures::makePicture(path, size, Qt::darkCyan)) << name.toStdString();
        return path;
    }

    /// An installed theme in its own catalogue folder below the test folder, appended to the
    /// catalogue list; the test may change its fields.
    MThemeTemplate* installedTheme(const QString& id, const QString& audioFile = QString())
    {
        auto* theme = new MThemeTemplate;
        theme->id = id;
        theme->name = QStringLiteral("Theme ") + id;
        theme->folder = folder.filePath(QStringLiteral("catalogue")) + QLatin1Char('/');
        theme->fileName = QStringLiteral("templates/%1/main.theme").arg(id);
        theme->filePath = theme->folder + theme->fileName;
        QDir().mkpath(QFileInfo(theme->filePath).path());
        QFile main(theme->filePath);
        EXPECT_TRUE(main.open(QIODevice::WriteOnly));
        main.write("theme");
        theme->audioFile = audioFile;
        theme->installed = true;
        theme->txtTitleA = theme->txtTitleB = theme->txtEndA = theme->txtEndB = 1;
        ownThemes << theme;
        themeTemplateList << theme;
        return theme;
    }

    /// Handles events until `done` holds or `ms` have passed; returns whether it holds.
    static bool waitUntil(const std::function<bool()>& done, int ms = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms)
            QTest::qWait(5);
        return done();
    }

    QTemporaryDir folder;
    QStringList boxes;
    int boxAnswer = 1;
    QStringList dialogs;
    QString dialogStart;
    QString dialogFilter;
    QStringList filesAnswer;
    QString folderAnswer;
    QList<MThemeTemplate*> ownThemes;
};
