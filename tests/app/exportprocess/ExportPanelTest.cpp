/*
 * Tests the export panel inside this process. Each test builds a shown MExportPanel, hands it a
 * record from `record()` through `runExport`, and waits on the event loop until
 * `signalExportFinished` fills `report`. Afterwards it checks the status, the message and the
 * panel's fields, and probes the written file with ffprobe. The fixture's `answers` list answers
 * each cancel or exit question in order, and `boxes` records every box asked. Tables of cases call
 * `startAfresh` between cases, and TearDown frees the last panel and record. Further tests cover
 * frame-rate conversion, the preview's letterboxing and the dialog's layout. Others cover media
 * that vanish or grow during the render, and the rule that an unfinished render never takes the
 * target's name.
 */
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "ExportFixture.h"
#include "MediaFixtures.h"
#include "export/ExportPreviewPanel.h"
#include "export/MExportData.h"
#include "export/MExportPanel.h"
#include "model/Fraction.h"
#include "preview/MPlayerWidget.h"
#include "project/MEncodeResult.h"
#include "project/MItemData.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"

namespace {

// `status` starts at 1, which no checked outcome uses (0, -1 or -120), so a report that never
// arrived is not mistaken for a result. Only `arrived` shows that the signal came.
struct Report {
    bool arrived = false;
    int status = 1;
    int action = -1;
    QString message;
    MExportData* result = nullptr;
};

// Counts the queued calls that reach a widget: one per preview picture for the preview panel.
class QueuedCallCounter : public QObject
{
public:
    int count = 0;

protected:
    // Queued slot invocations reach the object as MetaCall events. Returning false lets every
    // event go on to the widget unchanged.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

} // namespace

class ExportPanel : public ExportFixture
{
protected:
    void TearDown() override
    {
        delete panel;
        delete data;
        ExportFixture::TearDown();
    }

    // Forgets the previous case's panel, data, report and items, for a table of cases.
    void startAfresh()
    {
        // Items are not deleted here, because `owner` is their QObject parent. They live until the
        // test ends; only the list is cleared.
        delete panel;
        delete data;
        panel = nullptr;
        data = nullptr;
        report = {};
        items.clear();
    }

    // A shown panel whose report lands in `report`.
    void openPanel()
    {
        panel = new MExportPanel;
        // Because the panel is the connection's context, the lambda is dropped when the panel is
        // deleted.
        QObject::connect(panel, &MExportPanel::signalExportFinished, panel,
                         [this](int status, int action, QString message, MExportData* result) {
                             report = {true, status, action, message, result};
                         });
        // Turned off so that `close()` never deletes the panel, since TearDown and `startAfresh`
        // delete it themselves.
        panel->setAttribute(Qt::WA_DeleteOnClose, false);
        panel->show();
        // In a void helper, a failed ASSERT returns only from `openPanel`; the calling test goes
        // on.
        ASSERT_TRUE(panel->shown);
    }

    // Renders `items` with `result`'s settings and waits for the report.
    void exportItems(const MEncodeResult& result, QList<MItemData*>* items, qint64 durationMs,
                     int timeoutMs = 120000)
    {
        openPanel();
        data = record(result, items, durationMs);
        panel->runExport(data);
        // Only EXPECT: a late report fails the test, but the caller's checks still run on whatever
        // arrived.
        EXPECT_TRUE(waitUntil([this] { return report.arrived; }, timeoutMs));
    }

