#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QGLFormat>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "RenderContext.h"
#include "model/Timeline.h"
#include "project/MCaption.h"
#include "project/MFilter.h"
#include "project/MItemData.h"
#include "project/MTransition.h"
#include "render/GLDisplayWidget.h"

// A 128 x 72 engine timeline at 20 fps over a rendering context on the test's thread, small
// media files made on first use, and item records owned by the fixture.
// Lines as one text for a failure message.
inline std::string joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

class BuilderFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 72;

    BuilderFixture();
    ~BuilderFixture() override;

    // 2 s of 160 x 90 video at 20 fps with sound.
    QString videoFile();
    // A 10 s tone.
    QString toneFile();
    // A red 64 x 36 picture (white square top left).
    QString pictureFile();
    QString missingFile() const;

    MItemData* newItem(int kind, const QString& id, qint64 positionMs, qint64 lengthMs, int layer = 0);
    MItemData* videoItem(const QString& id, qint64 positionMs, qint64 lengthMs, int layer = 0);
    MItemData* pictureItem(const QString& id, qint64 positionMs, qint64 lengthMs, int layer = 0);
    // An audio item over the 10 s tone: `sourceMs` is the length the source is known to have.
    MItemData* audioItem(const QString& id, qint64 positionMs, qint64 lengthMs, qint64 sourceMs = 10000);
    MItemData* transitionItem(const QString& id, qint64 positionMs, qint64 lengthMs);
    MItemData* filterItem(const QString& id, qint64 positionMs, qint64 lengthMs, int layer);
    // A caption item; with a template video when `withVideo`.
    MItemData* captionItem(const QString& id, qint64 positionMs, qint64 lengthMs, int layer, bool withVideo);

    void build(const QList<MItemData*>& items, qint64 durationMs = 10000, bool forExport = false);

    // The composed picture of timeline frame `number`, read back upright.
    QImage picture(long long number);

    static QString captionScript(const QString& text);

    QGLFormat m_format = QGLFormat::defaultFormat();
    RenderContext m_context;
    std::unique_ptr<GLDisplayWidget> m_display;
    std::unique_ptr<Timeline> m_timeline;
    QObject m_owner; // parent of the item records
    MTransition m_transition;
    MFilter m_filter;
    MCaption m_caption;
    MCaption m_captionWithoutVideo;
    QTemporaryDir m_media;

private:
    QString m_video;
    QString m_tone;
    QString m_picture;
};
