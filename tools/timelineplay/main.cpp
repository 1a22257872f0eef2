// timelineplay <description.json> <seconds>
// Plays the described timeline (see TimelineScene) from its first frame in a window of the
// canvas's size, with sound through SDL's default device (SDL_AUDIODRIVER chooses another),
// for <seconds> seconds, then prints the number of positions reported, the first and last
// one and the timeline's length in frames. Ends with 1 for bad arguments and 2 for a
// description it cannot build.
#include <QApplication>
#include <QFile>
#include <QGLFormat>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

#include "TimelineScene.h"
#include "model/Timeline.h"
#include "playback/Player.h"
#include "readers/FFmpegStartup.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

namespace {

int fail(int code, const QString& message)
{
    std::fprintf(stderr, "timelineplay: %s\n", qPrintable(message));
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    useCNumericLocale();
    const QStringList arguments = QApplication::arguments();
    bool numeric = false;
    const double seconds = arguments.size() == 3 ? arguments.at(2).toDouble(&numeric) : 0.0;
    if (!numeric || seconds <= 0.0)
        return fail(1, QStringLiteral("usage: timelineplay <description.json> <seconds>"));

    QFile file(arguments.at(1));
    if (!file.open(QIODevice::ReadOnly))
        return fail(1, QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject())
        return fail(2, QStringLiteral("%1: %2").arg(file.fileName(), parseError.errorString()));
    const QJsonObject description = document.object();

    QGLFormat format = QGLFormat::defaultFormat();
    GLHiddenWidget hidden(format);
    GLDisplayWidget display(format, &hidden);
    display.setWindowTitle(QStringLiteral("timelineplay - %1").arg(file.fileName()));
    display.resize(TimelineScene::width(description), TimelineScene::height(description));
    display.show();
    TimelineScene scene;
    QString error;
    if (!scene.build(description, &display, &error))
        return fail(2, error);

    // Declared after the scene: the player's threads end before the timeline goes.
    Player player;
    qint64 reported = 0;
    qint64 first = 0;
    qint64 last = 0;
    QObject::connect(&player, &Player::sigPositionChanged, [&](qint64 position) {
        if (reported++ == 0)
            first = position;
        last = position;
    });
    player.setGLWidget(&display);
    player.open(scene.timeline());
    player.play();
    QTimer::singleShot(static_cast<int>(seconds * 1000.0), &app, [&] {
        player.stopThread();
        app.quit();
    });
    app.exec();

    std::printf("positions reported: %lld, first %lld, last %lld, timeline length %lld frames\n",
                static_cast<long long>(reported), static_cast<long long>(first), static_cast<long long>(last),
                scene.timeline()->lengthInFrames);
    return 0;
}
