#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>

#include <iterator>

#include <sys/stat.h>

#include "LibraryFixtures.h"
#include "LogCapture.h"
#include "MediaFixtures.h"
#include "shell/MConfig.h"
#include "shell/MProgressDlg.h"
#include "shell/MessageBoxShortcuts.h"

using namespace LibraryFixtures;

namespace {

// Media files made once per test in a private folder.
class ImportFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        g_config.videExtractDir = folder.filePath(QStringLiteral("extract"));
        QDir().mkpath(g_config.videExtractDir);
    }
    void TearDown() override { setMessageBoxAnswererForTest({}); }

    QString picture(const QString& name, QSize size = QSize(320, 240))
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(MediaFixtures::makePicture(path, size, Qt::darkCyan));
        return path;
    }
    QString video(const QString& name)
    {
        const QString path = folder.filePath(name);
        QString error;
        EXPECT_TRUE(MediaFixtures::makeVideo(path, {}, &error)) << error.toStdString();
        return path;
    }
    QString bytes(const QString& name, const QByteArray& content)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir folder;
};

QStringList filePaths(MListView& view)
{
    QStringList paths;
    for (MListViewItem* tile : *view.getItems(false))
        paths << tile->itemData->getFilePath();
    return paths;
}

} // namespace

TEST_F(ImportFiles, PictureEmptyPathAndVideo)
{
    const QString still = picture(QStringLiteral("still.png"));
    const QString clip = video(QStringLiteral("clip.mp4"));
    MListView view(ItemTypeVideo);
    QSignalSpy changed(&view, &MListView::listViewChanged);
    QSignalSpy finished(&view, &MListView::finishedLoadSign);
    QPointer<MProgressDlg> dialog;
    int total = 0;
    int finishedCount = 0;
    QObject::connect(&view, &MListView::listViewChanged, [&] {
        dialog = view.findChild<MProgressDlg*>();
        if (dialog)
            total = dialog->total();
    });
    QObject::connect(&view, &MListView::finishedLoadSign, [&] {
        if (dialog)
            finishedCount = dialog->finished();
    });

    view.importFiles({still, QString(), clip}, true);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(finishedCount, 2);
    EXPECT_EQ(filePaths(view), (QStringList{still, clip}));
    EXPECT_TRUE(tileAt(view, 0)->itemData->applyToTimeline);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(finished.count(), 1);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import file..."));
    EXPECT_TRUE(dialog->countLabel()->isHidden());
    EXPECT_FALSE(dialog->cancelTaskButton()->isHidden());
    QTRY_VERIFY(dialog.isNull());
}

TEST_F(ImportFiles, EmptyListDoesNothing)
{
    MListView view(ItemTypeVideo);
    QSignalSpy finished(&view, &MListView::finishedLoadSign);
    view.importFiles({}, false);
    view.importVideos({});
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(view.findChild<MProgressDlg*>(), nullptr);
}

