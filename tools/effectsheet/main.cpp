// effectsheet <output folder> [width height]
// Renders every effect of the catalogue on the test pictures into PNG contact sheets:
// transitions at a quarter, half and three quarters of their run, filters on the outgoing
// picture, motions across their run in full-frame and in placed mode. Ends with 1 when an
// effect fails to build or to render.
#include <QApplication>
#include <QDir>

#include <cstdio>

#include "ContactSheet.h"
#include "EffectRenderer.h"
#include "TestPictures.h"
#include "readers/FFmpegStartup.h"
#include "render/OvGlobalContext.h"

namespace {

// Frames of a transition or motion run in the sheets; a filter is shown at this frame too.
constexpr float kRunFrames = 20.0f;

// Walks the map in key order, so sheets list effects sorted by id and split into sheets the same
// way on every run.
QStringList idsOfType(int type)
{
    QStringList ids;
    const QMap<QString, STEffectsInfo>& catalogue = OvGlobalContext::instance()->m_mapeffectsinfo;
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it)
        if (it->type == type)
            ids.append(it.key());
    return ids;
}

QString nameOf(const QString& id)
{
    // Motions are captioned by motionName, everything else by effectName.
    const STEffectsInfo info = OvGlobalContext::instance()->m_mapeffectsinfo.value(id);
    return info.type == STEffectsInfo::Motion ? info.motionName : info.effectName;
}

// Holds the renderer and output folder for one run and records whether any build, render or save
// failed. The sheet methods take pool entries that the caller has already stored.
class SheetRun
{
public:
    SheetRun(EffectRenderer& renderer, const QDir& output)
        : m_renderer(renderer)
        , m_output(output)
    {
    }

    // Three tiles per transition in three columns put one transition on each row; 20 transitions
    // make three sheets, the last one holding four.
    void transitions(int a, int b)
    {
        const QStringList ids = idsOfType(STEffectsInfo::Transition);
        const float progress[] = {0.25f, 0.5f, 0.75f};
        constexpr int kPerSheet = 8;
        for (int start = 0; start < ids.size(); start += kPerSheet) {
            ContactSheet sheet(QStringLiteral("Transitions at p = 0.25, 0.5, 0.75"), tile(), 3);
            for (const QString& id : ids.mid(start, kPerSheet)) {
                // A transition that does not build still adds its tiles as null pictures, so the
                // sheet shows the failure, and note also reports each of them as not rendered.
                const int built = buildOrReport(id);
                for (float p : progress) {
                    const QImage picture =
                        built == 0 ? m_renderer.render(id, a, b, p * kRunFrames, kRunFrames) : QImage();
                    note(id, picture);
                    sheet.add(picture, QStringLiteral("%1 %2  p=%3").arg(id, nameOf(id)).arg(p));
                }
            }
            save(sheet, QStringLiteral("transitions-%1.png").arg(start / kPerSheet + 1));
        }
    }

    void filters(int a, const QImage& original)
    {
        const QStringList ids = idsOfType(STEffectsInfo::Filter);
        constexpr int kPerSheet = 24;
        for (int start = 0; start < ids.size(); start += kPerSheet) {
            // The title shows kRunFrames / 2, that is frame 10, the frame every filter is rendered
            // at.
            ContactSheet sheet(QStringLiteral("Filters (frame %1)").arg(kRunFrames / 2), tile(), 4);
            // Each filter sheet opens with the untouched picture for comparison, so 24 filters
            // make 25 tiles, the last row holding one tile in four columns.
            sheet.add(original, QStringLiteral("original"));
            for (const QString& id : ids.mid(start, kPerSheet)) {
                // -1 as second entry, since a filter reads only one picture.
                const QImage picture = buildOrReport(id) == 0
                                           ? m_renderer.render(id, a, -1, kRunFrames / 2, kRunFrames)
                                           : QImage();
                note(id, picture);
                sheet.add(picture, QStringLiteral("%1 %2").arg(id, nameOf(id)));
            }
            save(sheet, QStringLiteral("filters-%1.png").arg(start / kPerSheet + 1));
        }
    }

