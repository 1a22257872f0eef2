/*
 * Drives the easy-mode import step: an ImportImgPanel with its ImportImagButton and an MListView
 * of tiles, fed by the WizardTest fixture. The fixture records each file dialog's title, start
 * folder and filter, answers with filesAnswer or folderAnswer, and collects message texts in
 * boxes. Tests check which page the panel shows (0 for the start picture, 1 once tiles exist), the
 * signals for an added batch and an emptied list, and which files become tiles in what order. They
 * also check how buildProjectXml turns the tiles into media items on the shared easyModeXml
 * record, with an optional job file in g_config.xmlCacheDir.
 */
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

#include "LogCapture.h"
#include "WizardFixture.h"
#include "easymode/ImportImagButton.h"
#include "easymode/ImportImgPanel.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "shell/SharedConstants.h"

namespace {

class ImportStep : public WizardTest {
protected:
    // Reads the tiles' file names in list order. Only the file name is kept, so the temporary
    // folder's path never enters a comparison.
    QStringList tileFiles(ImportImgPanel& panel)
    {
        QStringList names;
        for (MListViewItem* tile : *panel.listView()->getItems(false))
            names << QFileInfo(tile->itemData->getFilePath()).fileName();
        return names;
    }
    // Tiles can appear after the import call returns, so tests poll until the count matches
    // instead of reading the list at once.
    bool waitForTiles(ImportImgPanel& panel, int count)
    {
        return waitUntil([&] { return panel.listView()->getItems(false)->size() == count; });
    }
};

// A separate fixture name groups the buildProjectXml tests; it adds nothing to ImportStep.
class ProjectXml : public ImportStep {
};

} // namespace

TEST_F(ImportStep, StartsOnTheStartPictureWithTheImportButton)
{
    ImportImgPanel panel;
    // Page 0 is the start picture, and it stays until an import adds at least one tile.
    EXPECT_EQ(panel.currentPage(), 0);
    EXPECT_EQ(panel.startButton()->objectName(), "startImg");
    EXPECT_EQ(panel.startButton()->size(), QSize(160, 77));
    EXPECT_EQ(panel.startButton()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(panel.importButton()->size(), QSize(300, 60));
    EXPECT_EQ(panel.importButton()->button()->objectName(), "btnImport");
    EXPECT_EQ(panel.importButton()->button()->size(), QSize(22, 22));
    EXPECT_EQ(panel.importButton()->label()->text(), "[IMPORT]");
    EXPECT_EQ(panel.listView()->listType(), ItemTypeVideo);
}

TEST_F(ImportStep, ACaptionClickOpensTheSameMenuWhoseEntriesAskForFilesOrAFolder)
{
    ImportImagButton button;
    button.show();
    // Both the caption and the small button must open the one menu. It is hidden between the
    // clicks so the second wait really sees it open again.
    QTest::mouseClick(button.label(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return button.menu()->isVisible(); }));
    EXPECT_EQ(button.menu()->objectName(), "importMenu");
    button.menu()->hide();
    QTest::mouseClick(button.button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return button.menu()->isVisible(); }));
    button.menu()->hide();

    QSignalSpy files(&button, &ImportImagButton::importFilesSignal);
    QSignalSpy folders(&button, &ImportImagButton::importFolderSignal);
    EXPECT_EQ(button.filesAction()->text(), "Import Media Files..");
    EXPECT_EQ(button.folderAction()->text(), "Import a Media Folder..");
    // Triggering the actions directly, with no panel connected, checks that each emits only its
    // own signal, once.
    button.filesAction()->trigger();
    button.folderAction()->trigger();
    EXPECT_EQ(files.count(), 1);
    EXPECT_EQ(folders.count(), 1);
}

TEST_F(ImportStep, TheFileDialogOffersTheSharedFiltersAndACancelChangesNothing)
{
    ImportImgPanel panel;
    QSignalSpy added(&panel, &ImportImgPanel::itemAddedSignal);
    // With filesAnswer still empty the dialog counts as cancelled: title, start folder and filter
    // are recorded, but no signal or page change follows.
    panel.importImgesClick();
    EXPECT_EQ(dialogs, QStringList{"Import Media Files"});
    EXPECT_EQ(dialogStart, ".");
    // The three shared filters are joined with ";;", the separator Qt file dialogs use between
    // filter entries.
    EXPECT_EQ(dialogFilter, QStringList({FILTER_ALL_SUPPORTED, FILTER_IMAGES, FILTER_VIDEOS}).join(";;"));
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(panel.currentPage(), 0);

    filesAnswer = QStringList{picture("one.png"), picture("two.jpg")};
    panel.importImgesClick();
    // One itemAddedSignal for the whole batch of two files, not one per tile.
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(panel.currentPage(), 1);
    ASSERT_TRUE(waitForTiles(panel, 2));
    EXPECT_EQ(tileFiles(panel), QStringList({"one.png", "two.jpg"}));
}