    QObject owner;
    QList<MItemData*> items;
    MExportPanel* panel = nullptr;
    MExportData* data = nullptr;
    Report report;
};

TEST_F(ExportPanel, RendersThePicturesAndSoundIntoTheFile)
{
    // This folder only shapes the link in the finished message; the video itself goes to `output`.
    g_config.outputDir = QStringLiteral("/home/me//Videos");
    const QString output = folder.filePath(QStringLiteral("movie.mp4"));
    items << pictureItem(&owner, 0, 2000) << toneItem(&owner, 0, 1000);
    std::unique_ptr<MEncodeResult> result(profileResult(output));
    QueuedCallCounter previews;
    openPanel();
    panel->previewPanel->installEventFilter(&previews);
    data = record(*result, &items, 2000);
    panel->runExport(data);
    EXPECT_EQ(panel->state, MExportPanel::Running);
    // The 2000 ms of content at the profile's 20 fps make 40 frames.
    EXPECT_EQ(panel->duration, 40);
    ASSERT_TRUE(waitUntil([this] { return report.arrived; }, 120000));

    EXPECT_EQ(report.status, 0);
    // 1 is also the default index of the finish choice.
    EXPECT_EQ(report.action, 1);
    EXPECT_EQ(report.result, data);
    EXPECT_EQ(report.message,
              QStringLiteral("Your export task is finished,you can go to <a href='file:///home/meVideos'>Output "
                             "folder</a> to get it."));
    EXPECT_TRUE(panel->finished);
    // Once finished, the panel has released its writer and its timeline.
    EXPECT_EQ(panel->writer, nullptr);
    EXPECT_EQ(panel->timeline, nullptr);
    EXPECT_TRUE(boxes.isEmpty());

    const QStringList info = probe(output);
    EXPECT_TRUE(probeValue(info, QStringLiteral("format_name")).contains(QStringLiteral("mp4")));
    EXPECT_EQ(probeValue(info, QStringLiteral("codec_name"), 0), QStringLiteral("h264"));
    EXPECT_EQ(probeValue(info, QStringLiteral("width"), 0), QStringLiteral("320"));
    EXPECT_EQ(probeValue(info, QStringLiteral("height"), 0), QStringLiteral("240"));
    EXPECT_NEAR(probeValue(info, QStringLiteral("duration"), 0).toDouble(), 2.0, 0.05);
    EXPECT_EQ(probeValue(info, QStringLiteral("codec_name"), 1), QStringLiteral("aac"));
    EXPECT_EQ(probeValue(info, QStringLiteral("channels"), 1), QStringLiteral("2"));

    // One picture in five of 40 frames; the last ones may still be on their way.
    EXPECT_TRUE(QTest::qWaitFor([&] { return previews.count >= 6; }, 30000)) << previews.count;
    // 40 / 5 gives 8 pictures; the bound allows one more than that, and no flood of calls.
    EXPECT_LE(previews.count, 9);
    EXPECT_FALSE(panel->previewPanel->image.isNull());
}

TEST_F(ExportPanel, PausesResumesAndCancelsOnlyWhenConfirmed)
{
    const QString output = folder.filePath(QStringLiteral("long.mp4"));
    items << pictureItem(&owner, 0, 60000);
    std::unique_ptr<MEncodeResult> result(profileResult(output));
    openPanel();
    // Pausing before `runExport` changes nothing: the state stays Constructed, and the button
    // still reads Pause.
    panel->slotPaused(false);
    EXPECT_EQ(panel->state, MExportPanel::Constructed);
    EXPECT_EQ(panel->btnPause->text(), QStringLiteral("Pause"));

    data = record(*result, &items, 60000);
    panel->runExport(data);
    // Each call toggles between Paused and Running, and the button text follows the state.
    panel->slotPaused(false);
    EXPECT_EQ(panel->state, MExportPanel::Paused);
    EXPECT_EQ(panel->btnPause->text(), QStringLiteral("Resume"));
    panel->slotPaused(false);
    EXPECT_EQ(panel->state, MExportPanel::Running);
    EXPECT_EQ(panel->btnPause->text(), QStringLiteral("Pause"));

    // -1 refuses the cancel question, and 1 below confirms it; each question takes the next
    // answer.
    answers = {-1};
    panel->slotCancel(false);
    // A refused cancel lets the export go on: it reaches a position (slowly on a loaded machine).
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->lastPosition > 0; }, 30000));
    EXPECT_FALSE(report.arrived);
    EXPECT_FALSE(panel->finished);

    answers = {1};
    panel->slotCancel(false);
    // ASSERT with no wait: a confirmed cancel reports before `slotCancel` returns.
    ASSERT_TRUE(report.arrived);
    EXPECT_EQ(report.status, -120);
    EXPECT_EQ(report.message, QStringLiteral("You have canceled export task,you can run it again."));
    EXPECT_EQ(report.result, data);
    // A cancelled render leaves no file under the target's name.
    EXPECT_FALSE(QFile::exists(output));
    ASSERT_EQ(boxes.size(), 2);
    for (const AskedBox& box : boxes) {
        EXPECT_EQ(box.kind, int(MessageBoxKind::Question));
        EXPECT_EQ(box.title, QStringLiteral("Cancel Export"));
        EXPECT_EQ(box.text, QStringLiteral("Do you want to cancel current export task?"));
    }
    // A second cancel after the end asks nothing and reports nothing.
    report = {};
    panel->slotCancel(false);
    EXPECT_FALSE(report.arrived);
    EXPECT_EQ(boxes.size(), 2);
}

