/*
 * Tests loading of the caption catalogue ini: the order and readiness of templates, their duration
 * and main-track values, the write-back of probed durations, the rejection of paths that leave the
 * caption folder, and the reading of text items. Each test writes files under the fixture's app
 * data folder, calls the loaders and inspects the global captionList, captionCategoryCount and
 * catalogueOrderCounter.
 */
#include <gtest/gtest.h>

#include <QSettings>

#include "CatalogueFixture.h"
#include "LogCapture.h"
#include "MediaFixtures.h"
#include "project/CaptionCatalogue.h"
#include "project/MCaption.h"
#include "project/MCationTextItem.h"

namespace {

class CaptionCatalogueTest : public CatalogueFixture
{
protected:
    // On a missing name it records a test failure and returns a shared empty caption instead of
    // null, so the caller's checks fail without crashing.
    static MCaption* caption(const QString& name)
    {
        for (MCaption* entry : qAsConst(captionList)) {
            if (entry->name == name)
                return entry;
        }
        ADD_FAILURE() << "no caption " << name.toStdString();
        static MCaption none;
        return &none;
    }

    static QStringList names()
    {
        QStringList result;
        for (const MCaption* entry : qAsConst(captionList))
            result << entry->name;
        return result;
    }
};

// Five templates: one marked NoVideo, two with their video present, one whose folder has no file,
// and one with no category.
const QByteArray kReadinessCatalogue = R"ini(
[a_novideo]
ID=c1
Name=NoVideo
Category=opener
NoVideo=1
Duration=10
[b_present]
ID=c2
Name=Present
Category=" End "
Folder=present
Video=v.mp4
ThumImag=t.png
AssFile=a.ass
Duration=3000
Order=7
InMainTrack=1
[c_missing]
ID=c3
Name=Missing
Category=CREDIT
Folder=missing
Video=v.mp4
Duration=4000
DownloadUrl=https://example.invalid/c3.zip
[d_other]
ID=c4
Name=Other
Category=Title
Folder=present
Video=v.mp4
Duration=2000
InMainTrack=1
[e_blank]
ID=c5
Name=Blank
Folder=present
Video=v.mp4
Duration=500
)ini";

