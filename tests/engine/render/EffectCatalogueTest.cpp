/*
 * Checks the effect catalogue held by the process-wide OvGlobalContext. It tests that concurrent
 * first calls to instance() yield one object, and that the catalogue's size, key shapes and
 * per-type counts are fixed. It also tests that lookups match keys exactly, and that each entry's
 * effectName leads ParseConfCreateProgram to a description in its type's resource folder. Every
 * test reads m_mapeffectsinfo through instance(), so all of them share one catalogue.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <thread>
#include <vector>

#include "LogCapture.h"
#include "RenderContext.h"
#include "render/OvGlobalContext.h"

// The effect catalogue of the process-wide context.

TEST(EffectCatalogue, InstanceIsCreatedOnceAcrossThreads)
{
    // Each thread writes only its own slot, and all threads are joined before the slots are read,
    // so the vector needs no lock.
    std::vector<OvGlobalContext*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = OvGlobalContext::instance(); });
    for (std::thread& thread : threads)
        thread.join();
    for (OvGlobalContext* context : seen)
        EXPECT_EQ(context, seen.front());
    EXPECT_EQ(OvGlobalContext::instance(), seen.front());
    // Besides repeated calls agreeing, the stored static m_pInstance must be the very pointer
    // handed out.
    EXPECT_EQ(OvGlobalContext::m_pInstance, seen.front());
    EXPECT_STREQ(seen.front()->metaObject()->className(), "OvGlobalContext");
}

TEST(EffectCatalogue, HoldsTheBuiltInEffectsByType)
{
    const QMap<QString, STEffectsInfo>& catalogue = OvGlobalContext::instance()->m_mapeffectsinfo;
    // 93 is the sum of the per-type counts checked below: 10 + 32 + 51.
    EXPECT_EQ(catalogue.size(), 93);
    QMap<int, int> perType;
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
        ++perType[it->type];
        // Any type other than Motion or Transition is held to the Filter prefix. Each key is its
        // prefix plus three characters, e.g. Trans013 is 5 + 3 = 8 long.
        const QString prefix = it->type == STEffectsInfo::Motion       ? QStringLiteral("Motion")
                               : it->type == STEffectsInfo::Transition ? QStringLiteral("Trans")
                                                                       : QStringLiteral("Filter");
        EXPECT_TRUE(it.key().startsWith(prefix) && it.key().size() == prefix.size() + 3) << it.key().toStdString();
        EXPECT_EQ(it->motionName.isEmpty(), it->type != STEffectsInfo::Motion) << it.key().toStdString();
    }
    EXPECT_EQ(perType.value(STEffectsInfo::Motion), 10);
    EXPECT_EQ(perType.value(STEffectsInfo::Transition), 32);
    EXPECT_EQ(perType.value(STEffectsInfo::Filter), 51);
}

TEST(EffectCatalogue, LooksIdsUpExactly)
{
    struct Case {
        const char* id;
        bool present;
        int type;
        const char* effectName;
        const char* motionName;
    };
    // type holds the raw enum number: with the prefix rule above, Motion063 fixes 4 as Motion and
    // Trans013 fixes 1 as Transition. The absent rows show keys match case-sensitively and in
    // full. A lower-case prefix, a two-digit number, a gap in the numbering, and names such as
    // Sketch or Basic are not keys.
    const Case cases[] = {
        {"Motion063", true, 4, "Motion", "Zoomincenter"},
        {"Motion050", true, 4, "Motion", "Panupleft"},
        {"Trans013", true, 1, "CrossZoom", ""},
        {"Trans026", true, 1, "Evaporate1", ""},
        {"Filter123", true, 2, "September", ""},
        {"Filter082", true, 2, "1977", ""},
        {"filter123", false, 0, "", ""},
        {"Filter12", false, 0, "", ""},
        {"Filter010", true, 2, "BlackWhite", ""},
        {"Filter027", true, 2, "Glow", ""},
        {"Filter052", true, 2, "MotionBlur", ""},
        {"Filter076", true, 2, "Haze", ""},
        {"Filter114", true, 2, "Embossment", ""},
        {"Filter117", true, 2, "Sketch", ""},
        {"Filter011", false, 0, "", ""},
        {"Sketch", false, 0, "", ""},
        {"Basic", false, 0, "", ""},
    };
    const QMap<QString, STEffectsInfo>& catalogue = OvGlobalContext::instance()->m_mapeffectsinfo;
    for (const Case& c : cases) {
        const QString id = QString::fromLatin1(c.id);
        // ASSERT stops at the first wrong presence, before value() could hand back a default
        // record for a missing key.
        ASSERT_EQ(catalogue.contains(id), c.present) << c.id;
        if (!c.present)
            continue;
        const STEffectsInfo info = catalogue.value(id);
        EXPECT_EQ(info.type, c.type) << c.id;
        EXPECT_EQ(info.effectName, QString::fromLatin1(c.effectName)) << c.id;
        EXPECT_EQ(info.motionName, QString::fromLatin1(c.motionName)) << c.id;
    }
}

TEST(EffectCatalogue, EveryIdBuildsItsProgramOrReportsTheMissingDescription)
{
    RenderContext context;
    const QMap<QString, STEffectsInfo>& catalogue = OvGlobalContext::instance()->m_mapeffectsinfo;
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
        // Transition descriptions sit in the Transitions folder; Motion and Filter entries share
        // the Shader folder.
        const QString dir = it->type == STEffectsInfo::Transition ? QStringLiteral(":/Effects/Transitions/")
                                                                   : QStringLiteral(":/Effects/Shader/");
        // A fresh capture per id keeps an earlier id's log line from satisfying this id's check.
        LogCapture log;
        const int result = context.widget().ParseConfCreateProgram(dir, it->effectName);
        // The expectation follows the shipped resources: an id whose description exists must build
        // (0), and one without must give -1 and the read error.
        if (QFile::exists(dir + it->effectName + QStringLiteral(".conf"))) {
            EXPECT_EQ(result, 0) << it.key().toStdString();
        } else {
            EXPECT_EQ(result, -1) << it.key().toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::ParseConfCreateProgram error can't read theme file: ")));
        }
    }
}

TEST(EffectCatalogue, TheVideoEditorsOwnFiltersAreFiltersOfTheCatalogue)
{
    const QMap<QString, STEffectsInfo>& catalogue = OvGlobalContext::instance()->m_mapeffectsinfo;
    const QStringList& ids = OvGlobalContext::editorOnlyFilterIds();
    // Compared with its order.
    EXPECT_EQ(ids, (QStringList{"Filter010", "Filter027", "Filter052", "Filter076", "Filter114", "Filter117"}));
    for (const QString& id : ids)
        EXPECT_EQ(catalogue.value(id).type, STEffectsInfo::Filter) << id.toStdString();
}
