/*
 * Reads each catalogued effect's JSON description from the resource folder EffectRig picks by
 * effect type, and drives an EffectRig to build and draw every program. The catalogue is the
 * global map in OvGlobalContext, so the exact counts asserted here (93 effects, 62 pictures, 83
 * distinct GUIDs) pin its contents down. The last test writes a copy of one program whose
 * directory lacks a picture, and checks that only that build fails.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "EffectRig.h"
#include "LogCapture.h"
#include "render/OvGlobalContext.h"

// The effect programs in the engine's resources: every catalogue id builds and draws, every
// picture is used, and the descriptions carry the keys their programs need.

namespace {

// Gives an empty object when the file cannot be opened or is not a JSON object, so later lookups
// see missing keys, empty arrays and empty strings.
QJsonObject description(const QString& id)
{
    QFile file(EffectRig::folderOf(id) + EffectRig::programOf(id) + QStringLiteral(".conf"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Iterates the QMap in key order, so the ids come back sorted.
QStringList idsOfType(int type)
{
    QStringList ids;
    const QMap<QString, STEffectsInfo>& catalogue = OvGlobalContext::instance()->m_mapeffectsinfo;
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it)
        if (it->type == type)
            ids.append(it.key());
    return ids;
}

} // namespace

TEST(EffectResources, EveryCatalogueEffectBuildsAndDraws)
{
    LogCapture log;
    EffectRig rig;
    // Every effect reads the smooth picture as its first input; only transitions also get the
    // speckled one (seed 3) as their second.
    const int a = rig.store(RigPictures::smooth(rig.canvas()));
    const int b = rig.store(RigPictures::speckled(rig.canvas(), 3));
    const QMap<QString, STEffectsInfo>& catalogue = OvGlobalContext::instance()->m_mapeffectsinfo;
    // ASSERT ends the whole test at once if the catalogue size changes, before any effect is
    // drawn.
    ASSERT_EQ(catalogue.size(), 93);
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
        const QString id = it.key();
        ASSERT_EQ(rig.buildEffect(id), 0) << id.toStdString();
        const bool transition = it->type == STEffectsInfo::Transition;
        // Draws at time 5 of a total of 10. Motion effects also get an int parameter "id" holding
        // the last three characters of the id, e.g. "Motion050" gives "050".
        const QImage output = rig.run(it->effectName, a, transition ? b : -1, 5.0f, 10.0f, [&](STFragmentInfo& info) {
            if (it->type == STEffectsInfo::Motion)
                assignFragInfo(info, QStringLiteral("id"), id.right(3), QStringLiteral("int"));
        });
        EXPECT_FALSE(output.isNull()) << id.toStdString();
    }
    // No pass met a parameter type or texture count it could not handle.
    EXPECT_FALSE(log.contains(QStringLiteral("UniformAllParament error"))) << log.messages().join('\n').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("LoadUniformAllTexture error")));
}

TEST(EffectResources, EveryPictureIsNamedByADescription)
{
    // Builds full resource paths as folder + "texture/" + FILE; a picture shared by several
    // descriptions counts once in the set.
    QSet<QString> named;
    for (const QString& id : OvGlobalContext::instance()->m_mapeffectsinfo.keys())
        for (const QJsonValue& entry : description(id).value(QLatin1String("TEXTURES")).toArray())
            named.insert(EffectRig::folderOf(id) + QStringLiteral("texture/")
                         + entry.toObject().value(QLatin1String("FILE")).toString());
    int pictures = 0;
    for (const QString& folder : {QStringLiteral(":/Effects/Shader/texture/"), QStringLiteral(":/Effects/Transitions/texture/")}) {
        for (const QString& file : QDir(folder).entryList(QDir::Files)) {
            EXPECT_TRUE(named.contains(folder + file)) << file.toStdString();
            ++pictures;
        }
    }
    // Every folder file is in the set, and both counts are 62, so the set holds exactly the folder
    // files and no description names a missing picture.
    EXPECT_EQ(pictures, 57 + 5);
    EXPECT_EQ(named.size(), 57 + 5);
}

TEST(EffectResources, DescriptionsCarryTheKeysOfTheirPrograms)
{
    int withTextures = 0;
    int withEmptyTextures = 0;
    int withParams = 0;
    QSet<QString> guids;
    // Filters name their shader after their program, declare no INPUTS, and number their textures
    // from 1 in array order.
    for (const QString& id : idsOfType(STEffectsInfo::Filter)) {
        const QJsonObject conf = description(id);
        EXPECT_EQ(conf.value(QLatin1String("SHADER")).toString(), EffectRig::programOf(id) + QStringLiteral(".frag"));
        EXPECT_FALSE(conf.contains(QLatin1String("INPUTS"))) << id.toStdString();
        guids.insert(conf.value(QLatin1String("GUID")).toString());
        if (conf.contains(QLatin1String("TEXTURES"))) {
            ++withTextures;
            const QJsonArray textures = conf.value(QLatin1String("TEXTURES")).toArray();
            withEmptyTextures += textures.isEmpty() ? 1 : 0;
            for (int i = 0; i < textures.size(); ++i)
                EXPECT_EQ(textures[i].toObject().value(QLatin1String("INDEX")).toInt(), i + 1) << id.toStdString();
        }
        withParams += conf.contains(QLatin1String("PARAMS")) ? 1 : 0;
    }
    // Of the filters, 40 have a TEXTURES key (8 of them with an empty array) and 19 have PARAMS.
    EXPECT_EQ(withTextures, 40);
    EXPECT_EQ(withEmptyTextures, 8);
    EXPECT_EQ(withParams, 19);

    for (const QString& id : idsOfType(STEffectsInfo::Transition)) {
        const QJsonObject conf = description(id);
        // Transitions take two inputs and no PARAMS; only those using AlphaTransition.frag carry a
        // texture, exactly one, with INDEX 2.
        EXPECT_EQ(conf.value(QLatin1String("INPUTS")).toInt(), 2) << id.toStdString();
        EXPECT_FALSE(conf.contains(QLatin1String("PARAMS"))) << id.toStdString();
        const QJsonArray textures = conf.value(QLatin1String("TEXTURES")).toArray();
        const bool masked = conf.value(QLatin1String("SHADER")).toString() == QLatin1String("AlphaTransition.frag");
        EXPECT_EQ(textures.size(), masked ? 1 : 0) << id.toStdString();
        if (masked) {
            EXPECT_EQ(textures[0].toObject().value(QLatin1String("INDEX")).toInt(), 2);
        }
        guids.insert(conf.value(QLatin1String("GUID")).toString());
    }
    // 51 filter and 32 transition GUIDs, all different, each 36 characters long.
    EXPECT_EQ(guids.size(), 51 + 32);
    for (const QString& guid : guids)
        EXPECT_EQ(guid.size(), 36) << guid.toStdString();

    // Motion050 is not a transition, so its description is read from the Shader folder.
    const QJsonObject motion = description(QStringLiteral("Motion050"));
    EXPECT_FALSE(motion.contains(QLatin1String("GUID")));
    EXPECT_EQ(motion.value(QLatin1String("PARAMS")).toArray().size(), 5);
}

TEST(EffectResources, AMissingPictureFailsOnlyItsOwnEffect)
{
    LogCapture log;
    EffectRig rig;
    // Hudson without its tone-curve picture.
    QFile conf(QStringLiteral(":/Effects/Shader/Hudson.conf"));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    QFile source(QStringLiteral(":/Effects/Shader/Hudson.frag"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // A unique name keeps the broken copy apart from the catalogue's own Hudson program.
    const QString name = uniqueProgramName(QStringLiteral("Hudson"));
    QJsonObject hudson = QJsonDocument::fromJson(conf.readAll()).object();
    hudson.insert(QStringLiteral("SHADER"), name + QStringLiteral(".frag"));
    const QImage picture = RigPictures::gradient(QSize(256, 256));
    // Writes the edited description, the unchanged source and only these two pictures into a fresh
    // directory and returns its path.
    const QString dir = rig.context().writeProgram(name, QString::fromUtf8(QJsonDocument(hudson).toJson()),
                                                   QString::fromUtf8(source.readAll()),
                                                   {{QStringLiteral("hudsonBackground.png"), picture},
                                                    {QStringLiteral("overlayMap.png"), picture}});

    rig.context().widget().makeCurrent();
    // The build fails with -5, logs the image load failure and registers no fragment record under
    // the copy's name.
    EXPECT_EQ(rig.context().widget().ParseConfCreateProgram(dir, name), -5);
    EXPECT_TRUE(log.contains(QStringLiteral("canot load image file")));
    EXPECT_FALSE(OvGlobalContext::instance()->m_mapfraginfo.contains(name));
    // The other effects, the one sharing its pictures included, are untouched.
    EXPECT_EQ(rig.buildEffect(QStringLiteral("Filter097")), 0);
    EXPECT_EQ(rig.buildEffect(QStringLiteral("Filter094")), 0);
}
