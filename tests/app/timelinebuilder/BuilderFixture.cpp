/*
 * Sets up a 128 x 72 engine timeline at 20 fps with 44100 Hz stereo audio, drawn through a display
 * widget parented to the rendering context's widget, and supplies what the builder tests feed it.
 * Media files are generated in the temporary directory on first request and their paths cached.
 * The item factories return records parented to m_owner. build hands a list to
 * MTimelineUtils::buildTimeline, and picture reads a composed frame back from the context. Caption
 * items point at one of two caption records sharing a root folder, and only the first ever gets
 * its template video.
 */
#include "BuilderFixture.h"

#include <QDir>
#include <QFile>

#include "MediaFixtures.h"
#include "model/Frame.h"
#include "project/MTimelineUtils.h"

BuilderFixture::BuilderFixture()
    : m_context(QSize(kWidth, kHeight))
    , m_display(std::make_unique<GLDisplayWidget>(m_format, &m_context.widget()))
    , m_timeline(std::make_unique<Timeline>(m_display.get(), kWidth, kHeight, Fraction(20, 1), 44100, 2,
                                            CHANNEL_LAYOUT_STEREO))
{
    // Makes the context current on the test thread before any build or frame render uses it.
    m_context.widget().makeCurrent();
    m_transition.transId = QStringLiteral("Trans013");
    m_transition.name = QStringLiteral("CrossZoom");
    m_filter.filterId = QStringLiteral("Filter004");
    m_filter.name = QStringLiteral("Aibao");

    // m_media already exists here: the constructor body runs after every member is built, however
    // late that member is declared.
    m_caption.rootDir = m_media.path() + QStringLiteral("/mcatpion/");
    m_caption.folder = QStringLiteral("opener");
    m_caption.video = QStringLiteral("opener.mp4");
    m_captionWithoutVideo.rootDir = m_caption.rootDir;
    m_captionWithoutVideo.folder = QStringLiteral("plain");
    m_captionWithoutVideo.video = QStringLiteral("plain.mp4"); // never made
}

BuilderFixture::~BuilderFixture()
{
    // Registered objects outlive a timeline unless a rebuild without items deletes them.
    MTimelineUtils::buildTimeline({}, m_timeline.get(), false, 0);
    // The timeline is reset here, not left to member destruction, so it goes before m_owner, the
    // effect and caption records and the temporary directory; all of those are declared after it
    // and so would otherwise be destroyed first.
    m_timeline.reset();
}

QString BuilderFixture::videoFile()
{
    // Made once per test. The path is cached even when making fails, so a failure is reported only
    // on the first call. 40 frames at 20 fps give the 2 s the header promises.
    if (m_video.isEmpty()) {
        MediaFixtures::VideoSpec format;
        format.frames = 40;
        format.fps = 20;
        const QString path = m_media.filePath(QStringLiteral("video.mp4"));
        QString error;
        EXPECT_TRUE(MediaFixtures::makeVideo(path, format, &error)) << error.toStdString();
        m_video = path;
    }
    return m_video;
}

QString BuilderFixture::toneFile()
{
    if (m_tone.isEmpty()) {
        MediaFixtures::ToneSpec tone;
        tone.seconds = 10.0;
        const QString path = m_media.filePath(QStringLiteral("tone.wav"));
        QString error;
        EXPECT_TRUE(MediaFixtures::makeTone(path, tone, &error)) << error.toStdString();
        m_tone = path;
    }
    return m_tone;
}

QString BuilderFixture::pictureFile()
{
    if (m_picture.isEmpty()) {
        const QString path = m_media.filePath(QStringLiteral("picture.png"));
        EXPECT_TRUE(MediaFixtures::makePicture(path, QSize(64, 36), Qt::red));
        m_picture = path;
    }
    return m_picture;
}

QString BuilderFixture::missingFile() const
{
    // Only a path inside the temporary directory; nothing here creates the file.
    return m_media.filePath(QStringLiteral("gone.mp4"));
}

MItemData* BuilderFixture::newItem(int kind, const QString& id, qint64 positionMs, qint64 lengthMs, int layer)
{
    // Parented to m_owner, so the fixture deletes every record. starttime 0, with endtime and
    // max_duration both equal to lengthMs, makes the item use its whole source.
    auto* item = new MItemData(&m_owner);
    item->itemtype = kind;
    item->id = id;
    item->timelinePostion = positionMs;
    item->timelineLayer = layer;
    item->starttime = 0;
    item->endtime = lengthMs;
    item->max_duration = lengthMs;
    return item;
}

