/*
 * Tests the theme catalogue readers and writer. These are loadThemeTemplates for the INI
 * catalogue, loadThemeTemplateXml for the XML description, loadThemeAudioList for the music list,
 * and saveThemeTemplates. It also tests the path helpers readThemeFile, themeThumbnailPath and
 * themeMusicPath. The readers fill the global themeTemplateList and themeAudioList, so the fixture
 * clears those lists and recreates the app data folder before each test. An empty path argument
 * makes the INI reader and writer use template.ini in that folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "LogCapture.h"
#include "MediaFixtures.h"
#include "easymode/MAudio.h"
#include "easymode/ThemeCatalogue.h"
#include "project/MThemeTemplate.h"

namespace {

// Every test starts from an empty app data folder and empty theme lists.
class ThemeCatalogueTest : public ::testing::Test
{
protected:
    // The lists are cleared before the folder is rebuilt so no theme from an earlier test
    // survives. A failed mkpath stops the test, since every later write goes there.
    void SetUp() override
    {
        clearThemeLists();
        QDir(appData()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(appData()));
    }

    void TearDown() override { clearThemeLists(); }

    static QString appData() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

    // Creates any missing parent folders, writes the bytes and returns the absolute path. A failed
    // open or short write is recorded as a test failure, but the path is still returned. A
    // relative path with .. can land outside the app data folder.
    static QString writeFile(const QString& relative, const QByteArray& text = QByteArray())
    {
        const QString path = appData() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }

    // Returns the first theme in the list with that name, or nullptr if none matches.
    static const MThemeTemplate* themeNamed(const QString& name)
    {
        for (const MThemeTemplate* theme : qAsConst(themeTemplateList)) {
            if (theme->name == name)
                return theme;
        }
        return nullptr;
    }

    static QStringList names()
    {
        QStringList list;
        for (const MThemeTemplate* theme : qAsConst(themeTemplateList))
            list << theme->name;
        return list;
    }
};

TEST_F(ThemeCatalogueTest, NoCatalogueGivesNoThemes)
{
    LogCapture log;
    // With no template.ini present the list stays empty, and the log still names the file it
    // tried.
    loadThemeTemplates(QString());
    EXPECT_TRUE(themeTemplateList.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Load Template:")));
    EXPECT_TRUE(log.contains(appData() + QStringLiteral("/template.ini")));
}

TEST_F(ThemeCatalogueTest, ThemesSortByOrderWhateverTheirGroupNames)
{
    // B and A sort by OrderID 1 and 3. C has no OrderID and D a non-numeric one, so both read as 0
    // and take the first two places in either order. The result is None and Junk at 0, then One at
    // 1 and Three at 3.
    writeFile(QStringLiteral("template.ini"),
              "[A]\nName=Three\nOrderID=3\n[B]\nName=One\nOrderID=1\n[C]\nName=None\n[D]\nName=Junk\nOrderID=abc\n");
    loadThemeTemplates(QString());
    ASSERT_EQ(themeTemplateList.size(), 4);
    EXPECT_EQ(themeTemplateList.at(2)->name, QStringLiteral("One"));
    EXPECT_EQ(themeTemplateList.at(3)->name, QStringLiteral("Three"));
    EXPECT_EQ(themeTemplateList.at(0)->orderId, 0);
    EXPECT_EQ(themeTemplateList.at(1)->orderId, 0);

    // The readers append: a second read adds its themes to the list and sorts the whole.
    writeFile(QStringLiteral("more.ini"), "[X]\nName=Two\nOrderID=2\n");
    // Reading more.ini appends Two with order 2 and resorts, so the last three become One, Two,
    // Three out of 5.
    loadThemeTemplates(appData() + QStringLiteral("/more.ini"));
    ASSERT_EQ(themeTemplateList.size(), 5);
    EXPECT_EQ(names().mid(2), (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
}

TEST_F(ThemeCatalogueTest, KeysReachTheirOwnFields)
{
    // TxtTitleA=abc reads as 0. When both TxTitleVal and TxtTitleAVal are present, the first
    // opening text comes from TxTitleVal. Description_ENG lands under key ENG, with its quoted
    // comma kept. The folder is the catalogue's folder with a trailing slash.
    writeFile(QStringLiteral("template.ini"),
              "[T]\nID=7\nName=Wedding\nTxtTitleA=abc\nTxtTitleB=1\nTxtEndA=0\nTxtEndB=2\n"
              "TitleALabel=Title A\nTitleBLabel=Title B\nEndALabel=End A\nEndBLabel=End B\n"
              "TxTitleVal=Our day\nTxtTitleAVal=ignored\nTxtTitleBVal=tb\nTxtEndAVal=ea\nTxtEndBVal=eb\n"
              "AudioId=a1\nAudioFile=templates/Wedding/song.mp3\nSampleUrl=https://x/s\nDownLoadUrl=https://x/w.zip\n"
              "Thumbnail=thumbs/w.png\nDescription_ENG=\"Warm, soft\"\nVersion=9\n");
    loadThemeTemplates(QString());
    ASSERT_EQ(themeTemplateList.size(), 1);
    const MThemeTemplate* theme = themeTemplateList.first();
    EXPECT_EQ(theme->id, QStringLiteral("7"));
    EXPECT_EQ(theme->txtTitleA, 0);
    EXPECT_EQ(theme->txtTitleB, 1);
    EXPECT_EQ(theme->txtEndB, 2);
    EXPECT_EQ(theme->endALabel, QStringLiteral("End A"));
    EXPECT_EQ(theme->endBLabel, QStringLiteral("End B"));
    EXPECT_EQ(theme->txtEndBVal, QStringLiteral("eb"));
    EXPECT_EQ(theme->txtTitleAVal, QStringLiteral("Our day"));
    EXPECT_EQ(theme->txtTitleBVal, QStringLiteral("tb"));
    EXPECT_EQ(theme->audioFile, QStringLiteral("templates/Wedding/song.mp3"));
    EXPECT_EQ(theme->downloadUrl, QStringLiteral("https://x/w.zip"));
    EXPECT_EQ(theme->descriptions.value(QStringLiteral("ENG")), QStringLiteral("Warm, soft"));
    EXPECT_EQ(theme->folder, appData() + QLatin1Char('/'));
}

TEST_F(ThemeCatalogueTest, InstalledFollowsTheMainFileInsideTheCatalogueFolder)
{
    writeFile(QStringLiteral("templates/Here/theme.xml"), "<Theme/>");
    // Present, but outside the catalogue folder: it counts as missing.
    writeFile(QStringLiteral("../../x"), "outside");
    // A theme is installed when its FileName names an existing file under the catalogue folder, or
    // when it has no FileName. A missing file, or one reached through .. even though it exists, is
    // not installed, and readThemeFile returns an empty string for it.
    writeFile(QStringLiteral("template.ini"),
              "[A]\nName=Present\nFileName=templates/Here/theme.xml\n"
              "[B]\nName=Missing\nFileName=templates/Gone/theme.xml\n"
              "[C]\nName=NoFile\n"
              "[D]\nName=Outside\nFileName=../../x\n");
    loadThemeTemplates(QString());
    ASSERT_EQ(themeTemplateList.size(), 4);
    EXPECT_TRUE(themeNamed(QStringLiteral("Present"))->installed);
    EXPECT_EQ(themeNamed(QStringLiteral("Present"))->filePath, appData() + QStringLiteral("/templates/Here/theme.xml"));
    EXPECT_FALSE(themeNamed(QStringLiteral("Missing"))->installed);
    EXPECT_TRUE(themeNamed(QStringLiteral("NoFile"))->installed);
    EXPECT_FALSE(themeNamed(QStringLiteral("Outside"))->installed);
    EXPECT_TRUE(readThemeFile(themeNamed(QStringLiteral("Outside"))).isEmpty());

    LogCapture log;
    // For an installed theme, readThemeFile returns the file's text and logs a Read Theme: line.
    EXPECT_EQ(readThemeFile(themeNamed(QStringLiteral("Present"))), QStringLiteral("<Theme/>"));
    EXPECT_TRUE(log.contains(QStringLiteral("Read Theme:")));
    EXPECT_TRUE(readThemeFile(themeNamed(QStringLiteral("Missing"))).isEmpty());
}

TEST_F(ThemeCatalogueTest, ThumbnailsAndMusicStayInsideTheirFolders)
{
    writeFile(QStringLiteral("thumbs/a.png"), "png");
    writeFile(QStringLiteral("templates/A/song.mp3"), "mp3");
    MThemeTemplate theme;
    theme.folder = appData() + QLatin1Char('/');
    struct Case
    {
        const char* thumbnail;
        bool found;
    };
    // A thumbnail path comes back only for an existing file inside the theme folder. A missing
    // file, an empty name, a path climbing out with .. and a folder name all give an empty string.
    for (const Case& c : {Case{"thumbs/a.png", true}, Case{"thumbs/none.png", false}, Case{"", false},
                          Case{"../../../etc/passwd", false}, Case{"thumbs", false}}) {
        theme.thumbnail = QString::fromLatin1(c.thumbnail);
        EXPECT_EQ(themeThumbnailPath(&theme).isEmpty(), !c.found) << c.thumbnail;
    }
    // themeMusicPath joins the folder and audioFile, and gives an empty string when audioFile
    // leads out of the folder.
    theme.audioFile = QStringLiteral("templates/A/song.mp3");
    EXPECT_EQ(themeMusicPath(&theme), appData() + QStringLiteral("/templates/A/song.mp3"));
    theme.audioFile = QStringLiteral("../elsewhere.mp3");
    EXPECT_TRUE(themeMusicPath(&theme).isEmpty());
}

TEST_F(ThemeCatalogueTest, SavedCatalogueReadsBackWithOneGroupPerId)
{
    // Each theme is written to a group named Template_ plus its id, with Version 1.0. childGroups
    // lists Template_12 before Template_7.
    for (const char* id : {"7", "12"}) {
        auto* theme = new MThemeTemplate;
        theme->id = QString::fromLatin1(id);
        theme->name = QStringLiteral("Theme ") + theme->id;
        theme->orderId = theme->id.toInt();
        theme->fileName = QStringLiteral("templates/T") + theme->id + QStringLiteral("/main.xml");
        theme->txtTitleA = 1;
        theme->txtEndB = 1;
        theme->txtTitleAVal = QStringLiteral("Hello, world");
        theme->endBLabel = QStringLiteral("Bye");
        theme->txtEndBVal = QStringLiteral("See you");
        theme->audioFile = QStringLiteral("templates/T") + theme->id + QStringLiteral("/a.mp3");
        theme->descriptions.insert(QStringLiteral("ENG"), QStringLiteral("About ") + theme->id);
        themeTemplateList.append(theme);
    }
    const QString file = appData() + QStringLiteral("/template.ini");
    saveThemeTemplates(QString());

    {
        QSettings settings(file, QSettings::IniFormat);
        EXPECT_EQ(settings.childGroups(), (QStringList{QStringLiteral("Template_12"), QStringLiteral("Template_7")}));
        EXPECT_EQ(settings.value(QStringLiteral("Template_7/Version")).toString(), QStringLiteral("1.0"));
        EXPECT_EQ(settings.value(QStringLiteral("Template_12/Version")).toString(), QStringLiteral("1.0"));
        // The first opening text is saved under TxTitleVal, the key the INI reader prefers when
        // reading.
        EXPECT_EQ(settings.value(QStringLiteral("Template_7/TxTitleVal")).toString(), QStringLiteral("Hello, world"));
    }

    clearThemeLists();
    // After reloading, 7 comes first because themes sort by orderId (7 before 12), the reverse of
    // the group order.
    loadThemeTemplates(QString());
    ASSERT_EQ(themeTemplateList.size(), 2);
    const MThemeTemplate* seven = themeTemplateList.first();
    EXPECT_EQ(seven->id, QStringLiteral("7"));
    EXPECT_EQ(seven->name, QStringLiteral("Theme 7"));
    EXPECT_EQ(seven->orderId, 7);
    EXPECT_EQ(seven->fileName, QStringLiteral("templates/T7/main.xml"));
    EXPECT_EQ(seven->txtTitleA, 1);
    EXPECT_EQ(seven->txtEndB, 1);
    EXPECT_EQ(seven->txtTitleAVal, QStringLiteral("Hello, world"));
    EXPECT_EQ(seven->endBLabel, QStringLiteral("Bye"));
    EXPECT_EQ(seven->txtEndBVal, QStringLiteral("See you"));
    EXPECT_EQ(seven->audioFile, QStringLiteral("templates/T7/a.mp3"));
    EXPECT_EQ(seven->descriptions.value(QStringLiteral("ENG")), QStringLiteral("About 7"));
    EXPECT_EQ(themeTemplateList.at(1)->id, QStringLiteral("12"));
}

TEST_F(ThemeCatalogueTest, DescriptionXmlReadsCompleteTemplatesAtAnyDepth)
{
    writeFile(QStringLiteral("themes/templates/B/main.xml"), "x");
    // Template elements are read at any depth: Beach inside Group, Autumn directly under Root. Cut
    // is never closed and is dropped. Autumn with OrderID 1 sorts before Beach with 2.
    const QString file = writeFile(
        QStringLiteral("themes/list.xml"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root><Group>"
        "<Template ID=\"b\" OrderID=\"2\" Name=\"Beach\" FileName=\"templates/B/main.xml\" txtTitleA=\"1\" "
        "txtEndB=\"abc\" txtTitleAVal=\"Summer\" TxTitleVal=\"not this\" endBLabel=\"Label\" txtEndBVal=\"Value\">"
        "<Description LangID=\"ENG\" About=\"Sand\"/><Description LangID=\"FRA\" About=\"Sable\"/>"
        "<Description LangID=\"\" About=\"lost\"/></Template></Group>"
        "<Template ID=\"a\" OrderID=\"1\" Name=\"Autumn\"></Template>"
        "<Template ID=\"c\" Name=\"Cut\"><Description LangID=\"ENG\" About=\"never closed\"/>");
    loadThemeTemplateXml(file);

    ASSERT_EQ(names(), (QStringList{QStringLiteral("Autumn"), QStringLiteral("Beach")}));
    // In this format txtTitleAVal is used rather than TxTitleVal, and txtEndB=abc reads as 0. The
    // description with an empty LangID is dropped, leaving ENG and FRA. The folder is the XML
    // file's own folder, where Beach's FileName exists, so Beach is installed.
    const MThemeTemplate* beach = themeTemplateList.at(1);
    EXPECT_EQ(beach->descriptions.size(), 2);
    EXPECT_EQ(beach->descriptions.value(QStringLiteral("FRA")), QStringLiteral("Sable"));
    EXPECT_EQ(beach->txtTitleA, 1);
    EXPECT_EQ(beach->txtEndB, 0);
    EXPECT_EQ(beach->txtTitleAVal, QStringLiteral("Summer"));
    EXPECT_EQ(beach->endBLabel, QStringLiteral("Label"));
    EXPECT_EQ(beach->txtEndBVal, QStringLiteral("Value"));
    EXPECT_EQ(beach->folder, appData() + QStringLiteral("/themes/"));
    EXPECT_TRUE(beach->installed);
    EXPECT_TRUE(themeTemplateList.at(0)->descriptions.isEmpty());
}

TEST_F(ThemeCatalogueTest, HostileCatalogueTextLoadsWithoutHarm)
{
    QByteArray junk;
    // Makes 4096 bytes stepping by 37 modulo 256. Since 37 is odd, every byte value appears once
    // in each run of 256.
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 37) % 256));
    writeFile(QStringLiteral("template.ini"), junk);
    loadThemeTemplates(QString());
    // Whatever themes the junk yields, none may be both installed and name a main file.
    for (const MThemeTemplate* theme : qAsConst(themeTemplateList))
        EXPECT_FALSE(theme->installed && !theme->fileName.isEmpty());

    clearThemeLists();
    // An unclosed group header yields no themes.
    writeFile(QStringLiteral("template.ini"), "[Open\nName=x\n");
    loadThemeTemplates(QString());
    EXPECT_TRUE(themeTemplateList.isEmpty());

    const QString xml = writeFile(QStringLiteral("junk.xml"), junk);
    // The same bytes read as XML give neither templates nor audio entries.
    loadThemeTemplateXml(xml);
    loadThemeAudioList(xml);
    EXPECT_TRUE(themeTemplateList.isEmpty());
    EXPECT_TRUE(themeAudioList.isEmpty());
}

TEST_F(ThemeCatalogueTest, AudioListProbesEachEntry)
{
    ASSERT_TRUE(QDir().mkpath(appData() + QStringLiteral("/music")));
    // The tone written here reads back as 75000 ms, shown as 01:15 (75 s is 1 minute 15 seconds).
    // FileName is resolved against the list file's folder. The entry whose file is missing still
    // loads, with 0 ms and 00:00.
    ASSERT_TRUE(MediaFixtures::makeTone(appData() + QStringLiteral("/music/tone.wav"),
                                        {MediaFixtures::AudioKind::Wav, 75.0, 440, 8000, 1}));
    const QString file = writeFile(QStringLiteral("music/audio.xml"),
                                   "<List><Audio ID=\"1\" Name=\"Tone\" FileName=\"tone.wav\" Style=\"Calm\"/>"
                                   "<Audio ID=\"2\" Name=\"Gone\" FileName=\"gone.wav\"/></List>");
    loadThemeAudioList(file);
    ASSERT_EQ(themeAudioList.size(), 2);
    const MAudio* tone = themeAudioList.first();
    EXPECT_EQ(tone->name, QStringLiteral("Tone"));
    EXPECT_EQ(tone->style, QStringLiteral("Calm"));
    EXPECT_EQ(tone->filePath, appData() + QStringLiteral("/music/tone.wav"));
    EXPECT_EQ(tone->durationMs, 75000);
    EXPECT_EQ(tone->durationText, QStringLiteral("01:15"));
    EXPECT_EQ(themeAudioList.at(1)->durationMs, 0);
    EXPECT_EQ(themeAudioList.at(1)->durationText, QStringLiteral("00:00"));
    // getThemeAudioImage gives the built-in default picture path for audio id 1.
    EXPECT_EQ(getThemeAudioImage(QStringLiteral("1")), QStringLiteral(":/images/Skin/Main/audio_default.png"));
}

} // namespace