    // All motions go on one sheet: five tiles each, one motion per row, from p = 0 to p = 1
    // inclusive. The same placement parameters are passed to every render.
    void motions(int picture, const QStringList& placement, const QString& title, const QString& file)
    {
        const float progress[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
        ContactSheet sheet(title, tile(), 5);
        for (const QString& id : idsOfType(STEffectsInfo::Motion)) {
            const int built = buildOrReport(id);
            for (float p : progress) {
                const QImage result =
                    built == 0 ? m_renderer.render(id, picture, -1, p * kRunFrames, kRunFrames, placement) : QImage();
                note(id, result);
                sheet.add(result, QStringLiteral("%1 %2  p=%3").arg(id, nameOf(id)).arg(p));
            }
        }
        save(sheet, file);
    }

    bool failed() const { return m_failed; }

private:
    // Tiles are as large as the canvas, so renders appear on the sheet without scaling.
    QSize tile() const { return m_renderer.canvas(); }

    // A non-zero code is logged with the id and marks the run failed; it is returned so callers
    // render null pictures in place of the effect.
    int buildOrReport(const QString& id)
    {
        const int code = m_renderer.build(id);
        if (code != 0) {
            std::fprintf(stderr, "effectsheet: %s does not build (%d)\n", qPrintable(id), code);
            m_failed = true;
        }
        return code;
    }

    // Any null picture, including one that was never rendered because its build failed, is
    // reported and fails the run.
    void note(const QString& id, const QImage& picture)
    {
        if (picture.isNull()) {
            std::fprintf(stderr, "effectsheet: %s did not render\n", qPrintable(id));
            m_failed = true;
        }
    }

    // Saved sheet paths go to stdout and errors to stderr, so stdout lists only sheets that were
    // actually written.
    void save(const ContactSheet& sheet, const QString& file)
    {
        const QString path = m_output.filePath(file);
        if (!sheet.save(path)) {
            std::fprintf(stderr, "effectsheet: cannot write %s\n", qPrintable(path));
            m_failed = true;
            return;
        }
        std::printf("%s\n", qPrintable(path));
    }

    EffectRenderer& m_renderer;
    QDir m_output;
    bool m_failed = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    useCNumericLocale();
    // Either the folder alone or the folder with both width and height; any other count is a usage
    // error ending with 2.
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: effectsheet <output folder> [width height]\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number, which makes the size empty; that and negative
    // sizes are rejected below.
    const QSize canvas = argc == 4 ? QSize(std::atoi(argv[2]), std::atoi(argv[3])) : QSize(480, 270);
    QDir output(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the output folder itself, with any parents, and also succeeds when it
    // already exists.
    if (!output.mkpath(QStringLiteral(".")) || canvas.isEmpty()) {
        std::fprintf(stderr, "effectsheet: bad output folder or size\n");
        return 2;
    }

    // The renderer comes first because store needs its context and pool.
    EffectRenderer renderer(canvas);
    const QImage outgoing = TestPictures::outgoing(canvas);
    // The box is the middle 70 percent of each side, with a 15 percent margin; at 480x270 it is at
    // 72, 40 and 336 by 189.
    const QRect box(canvas.width() * 15 / 100, canvas.height() * 15 / 100, canvas.width() * 70 / 100,
                    canvas.height() * 70 / 100);
    // These three entries are never released and stay stored for the whole run, so every sheet
    // reuses them.
    const int a = renderer.store(outgoing);
    const int b = renderer.store(TestPictures::incoming(canvas));
    const int placedPicture = renderer.store(TestPictures::placed(canvas, box));

    SheetRun run(renderer, output);
    run.transitions(a, b);
    run.filters(a, outgoing);
    // Full-frame motions get no parameters.
    run.motions(a, {}, QStringLiteral("Motions, full-frame, p = 0 … 1"), QStringLiteral("motions-full.png"));
    // The box in pixels as motion parameters, e.g. pos_x=72, pos_y=40, width=336, height=189 at
    // the default size, matching where placed drew the scene.
    const QStringList placement = {QStringLiteral("pos_x=%1").arg(box.x()), QStringLiteral("pos_y=%1").arg(box.y()),
                                   QStringLiteral("width=%1").arg(box.width()),
                                   QStringLiteral("height=%1").arg(box.height())};
    run.motions(placedPicture, placement, QStringLiteral("Motions, placed picture, p = 0 … 1"),
                QStringLiteral("motions-placed.png"));
    // 1 if any build, render or save failed during the run.
    return run.failed() ? 1 : 0;
}
