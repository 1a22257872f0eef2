/*
 * Tests downloading themes from the wizard's theme step against the fixture's local HTTP server
 * and the catalogue that writeCatalogue writes, with message boxes recorded in boxes and answered
 * through questionAnswer. Each test builds a fresh MThemePanel through openStep. It waits until
 * the panel shows one tile per entry of themeTemplateList, then acts on a tile by double click or
 * by downloadTheme. Results are read from the shared project (easyModeXml->theme and themeFolder),
 * g_config.lastTemplateId, the theme's installed flag, the tile itself and the files below the
 * templates folder.
 */
#include "ThemePackageFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include "easymode/MThemePanel.h"
#include "easymode/ThemeCatalogue.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/MItemData.h"
#include "project/MMedialXml.h"
#include "project/MThemeTemplate.h"
#include "shell/MConfig.h"
#include "shell/SharedConstants.h"

namespace {

// Downloads started from the theme step, as a user starts them: a double click on a theme
// that is not installed, the menu's "Download & Install Theme" on one that is.
class ThemeStepInstall : public ThemePackageFixture
{
protected:
    void SetUp() override
    {
        ThemePackageFixture::SetUp();
        // With no project theme at the start, a wait for a non-null theme only succeeds once a
        // download has installed and chosen one.
        easyModeXml->theme = nullptr;
        g_config.lastTemplateId.clear();
    }

    void TearDown() override
    {
        // The panel is destroyed before the base fixture tears down. The theme is cleared again
        // because a test may have chosen one.
        panel.reset();
        easyModeXml->theme = nullptr;
        ThemePackageFixture::TearDown();
    }

    // Handles events in 5 ms steps until done holds or ms pass. The final call decides the result,
    // so a condition that turns true at the deadline still counts.
    static bool waitUntil(const std::function<bool()>& done, int ms = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms)
            QTest::qWait(5);
        return done();
    }

    // The theme step with the catalogue's tiles loaded; returns the tile of `name`.
    MListViewItem* openStep(const QString& name)
    {
        panel = std::make_unique<MThemePanel>();
        panel->resize(1200, 560);
        panel->show();
        const int count = themeTemplateList.size();
        // Returns nullptr if the tile count never reaches the catalogue size within 30 s. Tiles
        // are matched by the theme they carry, not by their text.
        if (!waitUntil([this, count] { return panel->listView()->getItems(false)->size() == count; }))
            return nullptr;
        for (MListViewItem* tile : *panel->listView()->getItems(false)) {
            if (MThemePanel::themeOf(tile) == theme(name))
                return tile;
        }
        return nullptr;
    }

    QString templates() const { return appData() + QStringLiteral("/templates"); }

    std::unique_ptr<MThemePanel> panel;
};

