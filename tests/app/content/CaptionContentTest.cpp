// The shipped caption templates, loaded through the program's loader from a copy of the built
// content placed as this test's app data folder: every template is ready with a stored
// duration (so loading never probes or rewrites the catalogue), its thumbnail is a readable
// picture, its video opens with the engine and lasts what the catalogue says, its script is in
// the form the program's script model writes and draws through the engine's subtitle reader,
// and every category of the caption page has templates.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGLFormat>
#include <QImage>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

#include "RenderContext.h"
#include "model/Frame.h"
#include "model/ObjectKey.h"
#include "model/Timeline.h"
#include "project/CaptionCatalogue.h"
#include "BuiltContent.h"
#include "project/CatalogueLists.h"
#include "project/MAssInfo.h"
#include "project/MCaption.h"
#include "project/MDialogue.h"
#include "project/MStyle.h"
#include "readers/FFmpegReader.h"
#include "readers/SubtitleReader.h"
#include "render/GLDisplayWidget.h"

namespace {

const QStringList kPageCategories = {"Opener", "End", "Credit", "Subtitle", "Title", "Caption"};
const QStringList kMainTrackCategories = {"Opener", "End", "Credit"};
const QSize kCanvas(640, 360);

using BuiltContent::appData;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The loader may rewrite its catalogue, so it reads a copy in the app data folder.
bool copyCaptionContent()
{
    return BuiltContent::copyIntoAppData(QStringLiteral("caption_new.ini"))
        && BuiltContent::copyIntoAppData(QStringLiteral("mcatpion"));
}

QString templateFile(const MCaption& caption, const QString& name)
{
    return caption.rootDir + caption.folder + QLatin1Char('/') + name;
}

std::string label(const MCaption& caption)
{
    return caption.groupName.toStdString();
}

class CaptionContent : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QDir(appData()).removeRecursively();
        ASSERT_TRUE(copyCaptionContent()) << "no caption content in " VORLIN_CONTENT_DIR;
        s_catalogueBefore = readFile(appData() + "/caption_new.ini");
        loadCaptionList(QString());
    }

    static void TearDownTestSuite()
    {
        clearCaptionList();
        captionList.clear();
        captionCategoryCount.clear();
        catalogueOrderCounter = 0;
    }

    static QByteArray s_catalogueBefore;
};

QByteArray CaptionContent::s_catalogueBefore;

TEST_F(CaptionContent, EveryTemplateIsReadyWithItsStoredDurationAndNothingIsRewritten)
{
    QSettings catalogue(appData() + "/caption_new.ini", QSettings::IniFormat);
    ASSERT_GE(captionList.size(), 12);
    EXPECT_EQ(captionList.size(), catalogue.childGroups().size());
    QSet<QString> ids;
    for (const MCaption* caption : qAsConst(captionList)) {
        EXPECT_TRUE(caption->isReady) << label(*caption);
        EXPECT_TRUE(caption->hasDuration) << label(*caption);
        EXPECT_LT(caption->order, 300) << label(*caption);
        EXPECT_FALSE(caption->name.isEmpty()) << label(*caption);
        EXPECT_FALSE(caption->description.isEmpty()) << label(*caption);
        EXPECT_TRUE(caption->downloadUrl.isEmpty()) << label(*caption) << ": shipped templates need no download";
        EXPECT_FALSE(ids.contains(caption->id.toLower())) << label(*caption) << ": id used twice";
        ids.insert(caption->id.toLower());
        // The stored value, not the loader's own 5000 for templates without video.
        EXPECT_EQ(catalogue.value(caption->groupName + "/Duration").toLongLong(), caption->duration)
            << label(*caption);
    }
    // A probe would have rewritten the file with the computed orders.
    EXPECT_EQ(readFile(appData() + "/caption_new.ini"), s_catalogueBefore);
}

TEST_F(CaptionContent, EveryCategoryOfTheCaptionPageHasTemplatesAndMainTrackOnesHaveVideo)
{
    for (const QString& category : kPageCategories)
        EXPECT_GE(captionCategoryCount.value(category), 1) << category.toStdString();
    for (auto it = captionCategoryCount.constBegin(); it != captionCategoryCount.constEnd(); ++it)
        EXPECT_TRUE(kPageCategories.contains(it.key())) << it.key().toStdString() << " is not shown by the page";
    for (const MCaption* caption : qAsConst(captionList)) {
        const bool mainTrack = kMainTrackCategories.contains(caption->category);
        EXPECT_EQ(caption->inMainTrack, mainTrack ? 1 : -1) << label(*caption);
        EXPECT_EQ(caption->noVideo > 0, !mainTrack) << label(*caption);
    }
}

TEST_F(CaptionContent, ThumbnailsAndTheBackgroundPictureAreReadable)
{
    ASSERT_FALSE(captionList.isEmpty());
    const QImage background(captionList.first()->rootDir + "backimage.png");
    EXPECT_EQ(background.size(), kCanvas);
    for (const MCaption* caption : qAsConst(captionList)) {
        const QImage thumbnail(templateFile(*caption, caption->thumImag));
        ASSERT_FALSE(thumbnail.isNull()) << label(*caption);
        EXPECT_GE(thumbnail.width(), 160) << label(*caption);
        EXPECT_EQ(thumbnail.width() * 9, thumbnail.height() * 16) << label(*caption);
    }
}

