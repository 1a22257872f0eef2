/*
 * Drives the whole catalogue load against files written into the fixture's fresh app data folder,
 * then checks list sizes, order numbers and category counts. loadCatalogues(true) is the editor
 * load and loadCatalogues(false) is the export load. writeEveryCatalogue gives each catalogue one
 * or two entries so every list can be told apart. The other tests feed empty, random, redirected
 * or oversized files instead. Because the lists are process-wide, a test that loads more than once
 * inside itself must reset them between loads.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "CatalogueFixture.h"
#include "LogCapture.h"
#include "project/CaptionCatalogue.h"
#include "project/EffectCatalogues.h"
#include "project/MCaption.h"
#include "project/MMusic.h"
#include "project/MTransition.h"
#include "project/MusicCatalogue.h"
#include "project/OverlayCatalogues.h"

namespace {

class CatalogueLoadingTest : public CatalogueFixture
{
protected:
    // One entry of every catalogue, with the files that make music and captions present.
    static void writeEveryCatalogue()
    {
        writeFile("caption_new.ini", "[c1]\nName=Cap\nCategory=Opener\nFolder=c\nVideo=v.mp4\nDuration=2000\n"
                                     "[c2]\nName=Cap2\nCategory=Opener\nFolder=c\nVideo=v.mp4\nDuration=2000\n");
        // The caption's Folder=c and Video=v.mp4 resolve to this file under the mcatpion folder,
        // not under a folder named after caption_new.ini.
        writeFile("mcatpion/c/v.mp4", "x");
        writeFile("transition.ini", "[t]\nEnable=1\nName=Fade\nCategory=Basic\n");
        writeFile("filter.ini", "[f]\nEnable=1\nName=Grey\nCategory=Colour\n");
        writeFile("motion.ini", "[m]\nEnable=1\nName=Zoom\nThumImage=zoom.png\n");
        // The Order=100 written here is not what ends up in the record: the editor test expects 10
        // and 11, so the stored number comes from the loader.
        writeFile("music_ex.ini", "[s1]\nName=Song\nCategory=Pop\nFile=a.mp3\nOrder=100\n"
                                  "[s2]\nName=Song2\nCategory=Pop\nFile=b.mp3\nOrder=100\n");
        writeFile("music_ex/Pop/a.mp3", "x");
        writeFile("music_ex/Pop/b.mp3", "x");
        writeFile("overlay.ini", "[o]\nEnable=1\nName=Heart\nThumimage=heart.png\n");
        writeFile("element.ini", "[e]\nEnable=1\nName=Star\nThumimage=star.png\n");
        // No sample.ini is written; these two files in sample's subfolders alone give sampleList
        // its two entries.
        writeFile("sample/colors/red.png", "x");
        writeFile("sample/video/clip.mp4", "x");
    }
};

// Eight lists and five category maps are checked; motion, overlay and element are checked by list
// only.
void expectAllEmpty()
{
    EXPECT_TRUE(captionList.isEmpty());
    EXPECT_TRUE(transitionList.isEmpty());
    EXPECT_TRUE(filterList.isEmpty());
    EXPECT_TRUE(motionList.isEmpty());
    EXPECT_TRUE(musicList.isEmpty());
    EXPECT_TRUE(sampleList.isEmpty());
    EXPECT_TRUE(overlayList.isEmpty());
    EXPECT_TRUE(elementList.isEmpty());
    EXPECT_TRUE(captionCategoryCount.isEmpty());
    EXPECT_TRUE(transitionCategoryCount.isEmpty());
    EXPECT_TRUE(filterCategoryCount.isEmpty());
    EXPECT_TRUE(musicCategoryCount.isEmpty());
    EXPECT_TRUE(sampleCategoryCount.isEmpty());
}

TEST_F(CatalogueLoadingTest, AnEmptyAppDataFolderGivesEmptyCatalogues)
{
    loadCatalogues(true);
    expectAllEmpty();
    // Nothing loaded means no order number was handed out, so the shared counter is still zero.
    EXPECT_EQ(catalogueOrderCounter, 0);
}

TEST_F(CatalogueLoadingTest, TheEditorLoadsEveryCatalogueAndCaptionsNumberOnFromMusic)
{
    writeEveryCatalogue();

    loadCatalogues(true);

    EXPECT_EQ(captionList.size(), 2);
    EXPECT_EQ(transitionList.size(), 1);
    EXPECT_EQ(filterList.size(), 1);
    EXPECT_EQ(motionList.size(), 1);
    EXPECT_EQ(musicList.size(), 2);
    EXPECT_EQ(sampleList.size(), 2);
    EXPECT_EQ(overlayList.size(), 1);
    EXPECT_EQ(elementList.size(), 1);
    // Consecutive entries get consecutive numbers, 10 and 11 for music and 2 and 3 for captions,
    // whatever Order the file gave.
    EXPECT_EQ(musicList[0]->order, 10);
    EXPECT_EQ(musicList[1]->order, 11);
    EXPECT_EQ(captionList[0]->order, 2);
    EXPECT_EQ(captionList[1]->order, 3);
}

TEST_F(CatalogueLoadingTest, TheExportProcessLoadsOnlyWhatItemsReferTo)
{
    writeEveryCatalogue();

    loadCatalogues(false);

    EXPECT_EQ(captionList.size(), 2);
    EXPECT_EQ(transitionList.size(), 1);
    EXPECT_EQ(filterList.size(), 1);
    EXPECT_EQ(motionList.size(), 1);
    EXPECT_TRUE(musicList.isEmpty());
    EXPECT_TRUE(sampleList.isEmpty());
    EXPECT_TRUE(overlayList.isEmpty());
    EXPECT_TRUE(elementList.isEmpty());
    EXPECT_TRUE(musicCategoryCount.isEmpty());
    EXPECT_TRUE(sampleCategoryCount.isEmpty());
    // Numbers start at 0 here; the captions keep the same relative order as in the editor.
    EXPECT_EQ(captionList[0]->order, 0);
    EXPECT_EQ(captionList[1]->order, 1);
}

TEST_F(CatalogueLoadingTest, ClearingDeletesEveryRecordAndEmptiesTheLists)
{
    writeEveryCatalogue();
    loadCatalogues(true);
    clearCatalogues();
    EXPECT_TRUE(captionList.isEmpty());
    EXPECT_TRUE(musicList.isEmpty());
    EXPECT_TRUE(sampleList.isEmpty());
    EXPECT_TRUE(elementList.isEmpty());
}

TEST_F(CatalogueLoadingTest, GarbageCatalogueFilesLoadWithoutHarm)
{
    // 64 KiB of pseudo-random bytes; the fixed seed writes the same noise on every run, so a
    // failure can be repeated.
    QByteArray garbage(64 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(20240613);
    for (char& byte : garbage)
        byte = static_cast<char>(generator.bounded(256));
    // A "[" opening a line without its "]" gets the whole file refused (tested below); this noise
    // is to reach the parser.
    garbage.replace('[', ' ');
    // Some bytes that ini parsing treats specially, so groups and keys do come out of it.
    static const char tail[] = "\n[\x01\xff]\nName=\xc3\x28\nEnable=1\nCategory=\x00x\n[ok]\nEnable=1\nName=ok\n";
    // Subtracting one drops the literal's closing NUL. The explicit length is needed because the
    // text holds an embedded NUL that would end a C-string append early.
    garbage.append(tail, sizeof(tail) - 1);
    for (const char* file : {"caption_new.ini", "transition.ini", "filter.ini", "motion.ini", "music_ex.ini",
                             "overlay.ini", "element.ini"})
        writeFile(file, garbage);

    loadCatalogues(true);

    // Whatever came out of the noise, the plain group is there and every path stays at home.
    EXPECT_FALSE(transitionList.isEmpty());
    EXPECT_FALSE(overlayList.isEmpty());
    for (const MCaption* caption : qAsConst(captionList))
        EXPECT_TRUE(caption->getFolderPath().startsWith(appData() + "/mcatpion/"));
}

TEST_F(CatalogueLoadingTest, AGivenPathIsReadInsteadOfTheDefaultFile)
{
    writeFile("transition.ini", "[t]\nEnable=1\nName=Default\n");
    const QString other = writeFile("elsewhere/transitions.ini", "[t]\nEnable=1\nName=Other\n");

    // Loading appends rather than replaces: the given file fills first, then the empty path adds
    // the default file's entry, giving two records in that order.
    loadTransitionList(other);
    loadTransitionList(QString());

    ASSERT_EQ(transitionList.size(), 2);
    EXPECT_EQ(transitionList[0]->name, "Other");
    EXPECT_EQ(transitionList[1]->name, "Default");
}

// Qt's ini reader would stall the start for minutes on these; each is refused alone, with a
// log line, and the other catalogues load.
TEST_F(CatalogueLoadingTest, SlowToParseCatalogueFilesAreRefused)
{
    const QByteArray transitions("[t]\nEnable=1\nName=Fade\nCategory=Basic\n");
    // There are three ways to be refused. A valid group plus 4 MiB of ';' padding is just over the
    // size limit. "[t\n" repeated 109226 times (320 KiB divided by 3 bytes) is all unclosed
    // sections. One unclosed "[u" after a valid group refuses the whole file, valid group
    // included.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* logLine;
    } cases[] = {
        {"over 4 MB", transitions + QByteArray(4 * 1024 * 1024, ';'), "Catalogue file refused, larger than 4 MB:"},
        {"320 KB of unterminated sections", QByteArray("[t\n").repeated(320 * 1024 / 3),
         "Catalogue file refused, a section is never closed:"},
        {"one unterminated section", transitions + "[u\nEnable=1\n",
         "Catalogue file refused, a section is never closed:"},
    };
    for (const auto& c : cases) {
        // All cases run inside one test, so without this reset the lists would keep the previous
        // case's records and the filter and overlay sizes would read 2.
        resetCatalogues();
        writeEveryCatalogue();
        writeFile("transition.ini", c.bytes);
        LogCapture log;
        loadCatalogues(true);
        EXPECT_TRUE(transitionList.isEmpty()) << c.name;
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logLine))) << c.name;
        EXPECT_EQ(filterList.size(), 1) << c.name;
        EXPECT_EQ(overlayList.size(), 1) << c.name;
    }
}

} // namespace