TEST_F(ThemeStepInstall, ADownloadedThemeIsInstalledChosenAndShowsItsThumbnail)
{
    writeCatalogue({QStringLiteral("Wedding")});
    server().route("/themes/Wedding.zip", TestHttpServer::Reply::text(goodPackage()));
    MListViewItem* tile = openStep(QStringLiteral("Wedding"));
    ASSERT_TRUE(tile);
    // Before installing, the tile shows the download placeholder instead of a thumbnail.
    EXPECT_EQ(tile->itemData->imageFiles.value(0), DEFAULT_DOWNLOAD_IMAGE);
    QSignalSpy chosen(panel.get(), &MThemePanel::themeSelectedSign);

    // The double click lands at (40, 40) inside the tile. Because the theme is not installed, this
    // starts the download.
    QTest::mouseDClick(tile, Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_TRUE(waitUntil([] { return easyModeXml->theme != nullptr; }));
    EXPECT_EQ(easyModeXml->theme, theme(QStringLiteral("Wedding")));
    EXPECT_EQ(easyModeXml->themeFolder, templates() + QStringLiteral("/Wedding/"));
    EXPECT_EQ(g_config.lastTemplateId, QStringLiteral("1"));
    EXPECT_EQ(chosen.size(), 1);
    EXPECT_TRUE(theme(QStringLiteral("Wedding"))->installed);
    EXPECT_TRUE(tile->isItemEnabled());
    EXPECT_TRUE(tile->itemData->imageFiles.contains(templates() + QStringLiteral("/Wedding/thumb.png")));
    // On failure, the unexpected box's title is printed.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).title.toStdString();
}

TEST_F(ThemeStepInstall, AFailedOrRefusedDownloadLeavesTheTileAsItWas)
{
    // Missing has no route, so its request is answered with the 404. Plain's address is rewritten
    // below.
    writeCatalogue({QStringLiteral("Missing"), QStringLiteral("Plain")});
    // The second theme's address is rewritten to plain http below.
    QFile ini(appData() + QStringLiteral("/template.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadWrite));
    QByteArray text = ini.readAll();
    const int second = text.indexOf("[Template_2]");
    // Only the text from the second section onward is changed, so the first theme keeps its https
    // address.
    text = text.left(second) + text.mid(second).replace("https://", "http://");
    // Truncates before writing, because http is one character shorter than https and the old tail
    // would otherwise remain.
    ini.resize(0);
    ini.write(text);
    ini.close();
    // Reloads the lists so the catalogue sees the rewritten address.
    clearThemeLists();
    loadThemeTemplates(QString());
    for (const QString& name : {QStringLiteral("Missing"), QStringLiteral("Plain")}) {
        MListViewItem* tile = openStep(name);
        ASSERT_TRUE(tile);
        QTest::mouseDClick(tile, Qt::LeftButton, {}, QPoint(40, 40));
        // The tile is disabled at once while the attempt runs, and both failures must enable it
        // again.
        EXPECT_FALSE(tile->isItemEnabled()) << name.toStdString();
        ASSERT_TRUE(waitUntil([tile] { return tile->isItemEnabled(); })) << name.toStdString();
        // A short extra wait lets any late handling run before selection and theme are checked.
        QTest::qWait(50);
        EXPECT_FALSE(tile->isSelected());
        EXPECT_EQ(easyModeXml->theme, nullptr);
        EXPECT_FALSE(theme(name)->installed);
    }
    // The 404 was asked for; the plain address never was.
    EXPECT_EQ(server().requests().size(), 1);
    // The web view keeps its own files in the app data folder; nothing of the themes appeared.
    EXPECT_TRUE(filesBelow(templates()).isEmpty());
    // The download folder must also stay empty, not only the install folder.
    EXPECT_TRUE(filesBelow(g_config.themeDownloadDir).isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ThemeStepInstall, ReplacingAnInstalledThemeAsksFirst)
{
    writeCatalogue({QStringLiteral("Wedding")});
    server().route("/themes/Wedding.zip", TestHttpServer::Reply::text(goodPackage("<Theme old=\"1\"/>")));
    MListViewItem* tile = openStep(QStringLiteral("Wedding"));
    ASSERT_TRUE(tile);
    QTest::mouseDClick(tile, Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_TRUE(waitUntil([] { return easyModeXml->theme != nullptr; }));
    // Snapshots the installed files and the request count, so the later answers can be shown to
    // change neither.
    const QMap<QString, QByteArray> installed = filesBelow(templates());
    const int requests = server().requests().size();

    // No: nothing is fetched and the chosen theme stays.
    questionAnswer = -1;
    // For an installed theme, downloadTheme asks before fetching, and questionAnswer -1 answers
    // No.
    panel->downloadTheme(tile);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().text,
              QStringLiteral("The theme is installed in your system,do you want to download and replace it?"));
    QTest::qWait(100);
    EXPECT_EQ(server().requests().size(), requests);
    EXPECT_TRUE(tile->isItemEnabled());
    EXPECT_EQ(easyModeXml->theme, theme(QStringLiteral("Wedding")));
    EXPECT_EQ(filesBelow(templates()), installed);

    // Yes with a hostile package: the box says it is broken and the installed files stay.
    questionAnswer = 1;
    boxes.clear();
    // The second entry's path climbs out of the theme folder. The whole package must be refused,
    // and nothing may appear at templates()/evil.
    const QByteArray hostile = makeZip({{QStringLiteral("main.xml"), "new"}, {QStringLiteral("../evil"), "x"}});
    server().route("/themes/Wedding.zip", TestHttpServer::Reply::text(hostile));
    panel->downloadTheme(tile);
    // Two boxes are expected: the replace question and then the broken-package message.
    ASSERT_TRUE(waitUntil([this] { return boxes.size() == 2; }));
    EXPECT_EQ(boxes.at(1).text, QStringLiteral("The theme package is broken and was not installed."));
    EXPECT_TRUE(waitUntil([tile] { return tile->isItemEnabled(); }));
    EXPECT_EQ(filesBelow(templates()), installed);
    EXPECT_TRUE(theme(QStringLiteral("Wedding"))->installed);
    EXPECT_FALSE(QFileInfo::exists(templates() + QStringLiteral("/evil")));
}

} // namespace
