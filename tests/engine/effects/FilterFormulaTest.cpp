#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <cmath>

#include "EffectRig.h"
#include "FilterReference.h"
#include "render/OvGlobalContext.h"

// The filters whose output is a formula of their inputs, rendered by the engine and compared at
// every pixel with the same formula written out on the CPU. Look-up maps are replaced by
// identity maps and pictures by gradients, so the programs' own arithmetic is what is checked.

namespace {

// Look-up maps read as map(a, colour): the identity keeps the colour whatever a is.
const QSet<QString> kLookMaps = {
    QStringLiteral("vignetteMap.png"),   QStringLiteral("toasterOverlayMapWarm.png"), QStringLiteral("overlayMap.png"),
    QStringLiteral("softLight.png"),     QStringLiteral("hefeSoftLight.png"),         QStringLiteral("toasterSoftLight.png"),
    QStringLiteral("valenciaGradientMap.png"),
};

// Programs whose taps land on texel centres: any picture works, and a speckled one shows every
// wrong neighbour.
const QSet<QString> kNeighbourhoodFilters = {
    QStringLiteral("Sharp"),  QStringLiteral("Wash"),        QStringLiteral("Classic"),
    QStringLiteral("Shadow"), QStringLiteral("ColorSketch"), QStringLiteral("WS_OLD_PHOTO"),
    QStringLiteral("Glow"),   QStringLiteral("MotionBlur"),  QStringLiteral("Embossment"),
    QStringLiteral("Sketch"),
};

// Filters checked by their properties elsewhere instead of a formula: pseudo-random noise that
// float precision decides, lens geometry, mirror regions and wave patterns.
const QSet<QString> kWithoutFormula = {
    QStringLiteral("BW_Noise"), QStringLiteral("Oldvideo"),     QStringLiteral("VCRdistortion"),
    QStringLiteral("Fisheye"),  QStringLiteral("Kaleidoscope"), QStringLiteral("Water"),
};

QImage identityStandIn(const QString& file, QSize size)
{
    if (size.height() <= 3)
        return RigPictures::identityCurve(size);
    if (kLookMaps.contains(file))
        return RigPictures::identityLook(size);
    return RigPictures::gradient(size);
}

int channelError(const Colour& expected, const QColor& actual)
{
    auto level = [](double v) { return static_cast<int>(std::lround(clamp01(v) * 255.0)); };
    return std::max({std::abs(level(expected.r) - actual.red()), std::abs(level(expected.g) - actual.green()),
                     std::abs(level(expected.b) - actual.blue()), std::abs(level(expected.a) - actual.alpha())});
}

QStringList filterIds()
{
    QStringList ids;
    const QMap<QString, STEffectsInfo>& catalogue = OvGlobalContext::instance()->m_mapeffectsinfo;
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it)
        if (it->type == STEffectsInfo::Filter)
            ids.append(it.key());
    return ids;
}

} // namespace

TEST(FilterFormulas, EveryFilterIsCheckedByFormulaOrByItsProperties)
{
    for (const QString& id : filterIds()) {
        const QString program = EffectRig::programOf(id);
        EXPECT_NE(static_cast<bool>(filterFormula(program)), kWithoutFormula.contains(program)) << program.toStdString();
    }
}

TEST(FilterFormulas, EngineMatchesTheFormulaAtEveryPixel)
{
    EffectRig rig;
    const QSize canvas = rig.canvas();
    const QImage smooth = RigPictures::smooth(canvas);
    const QImage speckled = RigPictures::speckled(canvas, 7);
    const int smoothEntry = rig.store(smooth);
    const int speckledEntry = rig.store(speckled);
    // A frame where ChromaticAberration's colour split is over three pixels wide.
    const float time = 13.0f;

    for (const QString& id : filterIds()) {
        const QString program = EffectRig::programOf(id);
        const FilterFormula formula = filterFormula(program);
        if (!formula)
            continue;
        SCOPED_TRACE(program.toStdString());
        const EffectRig::Variant variant = rig.buildVariant(id, identityStandIn);
        ASSERT_FALSE(variant.name.isEmpty());
        const bool neighbourhood = kNeighbourhoodFilters.contains(program);
        const QImage output = rig.run(variant.name, neighbourhood ? speckledEntry : smoothEntry, -1, time, 10.0f);
        ASSERT_FALSE(output.isNull());

        FilterScene scene;
        scene.input = ShaderTexture(neighbourhood ? speckled : smooth, ShaderTexture::Rows::Pool);
        for (const QImage& picture : variant.textures)
            scene.maps.append(ShaderTexture(picture, ShaderTexture::Rows::TopFirst));
        scene.width = canvas.width();
        scene.height = canvas.height();
        scene.time = time;

        int worst = 0;
        QPoint where;
        for (int py = 0; py < canvas.height(); ++py)
            for (int px = 0; px < canvas.width(); ++px) {
                const int error =
                    channelError(formula(scene, fragX(px), fragY(py, canvas.height())), output.pixelColor(px, py));
                if (error > worst) {
                    worst = error;
                    where = QPoint(px, py);
                }
            }
        EXPECT_LE(worst, 2) << "at pixel " << where.x() << "," << where.y();
    }
}