TEST_F(ImportFiles, CancelKeepsWhatWasAdded)
{
    QStringList paths;
    for (int i = 0; i < 10; ++i)
        paths << picture(QStringLiteral("p%1.png").arg(i), QSize(40, 30));
    MListView view(ItemTypeVideo);
    setMessageBoxAnswererForTest([](MessageBoxKind, const QString&, const QString&) { return 1; });
    QObject::connect(&view, &MListView::listViewChanged, [&] {
        if (auto* dialog = view.findChild<MProgressDlg*>())
            dialog->cancelTaskButton()->click();
    });
    QSignalSpy finished(&view, &MListView::finishedLoadSign);
    view.importFiles(paths, false);
    EXPECT_EQ(filePaths(view), QStringList{paths.first()});
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(ImportFiles, BadFilesGiveNoTileAndLoseNothing)
{
    const QString good = picture(QStringLiteral("good.png"));
    const QString percent = picture(QStringLiteral("100%1 summer.png"));
    const QString nonAscii = picture(QStringLiteral("Straße_夏.png"));
    const QString clip = video(QStringLiteral("clip.mp4"));
    QFile source(clip);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray truncated = source.read(source.size() / 3);
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    QFile pngFile(good);
    ASSERT_TRUE(pngFile.open(QIODevice::ReadOnly));
    QByteArray corruptPng = pngFile.readAll();
    corruptPng.replace(40, 200, QByteArray(200, 'x'));

    const QStringList files = {
        folder.filePath(QStringLiteral("missing.png")),
        bytes(QStringLiteral("empty.png"), {}),
        bytes(QStringLiteral("noise.mp4"), noise),
        bytes(QStringLiteral("noise.jpg"), noise),
        bytes(QStringLiteral("truncated.mp4"), truncated),
        bytes(QStringLiteral("corrupt.png"), corruptPng),
        good,
        percent,
        nonAscii,
    };
    MListView view(ItemTypeVideo);
    fillView(view, 1);
    view.importFiles(files, false);
    QStringList paths = filePaths(view);
    ASSERT_FALSE(paths.isEmpty());
    EXPECT_EQ(paths.takeFirst(), QStringLiteral("/nonexistent/T0.png"));
    // A truncated video may still be readable; everything else that cannot be read is left out.
    paths.removeAll(folder.filePath(QStringLiteral("truncated.mp4")));
    EXPECT_EQ(paths, (QStringList{good, percent, nonAscii}));
}

// A pipe or a device among the chosen files would hold the import in open() for good: it is
// left out unopened and handed back with the other refused files, and the rest is imported.
TEST_F(ImportFiles, FilesThatAreNoRegularFilesAreNamedAndLeftOut)
{
    const QString good = picture(QStringLiteral("good.png"));
    const QString pipe = folder.filePath(QStringLiteral("pipe.mp4"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString link = folder.filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(good, link));
    QStringList boxes;
    setMessageBoxAnswererForTest([&boxes](MessageBoxKind, const QString& title, const QString& text) {
        boxes << title + QLatin1Char('|') + text;
        return 1;
    });
    MListView view(ItemTypeVideo);
    const QStringList refused = view.importFiles({pipe, good, QStringLiteral("/dev/zero"), link}, false);
    EXPECT_EQ(filePaths(view), (QStringList{good, link}));
    EXPECT_EQ(refused, (QStringList{pipe, QStringLiteral("/dev/zero")}));
    EXPECT_TRUE(boxes.isEmpty()) << "the panel names them in its one box";
}

// Every refused file comes back with why, in words a user can act on; a picture larger than
// the engine holds is refused here rather than shown black later, and is never decoded.
TEST_F(ImportFiles, RefusedFilesComeWithTheirReasons)
{
    const QString good = picture(QStringLiteral("good.png"));
    const QString song = folder.filePath(QStringLiteral("song.mp3"));
    MediaFixtures::ToneSpec tone;
    tone.kind = MediaFixtures::AudioKind::Mp3;
    QString error;
    ASSERT_TRUE(MediaFixtures::makeTone(song, tone, &error)) << error.toStdString();
    const QString huge = folder.filePath(QStringLiteral("panorama.png"));
    ASSERT_TRUE(MediaFixtures::makePictureHeader(huge, QSize(30000, 6000)));
    const QString pipe = folder.filePath(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString cut = video(QStringLiteral("cut.mp4"));
    ASSERT_TRUE(MediaFixtures::truncateFile(cut, QFileInfo(cut).size() / 2));
    struct Case { QString file; QString reason; };
    const Case cases[] = {
        {song, QStringLiteral("only sound")},
        {huge, QStringLiteral("30000 × 6000 pixels (180 megapixels)")},
        {bytes(QStringLiteral("notes.jpg"), "not a picture\n"), QStringLiteral("not a picture, video or sound")},
        {cut, QStringLiteral("not a picture, video or sound")},
        {pipe, QStringLiteral("not a regular file")},
        {folder.filePath(QStringLiteral("gone.png")), QStringLiteral("missing")},
    };
    QStringList files{good};
    for (const Case& c : cases)
        files << c.file;
    MListView view(ItemTypeVideo);
    QHash<QString, QString> reasons;
    const QStringList refused = view.importFiles(files, false, &reasons);
    EXPECT_EQ(filePaths(view), QStringList{good});
    EXPECT_EQ(refused.size(), int(std::size(cases)));
    for (const Case& c : cases) {
        EXPECT_TRUE(refused.contains(c.file)) << c.file.toStdString();
        EXPECT_TRUE(reasons.value(c.file).contains(c.reason))
            << c.file.toStdString() << ": " << reasons.value(c.file).toStdString();
    }
}

TEST_F(ImportFiles, VideosWithTheirWholeLength)
{
    const QString clip = video(QStringLiteral("clip.mp4"));
    const QString missing = folder.filePath(QStringLiteral("gone.mp4"));
    MListView view(ItemTypeClip);
    QSignalSpy finished(&view, &MListView::finishedLoadSign);
    LogCapture log;
    view.importVideos({clip, missing, clip});
    EXPECT_EQ(filePaths(view), (QStringList{clip, clip}));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("\"%1\" duration is 0").arg(missing)));
    MItemData* record = tileAt(view, 0)->itemData;
    EXPECT_EQ(record->getStartTime(), 0);
    EXPECT_EQ(record->getEndTime(), record->getMaxDuration(false));
    EXPECT_GT(record->getMaxDuration(false), 900);
}

TEST_F(ImportFiles, TrimSegmentsKeepTheirTimesInClipLists)
{
    const QString clip = video(QStringLiteral("clip.mp4"));
    const QString frame = picture(QStringLiteral("frame.png"));
    struct Case
    {
        ItemType kind;
        qint64 end;
    };
    for (const Case& c : {Case{ItemTypeClip, 600}, Case{ItemTypeMerge, 600}, Case{ItemTypeVideo, -1}}) {
        MListView view(c.kind);
        view.addVideoItemEx(clip, 200, 600, 1000, frame, QStringLiteral("bg.png"));
        view.addVideoItemEx(folder.filePath(QStringLiteral("gone.mp4")), 0, 1, 1, QString(), QString());
        ASSERT_EQ(view.getItems(false)->size(), 1);
        MItemData* record = tileAt(view, 0)->itemData;
        EXPECT_EQ(record->getStartTime(), 200);
        EXPECT_EQ(record->getEndTime(), c.end < 0 ? record->getMaxDuration(false) : c.end) << c.kind;
        EXPECT_EQ(record->imageFiles.value(0), frame);
        EXPECT_EQ(record->backgroundImage, QStringLiteral("bg.png"));
    }
}

// --- Background add

TEST(BackgroundAdd, RecordsArriveInOrderThenTheEndSignals)
{
    MListView view(ItemTypeVideo);
    QStringList order;
    QObject::connect(&view, &MListView::itemAdded,
                     [&](MListViewItem* tile) { order << QStringLiteral("added %1").arg(tile->itemData->title); });
    QObject::connect(&view, &MListView::itemCountChangedSignal,
                     [&](int n) { order << QStringLiteral("count %1").arg(n); });
    QObject::connect(&view, &MListView::finishedLoadSign, [&] { order << "finished"; });
    QObject::connect(&view, &MListView::listViewChanged, [&] { order << "changed"; });
    view.bScrollToLast = true;
    auto* list = new QList<MItemData*>{pictureRecord("A"), pictureRecord("B"), pictureRecord("C")};
    QSignalSpy finished(&view, &MListView::finishedLoadSign);
    view.addItemsAsync(list);
    // The list is copied: the owner's list may go at once.
    delete list;
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(order, (QStringList{"added A", "count 1", "added B", "count 2", "added C", "count 3", "count 3",
                                  "finished", "changed"}));
    EXPECT_FALSE(view.bScrollToLast);

    QSignalSpy more(&view, &MListView::finishedLoadSign);
    QList<MItemData*> empty;
    view.addItemsAsync(&empty);
    view.addItemsAsync(nullptr);
    EXPECT_FALSE(more.wait(200));
}

TEST(BackgroundAdd, ALargeListArrivesInTurnsWithEventsBetween)
{
    MListView view(ItemTypeTransition);
    QList<MItemData*> records;
    for (int i = 0; i < 1500; ++i)
        records << pictureRecord(QStringLiteral("R%1").arg(i));
    QSignalSpy finished(&view, &MListView::finishedLoadSign);
    view.addItemsAsync(&records);
    EXPECT_TRUE(view.getItems(false)->isEmpty()) << "the first batch waits for the event loop";

    // An event posted with the first tile is handled while the list is still being filled.
    int tilesWhenHandled = -1;
    const QMetaObject::Connection first = QObject::connect(&view, &MListView::itemAdded, [&] {
        QObject::disconnect(first);
        QMetaObject::invokeMethod(
            &view, [&] { tilesWhenHandled = view.getItems(false)->size(); }, Qt::QueuedConnection);
    });
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_GT(tilesWhenHandled, 0);
    EXPECT_LT(tilesWhenHandled, 1500);

    ASSERT_EQ(view.getItems(false)->size(), 1500);
    EXPECT_EQ(finished.count(), 1);
    for (int i = 0; i < 1500; ++i)
        ASSERT_EQ(tileAt(view, i)->itemData->title, QStringLiteral("R%1").arg(i));
    // Every tile is complete: bound, sized and placed in its own cell, in list order.
    int x = 0;
    int y = 0;
    view.getItemPos(1499, x, y);
    EXPECT_EQ(tileAt(view, 1499)->pos(), QPoint(x, y));
    EXPECT_EQ(tileAt(view, 1499)->size(), QSize(view.itemWidth, view.itemHeight));
    EXPECT_EQ(view.getVisiableItemCount(), 1500);
}

TEST(BackgroundAdd, AViewOnScreenIsFilledBeforeHiddenOnesStartedEarlier)
{
    // The library fills every page at once; the page on screen must not wait for the others.
    // A list stacked behind its page's empty notice counts as on screen: it shows with its
    // first tile.
    MListView hidden(ItemTypeTransition);
    QWidget page;
    auto* stack = new QStackedLayout(&page);
    stack->addWidget(new QLabel(QStringLiteral("Nothing here yet")));
    auto* behindNotice = new MListView(ItemTypeTransition);
    stack->addWidget(behindNotice);
    page.resize(900, 600);
    page.show();
    MListView shown(ItemTypeTransition);
    shown.resize(900, 600);
    shown.show();

    auto records = [](const QString& prefix) {
        QList<MItemData*> list;
        for (int i = 0; i < 200; ++i)
            list << pictureRecord(prefix + QString::number(i));
        return list;
    };
    QList<MItemData*> hiddenRecords = records(QStringLiteral("H"));
    QList<MItemData*> behindRecords = records(QStringLiteral("B"));
    QList<MItemData*> shownRecords = records(QStringLiteral("S"));
    QSignalSpy hiddenDone(&hidden, &MListView::finishedLoadSign);
    hidden.addItemsAsync(&hiddenRecords);
    behindNotice->addItemsAsync(&behindRecords);
    shown.addItemsAsync(&shownRecords);

    int hiddenTilesWhenShownWereDone = -1;
    int onScreenDone = 0;
    for (MListView* view : {behindNotice, &shown}) {
        QObject::connect(view, &MListView::finishedLoadSign, [&] {
            if (++onScreenDone == 2)
                hiddenTilesWhenShownWereDone = hidden.getItems(false)->size();
        });
    }
    ASSERT_TRUE(hiddenDone.wait(30000));
    EXPECT_EQ(onScreenDone, 2);
    EXPECT_EQ(hiddenTilesWhenShownWereDone, 0);
    EXPECT_EQ(hidden.getItems(false)->size(), 200);
}

TEST(BackgroundAdd, TilesFedToAViewOnScreenAreShownBetweenTurnsAndAtTheEnd)
{
    // Tiles of a turn appear together; nothing of that shows between turns or once filled,
    // with the pointer over the grid and the keyboard on the view.
    MListView view(ItemTypeTransition);
    view.resize(900, 600);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view, 30000));
    view.setFocus();
    QCursor::setPos(view.mapToGlobal(QPoint(100, 100)));
    QList<MItemData*> records;
    for (int i = 0; i < 600; ++i)
        records << pictureRecord(QStringLiteral("R%1").arg(i));

    auto allShown = [&view] {
        if (!view.contentWidget()->isVisible())
            return false;
        for (MListViewItem* tile : *view.getItems(false)) {
            if (!tile->isVisible())
                return false;
        }
        return true;
    };
    int checksBetweenTurns = 0;
    bool shownBetweenTurns = true;
    QObject::connect(&view, &MListView::itemAdded, [&] {
        QMetaObject::invokeMethod(
            &view,
            [&] {
                ++checksBetweenTurns;
                shownBetweenTurns = shownBetweenTurns && allShown();
            },
            Qt::QueuedConnection);
    });
    bool shownWhenFilled = false;
    QObject::connect(&view, &MListView::finishedLoadSign, [&] { shownWhenFilled = allShown(); });
    QSignalSpy finished(&view, &MListView::finishedLoadSign);
    view.addItemsAsync(&records);
    ASSERT_TRUE(finished.wait(30000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownWhenFilled);
    EXPECT_GT(checksBetweenTurns, 0);
    EXPECT_TRUE(shownBetweenTurns);
    EXPECT_EQ(QApplication::focusWidget(), &view);
}

TEST(BackgroundAdd, DeletingTheViewWhileRecordsArriveFreesEveryRecord)
{
    int freed = 0;
    QList<MItemData*> records;
    for (int i = 0; i < 300; ++i) {
        records << pictureRecord(QStringLiteral("R%1").arg(i));
        QObject::connect(records.last(), &QObject::destroyed, [&] { ++freed; });
    }
    auto* view = new MListView(ItemTypeVideo);
    QSignalSpy added(view, &MListView::itemAdded);
    view->addItemsAsync(&records);
    QTRY_VERIFY(added.count() > 10);
    delete view;
    QTRY_COMPARE_WITH_TIMEOUT(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return freed;
        }(),
        300, 10000);
}