TEST_F(ImportStep, AFolderGivesItsOwnPicturesOfTheFivePatternsInNameOrder)
{
    // Of the files made here, the folder import keeps only a.JPG, b.png, d.bmp and g.Tif. The
    // .jpeg, the .gif, the hidden file and the one in sub are left out, and upper-case extensions
    // still match.
    picture("b.png");
    picture("a.JPG");
    picture("c.jpeg");
    picture("d.bmp");
    picture("sub/e.png");
    picture(".hidden.png");
    // f.gif and g.Tif hold PNG data, so their names alone decide: g.Tif is taken and f.gif is not.
    QFile::copy(folder.filePath("b.png"), folder.filePath("f.gif"));
    QFile::copy(folder.filePath("b.png"), folder.filePath("g.Tif"));
    folderAnswer = folder.path();

    ImportImgPanel panel;
    QSignalSpy added(&panel, &ImportImgPanel::itemAddedSignal);
    panel.importImageFolder();
    EXPECT_EQ(dialogs, QStringList{"Import Media Folder"});
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(panel.currentPage(), 1);
    ASSERT_TRUE(waitForTiles(panel, 4));
    // Sorted by name, not in the creation order b, a, c, d.
    EXPECT_EQ(tileFiles(panel), QStringList({"a.JPG", "b.png", "d.bmp", "g.Tif"}));
}

TEST_F(ImportStep, AFolderWithoutMatchingPicturesOrACancelImportsNothing)
{
    picture("only/sub/e.png");
    ImportImgPanel panel;
    QSignalSpy added(&panel, &ImportImgPanel::itemAddedSignal);
    // First a folder whose only picture sits in a subfolder, then an empty answer meaning cancel.
    // Neither may add tiles, emit a signal or leave page 0.
    for (const QString& answer : {folder.filePath("only"), QString()}) {
        folderAnswer = answer;
        panel.importImageFolder();
    }
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(panel.currentPage(), 0);
    EXPECT_TRUE(panel.listView()->getItems(false)->isEmpty());
}