MItemData* BuilderFixture::videoItem(const QString& id, qint64 positionMs, qint64 lengthMs, int layer)
{
    MItemData* item = newItem(ItemTypeVideo, id, positionMs, lengthMs, layer);
    item->videoFile = videoFile();
    // max_duration is fixed to the 2 s video whatever length the item plays, and 160 x 90 matches
    // the generated file.
    item->max_duration = 2000;
    item->videowidth = 160;
    item->videoHeight = 90;
    return item;
}

MItemData* BuilderFixture::pictureItem(const QString& id, qint64 positionMs, qint64 lengthMs, int layer)
{
    MItemData* item = newItem(ItemTypeVideo, id, positionMs, lengthMs, layer);
    item->imageFiles << pictureFile();
    item->imageWidth = 64;
    item->imageHeight = 36;
    return item;
}

MItemData* BuilderFixture::audioItem(const QString& id, qint64 positionMs, qint64 lengthMs, qint64 sourceMs)
{
    // Audio items always go on layer 10.
    MItemData* item = newItem(ItemTypeAudio, id, positionMs, lengthMs, 10);
    item->audioFile = toneFile();
    item->max_duration = sourceMs;
    return item;
}

MItemData* BuilderFixture::transitionItem(const QString& id, qint64 positionMs, qint64 lengthMs)
{
    MItemData* item = newItem(ItemTypeTransition, id, positionMs, lengthMs, 0);
    // Every transition item shares the fixture's one MTransition, so a change to m_transition
    // reaches them all.
    item->tag = &m_transition;
    return item;
}

MItemData* BuilderFixture::filterItem(const QString& id, qint64 positionMs, qint64 lengthMs, int layer)
{
    MItemData* item = newItem(ItemTypeFilter, id, positionMs, lengthMs, layer);
    item->tag = &m_filter;
    return item;
}

MItemData* BuilderFixture::captionItem(const QString& id, qint64 positionMs, qint64 lengthMs, int layer,
                                       bool withVideo)
{
    MItemData* item = newItem(ItemTypeCaption, id, positionMs, lengthMs, layer);
    item->assContent = captionScript(QStringLiteral("Hello"));
    if (withVideo) {
        // The template video is made only when it is absent, so all captions in a test share one
        // silent clip of 20 frames, which is 1 s at 20 fps.
        QDir().mkpath(m_caption.rootDir + m_caption.folder);
        if (!QFile::exists(m_caption.getFolderPath())) {
            MediaFixtures::VideoSpec format;
            format.frames = 20;
            format.fps = 20;
            format.withAudio = false;
            QString error;
            EXPECT_TRUE(MediaFixtures::makeVideo(m_caption.getFolderPath(), format, &error)) << error.toStdString();
        }
        item->tag = &m_caption;
    } else {
        item->tag = &m_captionWithoutVideo;
    }
    return item;
}

void BuilderFixture::build(const QList<MItemData*>& items, qint64 durationMs, bool forExport)
{
    MTimelineUtils::buildTimeline(items, m_timeline.get(), forExport, durationMs);
}

QImage BuilderFixture::picture(long long number)
{
    const std::shared_ptr<Frame> frame = m_timeline->GetFrame(number);
    // A missing frame gives a null QImage, which the tests use as their failure signal.
    if (!frame)
        return {};
    m_context.widget().makeCurrent();
    return m_context.readEntry(frame->fbo_idx);
}

QString BuilderFixture::captionScript(const QString& text)
{
    // An ASS script with a 1280 x 720 play area, one style, and one dialogue line from 0 to 5 s
    // whose text replaces %1.
    return QStringLiteral("[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 1280\r\nPlayResY: 720\r\n\r\n"
                          "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                          "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, "
                          "Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\r\n"
                          "Style: Default,DejaVu Sans,120,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,100,"
                          "100,0,0,1,2,0,5,10,10,10,1\r\n\r\n"
                          "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, "
                          "Text\r\nDialogue: 0,0:00:00.00,0:00:05.00,Default,,0,0,0,,%1\r\n")
        .arg(text);
}
