/*
 * Tests the music catalogue loader and its path helpers. Each test writes an INI catalogue and
 * stub files into the app data folder, calls loadMusicList or saveMusicList, and checks the global
 * musicList, musicCategoryCount and catalogueOrderCounter. The fixture helpers only read
 * musicList, so they must run after a load. Between loads, resetCatalogues clears the lists.
 */
#include <gtest/gtest.h>

#include <QSettings>

#include "CatalogueFixture.h"
#include "project/MMusic.h"
#include "project/MusicCatalogue.h"
#include "shell/AppFolders.h"
#include "shell/SharedConstants.h"

namespace {

class MusicCatalogueTest : public CatalogueFixture
{
protected:
    // Searches by name in a linear pass. On a miss it records a non-fatal failure and returns one
    // shared static default MMusic, so later field checks run instead of dereferencing null.
    static MMusic* track(const QString& name)
    {
        for (MMusic* entry : qAsConst(musicList)) {
            if (entry->name == name)
                return entry;
        }
        ADD_FAILURE() << "no track " << name.toStdString();
        static MMusic none;
        return &none;
    }

    // Gives the names in musicList order, so comparing this list checks the loader's sort.
    static QStringList names()
    {
        QStringList result;
        for (const MMusic* entry : qAsConst(musicList))
            result << entry->name;
        return result;
    }

    static void writeTrack(const QString& category, const QString& file)
    {
        writeFile("music_ex/" + category + "/" + file, "audio");
    }
};

// Six groups that cover large orders (100, 250), small ones (5, 3), no Order (g4), files that are
// never written (g5, g6) and a group with no Category (g6).
const QByteArray kOrderCatalogue = R"ini(
[g1]
Id=m1
Name=Big
Category=Pop
File=big.mp3
Order=100
Duration=61000
Fixed=true
DownloadUrl=https://example.invalid/ignored
[g2]
Id=m2
Name=Small
Category=Pop
File=small.mp3
Order=5
[g3]
Id=m3
Name=Bigger
Category=Rock
File=bigger.mp3
Order=250
[g4]
Id=m4
Name=Zero
Category=Rock
File=zero.mp3
[g5]
Id=m5
Name=Zed
Category=Pop
File=gone1.mp3
Order=3
[g6]
Id=m6
Name=Abe
File=gone2.mp3
)ini";

// Traced expectations: present tracks keep small orders (Zero 0, Small 5), while Big 100 and
// Bigger 250 become 10 and 11 in their original order, and the counter ends at 2. Tracks with no
// file get 200 whatever their Order, so Zed's 3 is ignored and Abe sorts before Zed. Abe has no
// category and is not counted, which leaves Pop 3 (including missing Zed) and Rock 2.
TEST_F(MusicCatalogueTest, PresentTracksKeepSmallOrdersNumberLargeOnesAndMissingOnesComeLast)
{
    writeFile("music_ex.ini", kOrderCatalogue);
    for (const char* file : {"big.mp3", "small.mp3"})
        writeTrack("Pop", file);
    for (const char* file : {"bigger.mp3", "zero.mp3"})
        writeTrack("Rock", file);

    loadMusicList(QString());

    EXPECT_EQ(names(), QStringList({"Zero", "Small", "Big", "Bigger", "Abe", "Zed"}));
    const QList<QPair<const char*, int>> orders{{"Zero", 0}, {"Small", 5},  {"Big", 10},
                                                {"Bigger", 11}, {"Abe", 200}, {"Zed", 200}};
    for (const auto& row : orders)
        EXPECT_EQ(track(row.first)->order, row.second) << row.first;
    EXPECT_EQ(catalogueOrderCounter, 2);
    EXPECT_TRUE(track("Big")->fileExists);
    EXPECT_FALSE(track("Zed")->fileExists);
    EXPECT_EQ(track("Big")->duration, 61000);
    EXPECT_TRUE(track("Big")->fixed);
    EXPECT_EQ(track("Big")->groupName, "g1");
    EXPECT_EQ(track("Big")->id, "m1");
    EXPECT_EQ(musicCategoryCount, (QMap<QString, int>{{"Pop", 3}, {"Rock", 2}}));
}

