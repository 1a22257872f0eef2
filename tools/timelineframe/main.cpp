// timelineframe <description.json> <frame> <output.png>
// Composes timeline frame <frame> (from 1) of the described timeline (see TimelineScene) and
// writes it as a PNG, RGBA as composed (a frame without main-track picture is transparent where
// no layer covers it). Ends with 1 for bad arguments, 2 for a description it cannot build, 3
// when the timeline gives no frame, a clip's media cannot be read (the file is named: the
// picture would lack it) or the PNG cannot be written.
#include <QApplication>
#include <QFile>
#include <QGLFormat>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <memory>

#include "RenderContext.h"
#include "TimelineScene.h"
#include "model/Frame.h"
#include "model/Timeline.h"
#include "readers/FFmpegStartup.h"
#include "render/GLDisplayWidget.h"

namespace {

int fail(int code, const QString& message)
{
    std::fprintf(stderr, "timelineframe: %s\n", qPrintable(message));
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    useCNumericLocale();
    const QStringList arguments = QApplication::arguments();
    bool numeric = false;
    const long long frameNumber = arguments.size() == 4 ? arguments.at(2).toLongLong(&numeric) : 0;
    if (!numeric)
        return fail(1, QStringLiteral("usage: timelineframe <description.json> <frame> <output.png>"));

    QFile file(arguments.at(1));
    if (!file.open(QIODevice::ReadOnly))
        return fail(1, QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject())
        return fail(2, QStringLiteral("%1: %2").arg(file.fileName(), parseError.errorString()));
    const QJsonObject description = document.object();

    RenderContext context(QSize(TimelineScene::width(description), TimelineScene::height(description)));
    QGLFormat format = QGLFormat::defaultFormat();
    GLDisplayWidget display(format, &context.widget());
    TimelineScene scene;
    QString error;
    if (!scene.build(description, &display, &error))
        return fail(2, error);

    const std::shared_ptr<Frame> frame = scene.timeline()->GetFrame(frameNumber);
    if (!frame)
        return fail(3, QStringLiteral("no frame %1 (the timeline has %2)")
                           .arg(frameNumber)
                           .arg(scene.timeline()->lengthInFrames));
    const QVector<ReaderFailure> failures = scene.timeline()->readerFailures();
    if (!failures.isEmpty())
        return fail(3, QStringLiteral("cannot read %1: %2").arg(failures.first().file, failures.first().message));
    context.widget().makeCurrent();
    const QImage picture = context.readEntry(frame->fbo_idx);
    if (picture.isNull() || !picture.save(arguments.at(3), "PNG"))
        return fail(3, QStringLiteral("cannot write %1").arg(arguments.at(3)));
    return 0;
}
