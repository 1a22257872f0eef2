/*
 * Tests that the profiles compiled into the program load the way start-up loads them. They also
 * check that profiles are found by id, turn into the expected encode results and keep the
 * authoring rules. ShippedData tests run with the three global lists filled and freed around each
 * test by a ShippedProfiles member. AllProfiles tests instead read every profile of the three
 * resources, disabled ones included, into a list of their own through a temporary folder. The
 * start-up test loads the global lists itself, so it must free the profiles after clearing the
 * lists.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

#include "ProfileFiles.h"
#include "ProfileRules.h"
#include "QtPrinting.h"
#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MFormatInfo.h"
#include "main/Startup.h"
#include "project/MEncodeResult.h"

namespace {

QStringList idsOf(const QList<MFormatInfo*>& profiles)
{
    QStringList ids;
    for (const MFormatInfo* p : profiles)
        ids << p->id;
    return ids;
}

// Returns null when the id is not found, and the caller owns the result. Quality defaults to 1,
// the value the default-quality test uses.
std::unique_ptr<MEncodeResult> resultOf(int kind, const char* id, int quality = 1)
{
    const MFormatInfo* profile = findFormatInfo(kind, QString::fromLatin1(id));
    return std::unique_ptr<MEncodeResult>(profile ? profile->toEncodeResult(quality) : nullptr);
}

// The ids of the listed profiles of kinds 0, 1 and 2, in the order the start-up test expects them.
const QStringList kFormatIds = {"1003", "1006", "1004", "1001", "2400", "1005", "1100", "1012", "1406"};
const QStringList kDeviceIds = {"1844", "1842", "1810", "2780", "3004", "3005", "3014", "1311", "2003"};
const QStringList kWebIds = {"youtube", "facebook", "vimeo"};

class ShippedData : public ::testing::Test {
protected:
    // Constructed before each test and destroyed after it, so every test sees freshly loaded
    // lists.
    ShippedProfiles m_profiles;
};

// Every profile of the three resources, the disabled ones included.
class AllProfiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The code table is filled before any profile is read, in the same order ShippedProfiles
        // uses.
        initFourCCTable();
        for (int kind : {0, 1, 2})
            m_all += ProfileFiles::loadAllOf(kind, m_dir.path());
    }
    // Only m_all owns these profiles; they are never put into the global lists.
    void TearDown() override { qDeleteAll(m_all); }

    QTemporaryDir m_dir;
    QList<MFormatInfo*> m_all;
};

} // namespace

TEST(ShippedStartUp, TheExportProcessLoadsTheTableAndTheThreeListsInOrder)
{
    loadResources(false);
    EXPECT_EQ(codecByFourCC.size(), 55);
    EXPECT_EQ(idsOf(formatProfiles), kFormatIds);
    EXPECT_EQ(idsOf(deviceProfiles), kDeviceIds);
    EXPECT_EQ(idsOf(webProfiles), kWebIds);
    // The exit clean-up empties the lists; the profiles themselves live on.
    QList<MFormatInfo*> all = formatProfiles + deviceProfiles + webProfiles;
    clearFormatLists();
    EXPECT_TRUE(formatProfiles.isEmpty() && deviceProfiles.isEmpty() && webProfiles.isEmpty());
    // Reading an id after the clear shows that the profile object is still alive.
    EXPECT_EQ(all.first()->id, QStringLiteral("1003"));
    qDeleteAll(all);
}

TEST_F(ShippedData, ProfilesAreFoundByIdInAnyCase)
{
    ASSERT_NE(findFormatInfo(2, QStringLiteral("YouTube")), nullptr);
    EXPECT_EQ(findFormatInfo(2, QStringLiteral("YouTube"))->id, QStringLiteral("youtube"));
    // The lookup ignores case, and the test expects kind 5 to resolve in the web list.
    EXPECT_EQ(findFormatInfo(5, QStringLiteral("VIMEO")), webProfiles.at(2));
    EXPECT_EQ(findFormatInfo(0, QStringLiteral("1006")), formatProfiles.at(1));
    EXPECT_EQ(findFormatInfo(1, QStringLiteral("1311")), deviceProfiles.at(7));
    // Disabled profiles are nowhere, and ids are not searched across kinds.
    EXPECT_EQ(findFormatInfo(0, QStringLiteral("1014")), nullptr);
    EXPECT_EQ(findFormatInfo(1, QStringLiteral("1310")), nullptr);
    EXPECT_EQ(findFormatInfo(0, QStringLiteral("1844")), nullptr);
    EXPECT_EQ(findFormatInfo(2, QString()), nullptr);
}

TEST_F(ShippedData, AnOtherKindIsReadButListedNowhere)
{
    // Loading a kind outside 0 to 2 must leave the three lists exactly as they were.
    loadFormatList(7);
    EXPECT_EQ(idsOf(formatProfiles), kFormatIds);
    EXPECT_EQ(idsOf(deviceProfiles), kDeviceIds);
    EXPECT_EQ(idsOf(webProfiles), kWebIds);
}

TEST_F(ShippedData, Mp4GivesItsDefaultsAtTheDefaultQuality)
{
    std::unique_ptr<MEncodeResult> r = resultOf(0, "1003");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->videoCodec, QStringLiteral("libx264"));
    EXPECT_EQ(r->resolution, QStringLiteral("1280*720"));
    EXPECT_EQ(r->frameRate, 30.0);
    EXPECT_EQ(r->videoBitrate, 4000);
    EXPECT_EQ(r->audioCodec, QStringLiteral("aac"));
    EXPECT_EQ(r->channels, 2);
    EXPECT_EQ(r->sampleRate, 44100);
    EXPECT_EQ(r->audioBitrate, 256);
    EXPECT_EQ(r->extension, QStringLiteral(".mp4"));
    EXPECT_EQ(r->muxer, QStringLiteral("mp4"));
    EXPECT_EQ(r->profileId, QStringLiteral("1003"));
    EXPECT_TRUE(r->outputPath.isEmpty());
    EXPECT_EQ(r->outputType, -1);
}

TEST_F(ShippedData, MuxersAndCodecsOfTheOddProfiles)
{
    // resultOf is dereferenced here without a check, so these lines depend on each id being
    // present.
    EXPECT_EQ(resultOf(0, "2400")->muxer, QStringLiteral("FLV"));
    EXPECT_TRUE(resultOf(0, "1005")->muxer.isEmpty());
    EXPECT_EQ(resultOf(0, "1004")->videoCodec, QStringLiteral("wmv2"));
    EXPECT_EQ(resultOf(0, "1004")->audioCodec, QStringLiteral("wmav2"));
    EXPECT_EQ(resultOf(0, "1006")->muxer, QStringLiteral("avi"));
    EXPECT_EQ(resultOf(0, "1100")->muxer, QStringLiteral("mpeg"));
    std::unique_ptr<MEncodeResult> vimeo = resultOf(2, "vimeo", 2);
    ASSERT_TRUE(vimeo);
    EXPECT_EQ(vimeo->resolution, QStringLiteral("640*360"));
    EXPECT_EQ(vimeo->videoBitrate, 2000);
}

TEST_F(ShippedData, Mp4OffersItsEncodersAndSizesInEntryOrder)
{
    const MFormatInfo* mp4 = findFormatInfo(0, QStringLiteral("1003"));
    ASSERT_NE(mp4, nullptr);
    QStringList encoders;
    QStringList sizes;
    for (const VideoEncParam* e : mp4->videoList->entries) {
        // Encoders and libx264 sizes are collected in first-seen order, so the expected lists
        // reflect entry order, not sorted order.
        if (!encoders.contains(e->encoder))
            encoders << e->encoder;
        if (e->encoder == QLatin1String("libx264") && !sizes.contains(e->resolution))
            sizes << e->resolution;
    }
    EXPECT_EQ(encoders, (QStringList{"mpeg4", "libx264"}));
    EXPECT_EQ(sizes,
        (QStringList{"320*240", "352*288", "640*480", "720*480", "720*576", "1280*720", "1440*1080", "1920*1080",
            "3840*2160", "4096*2160"}));
    // The default entry is the first libx264 entry of the default size: an "M264" entry.
    EXPECT_EQ(mp4->videoList->entries.indexOf(mp4->videoList->current), 8 + 5);
}

TEST_F(ShippedData, EveryListedFormatAndDeviceHasItsIcon)
{
    // Formats and devices keep their icons in separate resource folders; web profiles are not
    // checked.
    for (const auto& [profiles, folder] :
        {std::make_pair(&formatProfiles, "format"), std::make_pair(&deviceProfiles, "device")}) {
        for (const MFormatInfo* p : *profiles) {
            // For example, a format whose icon is "abc" is looked up at
            // :/resource/output/icons/format/abc.png.
            const QString path
                = QStringLiteral(":/resource/output/icons/%1/%2.png").arg(QLatin1String(folder), p->icon);
            const QImage icon(path);
            EXPECT_FALSE(icon.isNull()) << path.toStdString();
            EXPECT_EQ(icon.size(), QSize(72, 72)) << path.toStdString();
        }
    }
}

TEST_F(AllProfiles, EveryEntryKeepsTheRules)
{
    // The count is guarded so that a resource which loses profiles fails here, rather than passing
    // the rule check with fewer entries.
    ASSERT_EQ(m_all.size(), 28);
    const QStringList faults = ProfileRules::check(m_all);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AllProfiles, TheRuleCheckerCatchesSlips)
{
    // One slip per rule in a copy of a real entry.
    MFormatInfo* mp4 = m_all.first();
    VideoEncParam* v = mp4->videoList->entries.first();
    // 384 after 512 gives "does not ascend", while the trailing ';' is skipped and adds no fault.
    v->bitrateList = QStringLiteral("512 kbps;384 kbps;768 kbps;");
    v->defFrameRate = QStringLiteral("31 fps");
    // The expected message shows this entry's MI as 512 kbps, so an LW of 768 breaks LW <= MI.
    v->lw = QStringLiteral("768 kbps");
    AudioEncParam* a = mp4->audioList->entries.first();
    a->defSampleRate = QStringLiteral("96000 Hz");
    a->mi = QStringLiteral("128 kbps");
    // This list is both descending and absent from the allowed lists, so it gives an order fault
    // and an unknown-list fault.
    a->sampleRateList = QStringLiteral("48000 Hz;44100 Hz");
    // Only the changed profile is checked, so other shipped entries add no lines.
    const QString faults = ProfileRules::check({mp4}).join(QLatin1Char('\n'));
    for (const char* expected : {"does not ascend", "\"31 fps\" is not an item", "LW 768 kbps, MI 512 kbps",
             "\"96000 Hz\" is not an item", "audio LW/MI/HI are not empty", "unknown sample-rate list"})
        EXPECT_TRUE(faults.contains(QString::fromLatin1(expected))) << expected << "\n" << faults.toStdString();
}

TEST_F(AllProfiles, FrameAndSampleRateListsAreUsedWhereAuthored)
{
    // Maps each exact list text to the set of ids using it, so a profile with several entries on
    // one list counts once.
    QMap<QString, QSet<QString>> frameUsers;
    QMap<QString, QSet<QString>> sampleUsers;
    QMap<QString, int> sampleCount;
    for (const MFormatInfo* p : m_all) {
        for (const VideoEncParam* e : p->videoList->entries)
            frameUsers[e->frameRateList] << p->id;
        for (const AudioEncParam* a : p->audioList->entries) {
            sampleUsers[a->sampleRateList] << p->id;
            // Keyed by the list and the id joined with '@', so it counts entries, which the sets
            // cannot do.
            ++sampleCount[a->sampleRateList + QLatin1Char('@') + p->id];
        }
    }
    const auto ids = [](std::initializer_list<const char*> list) {
        QSet<QString> set;
        for (const char* id : list)
            set << QString::fromLatin1(id);
        return set;
    };
    const QSet<QString> devicesButWii
        = ids({"1844", "1842", "1810", "1802", "2780", "3004", "3005", "3014", "1311", "1310", "2003"});
    const QMap<QString, QSet<QString>> wanted = {
        {"12 fps;15 fps;20 fps;23.97 fps;24 fps;25 fps;29.97 fps;30 fps",
            ids({"1006", "1004", "2400", "facebook", "vimeo"})},
        {"12 fps;15 fps;20 fps;23.97 fps;24 fps;25 fps;29.97 fps;30 fps;50 fps;59.94 fps;60 fps",
            ids({"1003", "1001", "1005"})},
        {"12 fps;15 fps;20 fps;23.97 fps;24 fps;25 fps;29.97 fps;30 fps;50 fps;59.94 fps;60 fps;120 fps;240 fps",
            ids({"1003", "1001"})},
        {"15 fps;23.97 fps;24 fps;25 fps;29.97 fps;30 fps;50 fps;59.94 fps;60 fps", ids({"1003", "1001", "1005"})},
        {"15 fps;23.97 fps;24 fps;25 fps;29.97 fps;30 fps;50 fps;59.94 fps;60 fps;120 fps;240 fps", ids({"1003"})},
        {"23.97 fps;24 fps;25 fps;29.97 fps;30 fps;50 fps;59.94 fps;60 fps", ids({"1001", "1005"})},
        {"23.97 fps;24 fps;25 fps;29.97 fps;30 fps;50 fps;59.94 fps;60 fps;120 fps;240 fps", ids({"1001"})},
        {"23.97 fps;24 fps;25 fps;29.97 fps;30 fps", ids({"1004", "1100", "1010", "1406", "youtube", "facebook"})},
        {"15 fps;30 fps", ids({"1012"})},
        {"12 fps;15 fps", ids({"1014"})},
        {"12 fps;15 fps;23.97 fps", ids({"1014"})},
        {"10 fps;12 fps;15 fps;20 fps;23.97 fps;24 fps;25 fps;29.97 fps;30 fps", ids({"2403"})},
        {"24 fps;30 fps", devicesButWii},
        {"15 fps;24 fps", ids({"1844", "1842", "1810", "2780", "3004"})},
        {"24 fps", ids({"1810"})},
        {"23.97 fps;24 fps", ids({"1310"})},
        {"30 fps", ids({"1305"})},
    };
    // Comparing whole maps fails on any unexpected user of a list, any missing expected user, or
    // any list not named here.
    EXPECT_EQ(frameUsers, wanted);

    const QSet<QString> wideUsers = ids({"1003", "1001", "1006", "1012", "2003", "1004", "1100", "1310", "1311"});
    // Checks that every user of the list is within wideUsers. An unused list gives an empty set,
    // which also passes.
    EXPECT_TRUE(wideUsers.contains(sampleUsers.value("22050 Hz;32000 Hz;44100 Hz;48000 Hz")));
    EXPECT_TRUE(wideUsers.contains(sampleUsers.value("32000 Hz;44100 Hz;48000 Hz")));
    EXPECT_EQ(sampleUsers.value("44100 Hz"), ids({"2400"}));
    EXPECT_EQ(sampleUsers.value("44100 Hz;"), ids({"1006"}));
    // 1006 uses the list with the trailing ';' in exactly two audio entries.
    EXPECT_EQ(sampleCount.value("44100 Hz;@1006"), 2);
    EXPECT_EQ(sampleUsers.value("8000 Hz;22050 Hz"), ids({"1014"}));
    EXPECT_EQ(sampleUsers.value("8000 Hz;"), ids({"1014"}));
}
