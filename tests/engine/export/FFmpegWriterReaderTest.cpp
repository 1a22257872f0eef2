/*
 * Builds a timeline from a test-pattern reader, then writes frame ranges of it through a writer
 * that draws from the display of the calling thread's rendering context. The decoded file shows
 * which frames were written and in what order.
 */
#include <gtest/gtest.h>

#include <QGLFormat>
#include <QTemporaryDir>

#include "ExportProbe.h"
#include "RenderContext.h"
#include "TestPatternReader.h"
#include "export/FFmpegWriter.h"
#include "model/Clip.h"
#include "model/Timeline.h"
#include "render/GLDisplayWidget.h"

// Writing a range of a reader's frames straight from the rendering context of the calling
// thread.

TEST(WriterFromReader, WritesTheRangeInOrder)
{
    RenderContext context(QSize(160, 90));
    QGLFormat format = QGLFormat::defaultFormat();
    // The display shares the context's widget, and making that widget current lets the timeline's
    // rendering run on this thread.
    GLDisplayWidget display(format, &context.widget());
    context.widget().makeCurrent();
    Timeline timeline(&display, 160, 90, Fraction(30, 1), 44100, 2, CHANNEL_LAYOUT_STEREO);
    TestPatternReader::Options options;
    options.frames = 30;
    options.picture = QSize(160, 90);
    TestPatternReader reader(options);
    reader.SetGLWidget(&timeline);
    // Clips are added between `Begin` and `End`.
    timeline.Begin();
    bool existed = false;
    // `existed` reports whether a clip with this key was already there.
    Clip* clip = Clip::NewObject(ObjectKey{&timeline, QStringLiteral("main")}, existed);
    clip->end = 1.0f;
    clip->Reader(&reader);
    timeline.AddClip(clip);
    timeline.End();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("range.mkv"));
    FFmpegWriter writer(file.toStdString(), &display);
    writer.SetVideoOptions(true, "libvpx", Fraction(30, 1), 160, 90, Fraction(1, 1), false, false, 800000);
    writer.SetAudioOptions(true, "libvorbis", 44100, 2, CHANNEL_LAYOUT_STEREO, 128000);
    writer.Open();
    // The range is inclusive: frames 5 to 14 are ten pictures.
    writer.WriteFrame(&timeline, 5, 14);
    // A start past the end writes nothing and must not record a failure.
    writer.WriteFrame(&timeline, 20, 19); // empty range
    writer.Close();
    timeline.Begin();
    timeline.End();
    ASSERT_FALSE(writer.Failed()) << writer.Failures().value(0).message.toStdString();

    const std::vector<QColor> colours = ExportProbe::pictureColours(file, QSize(160, 90));
    // The ten colours must match frames 5 to 14 in file order, which proves the range was written
    // in order.
    ASSERT_EQ(colours.size(), 10u);
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(ExportProbe::nearestIndex(colours[i], 1, 30, TestPatternReader::colourOf),
                  static_cast<long long>(i) + 5);
}