TEST_F(MusicCatalogueTest, PathsAndAddressesComeFromCategoryAndFile)
{
    MMusic music;
    music.category = "Pop";
    music.file = "My Song #1?.mp3";
    music.downloadUrl = "https://elsewhere.invalid/x.mp3";

    // The file path joins category and file unchanged, and setting fixed does not alter it.
    EXPECT_EQ(getMusicFilePath(&music), musicDir() + "Pop/My Song #1?.mp3");
    music.fixed = true;
    EXPECT_EQ(getMusicFilePath(&music), musicDir() + "Pop/My Song #1?.mp3");
    // The address ignores downloadUrl and percent-encodes the whole file name onto musicBaseUrl,
    // so spaces, '#' and '?' become %20, %23 and %3F.
    EXPECT_EQ(getMusicDownloadUrl(&music), musicBaseUrl + "My%20Song%20%231%3F.mp3");
    EXPECT_TRUE(getMusicDownloadUrl(&music).endsWith("/music/My%20Song%20%231%3F.mp3"));

    // '/' is encoded as %2F, so ".." never becomes a path segment of the address.
    music.file = "sub/../x.mp3";
    EXPECT_EQ(getMusicDownloadUrl(&music), musicBaseUrl + "sub%2F..%2Fx.mp3");
}

// Without thumImage, the name is the part of the file before its first dot plus ".jpg"
// ("song.final.mp3" gives "song.jpg"). With thumImage, that name is used. In both cases the result
// is empty until the picture exists.
TEST_F(MusicCatalogueTest, ThumbnailIsNamedByThumImageOrAfterTheAudioFileAndMustExist)
{
    MMusic music;
    music.category = "Pop";
    music.file = "song.final.mp3";
    EXPECT_EQ(getMusicThumbnailPath(&music), "");

    writeFile("music_ex/Pop/song.jpg", "jpeg");
    EXPECT_EQ(getMusicThumbnailPath(&music), musicDir() + "Pop/song.jpg");

    music.thumImage = "cover.png";
    EXPECT_EQ(getMusicThumbnailPath(&music), "");
    writeFile("music_ex/Pop/cover.png", "png");
    EXPECT_EQ(getMusicThumbnailPath(&music), musicDir() + "Pop/cover.png");
}

// A ".." in Category, File or ThumImage drops the whole group, and the dropped group is not
// counted in musicCategoryCount.
TEST_F(MusicCatalogueTest, TracksWhoseNamesLeadOutOfTheMusicFolderAreLeftOut)
{
    writeFile("music_ex.ini", R"ini(
[a]
Name=UpCategory
Category=..
File=x.mp3
[b]
Name=UpFile
Category=Pop
File=../../x.mp3
[c]
Name=UpThumb
Category=Pop
File=x.mp3
ThumImage=../../../x.jpg
[d]
Name=Fine
Category=Pop
File=x.mp3
)ini");

    loadMusicList(QString());

    EXPECT_EQ(names(), QStringList({"Fine"}));
    EXPECT_EQ(musicCategoryCount, (QMap<QString, int>{{"Pop", 1}}));
}

// The saved file keeps the stored Order (100, not the renumbered 10) and g5's 3 despite its
// missing file. After a reset and reload, the same sort and renumbering come back, along with the
// edited duration.
TEST_F(MusicCatalogueTest, RewriteKeepsEveryKeyTheLoaderReads)
{
    writeFile("music_ex.ini", kOrderCatalogue);
    for (const char* file : {"big.mp3", "small.mp3"})
        writeTrack("Pop", file);
    for (const char* file : {"bigger.mp3", "zero.mp3"})
        writeTrack("Rock", file);
    loadMusicList(QString());
    track("Zero")->duration = 4321;
    const QStringList before = names();

    saveMusicList(QString());

    {
        QSettings saved(appData() + "/music_ex.ini", QSettings::IniFormat);
        saved.setIniCodec("UTF-8");
        saved.beginGroup("g1");
        EXPECT_EQ(saved.value("Id").toString(), "m1");
        EXPECT_EQ(saved.value("DownloadUrl").toString(), "https://example.invalid/ignored");
        EXPECT_EQ(saved.value("Order").toInt(), 100);
        EXPECT_EQ(saved.value("Duration").toLongLong(), 61000);
        EXPECT_TRUE(saved.value("Fixed").toBool());
        saved.endGroup();
        EXPECT_EQ(saved.value("g5/Order").toInt(), 3);
    }

    resetCatalogues();
    loadMusicList(QString());
    EXPECT_EQ(names(), before);
    EXPECT_EQ(track("Zero")->duration, 4321);
    EXPECT_EQ(track("Big")->order, 10);
    EXPECT_EQ(track("Bigger")->id, "m3");
}

} // namespace