TEST_F(ExportPanel, ClosingWhileRenderingAsksFirst)
{
    items << pictureItem(&owner, 0, 60000);
    std::unique_ptr<MEncodeResult> result(profileResult(folder.filePath(QStringLiteral("closed.mp4"))));
    openPanel();
    data = record(*result, &items, 60000);
    panel->runExport(data);
    answers = {-1};
    // A refused exit question makes `close()` return false, and the panel stays open while the
    // render goes on.
    EXPECT_FALSE(panel->close());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(report.arrived);
    answers = {1};
    EXPECT_TRUE(panel->close());
    // A confirmed close ends the render as cancelled, with the same -120 as `slotCancel`.
    EXPECT_EQ(report.status, -120);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes.last().title, QStringLiteral("Exit"));
    // Once finished, a close asks nothing.
    panel->show();
    EXPECT_TRUE(panel->close());
    EXPECT_EQ(boxes.size(), 2);
}

TEST_F(ExportPanel, AnExportOfOneFrameFinishes)
{
    const QString output = folder.filePath(QStringLiteral("one.mp4"));
    // 50 ms at 20 fps is one frame.
    items << pictureItem(&owner, 0, 50);
    std::unique_ptr<MEncodeResult> result(profileResult(output));
    exportItems(*result, &items, 50);
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(probeValue(probe(output), QStringLiteral("codec_name"), 0), QStringLiteral("h264"));
}

TEST_F(ExportPanel, NothingToRenderEndsAsFailedWithoutAFile)
{
    const QString output = folder.filePath(QStringLiteral("nothing.mp4"));
    std::unique_ptr<MEncodeResult> result(profileResult(output));
    // -1 gives no item at all; 0 gives one picture of zero length. Both expect the same report
    // within 5 s.
    for (qint64 length : {-1, 0}) {
        SCOPED_TRACE(length);
        startAfresh();
        if (length >= 0)
            items << pictureItem(&owner, 0, length);
        exportItems(*result, &items, 0, 5000);
        EXPECT_EQ(report.status, -1);
        EXPECT_EQ(report.message, QStringLiteral("There is nothing to export."));
        EXPECT_FALSE(QFile::exists(output));
    }
}

