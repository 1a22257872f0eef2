// Media and music imports of the library panel, the timeline bracket around them, the
// "Apply after import" setting and the imported-media list file.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListWidget>
#include <QTemporaryDir>

#include "LogCapture.h"
#include "MediaFixtures.h"
#include "PanelFixture.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "shell/AppFolders.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"

namespace {

// Each test gets its own temporary folder. The helpers write generated media into it, and the
// global video extract directory is pointed inside it.
class MediaImportTest : public PanelTest
{
protected:
    // Stops the test at once if the temporary folder could not be created. g_config is
    // process-wide, so the extract directory is reset here and the subfolder created before any
    // panel is made.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        g_config.videExtractDir = folder.filePath(QStringLiteral("extract"));
        QDir().mkpath(g_config.videExtractDir);
    }

    // The media helpers take a path relative to the temporary folder and return the absolute path.
    // A failed write is only a non-fatal expectation failure, so the path is returned even when
    // the file is absent. picture, video and bytes create missing parent folders; tone and mp3 do
    // not.
    QString picture(const QString& relative)
    {
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(MediaFixtures::makePicture(path, QSize(64, 48), Qt::darkCyan));
        return path;
    }
    QString video(const QString& relative)
    {
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QString error;
        // The fixture's error text is printed with the failure, so a missing encoder shows why no
        // video was made.
        EXPECT_TRUE(MediaFixtures::makeVideo(path, {}, &error)) << error.toStdString();
        return path;
    }
    QString tone(const QString& relative)
    {
        const QString path = folder.filePath(relative);
        EXPECT_TRUE(MediaFixtures::makeTone(path));
        return path;
    }
    // Starts from the default ToneSpec with only the kind switched to MP3. This gives a sound-only
    // file that the media import must refuse.
    QString mp3(const QString& relative)
    {
        const QString path = folder.filePath(relative);
        MediaFixtures::ToneSpec tone;
        tone.kind = MediaFixtures::AudioKind::Mp3;
        EXPECT_TRUE(MediaFixtures::makeTone(path, tone));
        return path;
    }
    // Writes the given bytes unchanged; an empty QByteArray yields a zero-length file.
    QString bytes(const QString& relative, const QByteArray& content)
    {
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // Only imported media land in the "Album" group. Tiles of other groups, such as seeded
    // samples, are skipped, so counts here see imports alone.
    QStringList albumFiles()
    {
        QStringList files;
        for (MListViewItem* tile : tiles(ResTypeMedia)) {
            if (tile->itemData->groupText == QLatin1String("Album"))
                files << tile->itemData->getFilePath();
        }
        return files;
    }
    // A file that cannot be opened reads as "<missing>", so it can never compare equal to an
    // expected empty list.
    QByteArray mediaListBytes()
    {
        QFile file(appDataDir(QString()) + QStringLiteral("image_video.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The flags of the bracket, and the files placed between its ends in their order.
    QList<int> flags()
    {
        // For example, two placed files give {-1, 0, 0, 1}, and a bracket with nothing placed
        // gives {-1, 1}.
        QList<int> result;
        for (const auto& entry : receiver->batch)
            result << entry.second;
        return result;
    }

    // Removed together with its contents when the fixture is destroyed.
    QTemporaryDir folder;
};

TEST_F(MediaImportTest, AFolderImportMatchesItsPatternsWithoutRegardToCase)
{
    const QString mp4 = video(QStringLiteral("in/a.mp4"));
    const QString jpg = picture(QStringLiteral("in/B.Jpg"));
    // A copy of the generated MP4 under an upper-case suffix the folder patterns still select.
    ASSERT_TRUE(QFile::copy(mp4, folder.filePath(QStringLiteral("in/x.VRO"))));
    bytes(QStringLiteral("in/drawing.emf"), "not imported");
    bytes(QStringLiteral("in/notes.txt"), "not imported");
    // A directory whose name ends in .mp4 must not be taken as a media file; only a.mp4 and B.Jpg
    // may become tiles.
    QDir().mkpath(folder.filePath(QStringLiteral("in/sub.mp4")));

    // setting is the importAddTL value for one round; flags is the bracket expected in the
    // receiver.
    struct Case
    {
        int setting;
        QList<int> flags;
    };

    // The VRO file is handed to the import, which (going by the program's video suffixes, that
    // leave VRO out) reads it as a picture, makes no tile of it and names it in a box.
    QStringList boxes;
    // Collects every box text and answers 0, so no box blocks the test.
    setMessageBoxAnswererForTest([&](MessageBoxKind, const QString&, const QString& text) {
        boxes << text;
        return 0;
    });
    // With setting 0 the bracket opens (-1), places the two imported files (0, 0) and closes (1).
    // With -1 only the empty bracket {-1, 1} is sent.
    for (const Case& c : {Case{0, {-1, 0, 0, 1}}, Case{-1, {-1, 1}}}) {
        SCOPED_TRACE(c.setting);
        g_config.importAddTL = c.setting;
        // Each round builds a new panel and ends with TearDown, so tiles and receiver records of
        // the first round do not count in the second.
        makePanel();
        LogCapture log;
        boxes.clear();
        prompts.mediaFolder = folder.filePath(QStringLiteral("in"));
        panel->addFolder();
        // All refusals of one import are gathered into a single box; here the VRO copy is the only
        // one.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().endsWith(QStringLiteral("\n") + folder.filePath(QStringLiteral("in/x.VRO"))
                                           + QStringLiteral(": it is not a picture, video or sound the program can read")))
            << boxes.first().toStdString();
        // Tiles are added asynchronously, so the test waits for them instead of checking right
        // away.
        ASSERT_TRUE(waitFor([&] { return albumFiles().size() == 2; }));
        QStringList imported = albumFiles();
        // Sorted because the folder scan order is not fixed. Upper case sorts first, so
        // ".../B.Jpg" comes before ".../a.mp4", matching {jpg, mp4}.
        imported.sort();
        EXPECT_EQ(imported, (QStringList{jpg, mp4}));
        // The refused VRO file must show in this round's log. The EMF file must not, since the
        // patterns never select it.
        EXPECT_TRUE(log.contains(QStringLiteral("x.VRO")));
        EXPECT_FALSE(log.contains(QStringLiteral("drawing.emf")));
        EXPECT_EQ(flags(), c.flags);
        TearDown();
    }
    // The answerer is cleared so later tests get the normal boxes again.
    setMessageBoxAnswererForTest(nullptr);
}

// Covers three empty outcomes in one panel: a folder with only EMF files, an empty folder answer,
// and an empty file selection. None of them may add a tile or send even an empty bracket.
TEST_F(MediaImportTest, AFolderWithoutMatchingFilesImportsNothingAndSendsNoBracket)
{
    bytes(QStringLiteral("emf/one.emf"), "emf");
    bytes(QStringLiteral("emf/TWO.EMF"), "emf");
    makePanel();
    prompts.mediaFolder = folder.filePath(QStringLiteral("emf"));
    panel->addFolder();
    prompts.mediaFolder.clear();
    panel->addFolder();
    prompts.mediaFiles.clear();
    panel->addFile();
    // The condition never holds; this only pumps events for 200 ms, so any late asynchronous
    // result would surface before the checks.
    waitFor([] { return false; }, 200);
    EXPECT_TRUE(albumFiles().isEmpty());
    EXPECT_TRUE(receiver->batch.isEmpty());
}

TEST_F(MediaImportTest, ChosenFilesAreImportedInsideTheBracketAndPlacedInOrder)
{
    g_config.importAddTL = 0;
    makePanel();
    prompts.mediaFiles = QStringList{picture(QStringLiteral("p1.png")), picture(QStringLiteral("p2.png"))};
    panel->addFile();
    ASSERT_TRUE(waitFor([&] { return albumFiles().size() == 2; }));
    ASSERT_EQ(receiver->batch.size(), 4);
    // The bracket ends carry an empty path; the files in between keep the order they were chosen
    // in.
    EXPECT_EQ(receiver->batch.at(0), qMakePair(QString(), -1));
    EXPECT_EQ(receiver->batch.at(1), qMakePair(prompts.mediaFiles.at(0), 0));
    EXPECT_EQ(receiver->batch.at(2), qMakePair(prompts.mediaFiles.at(1), 0));
    EXPECT_EQ(receiver->batch.at(3), qMakePair(QString(), 1));
    // Both the album and the image category show the same count, 2.
    EXPECT_TRUE(categoryTexts(ResTypeMedia).contains(QStringLiteral("My Album (2)")));
    EXPECT_TRUE(categoryTexts(ResTypeMedia).contains(QStringLiteral("Image (2)")));

    // Removing a tile lowers its counters, never below 0.
    tiles(ResTypeMedia).last()->remove(false);
    // The counters fall back from 2 to 1 once the removed tile is gone.
    ASSERT_TRUE(waitFor([&] { return albumFiles().size() == 1; }));
    EXPECT_TRUE(categoryTexts(ResTypeMedia).contains(QStringLiteral("Image (1)")));
}

// The panel holds two check boxes with the same object name. Checking either checks the other and
// sets importAddTL to 0; unchecking sets it back to -1. Both show the same tooltip.
TEST_F(MediaImportTest, TheTwoCheckBoxesFollowEachOtherAndTheSetting)
{
    g_config.importAddTL = -1;
    makePanel();
    QList<QCheckBox*> boxes;
    for (QCheckBox* box : panel->findChildren<QCheckBox*>()) {
        if (box->objectName() == QLatin1String("ckbImportAftTL"))
            boxes << box;
    }
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_FALSE(boxes.at(0)->isChecked());
    EXPECT_FALSE(boxes.at(1)->isChecked());
    boxes.at(1)->setChecked(true);
    EXPECT_TRUE(boxes.at(0)->isChecked());
    EXPECT_EQ(g_config.importAddTL, 0);
    boxes.at(0)->setChecked(false);
    EXPECT_FALSE(boxes.at(1)->isChecked());
    EXPECT_EQ(g_config.importAddTL, -1);
    EXPECT_EQ(boxes.at(0)->toolTip(), boxes.at(1)->toolTip());
    // The tooltip text contains a literal "\r\n" line break.
    EXPECT_TRUE(boxes.at(0)->toolTip().contains(QStringLiteral(".\r\n Please uncheck")));
}

// A selection that contains an already known audio file is dropped as a whole, so its new files
// are not added either. Music imports never send a timeline bracket.
TEST_F(MediaImportTest, OneKnownAudioFileAbandonsTheWholeSelection)
{
    makePanel();
    const QString first = tone(QStringLiteral("first.wav"));
    const QString second = tone(QStringLiteral("second.wav"));
    prompts.audioFiles = QStringList{first};
    panel->addMusicFile();
    ASSERT_TRUE(waitFor([&] { return tiles(ResTypeMusic).size() == 1; }));

    // "x/../first.wav" reaches the known first.wav by a detour. The whole pair must still be
    // refused, so second.wav is not added on this pass.
    prompts.audioFiles = QStringList{second, folder.filePath(QStringLiteral("x/../first.wav"))};
    panel->addMusicFile();
    // Nothing is expected to arrive, so a fixed 300 ms pump stands in for a wait.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(tiles(ResTypeMusic).size(), 1);

    prompts.audioFiles = QStringList{second};
    panel->addMusicFile();
    ASSERT_TRUE(waitFor([&] { return tiles(ResTypeMusic).size() == 2; }));
    EXPECT_TRUE(categoryTexts(ResTypeMusic).contains(QStringLiteral("My Music (2)")));
    // The tile's title is the file's base name without its suffix.
    EXPECT_EQ(tiles(ResTypeMusic).last()->itemData->title, QStringLiteral("second"));
    EXPECT_EQ(tiles(ResTypeMusic).last()->itemData->closable, 1);
    EXPECT_TRUE(receiver->batch.isEmpty());
}

// Only imported files go into the list file, one absolute UTF-8 path per line, each line ended by
// CRLF, the last one included. Reading the file back restores the tiles without placing them on
// the timeline.
TEST_F(MediaImportTest, TheMediaListHoldsTheImportedFilesOnlyWithCrLf)
{
    // Shipped samples are present, so the test also checks that they are kept out of the list
    // file.
    seedContent({QStringLiteral("sample")});
    makePanel();
    // The non-ASCII, spaced file name checks that paths are written as UTF-8 without quoting.
    const QStringList files{picture(QStringLiteral("é one.png")), video(QStringLiteral("two.mp4"))};
    panel->importMediaFiles(files);
    ASSERT_TRUE(waitFor([&] { return albumFiles().size() == 2; }));
    panel->saveMediaList();
    EXPECT_EQ(mediaListBytes(), (files.at(0) + QStringLiteral("\r\n") + files.at(1) + QStringLiteral("\r\n")).toUtf8());
    TearDown();

    // The next run reads it back without placing anything.
    g_config.importAddTL = 0;
    makePanel();
    panel->loadMediaList();
    ASSERT_TRUE(waitFor([&] { return albumFiles().size() == 2; }));
    EXPECT_EQ(albumFiles(), files);
    for (const auto& entry : receiver->batch)
        EXPECT_NE(entry.second, 0);

    // Emptied, the file is rewritten empty, and the run after shows the empty page.
    panel->clearVisibleMedia();
    clickCategory(ResTypeMedia, QStringLiteral("Album"));
    panel->clearVisibleMedia();
    panel->saveMediaList();
    EXPECT_EQ(mediaListBytes(), QByteArray());
    TearDown();
    makePanel();
    panel->loadMediaList();
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(albumFiles().isEmpty());
    // With no imports, the media list widget is hidden on its page.
    EXPECT_FALSE(list(ResTypeMedia)->isVisibleTo(panel->page(ResTypeMedia)));
}

// The file mixes a directory path, a missing file, a line of raw bytes, an empty line and one good
// picture. Only the good picture may give a tile.
TEST_F(MediaImportTest, BadLinesInTheMediaListYieldNoTiles)
{
    const QString good = picture(QStringLiteral("good.png"));
    writeAppData(QStringLiteral("image_video.log"),
                 folder.path().toUtf8() + "\r\n" + folder.filePath(QStringLiteral("gone.png")).toUtf8()
                     + "\r\n\xff\xfe\x80 not utf-8\r\n\r\n" + good.toUtf8() + "\r\n");
    makePanel();
    panel->loadMediaList();
    // First wait for any tile, then pump 200 ms more, so tiles from bad lines that arrive late
    // would still be caught.
    ASSERT_TRUE(waitFor([&] { return !albumFiles().isEmpty(); }));
    waitFor([] { return false; }, 200);
    EXPECT_EQ(albumFiles(), QStringList{good});
}

TEST_F(MediaImportTest, FilesThatCannotBeImportedAreListedInOneBoxAtTheEnd)
{
    QStringList boxes;
    // The title is joined with "|" so one string checks both title and text.
    setMessageBoxAnswererForTest([&](MessageBoxKind, const QString& title, const QString& text) {
        boxes << title + QStringLiteral("|") + text;
        return 0;
    });
    g_config.importAddTL = -1;
    makePanel();
    const QString good = picture(QStringLiteral("good.png"));
    const QString clip = video(QStringLiteral("clip.mp4"));
    // An MP4 cut off before its index, as a copy that broke off leaves it.
    const QString cut = video(QStringLiteral("cut.mp4"));
    // Halving the size cuts the generated MP4 short.
    QFile::resize(cut, QFileInfo(cut).size() / 2);
    // Four refusals of different kinds: a truncated MP4, a zero-byte PNG, text under a JPG name,
    // and a sound-only MP3.
    const QStringList refused{cut, bytes(QStringLiteral("zero.png"), QByteArray()),
                              bytes(QStringLiteral("notes.jpg"), "not a picture\n"), mp3(QStringLiteral("song.mp3"))};
    // Good and refused files are interleaved. The accepted ones must keep their relative order
    // (good, clip), and every refused one must appear in the single box.
    prompts.mediaFiles = QStringList{good, refused.at(0), refused.at(1), clip, refused.at(2), refused.at(3)};
    panel->addFile();
    setMessageBoxAnswererForTest(nullptr);
    // Checked right after addFile returns, with no wait.
    EXPECT_EQ(albumFiles(), (QStringList{good, clip}));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Import Failed|"))) << boxes.first().toStdString();
    for (const QString& file : refused)
        EXPECT_TRUE(boxes.first().contains(file)) << file.toStdString();
    // Each refused file is followed by its reason, here the one for a file that holds only sound.
    EXPECT_TRUE(boxes.first().contains(refused.at(3) + QStringLiteral(": it holds only sound"))) << "with why";
    EXPECT_FALSE(boxes.first().contains(good));

    // Everything readable: no box.
    boxes.clear();
    setMessageBoxAnswererForTest([&](MessageBoxKind, const QString& title, const QString&) {
        boxes << title;
        return 0;
    });
    prompts.mediaFiles = QStringList{picture(QStringLiteral("more.png"))};
    panel->addFile();
    setMessageBoxAnswererForTest(nullptr);
    EXPECT_TRUE(boxes.isEmpty());
}

// List entries read at startup but not yet turned into tiles must still be written on save, ahead
// of files imported in this run.
TEST_F(MediaImportTest, EarlierImportsThatWereNotShownYetSurviveASave)
{
    const QString earlier = picture(QStringLiteral("earlier.png"));
    writeAppData(QStringLiteral("image_video.log"), earlier.toUtf8() + "\r\n");
    makePanel();
    // Read at the start, not yet shown (a start guide is up) when the window closes.
    panel->readMediaList();
    const QString now = picture(QStringLiteral("now.png"));
    panel->importMediaFiles({now});
    ASSERT_TRUE(waitFor([&] { return albumFiles().size() == 1; }));
    // The earlier entry comes first, then the new import: earlier + CRLF + now + CRLF.
    EXPECT_TRUE(panel->saveMediaList());
    EXPECT_EQ(mediaListBytes(), (earlier + QStringLiteral("\r\n") + now + QStringLiteral("\r\n")).toUtf8());
    TearDown();

    // The next run shows both, and a tile the user removes then leaves the list.
    makePanel();
    panel->loadMediaList();
    ASSERT_TRUE(waitFor([&] { return albumFiles().size() == 2; }));
    EXPECT_EQ(albumFiles(), (QStringList{earlier, now}));
    // The first tile is the earlier picture; once it is removed, the next save writes only the
    // later one.
    tiles(ResTypeMedia).first()->remove(false);
    ASSERT_TRUE(waitFor([&] { return albumFiles().size() == 1; }));
    EXPECT_TRUE(panel->saveMediaList());
    EXPECT_EQ(mediaListBytes(), (now + QStringLiteral("\r\n")).toUtf8());
}

TEST_F(MediaImportTest, AMediaListThatCannotBeWrittenIsReportedAndKept)
{
    makePanel();
    panel->importMediaFiles({picture(QStringLiteral("one.png"))});
    ASSERT_TRUE(waitFor([&] { return albumFiles().size() == 1; }));
    // A folder standing where the file goes: no write can replace it, whatever the rights.
    const QString target = appDataDir(QString()) + QStringLiteral("image_video.log");
    // The file's path is made into a directory before the save is attempted.
    ASSERT_TRUE(QDir().mkpath(target));
    QStringList boxes;
    setMessageBoxAnswererForTest([&](MessageBoxKind, const QString& title, const QString& text) {
        boxes << title + QStringLiteral("|") + text;
        return 0;
    });
    EXPECT_FALSE(panel->saveMediaList());
    setMessageBoxAnswererForTest(nullptr);
    // The exact box: title "Save Failed", and the target path appended directly after the colon.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Save Failed|The list of imported media can not be written:") + target});
    // The directory is left in place after the failed save.
    EXPECT_TRUE(QFileInfo(target).isDir());
}

// The import dialog's filter lists upper-case patterns, but lower- and mixed-case files must still
// match. notes.txt must not.
TEST_F(MediaImportTest, TheOpenDialogMatchesUpperCaseFiltersWithoutRegardToCase)
{
    picture(QStringLiteral("dlg/a.png"));
    picture(QStringLiteral("dlg/B.Jpg"));
    picture(QStringLiteral("dlg/C.JPEG"));
    bytes(QStringLiteral("dlg/notes.txt"), "text");
    std::unique_ptr<QFileDialog> dialog(LibraryPrompts::createFileDialog(
        nullptr, QStringLiteral("Import Media Files"), folder.filePath(QStringLiteral("dlg")),
        {QStringLiteral("Image Files(*.JPG *.PNG *.JPEG)")}));
    // The dialog's own file system model is read directly, so the check does not depend on how its
    // view draws rows.
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    dialog->show();
    const QModelIndex root = model->index(folder.filePath(QStringLiteral("dlg")));
    QStringList shown;
    // Rows load asynchronously; first wait until the three pictures are listed, then pump 200 ms
    // more for stragglers.
    ASSERT_TRUE(waitFor([&] {
        shown.clear();
        for (int row = 0; row < model->rowCount(root); ++row)
            shown << model->index(row, 0, root).data().toString();
        return shown.size() >= 3;
    }));
    waitFor([] { return false; }, 200);
    shown.clear();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        // Files that fail the filter can stay listed but disabled, so only enabled rows count as
        // shown.
        if (index.flags() & Qt::ItemIsEnabled)
            shown << index.data().toString();
    }
    shown.sort();
    // Sorted with upper case first: "B.Jpg", "C.JPEG", "a.png".
    EXPECT_EQ(shown, (QStringList{"B.Jpg", "C.JPEG", "a.png"}));
}

} // namespace