TEST_F(CaptionCatalogueTest, ReadinessDurationOrderAndMainTrackFollowTheFiles)
{
    writeFile("caption_new.ini", kReadinessCatalogue);
    writeFile("mcatpion/present/v.mp4", "not probed: the catalogue knows its duration");
    // The counter starts at 5, so the four ready templates are expected to get orders 5 to 8 in
    // load order whatever Order the file gives, and the unready one gets 300.
    catalogueOrderCounter = 5; // as after the music catalogue

    loadCaptionList(QString());

    // Ready templates come in load order, and Missing comes last with order 300.
    EXPECT_EQ(names(), QStringList({"NoVideo", "Present", "Other", "Blank", "Missing"}));
    struct Row {
        const char* name;
        bool ready;
        qint64 duration;
        bool hasDuration;
        int order;
        int inMainTrack;
    };
    const Row rows[] = {
        {"NoVideo", true, 5000, true, 5, 1},
        {"Present", true, 3000, true, 6, 1},
        {"Missing", false, 0, false, 300, 1},
        {"Other", true, 2000, true, 7, -1},
        {"Blank", true, 500, true, 8, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MCaption* entry = caption(row.name);
        EXPECT_EQ(entry->isReady, row.ready);
        EXPECT_EQ(entry->duration, row.duration);
        EXPECT_EQ(entry->hasDuration, row.hasDuration);
        EXPECT_EQ(entry->order, row.order);
        EXPECT_EQ(entry->inMainTrack, row.inMainTrack);
    }
    // Four ready templates took counters 5, 6, 7 and 8.
    EXPECT_EQ(catalogueOrderCounter, 9);

    const MCaption* present = caption("Present");
    EXPECT_EQ(present->groupName, "b_present");
    EXPECT_EQ(present->id, "c2");
    EXPECT_EQ(present->thumImag, "t.png");
    EXPECT_EQ(present->assFile, "a.ass");
    EXPECT_EQ(present->rootDir, appData() + "/mcatpion/");
    EXPECT_EQ(present->getFolderPath(), appData() + "/mcatpion/present/v.mp4");
    EXPECT_EQ(caption("Missing")->downloadUrl, "https://example.invalid/c3.zip");

    // Categories are counted exactly as written, keeping spaces and case, and Blank has no
    // category, so it is not counted.
    const QMap<QString, int> expectedCounts{{"opener", 1}, {" End ", 1}, {"CREDIT", 1}, {"Title", 1}};
    EXPECT_EQ(captionCategoryCount, expectedCounts);
    // Nothing was probed, so the file stays as it was.
    EXPECT_EQ(readFile("caption_new.ini"), kReadinessCatalogue);
}

TEST_F(CaptionCatalogueTest, UnreadyTemplatesSortByNameAndNumbersAbove300SortAfterThem)
{
    writeFile("caption_new.ini", R"ini(
[1]
Name=Ready299
Folder=f
Video=v.mp4
Duration=1000
[2]
Name=Ready300
Folder=f
Video=v.mp4
Duration=1000
[3]
Name=Ready301
Folder=f
Video=v.mp4
Duration=1000
[4]
Name=Zulu
Folder=gone
Video=v.mp4
[5]
Name=Alpha
Folder=gone
Video=v.mp4
)ini");
    writeFile("mcatpion/f/v.mp4", "x");
    // Starting at 299, the ready templates get 299, 300 and 301, and both unready ones get 300.
    catalogueOrderCounter = 299;

    loadCaptionList(QString());

    // At the tied order 300, names decide: Alpha, Ready300, Zulu.
    EXPECT_EQ(names(), QStringList({"Ready299", "Alpha", "Ready300", "Zulu", "Ready301"}));
}

TEST_F(CaptionCatalogueTest, AnEmptyOrMissingFileGivesNoCaptions)
{
    // With no file at the default path, loading gives nothing and does not create the file.
    loadCaptionList(QString());
    EXPECT_TRUE(captionList.isEmpty());
    EXPECT_TRUE(captionCategoryCount.isEmpty());
    EXPECT_FALSE(QFile::exists(appData() + "/caption_new.ini"));

    // The key-less group gives no caption, while a group with only Name gives an unready one with
    // order 300.
    writeFile("other.ini", "[empty]\n[keys]\nName=Only a name\n");
    loadCaptionList(appData() + "/other.ini");
    ASSERT_EQ(captionList.size(), 1);
    EXPECT_EQ(captionList[0]->name, "Only a name");
    EXPECT_FALSE(captionList[0]->isReady);
    EXPECT_EQ(captionList[0]->order, 300);
}

TEST_F(CaptionCatalogueTest, AProbedDurationIsWrittenBackOnceWithTheComputedKeys)
{
    QString error;
    MediaFixtures::VideoSpec fixture;
    fixture.frames = 30; // one second
    const QString video = writeFile("mcatpion/real/v.mp4");
    ASSERT_TRUE(MediaFixtures::makeVideo(video, fixture, &error)) << error.toStdString();
    // A file that holds no media, so probing gives 100 ms or less.
    writeFile("mcatpion/tiny/v.mp4", "no media in here");
    writeFile("caption_new.ini", R"ini(
[probe]
ID=p1
Name=Probe
Category=End
Folder=real
Video=v.mp4
Duration=0
Order=55
InMainTrack=-1
Enable=1
[tiny]
ID=t1
Name=Tiny
Category=Fancy
Folder=tiny
Video=v.mp4
Duration=3
)ini");

    loadCaptionList(QString());

    const MCaption* probed = caption("Probe");
    // A 30-frame fixture is expected to probe to about 1000 ms, within 50.
    EXPECT_NEAR(probed->duration, 1000, 50);
    EXPECT_TRUE(probed->hasDuration);
    // A probe of 100 ms or less is kept but not stored, and the template stays usable.
    const MCaption* tiny = caption("Tiny");
    EXPECT_TRUE(tiny->isReady);
    EXPECT_LE(tiny->duration, 100);
    EXPECT_FALSE(tiny->hasDuration);

    {
        QSettings rewritten(appData() + "/caption_new.ini", QSettings::IniFormat);
        rewritten.setIniCodec("UTF-8");
        EXPECT_EQ(rewritten.childGroups(), QStringList({"probe", "tiny"}));
        rewritten.beginGroup("probe");
        // The rewritten group is expected to hold 13 keys, without Enable, and its InMainTrack is
        // rewritten from -1 to 1.
        EXPECT_EQ(rewritten.childKeys().size(), 13);
        EXPECT_FALSE(rewritten.contains("Enable"));
        EXPECT_EQ(rewritten.value("Duration").toLongLong(), probed->duration);
        EXPECT_EQ(rewritten.value("Order").toInt(), probed->order);
        EXPECT_EQ(rewritten.value("InMainTrack").toInt(), 1);
        EXPECT_EQ(rewritten.value("ID").toString(), "p1");
        rewritten.endGroup();
    }

    // The next start finds the stored duration and leaves the file alone.
    const qint64 probedDuration = probed->duration;
    QByteArray stored = readFile("caption_new.ini");
    // A hand-added key shows that the second load leaves the file exactly as it finds it.
    stored.replace("[tiny]", "[tiny]\nExtra=kept");
    writeFile("caption_new.ini", stored);
    // The loaded catalogues are cleared so that the next load starts fresh.
    resetCatalogues();
    loadCaptionList(QString());
    EXPECT_EQ(caption("Probe")->duration, probedDuration);
    EXPECT_EQ(readFile("caption_new.ini"), stored);
}

TEST_F(CaptionCatalogueTest, TemplatesWhoseFilesLeadOutOfTheCaptionFolderAreLeftOut)
{
    writeFile("secret/v.mp4", "outside");
    writeFile("mcatpion/ok/v.mp4", "inside");
    writeFile("caption_new.ini", R"ini(
[a]
Name=UpFolder
Category=Bad
Folder=../secret
Video=v.mp4
Duration=1000
[b]
Name=UpVideo
Category=Bad
Folder=ok
Video=../../secret/v.mp4
Duration=1000
[c]
Name=UpAss
Category=Bad
Folder=ok
Video=v.mp4
AssFile=../../../../etc/passwd
Duration=1000
[d]
Name=UpThumb
Category=Bad
Folder=ok
Video=v.mp4
ThumImag=../../x.png
Duration=1000
[e]
Name=Inside
Category=Good
Folder=ok/../ok
Video=v.mp4
ThumImag=/t.png
Duration=1000
)ini");
    LogCapture log;

    loadCaptionList(QString());

    // Each rejected entry has a path that leaves the caption folder. Inside normalises back into
    // it, and its leading slash on ThumImag is accepted.
    EXPECT_EQ(names(), QStringList({"Inside"}));
    EXPECT_EQ(captionCategoryCount, (QMap<QString, int>{{"Good", 1}}));
    EXPECT_TRUE(log.contains("Catalogue entry skipped, path outside its folder:"));
    // Only the one accepted template took an order.
    EXPECT_EQ(catalogueOrderCounter, 1);
}

TEST_F(CaptionCatalogueTest, TextItemsReadEveryKeyAndMissingKeysReplaceTheDefaults)
{
    const QString path = writeFile("items.ini", R"ini(
[1]
X=10
Y=20
Font=DejaVu Sans
FontSize=30
FontWeight=75
FontItalic=true
FontColor=#ff8000
Text=Hello
[2]
Text=Bare
[3]
FontColor=nocolour
)ini");
    MCaption caption;

    loadCaptionTextItems(&caption, path);

    ASSERT_EQ(caption.textItems.size(), 3);
    const MCationTextItem* full = caption.textItems[0];
    EXPECT_EQ(full->x, 10);
    EXPECT_EQ(full->y, 20);
    EXPECT_EQ(full->font, "DejaVu Sans");
    EXPECT_EQ(full->fontSize, 30);
    EXPECT_EQ(full->fontWeight, 75);
    EXPECT_TRUE(full->fontItalic);
    EXPECT_EQ(full->fontColor, QColor(255, 128, 0));
    EXPECT_EQ(full->text, "Hello");

    const MCationTextItem* bare = caption.textItems[1];
    // Keys missing from a group give empty or zero values rather than the item's defaults.
    EXPECT_EQ(bare->font, "");
    EXPECT_EQ(bare->fontSize, 0);
    EXPECT_FALSE(bare->fontColor.isValid());
    EXPECT_EQ(bare->text, "Bare");
    // A colour that does not parse gives an invalid QColor.
    EXPECT_FALSE(caption.textItems[2]->fontColor.isValid());
}

TEST_F(CaptionCatalogueTest, TextItemsOfAnEmptyPathAreNotRead)
{
    MCaption caption;
    LogCapture log;
    // An empty path only logs and reads nothing, and a missing file also leaves the list empty.
    loadCaptionTextItems(&caption, QString());
    EXPECT_TRUE(caption.textItems.isEmpty());
    EXPECT_TRUE(log.contains("TextItem config file does not exsited:"));

    loadCaptionTextItems(&caption, appData() + "/missing.ini");
    EXPECT_TRUE(caption.textItems.isEmpty());
}

} // namespace
