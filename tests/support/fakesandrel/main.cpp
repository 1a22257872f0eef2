// fake_sandrel: stands in for the video editor's tools program in tests.
// Appends its arguments as one line to $FAKE_SANDREL_LOG (separated by U+001F), then acts as
// $FAKE_SANDREL_MODE says (its process id goes to $FAKE_SANDREL_PIDS, one a line, when set):
//   ok (default)  writes a PNG of the size in "-vf scale=W:H" (else 64 x 36) in the colour
//                 $FAKE_SANDREL_COLOR (default red) to the last argument, exits 0
//   fail          writes nothing, exits 1
//   hang          sleeps until it is killed
//   slow=MS       sleeps MS milliseconds, then acts as ok
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    const QString log = qEnvironmentVariable("FAKE_SANDREL_LOG");
    if (!log.isEmpty()) {
        QFile file(log);
        if (file.open(QIODevice::Append | QIODevice::WriteOnly))
            file.write(arguments.join(QChar(0x1f)).toUtf8() + '\n');
    }

    const QString pids = qEnvironmentVariable("FAKE_SANDREL_PIDS");
    if (!pids.isEmpty()) {
        QFile file(pids);
        if (file.open(QIODevice::Append | QIODevice::WriteOnly))
            file.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    }

    const QString mode = qEnvironmentVariable("FAKE_SANDREL_MODE", QStringLiteral("ok"));
    if (mode == QLatin1String("fail"))
        return 1;
    if (mode == QLatin1String("hang")) {
        for (;;)
            QThread::sleep(1);
    }
    if (mode.startsWith(QLatin1String("slow=")))
        QThread::msleep(mode.mid(5).toULong());

    QSize size(64, 36);
    const int filter = arguments.indexOf(QStringLiteral("-vf"));
    if (filter >= 0) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^scale=(\\d+):(\\d+)$")).match(arguments.value(filter + 1));
        if (match.hasMatch())
            size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    }
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(qEnvironmentVariable("FAKE_SANDREL_COLOR", QStringLiteral("#ff0000"))));
    return picture.save(arguments.value(arguments.size() - 1), "PNG") ? 0 : 1;
}