TEST_F(ImportStep, UnreadablePicturesAloneAddNothingAndLeaveTheWizardWhereItWas)
{
    const QString broken = folder.filePath("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    ImportImgPanel panel;
    QSignalSpy added(&panel, &ImportImgPanel::itemAddedSignal);
    filesAnswer = QStringList{broken};
    panel.importImgesClick();
    folderAnswer = folder.path();
    // At this point the folder holds only broken.png, so the folder import finds nothing usable
    // either.
    panel.importImageFolder();
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(panel.currentPage(), 0);
    EXPECT_TRUE(panel.listView()->getItems(false)->isEmpty());

    // One good file among broken ones still makes one added batch, and only the good file becomes
    // a tile.
    filesAnswer = QStringList{broken, picture("good.png")};
    panel.importImgesClick();
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(tileFiles(panel), QStringList{"good.png"});
}

// What the wizard cannot use as a slide is named in one box with why, never dropped in
// silence: a song (music has a step of its own), a picture too large to show, a text file.
TEST_F(ImportStep, FilesThatCannotBeSlidesAreNamedWithTheirReasons)
{
    const QString song = folder.filePath("song.mp3");
    // A real MP3 tone, so the file is recognised as sound and rejected for that reason rather than
    // as unreadable.
    MediaFixtures::ToneSpec tone;
    tone.kind = MediaFixtures::AudioKind::Mp3;
    QString error;
    ASSERT_TRUE(MediaFixtures::makeTone(song, tone, &error)) << error.toStdString();
    const QString huge = folder.filePath("panorama.png");
    // Only the declared size matters here: the file claims 30000 × 6000 pixels.
    ASSERT_TRUE(MediaFixtures::makePictureHeader(huge, QSize(30000, 6000)));
    const QString notes = folder.filePath("notes.jpg");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    ImportImgPanel panel;
    QSignalSpy added(&panel, &ImportImgPanel::itemAddedSignal);
    // One batch mixes a good picture with three unusable files; the good one must still become the
    // only tile.
    filesAnswer = QStringList{song, picture("good.png"), huge, notes};
    panel.importImgesClick();
    ASSERT_TRUE(waitForTiles(panel, 1));
    EXPECT_EQ(tileFiles(panel), QStringList{"good.png"});
    EXPECT_EQ(added.count(), 1);
    // All three rejected files share a single message box, each written as "path: reason".
    ASSERT_EQ(boxes.size(), 1);
    const QString box = boxes.first();
    EXPECT_TRUE(box.startsWith("Import Failed / ")) << box.toStdString();
    for (const QString& part : {song + ": it holds only sound", huge + ": the picture has 30000 × 6000 pixels",
                                notes + ": it is not a picture, video or sound"})
        EXPECT_TRUE(box.contains(part)) << part.toStdString() << "\n" << box.toStdString();
}

TEST_F(ImportStep, RemovingTheLastTileShowsTheStartPictureAgainOnce)
{
    filesAnswer = QStringList{picture("one.png"), picture("two.png")};
    ImportImgPanel panel;
    panel.importImgesClick();
    ASSERT_TRUE(waitForTiles(panel, 2));
    QSignalSpy empty(&panel, &ImportImgPanel::itemEmptySignal);
    // The first removal leaves one tile, so no signal fires and page 1 stays; the second removal
    // empties the list and must signal exactly once.
    panel.listView()->getItems(false)->first()->remove(false);
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(panel.currentPage(), 1);
    panel.listView()->getItems(false)->first()->remove(false);
    EXPECT_EQ(empty.count(), 1);
    EXPECT_EQ(panel.currentPage(), 0);
}

TEST_F(ImportStep, AnyChangeOfTheTilesDropsThePreparedIntermediateFile)
{
    const QString intermediate = folder.filePath("mid.bin");
    QFile file(intermediate);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // easyModeXml is shared state. Any change of the tiles must delete this file on disk and clear
    // the stored path.
    easyModeXml->intermediateFile = intermediate;

    filesAnswer = QStringList{picture("one.png")};
    ImportImgPanel panel;
    panel.importImgesClick();
    EXPECT_FALSE(QFile::exists(intermediate));
    EXPECT_TRUE(easyModeXml->intermediateFile.isEmpty());
}

TEST_F(ImportStep, TotalFileSizeSumsTheTilesInBytes)
{
    ImportImgPanel panel;
    EXPECT_EQ(panel.totalFileSize(), 0);
    // fileSizeKB counts units of 1024 bytes: 1.5 becomes 1536, 2.25 becomes 2304, and 0.0004
    // becomes 0.4096. Summing before truncating would give 3841.2288 and so 3841; the expected
    // 3840 pins truncation per tile.
    for (double kb : {1.5, 2.25, 0.0004, 0.0004, 0.0004}) {
        auto* record = new MItemData;
        record->fileSizeKB = kb;
        panel.listView()->addItem(record);
    }
    // Truncated after every tile: 1536 + 2304, and each 0.41 bytes is lost on its own.
    EXPECT_EQ(panel.totalFileSize(), 3840);
}

TEST_F(ProjectXml, WithoutTilesReturnsNullAndLeavesTheRecordAlone)
{
    // An item already on the record must survive a build with no tiles, and the xml argument must
    // keep its old text.
    auto* kept = new MMedialItem;
    easyModeXml->mediaItems->append(kept);
    ImportImgPanel panel;
    QString xml = QStringLiteral("untouched");
    const QByteArray path = panel.buildProjectXml(xml, false, true);
    // A null array, not merely an empty one, marks that nothing was built.
    EXPECT_TRUE(path.isNull());
    EXPECT_EQ(xml, "untouched");
    ASSERT_EQ(easyModeXml->mediaItems->size(), 1);
    EXPECT_EQ(easyModeXml->mediaItems->first(), kept);
}

TEST_F(ProjectXml, APreviewHoldsTheFirstNineteenTilesAndAFullBuildAll)
{
    ImportImgPanel panel;
    // The paths name no real files, yet the build still emits one media item per tile.
    for (int i = 0; i < 25; ++i) {
        auto* record = new MItemData;
        record->imageFiles << QStringLiteral("/pictures/%1.png").arg(i);
        panel.listView()->addItem(record);
    }
    QString xml;
    // The second argument true asks for a preview: only the first 19 of 25 tiles become items. Ids
    // are numbered from 1, so the last id is 19.
    EXPECT_FALSE(panel.buildProjectXml(xml, true, false).isNull());
    EXPECT_EQ(easyModeXml->mediaItems->size(), 19);
    EXPECT_EQ(xml.count(QStringLiteral("<MediaItem ")), 19);
    EXPECT_TRUE(xml.contains(QStringLiteral("id=\"19\"")));

    // A full build that writes no job file returns an empty but non-null array, and it replaces
    // the 19 preview items with all 25.
    const QByteArray none = panel.buildProjectXml(xml, false, false);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(none.isNull());
    EXPECT_EQ(easyModeXml->mediaItems->size(), 25);
    EXPECT_EQ(xml.count(QStringLiteral("<MediaItem ")), 25);
}

TEST_F(ProjectXml, MapsPicturesGifsAndVideosAsTheirKinds)
{
    const QString still = picture("still.png", QSize(1920, 1080));
    const QString gif = folder.filePath("moving.gif");
    const QString clip = folder.filePath("clip.mp4");
    QString error;
    // A GIF from ffmpeg's test source at 32×24 and 5 frames per second for one second; the test
    // pins its duration at 2.0.
    ASSERT_TRUE(MediaFixtures::runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=32x24:rate=5:duration=1", gif}, &error))
        << error.toStdString();
    MediaFixtures::VideoSpec clipShape;
    // 125 frames at 10 frames per second give the 12.5 second duration expected for the clip.
    clipShape.frames = 125;
    clipShape.fps = 10;
    ASSERT_TRUE(MediaFixtures::makeVideo(clip, clipShape, &error)) << error.toStdString();

    ImportImgPanel panel;
    // Adds the three files straight to the list, with no dialog involved.
    panel.listView()->importFiles({still, gif, clip}, false);
    ASSERT_TRUE(waitForTiles(panel, 3));
    QString xml;
    panel.buildProjectXml(xml, false, false);
    ASSERT_EQ(easyModeXml->mediaItems->size(), 3);

    const MMedialItem* picture = easyModeXml->mediaItems->at(0);
    EXPECT_EQ(picture->filePath, still);
    EXPECT_EQ(picture->arWidth, 1920);
    EXPECT_EQ(picture->arHeight, 1080);
    // A still picture has duration 0 and type 2, while the GIF and the video both get type 1.
    EXPECT_EQ(picture->duration, 0.0f);
    EXPECT_EQ(picture->mediaItemType, 2);

    const MMedialItem* animated = easyModeXml->mediaItems->at(1);
    EXPECT_EQ(animated->filePath, gif);
    EXPECT_EQ(animated->duration, 2.0f);
    EXPECT_EQ(animated->mediaItemType, 1);

    const MMedialItem* video = easyModeXml->mediaItems->at(2);
    EXPECT_EQ(video->filePath, clip);
    EXPECT_NEAR(video->duration, 12.5f, 0.05f);
    EXPECT_EQ(video->mediaItemType, 1);
    EXPECT_EQ(video->arWidth, 160);
    EXPECT_EQ(video->arHeight, 90);
}

TEST_F(ProjectXml, WritesTheJobFileIntoTheCacheFolderAndLogsIt)
{
    ImportImgPanel panel;
    auto* record = new MItemData;
    // The ampersand in the path must come out escaped, and the file on disk must still equal the
    // returned xml byte for byte.
    record->imageFiles << QStringLiteral("/pictures/a & b.png");
    panel.listView()->addItem(record);
    LogCapture log;
    QString xml;
    // The third argument true writes the job file, and its path comes back as UTF-8 bytes.
    const QString path = QString::fromUtf8(panel.buildProjectXml(xml, false, true));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(g_config.xmlCacheDir).absolutePath());
    EXPECT_EQ(QFileInfo(path).suffix(), "xml");
    QFile job(path);
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    EXPECT_EQ(job.readAll(), xml.toUtf8());
    EXPECT_TRUE(log.contains(QStringLiteral("MedialXml:")));
    EXPECT_TRUE(log.contains(path));
}