TEST_F(ExportPanel, WriterFailuresEndAsFailedWithoutAFile)
{
    // A plain file stands in the folder's place, so out.mp4 below it can never be created.
    QFile plainFile(folder.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    struct Case {
        const char* name;
        QString output;
        QString audioCodec;
    };
    const Case cases[] = {
        {"unwritable folder", plainFile.fileName() + QStringLiteral("/out.mp4"), QStringLiteral("aac")},
        {"codec the container refuses", folder.filePath(QStringLiteral("pcm.mp4")), QStringLiteral("pcm_s16le")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        items << pictureItem(&owner, 0, 1000) << toneItem(&owner, 0, 1000);
        std::unique_ptr<MEncodeResult> result(profileResult(c.output));
        result->audioCodec = c.audioCodec;
        exportItems(*result, &items, 1000, 60000);
        EXPECT_EQ(report.status, -1);
        EXPECT_TRUE(report.message.startsWith(QStringLiteral("Your export task failed,error:")))
            << report.message.toStdString();
        // Some error text must follow the fixed prefix.
        EXPECT_GT(report.message.size(), QStringLiteral("Your export task failed,error:").size());
        EXPECT_FALSE(QFile::exists(c.output));
    }
}

TEST_F(ExportPanel, UnreadableMediaEndsAsFailedNamingTheFile)
{
    const QString broken = folder.filePath(QStringLiteral("broken.mp3"));
    QFile text(broken);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is a letter, not a song\n");
    text.close();
    MItemData* song = toneItem(&owner, 0, 1000);
    // The tone item's audio now points at a text file, and the failure message must name that
    // path.
    song->audioFile = broken;
    items << pictureItem(&owner, 0, 1000) << song;
    const QString output = folder.filePath(QStringLiteral("unreadable.mp4"));
    std::unique_ptr<MEncodeResult> result(profileResult(output));
    exportItems(*result, &items, 1000, 60000);
    EXPECT_EQ(report.status, -1);
    EXPECT_TRUE(report.message.startsWith(QStringLiteral("Your export task failed,error:")))
        << report.message.toStdString();
    EXPECT_TRUE(report.message.contains(broken)) << report.message.toStdString();
    EXPECT_FALSE(QFile::exists(output));
}

TEST_F(ExportPanel, ProfileFrameRatesReachTheEncoderInTheirExactForm)
{
    struct Case {
        double fps;
        int hundredths;
        Fraction encoder;
        const char* videoCodec;
        const char* audioCodec;
        const char* extension;
        const char* probed;
    };
    const Case cases[] = {
        {23.97, 2397, Fraction(24000, 1001), "libx264", "aac", ".mp4", "24000/1001"},
        {29.97, 2997, Fraction(30000, 1001), "mpeg2video", "mp2", ".mpg", "30000/1001"},
        {30, 3000, Fraction(30, 1), "libx264", "aac", ".mp4", "30/1"},
        {59.94, 5994, Fraction(60000, 1001), "libx264", "aac", ".mp4", "60000/1001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        // Profiles store the rate in hundredths. For example, 23.97 becomes 2397/100, which
        // `encoderFrameRate` turns into 24000/1001. A whole rate such as 30 stays 30/1.
        const Fraction rate(int(100 * c.fps), 100);
        EXPECT_EQ(rate.num, c.hundredths);
        const Fraction encoder = MExportPanel::encoderFrameRate(rate);
        EXPECT_EQ(encoder.num, c.encoder.num);
        EXPECT_EQ(encoder.den, c.encoder.den);

        startAfresh();
        items << pictureItem(&owner, 0, 500) << toneItem(&owner, 0, 500);
        // For example, "rate2397.mp4" or "rate2997.mpg", one file per case.
        const QString output = folder.filePath(QStringLiteral("rate%1%2").arg(c.hundredths).arg(c.extension));
        std::unique_ptr<MEncodeResult> result(profileResult(output, QSize(320, 240), c.fps));
        result->videoCodec = QString::fromLatin1(c.videoCodec);
        result->audioCodec = QString::fromLatin1(c.audioCodec);
        result->extension = QString::fromLatin1(c.extension);
        exportItems(*result, &items, 500);
        EXPECT_EQ(report.status, 0) << report.message.toStdString();
        // The rate the file reports must be the exact fraction, not the rounded one.
        EXPECT_EQ(probeValue(probe(output), QStringLiteral("r_frame_rate"), 0), QString::fromLatin1(c.probed));
    }
}

TEST_F(ExportPanel, PreviewIsBlackThenTheLastPictureFittedAndCentred)
{
    ExportPreviewPanel preview;
    preview.resize(208, 120);
    // Before any frame has arrived, the panel paints black.
    QImage blank = preview.grab().toImage();
    EXPECT_EQ(blank.pixelColor(104, 60), QColor(Qt::black));

    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::white);
    preview.slotGetOneFrame(wide);
    const QImage shown = preview.grab().toImage();
    // 400 x 100 fits as 208 x 52, centred: black above and below.
    EXPECT_EQ(shown.pixelColor(104, 60), QColor(Qt::white));
    // The 52-row band spans rows 34 to 86 ((120 - 52) / 2 = 34), so rows 10 and 110 lie outside
    // it.
    EXPECT_EQ(shown.pixelColor(104, 10), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(104, 110), QColor(Qt::black));
}

TEST_F(ExportPanel, IsTheToolDialogTheEditorLooksFor)
{
    openPanel();
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Exporting..."));
    EXPECT_EQ(panel->size(), QSize(660, 320));
    EXPECT_EQ(panel->windowFlags() & Qt::Tool, Qt::Tool);
    EXPECT_EQ(panel->previewPanel->size(), QSize(208, 120));
    EXPECT_EQ(panel->titleLabel->text(), QStringLiteral("Exporting video..."));
    EXPECT_EQ(panel->titleLabel->objectName(), QStringLiteral("ExportDlgTitle"));
    EXPECT_FALSE(panel->overallBar->isVisible());
    EXPECT_TRUE(panel->progressBar->isVisible());
    ASSERT_EQ(panel->finishAction->count(), 3);
    EXPECT_EQ(panel->finishAction->itemText(0), QStringLiteral("Do Nothing"));
    EXPECT_EQ(panel->finishAction->itemText(1), QStringLiteral("Open output folder"));
    EXPECT_EQ(panel->finishAction->itemText(2), QStringLiteral("Shutdown"));
    EXPECT_EQ(panel->finishAction->currentIndex(), 1);
    EXPECT_EQ(panel->btnPause->size(), QSize(150, 25));
    EXPECT_EQ(panel->btnCancel->size(), QSize(150, 25));
    // The renderer follows once the box is painted, out of sight but shown.
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel->displayWidget != nullptr; }, 30000));
    // The renderer is placed at (6000, 500), outside the visible screen area, yet counts as shown.
    EXPECT_EQ(panel->displayWidget->pos(), QPoint(6000, 500));
    EXPECT_TRUE(panel->displayWidget->isVisible());
}

