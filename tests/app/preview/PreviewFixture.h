#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPoint>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include "MediaFixtures.h"

// Media and input helpers of the preview tests.
namespace PreviewFixture {

// A 3 s H.264 clip at 20 frames per second with AAC sound (a tone); frame k (from 0) has
// MediaFixtures::frameColour(k). Made once per test process in `folder`.
inline QString threeSecondClip(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("clip3s.mp4"));
    MediaFixtures::VideoSpec spec;
    spec.frames = 60;
    spec.fps = 20;
    spec.size = QSize(160, 90);
    QString error;
    if (!QFile::exists(path) && !MediaFixtures::makeVideo(path, spec, &error))
        qWarning("clip: %s", qPrintable(error));
    return path;
}

// A left-button drag on `target` from `from` by `offset` (local points), with the move and
// the release sent as events so every event filter on the way sees them.
inline void drag(QWidget* target, const QPoint& from, const QPoint& offset)
{
    QMouseEvent press(QEvent::MouseButtonPress, from, target->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    const QPoint to = from + offset;
    QMouseEvent move(QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, target->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace PreviewFixture