TEST_F(CaptionContent, TemplateVideosOpenWithTheEngineAndLastTheCatalogueDuration)
{
    int videos = 0;
    for (const MCaption* caption : qAsConst(captionList)) {
        if (caption->noVideo > 0)
            continue;
        ++videos;
        const QString path = caption->getFolderPath();
        FFmpegReader probe(path, FFmpegReader::TimelineMode, 1, 0, 0, Qt::KeepAspectRatio);
        ASSERT_TRUE(probe.info.has_video) << label(*caption);
        EXPECT_EQ(probe.info.width, kCanvas.width()) << label(*caption);
        EXPECT_EQ(probe.info.height, kCanvas.height()) << label(*caption);
        // The loader's own measure, so the catalogue holds what a probe would store.
        EXPECT_EQ(static_cast<qint64>(probe.info.duration * 1000.0f), caption->duration) << label(*caption);
        EXPECT_GE(caption->duration, 3000) << label(*caption);
        EXPECT_LE(caption->duration, 6000) << label(*caption);

        FFmpegReader pictures(path, FFmpegReader::ThumbnailMode, 4, 160, 90, Qt::IgnoreAspectRatio);
        pictures.Open();
        const std::shared_ptr<Frame> frame = pictures.GetFrame(probe.info.video_length / 2);
        ASSERT_TRUE(frame) << label(*caption);
        const std::shared_ptr<QImage> image = frame->GetImage();
        EXPECT_TRUE(image && !image->isNull()) << label(*caption);
        pictures.Close(true);
    }
    EXPECT_GE(videos, 3);
}

TEST_F(CaptionContent, ScriptsAreInTheFormTheScriptModelWritesWithFontsThatResolve)
{
    const QStringList families = QFontDatabase().families();
    for (const MCaption* caption : qAsConst(captionList)) {
        const QString authored = QString::fromUtf8(readFile(templateFile(*caption, caption->assFile)));
        ASSERT_FALSE(authored.isEmpty()) << label(*caption);
        MAssInfo script;
        script.fromAssText(authored);
        ASSERT_FALSE(script.dialogues.isEmpty()) << label(*caption);
        EXPECT_EQ(script.playResX, kCanvas.width()) << label(*caption);
        EXPECT_EQ(script.playResY, kCanvas.height()) << label(*caption);
        for (const MStyle* style : qAsConst(script.styles))
            EXPECT_TRUE(families.contains(style->Fontname)) << label(*caption) << ": " << style->Fontname.toStdString();
        for (MDialogue* dialogue : qAsConst(script.dialogues)) {
            EXPECT_TRUE(script.styles.contains(dialogue->style)) << label(*caption);
            const FontInfo font = dialogue->getFontInfo();
            EXPECT_TRUE(families.contains(font.family)) << label(*caption) << ": " << font.family.toStdString();
        }
        // What the program renders (every dialogue set to the item's range and written again)
        // is exactly what was authored: no tag, style or line is dropped or reordered.
        script.setTimes(0, static_cast<int>(caption->duration));
        QString written = script.toAssText();
        written.replace("\r\n", "\n");
        EXPECT_EQ(written.toStdString(), authored.toStdString()) << label(*caption);
    }
}

TEST_F(CaptionContent, TheSubtitleReaderDrawsEveryScript)
{
    RenderContext context(kCanvas);
    QGLFormat format = QGLFormat::defaultFormat();
    GLDisplayWidget display(format, &context.widget());
    Timeline timeline(&display, kCanvas.width(), kCanvas.height(), Fraction(25, 1), 44100, 2, CHANNEL_LAYOUT_STEREO);
    for (const MCaption* caption : qAsConst(captionList)) {
        QByteArray script = readFile(templateFile(*caption, caption->assFile));
        bool existed = true;
        SubtitleReader* reader =
            SubtitleReader::NewObject(ObjectKey{&timeline, caption->groupName + "_reader"}, existed);
        ASSERT_TRUE(reader);
        ASSERT_EQ(reader->Initial(QString(), script.data(), script.size()), 0) << label(*caption);
        // Every template shows its text for a good part of its length (some only after an
        // introduction of their video), so at one of these moments at least.
        int mostDrawn = 0;
        for (int quarter = 1; quarter <= 3; ++quarter) {
            const long long number = caption->duration * 25 * quarter / 4000 + 1;
            const std::shared_ptr<Frame> frame = reader->GetFrame(number);
            ASSERT_TRUE(frame && frame->fbo_idx >= 0) << label(*caption);
            context.widget().makeCurrent();
            const QImage picture = context.readEntry(frame->fbo_idx);
            int drawn = 0;
            for (int y = 0; y < picture.height(); y += 2)
                for (int x = 0; x < picture.width(); x += 2)
                    drawn += picture.pixelColor(x, y).alpha() > 128 ? 1 : 0;
            mostDrawn = std::max(mostDrawn, drawn);
        }
        EXPECT_GT(mostDrawn, 100) << label(*caption);
    }
    timeline.Begin();
    timeline.End();
}

} // namespace