// The medium goes away while the export reads it: the export ends (no hang), and either the
// file is whole, or it failed naming the medium and left no output.
TEST_F(ExportPanel, MediaThatGoAwayDuringTheExportNeverGiveAHalfFileCalledFinished)
{
    struct Case {
        const char* name;
        std::function<void(const QString& medium)> takeAway;
    };
    const Case cases[] = {
        {"file deleted", [](const QString& medium) { QFile::remove(medium); }},
        {"folder renamed away",
         [](const QString& medium) {
             const QFileInfo file(medium);
             QDir().rename(file.absolutePath(), file.absolutePath() + QStringLiteral("-moved"));
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        const QString mediaFolder = folder.filePath(QStringLiteral("media%1").arg(++n));
        QDir().mkpath(mediaFolder);
        const QString medium = mediaFolder + QStringLiteral("/clip.mp4");
        MediaFixtures::VideoSpec fixture;
        fixture.frames = 90;
        fixture.keyInterval = 10;
        ASSERT_TRUE(MediaFixtures::makeVideo(medium, fixture));
        auto* clip = new MItemData(&owner);
        clip->itemtype = ItemTypeVideo;
        clip->videoFile = medium;
        // The clip plays 3000 ms, from a medium of 90 frames with a keyframe every 10.
        clip->endtime = clip->max_duration = 3000;
        clip->videowidth = 160;
        clip->videoHeight = 90;
        items << clip;

        const QString output = folder.filePath(QStringLiteral("away%1.mp4").arg(n));
        std::unique_ptr<MEncodeResult> result(profileResult(output));
        openPanel();
        data = record(*result, &items, 3000);
        panel->runExport(data);
        // The medium is taken away only after the render has passed position 5 (or has already
        // reported), so the loss lands in the middle of reading.
        ASSERT_TRUE(waitUntil([this] { return report.arrived || panel->lastPosition > 5; }, 60000));
        c.takeAway(medium);
        ASSERT_TRUE(waitUntil([this] { return report.arrived; }, 120000)) << "the export hangs";
        // Either outcome passes; what must never happen is a short file reported as finished, or a
        // failure that leaves output behind.
        if (report.status == MExportPanel::Finished) {
            EXPECT_NEAR(probeValue(probe(output), QStringLiteral("duration"), 0).toDouble(), 3.0, 0.1);
        } else {
            EXPECT_EQ(report.status, MExportPanel::Failed);
            EXPECT_TRUE(report.message.contains(medium)) << report.message.toStdString();
            EXPECT_FALSE(QFile::exists(output));
        }
    }
}

// The medium is still being written when the export starts: the export ends (no hang), and
// either holds the whole length or failed naming the medium and left no output.
TEST_F(ExportPanel, AMediumThatGrowsDuringTheExportNeverGivesAHalfFileCalledFinished)
{
    const QString whole = folder.filePath(QStringLiteral("whole.mkv"));
    MediaFixtures::VideoSpec fixture;
    fixture.kind = MediaFixtures::VideoKind::Vp8VorbisMkv;
    fixture.frames = 90;
    ASSERT_TRUE(MediaFixtures::makeVideo(whole, fixture));
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QString medium = folder.filePath(QStringLiteral("growing.mkv"));
    QFile growing(medium);
    ASSERT_TRUE(growing.open(QIODevice::WriteOnly));
    // A third of the bytes is flushed to disk, and the file stays open so the rest can follow.
    growing.write(bytes.left(bytes.size() / 3));
    growing.flush();

    auto* clip = new MItemData(&owner);
    clip->itemtype = ItemTypeVideo;
    clip->videoFile = medium;
    clip->endtime = clip->max_duration = 3000;
    clip->videowidth = 160;
    clip->videoHeight = 90;
    items << clip;
    const QString output = folder.filePath(QStringLiteral("grown.mp4"));
    std::unique_ptr<MEncodeResult> result(profileResult(output));
    openPanel();
    data = record(*result, &items, 3000);
    panel->runExport(data);
    ASSERT_TRUE(waitUntil([this] { return report.arrived || panel->lastPosition > 5; }, 60000));
    // The rest arrives only after the render has passed position 5.
    growing.write(bytes.mid(bytes.size() / 3));
    growing.close();
    ASSERT_TRUE(waitUntil([this] { return report.arrived; }, 120000)) << "the export hangs";
    if (report.status == MExportPanel::Finished) {
        EXPECT_NEAR(probeValue(probe(output), QStringLiteral("duration"), 0).toDouble(), 3.0, 0.1);
    } else {
        EXPECT_EQ(report.status, MExportPanel::Failed);
        EXPECT_TRUE(report.message.contains(medium)) << report.message.toStdString();
        EXPECT_FALSE(QFile::exists(output));
    }
}

// The video is written under a hidden name beside the target and takes the target's name only
// when whole: while it renders, and after a cancel or a failure, a file that was there keeps
// its bytes, and nothing of the render is left behind.
TEST_F(ExportPanel, AnUnfinishedExportNeverTakesTheVideosName)
{
    struct Case {
        const char* name;
        qint64 lengthMs;
        QString audioCodec;
        bool cancel;
        int status;
    };
    const Case cases[] = {
        {"finished", 1000, QStringLiteral("aac"), false, 0},
        {"cancelled", 60000, QStringLiteral("aac"), true, -120},
        {"failed", 1000, QStringLiteral("pcm_s16le"), false, -1},
    };
    const QString output = folder.filePath(QStringLiteral("movie.mp4"));
    // Lists the hidden files beside the target whose names start with ".movie.mp4.".
    const auto hiddenLeft = [this] {
        return QDir(folder.path()).entryList({QStringLiteral(".movie.mp4.*")}, QDir::Files | QDir::Hidden);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        QFile before(output);
        // A video of other bytes is planted under the target's name before each case.
        ASSERT_TRUE(before.open(QIODevice::WriteOnly | QIODevice::Truncate));
        before.write("the video that was there");
        before.close();
        items << pictureItem(&owner, 0, c.lengthMs);
        std::unique_ptr<MEncodeResult> result(profileResult(output));
        result->audioCodec = c.audioCodec;
        openPanel();
        data = record(*result, &items, c.lengthMs);
        panel->runExport(data);
        if (c.cancel) {
            // Rendering: the hidden file is written, the target is untouched.
            ASSERT_TRUE(waitUntil([&] { return hiddenLeft().size() == 1 && panel->lastPosition >= 10; }, 60000));
            EXPECT_TRUE(hiddenLeft().first().endsWith(QStringLiteral(".part")));
            // The target still holds only the planted bytes while the render writes elsewhere.
            EXPECT_EQ(QFileInfo(output).size(), qint64(QByteArray("the video that was there").size()));
            answers = {1};
            panel->slotCancel(false);
        }
        ASSERT_TRUE(waitUntil([this] { return report.arrived; }, 120000));
        EXPECT_EQ(report.status, c.status);
        // In every case, finished, cancelled or failed, no hidden file remains.
        EXPECT_EQ(hiddenLeft(), QStringList());
        if (c.status == 0) {
            EXPECT_EQ(probeValue(probe(output), QStringLiteral("codec_name"), 0), QStringLiteral("h264"));
            // The finished file must be readable by other users.
            EXPECT_TRUE(QFileInfo(output).permissions() & QFileDevice::ReadOther);
        } else {
            QFile after(output);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            // After a cancel or failure, the planted bytes survive unchanged.
            EXPECT_EQ(after.readAll(), QByteArray("the video that was there"));
        }
    }
}
