/*
 * Checks how the timeline view writes its tracks and records as project text, reads them back,
 * exports them, and packs them with their media into a zip archive and unpacks it again. The
 * fixture built on TimelineFixture points the shared configuration's extract folder and default
 * aspect into a temporary folder before each test, so workFolders can tell whether any subfolder
 * was left there. CraftedArchiveTest extends it with zips built entry by entry, to check that
 * unsafe, broken or incomplete archives are refused. The load tests swap in a message box answerer
 * that records every box, and clear it again before asserting.
 */
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "TimelineFixture.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedUtils.h"
#include "../../support/LogCapture.h"
#include "../../support/MediaFixtures.h"

namespace {

// Every text from toXml and toExportXml starts with this declaration, so the exact-text checks put
// it in front of what they expect.
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");

class MTimelineViewProjectTest : public TimelineFixture
{
protected:
    void SetUp() override
    {
        TimelineFixture::SetUp();
        // m_dir is made before SetUp runs; if it is invalid, every path below would point nowhere,
        // so the test stops here.
        ASSERT_TRUE(m_dir.isValid());
        // 169 is the value the exact texts expect as aspect='169'; FreshTimelineText shows it is
        // read again on each toXml call.
        g_config.defaultAspect = 169;
        // The extract folder goes inside the temporary folder, so workFolders lists only what
        // these tests leave behind.
        g_config.videExtractDir = m_dir.filePath(QStringLiteral("extract"));
        QDir().mkpath(g_config.videExtractDir);
    }

    // Every file of a test goes under the temporary folder, which QTemporaryDir removes when the
    // fixture is destroyed.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A media file of the given name in a folder of its own.
    QString mediaFile(const QString& folder, const QString& name, const QByteArray& bytes = "media")
    {
        // The folder is made first because QFile does not create missing parent folders.
        QDir().mkpath(path(folder));
        const QString file = path(folder + QLatin1Char('/') + name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // Only the given bytes are written, so unless real media bytes are passed, the file exists
        // but cannot be decoded.
        out.write(bytes);
        return file;
    }

    // Returns the root of the parsed text; a parse failure is reported as a test failure and gives
    // a null element, so later lookups find nothing.
    static QDomElement parse(const QString& text)
    {
        QDomDocument doc;
        EXPECT_TRUE(doc.setContent(text));
        return doc.documentElement();
    }

    // Subfolders of the extract folder; the archive tests expect none after a failure, showing
    // that no work folder is left behind.
    QStringList workFolders() const
    {
        return QDir(g_config.videExtractDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
};

TEST_F(MTimelineViewProjectTest, FreshTimelineText)
{
    // A fresh view holds only the five fixed tracks, each written with its index as its type, not
    // removable and empty, and a total of 0 frames.
    QString expected = kDeclaration + QStringLiteral("<Traces count='5' aspect='169' totalframe='0' >");
    for (int i = 0; i < 5; ++i)
        expected += QStringLiteral("<Trace index='%1' type='%1' canBeRemoved='0' duration='0' ></Trace>").arg(i);
    expected += QStringLiteral("</Traces>");
    EXPECT_EQ(view->toXml(), expected);
    // Changing the config after construction changes the next text, so the aspect is read when the
    // text is written.
    g_config.defaultAspect = 43;
    EXPECT_TRUE(view->toXml().contains(QStringLiteral("aspect='43'")));
}

TEST_F(MTimelineViewProjectTest, OnePictureAndTwoTransitions)
{
    addPicture(trace(0), 5000);
    QString text = view->toXml();
    // 5000 ms gives totalframe='100', so a frame is 20 ms here, while the main track's duration
    // repeats the 5000 given.
    EXPECT_TRUE(text.contains(QStringLiteral("<Traces count='5' aspect='169' totalframe='100' >")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Trace index='0' type='0' canBeRemoved='0' duration='5000' ><ItemData ")));

    addPicture(trace(0), 1000);
    addPicture(trace(0), 1000);
    add(trace(0), *record(ItemTypeTransition, 500));
    add(trace(0), *record(ItemTypeTransition, 500));
    text = view->toXml();
    // The first Trace element is the main track, which holds all three pictures and both
    // transitions.
    const QDomElement main = parse(text).firstChildElement(QStringLiteral("Trace"));
    QStringList kinds;
    for (QDomElement e = main.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        kinds << e.attribute(QStringLiteral("itemtype")) + QLatin1Char(':') + e.attribute(QStringLiteral("transIndexKey"));
    // The pictures come out as itemtype 0 with key 0, and the two transitions as itemtype 6
    // numbered 1 and 2 in the order they were added.
    EXPECT_EQ(kinds, (QStringList{"0:0", "0:0", "0:0", "6:1", "6:2"}));
}

TEST_F(MTimelineViewProjectTest, SaveClearAndOpenKeepTracksAndRecords)
{
    // The extra overlay media track is asked for at index 2 and is removable, so after the
    // relayout the list is main, overlay media, extra, text, audio, filter, and trace(4) is the
    // audio track.
    MTimelineTrace* extra = view->addTrace(TraceTypeOverlayMedia, true, 2, false);
    view->relayoutTraces();
    addPicture(trace(0), 2000);
    addPicture(trace(0), 3000);
    add(extra, *picture(1500));
    add(trace(4), *record(ItemTypeAudio, 4000));
    // Moving the second sound to 9000 leaves a gap after the first, which the read-back positions
    // must keep.
    add(trace(4), *record(ItemTypeAudio, 1000))->itemData->timelinePostion = 9000;
    add(trace(0), *record(ItemTypeTransition, 700));
    const QString saved = view->toXml();

    view->clearTraces();
    // Runs pending events so the clear has finished before the tracks are counted.
    QApplication::processEvents();
    // Clearing keeps the five fixed tracks, so the load must both fill them and add the sixth.
    ASSERT_EQ(view->traceList()->size(), 5);
    view->fromXmlDom(parse(saved));
    ASSERT_EQ(view->traceList()->size(), 6);
    const TraceType types[] = {TraceTypeMain, TraceTypeOverlayMedia, TraceTypeOverlayMedia,
                               TraceTypeText, TraceTypeAudio,        TraceTypeFilter};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(trace(i)->traceType, types[i]) << i;
        EXPECT_EQ(trace(i)->traceIndex, i);
    }
    // The extra track comes back removable, at the same index and holding its picture.
    EXPECT_TRUE(trace(2)->canBeRemoved);
    EXPECT_EQ(trace(2)->itemList->size(), 1);
    EXPECT_EQ(positions(trace(0)), (QList<qint64>{0, 2000}));
    EXPECT_EQ(positions(trace(4)), (QList<qint64>{0, 9000}));
    // The one transition keeps its key 1 in the main track's transition map.
    EXPECT_EQ(trace(0)->transMap->keys(), (QList<int>{1}));
    // Loaded record data is parented to the timeline item that shows it.
    EXPECT_EQ(trace(0)->itemList->first()->itemData->parent(), trace(0)->itemList->first());
    // Records read back get ids of their own; everything else is written again as it was.
    const QRegularExpression ids(QStringLiteral("id='[^']*'"));
    // Comparing as std::string lets gtest print both texts readably when they differ.
    EXPECT_EQ(view->toXml().replace(ids, QString()).toStdString(), QString(saved).replace(ids, QString()).toStdString());
}

TEST_F(MTimelineViewProjectTest, TraceElementsWithBadAttributes)
{
    // Collects log output during the load so the warning about type 9 can be checked.
    LogCapture log;
    const QString text = QStringLiteral(
        "<Traces><Trace index='3' type='9'/><Trace index='-4' type='2'/><Trace type='1'/>"
        "<Trace index='2147483647' type='6'/><Trace index='x' type='y'/><Other/></Traces>");
    // The elements cover an unknown type, a negative index, a missing index, the largest int
    // index, non-numeric values and a foreign tag, and the load must get through all of them.
    view->fromXmlDom(parse(text));
    EXPECT_TRUE(log.contains(QStringLiteral("unknown type")));
    EXPECT_EQ(view->traceList()->size(), 6) << "only the element track is new";
    EXPECT_EQ(trace(5)->traceType, TraceTypeElement);
    // The element track ends up at position 5, after the five fixed tracks, and can be removed.
    EXPECT_TRUE(trace(5)->canBeRemoved);
}

TEST_F(MTimelineViewProjectTest, ProjectsOfMoreThanTenTracksKeepTheirOrder)
{
    // Eight more tracks make thirteen, so indexes reach two digits; ordering them as text would
    // put 10 before 2 and change the list read back.
    for (int i = 0; i < 8; ++i)
        view->addTrace(i % 2 ? TraceTypeAudio : TraceTypeText, true, -1, false);
    view->relayoutTraces();
    QList<int> types;
    // Types are recorded before saving so the read-back order can be compared with them.
    for (MTimelineTrace* t : *view->traceList())
        types << t->traceType;
    const QString saved = view->toXml();
    view->clearTraces();
    QApplication::processEvents();
    view->fromXmlDom(parse(saved));
    QList<int> reopened;
    for (MTimelineTrace* t : *view->traceList())
        reopened << t->traceType;
    EXPECT_EQ(reopened, types);
}

TEST_F(MTimelineViewProjectTest, ExportTextLeavesHiddenTracksOutAndEscapesTheName)
{
    addPicture(trace(0), 5000);
    add(trace(2), *caption(1000, 0));
    // Clicking the show button hides the text track that holds the caption, which the export must
    // then skip.
    trace(2)->showButton->click();
    // The name has an apostrophe and angle brackets, which must be escaped inside the
    // single-quoted attribute.
    const QString text = view->toExportXml(QStringLiteral("Tom's <Movie>"));
    // Exported text uses Project as the root in place of Traces, and adds the name after
    // totalframe.
    EXPECT_TRUE(text.startsWith(kDeclaration +
                                QStringLiteral("<Project count='5' aspect='169' totalframe='100' name='Tom&apos;s &lt;Movie&gt;' >")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</Project>")));
    const QDomElement root = parse(text);
    // The parser turns the entities back, so the name survives the round trip.
    EXPECT_EQ(root.attribute(QStringLiteral("name")), QStringLiteral("Tom's <Movie>"));
    // Only the picture on the visible main track is left.
    EXPECT_EQ(root.elementsByTagName(QStringLiteral("ItemData")).count(), 1);
}

TEST_F(MTimelineViewProjectTest, ArchiveExtractAndOpenFindTheMedia)
{
    // Two different pictures share the name pic.png, red in folder a and blue in b, so their bytes
    // tell them apart inside the archive.
    const QString pictureFile = path(QStringLiteral("a/pic.png"));
    QDir().mkpath(path(QStringLiteral("a")));
    ASSERT_TRUE(MediaFixtures::makePicture(pictureFile, QSize(32, 18), Qt::red));
    const QString samePictureName = path(QStringLiteral("b/pic.png"));
    QDir().mkpath(path(QStringLiteral("b")));
    ASSERT_TRUE(MediaFixtures::makePicture(samePictureName, QSize(32, 18), Qt::blue));
    // Real media: the load checks that every file can be decoded.
    QDir().mkpath(path(QStringLiteral("c")));
    const QString videoFile = path(QStringLiteral("c/clip.mp4"));
    const QString audioFile = path(QStringLiteral("c/song.mp3"));
    QString error;
    ASSERT_TRUE(MediaFixtures::makeVideo(videoFile, {}, &error)) << error.toStdString();
    MediaFixtures::ToneSpec tone;
    tone.kind = MediaFixtures::AudioKind::Mp3;
    ASSERT_TRUE(MediaFixtures::makeTone(audioFile, tone, &error)) << error.toStdString();
    QStringList boxes;
    // Each box is recorded as title|text and answered with 1; the test expects none.
    setMessageBoxAnswererForTest([&boxes](MessageBoxKind, const QString& title, const QString& text) {
        boxes << title + QLatin1Char('|') + text;
        return 1;
    });

    // Turns a 2000 ms picture record into a record of the given kind that points at the file.
    const auto withFile = [](ItemType kind, const QString& file) {
        auto r = picture(2000);
        r->itemtype = kind;
        r->setFilePath(file, false);
        return r;
    };
    // Seven records name four files: a's pic.png three times, b's pic.png twice, plus the clip and
    // the song.
    add(trace(0), *withFile(ItemTypeVideo, pictureFile));
    add(trace(0), *withFile(ItemTypeVideo, samePictureName));
    add(trace(0), *withFile(ItemTypeVideo, videoFile));
    add(trace(0), *withFile(ItemTypeVideo, pictureFile)); // the same file again
    add(trace(3), *withFile(ItemTypeAudio, audioFile));
    add(trace(1), *withFile(ItemTypeOverlay, samePictureName));
    add(trace(1), *withFile(ItemTypeElement, pictureFile));

    const QString zip = path(QStringLiteral("project.zip"));
    ASSERT_TRUE(view->archiveProject(zip));
    EXPECT_FALSE(QFile::exists(zip + QStringLiteral(".part"))) ;

    // Archiving leaves the records as they were, so the export still names the original path and
    // has no isArchieve='1' flag.
    const QString exported = view->toExportXml(QStringLiteral("x"));
    EXPECT_TRUE(exported.contains(QStringLiteral("filepath='%1'").arg(pictureFile)));
    EXPECT_FALSE(exported.contains(QStringLiteral("isArchieve='1'")));

    // Unpacking returns the work folder, which holds main.mproj and a media folder, or an empty
    // string on failure.
    const QString work = view->extractProjectArchive(zip);
    ASSERT_FALSE(work.isEmpty());
    const QStringList media = QDir(work + QStringLiteral("/media")).entryList(QDir::Files, QDir::Name);
    // Each file is stored once, and the second file called pic.png is renamed pic_2.png; the list
    // is sorted by name.
    EXPECT_EQ(media, (QStringList{"clip.mp4", "pic.png", "pic_2.png", "song.mp3"}));

    view->clearTraces();
    QApplication::processEvents();
    // With the work folder given, the loaded records point into its media folder instead of the
    // paths written in the project.
    view->fromXmlDom(parse(readTextFile(work + QStringLiteral("/main.mproj"))), work);
    QStringList files;
    const std::unique_ptr<QList<MItemData*>> records(view->getItemDataList());
    for (MItemData* r : *records) {
        const QString file = r->getFilePath();
        EXPECT_TRUE(file.startsWith(work + QStringLiteral("/media/"))) << file.toStdString();
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        files << QFileInfo(file).fileName();
    }
    // Records come track by track: the four of the main track, then the overlay and element
    // records of track 1, then the sound of track 3; b's picture maps to pic_2.png each time.
    EXPECT_EQ(files, (QStringList{"pic.png", "pic_2.png", "clip.mp4", "pic.png", "pic_2.png", "pic.png", "song.mp3"}));
    setMessageBoxAnswererForTest({});
    EXPECT_EQ(boxes, QStringList()) << "every file of the archive is found and readable";
    const auto bytes = [](const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    // pic_2.png holds b's blue picture and pic.png holds a's red one, so the first file met keeps
    // the plain name.
    EXPECT_EQ(bytes(work + QStringLiteral("/media/pic_2.png")), bytes(samePictureName));
    EXPECT_NE(bytes(work + QStringLiteral("/media/pic.png")), bytes(samePictureName));
}

TEST_F(MTimelineViewProjectTest, FailedArchiveLeavesTheOldZipAndNoWorkFolder)
{
    const QString zip = path(QStringLiteral("old.zip"));
    // An old archive of known text sits at the target, so a failed run can be seen to leave it
    // untouched.
    ASSERT_TRUE(writeTextFile(QStringLiteral("old archive"), zip));
    auto r = picture(2000);
    r->imageFiles.clear();
    // After the record is added, its image list is replaced by a file that does not exist, so
    // packing meets a file it cannot read.
    add(trace(0), *r)->itemData->imageFiles = QStringList{path(QStringLiteral("gone.png"))};
    LogCapture log;
    EXPECT_FALSE(view->archiveProject(zip));
    EXPECT_EQ(readTextFile(zip), QStringLiteral("old archive"));
    EXPECT_TRUE(workFolders().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("gone.png")));

    view->clearTraces();
    // On an empty timeline, a target inside a folder that does not exist also fails without
    // leaving a work folder.
    EXPECT_FALSE(view->archiveProject(path(QStringLiteral("no/such/folder/x.zip"))));
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(MTimelineViewProjectTest, ProjectTextIsWrittenWholeOrNotAtAll)
{
    const QString file = path(QStringLiteral("p.mproj"));
    // writeTextFile writes the text exactly, so reading it back gives the same string.
    ASSERT_TRUE(writeTextFile(view->toXml(), file));
    EXPECT_EQ(readTextFile(file), view->toXml());
    const QString folderInTheWay = path(QStringLiteral("taken.mproj"));
    // A folder already has the target name, so the write must fail.
    QDir().mkpath(folderInTheWay);
    EXPECT_FALSE(writeTextFile(view->toXml(), folderInTheWay));
    EXPECT_FALSE(writeTextFile(view->toXml(), path(QStringLiteral("missing/p.mproj"))));
    // Only the one good file matches *.mproj*, so neither failure left a temporary or partly
    // written file with a suffix after .mproj.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QStringList{"*.mproj*"}, QDir::Files), QStringList{"p.mproj"});
}

// Zips built entry by entry, so each carries one hostile name.
class CraftedArchiveTest : public MTimelineViewProjectTest
{
protected:
    // Builds a zip under the given name with a minimal main.mproj and one more entry of the given
    // name and unix mode; the default 0100644 is a plain file.
    QString craft(const QString& name, const QString& entry, quint32 mode = 0100644)
    {
        const QString zipPath = path(name);
        QuaZip zip(zipPath);
        EXPECT_TRUE(zip.open(QuaZip::mdCreate));
        const auto write = [&zip](const QString& entryName, const QByteArray& bytes, quint32 entryMode) {
            QuaZipNewInfo info(entryName);
            // Unix file modes sit in the upper 16 bits of a zip entry's external attributes, so
            // 0120777 marks the entry as a symbolic link.
            info.externalAttr = entryMode << 16;
            QuaZipFile file(&zip);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly, info));
            file.write(bytes);
            file.close();
        };
        // main.mproj is present and valid, so any refusal comes from the second entry alone.
        write(QStringLiteral("main.mproj"), "<Traces/>", 0100644);
        write(entry, "payload", mode);
        zip.close();
        return zipPath;
    }
};

TEST_F(CraftedArchiveTest, HostileEntriesAreRefusedAndLeaveNothing)
{
    // The cases are steps up to a parent folder, an absolute path, steps hidden behind a folder
    // name, a symbolic link, a drive letter, and steps written with backslashes.
    const struct
    {
        const char* entry;
        quint32 mode;
    } cases[] = {
        {"../x", 0100644}, {"/abs/x", 0100644}, {"a/../../x", 0100644},
        {"media/link", 0120777}, {"C:/x", 0100644}, {"media\\..\\..\\x", 0100644},
    };
    // Each case gets its own zip name, so no zip is reused.
    int n = 0;
    for (const auto& c : cases) {
        const QString zip = craft(QStringLiteral("bad%1.zip").arg(n++), QString::fromLatin1(c.entry), c.mode);
        LogCapture log;
        // The whole archive is refused, not just the bad entry, even though its main.mproj is
        // fine.
        EXPECT_TRUE(view->extractProjectArchive(zip).isEmpty()) << c.entry;
        EXPECT_TRUE(workFolders().isEmpty()) << c.entry;
        EXPECT_TRUE(log.contains(QStringLiteral("refused"))) << c.entry;
    }
    // No payload was written where the bad names point: in the temporary folder, one level above
    // it, or at the absolute path.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x"))));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("../x"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/abs/x")));
}

TEST_F(CraftedArchiveTest, BrokenOrIncompleteArchivesAreRefused)
{
    const QString notZip = path(QStringLiteral("not.zip"));
    ASSERT_TRUE(writeTextFile(QStringLiteral("no zip at all"), notZip));
    // Plain text under a .zip name, and a path that does not exist, both give an empty work
    // folder.
    EXPECT_TRUE(view->extractProjectArchive(notZip).isEmpty());
    EXPECT_TRUE(view->extractProjectArchive(path(QStringLiteral("missing.zip"))).isEmpty());

    // A real zip whose only entry is media/a.png, without main.mproj, is refused too.
    const QString withoutProject = path(QStringLiteral("empty.zip"));
    {
        QuaZip zip(withoutProject);
        ASSERT_TRUE(zip.open(QuaZip::mdCreate));
        QuaZipFile file(&zip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("media/a.png"))));
        file.write("x");
        file.close();
        zip.close();
    }
    EXPECT_TRUE(view->extractProjectArchive(withoutProject).isEmpty());

    const QString good = craft(QStringLiteral("good.zip"), QStringLiteral("media/a.png"));
    QByteArray bytes;
    {
        QFile in(good);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        bytes = in.readAll();
    }
    const QString truncated = path(QStringLiteral("truncated.zip"));
    // Keeping only the first half drops the central directory at the end of the zip, so the
    // archive cannot be read whole.
    ASSERT_TRUE(writeBinaryFile(bytes.left(bytes.size() / 2), truncated));
    EXPECT_TRUE(view->extractProjectArchive(truncated).isEmpty());
    EXPECT_TRUE(workFolders().isEmpty());

    // The same archive, complete, is accepted and its media entry unpacked, so the refusals above
    // come from the damage alone.
    const QString work = view->extractProjectArchive(good);
    EXPECT_FALSE(work.isEmpty());
    EXPECT_TRUE(QFile::exists(work + QStringLiteral("/media/a.png")));
}

} // namespace

namespace {

// A project naming media that are gone, with a reversed item and a negative speed: the items
// with missing files stay with their names, the reversed one is left out, and one box says all.
TEST_F(MTimelineViewProjectTest, LoadProblemsKeepTheItemsAndAreToldInOneBox)
{
    QStringList boxes;
    setMessageBoxAnswererForTest([&boxes](MessageBoxKind, const QString& title, const QString& text) {
        boxes << title + QLatin1Char('|') + text;
        return 1;
    });
    const QString video = path(QStringLiteral("gone/holiday.mp4"));
    const QString song = path(QStringLiteral("gone/song.mp3"));
    const QString text = QStringLiteral(
                             "<Traces count='5'><Trace index='0' type='0'>"
                             "<ItemData itemtype='0' filepath='%1' endtime='4000' max_duration='4000'/>"
                             "<ItemData itemtype='0' endtime='100' starttime='3000' timelinePostion='4000'/>"
                             "<ItemData itemtype='0' endtime='2000' speed='-100' timelinePostion='4000'/>"
                             "</Trace><Trace index='4' type='4'>"
                             "<ItemData itemtype='1' filepath='%2' endtime='3000' max_duration='3000' timelineLayer='40'/>"
                             "</Trace></Traces>")
                             .arg(video, song);
    view->fromXmlDom(parse(text));
    setMessageBoxAnswererForTest({});

    // All four problems are gathered into a single box.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Project loaded with problems|"))) << boxes.first().toStdString();
    // The box names both missing files and both problems by phrase.
    for (const QString& part : {video, song, QStringLiteral("lies before its start"), QStringLiteral("speed -100 became 0")})
        EXPECT_TRUE(boxes.first().contains(part)) << part.toStdString();
    ASSERT_EQ(trace(0)->itemList->size(), 2);
    EXPECT_EQ(trace(0)->itemList->first()->itemData->getFilePath(), video);
    // The missing video's title is expected as its file name without extension, in capitals.
    EXPECT_EQ(trace(0)->itemList->first()->itemData->title, QStringLiteral("HOLIDAY"));
    // The negative speed is kept as 0 and the item stays.
    EXPECT_EQ(trace(0)->itemList->last()->itemData->speed, 0);
    ASSERT_EQ(trace(4)->itemList->size(), 1);
    EXPECT_EQ(trace(4)->itemList->first()->itemData->getFilePath(), song);
}

// Media that are there but cannot be decoded are named beside the missing ones, with why, and
// the box holds every file however many there are: a user must not meet grey tiles and a black
// preview without a word.
TEST_F(MTimelineViewProjectTest, UndecodableMediaAreNamedBesideTheMissingOnesAllOfThem)
{
    QStringList boxes;
    setMessageBoxAnswererForTest([&boxes](MessageBoxKind, const QString& title, const QString& text) {
        boxes << title + QLatin1Char('|') + text;
        return 1;
    });
    const QString good = path(QStringLiteral("good.png"));
    ASSERT_TRUE(MediaFixtures::makePicture(good, QSize(64, 36), Qt::darkCyan));
    const QString clip = path(QStringLiteral("clip.mp4"));
    const QString cut = path(QStringLiteral("cut.mp4"));
    QString error;
    ASSERT_TRUE(MediaFixtures::makeVideo(clip, {}, &error)) << error.toStdString();
    ASSERT_TRUE(QFile::copy(clip, cut));
    ASSERT_TRUE(MediaFixtures::truncateFile(cut, QFileInfo(cut).size() / 2)) << "the index is at the end: gone";
    // Text bytes under a .jpg name: the file exists but is no picture.
    const QString notes = mediaFile(QStringLiteral("pictures"), QStringLiteral("notes.jpg"), "not a picture\n");
    const QString huge = path(QStringLiteral("panorama.png"));
    // The file is made from a header that gives 30000 × 6000 pixels, and the box must name that
    // size.
    ASSERT_TRUE(MediaFixtures::makePictureHeader(huge, QSize(30000, 6000)));
    QString items;
    // This local add hides the fixture's add; it only appends one second of ItemData text to
    // items.
    auto add = [&items](const QString& file) {
        items += QStringLiteral("<ItemData itemtype='0' filepath='%1' endtime='1000' max_duration='1000'/>").arg(file);
    };
    // good and cut appear twice each, so the box must name a file once even when several items use
    // it.
    for (const QString& file : {good, clip, cut, notes, huge, good, cut})
        add(file);
    QStringList missing;
    // Sixty missing files make a long list, and all of it must appear.
    for (int n = 1; n <= 60; ++n) {
        missing << path(QStringLiteral("gone/clip-%1.mp4").arg(n));
        add(missing.last());
    }
    view->fromXmlDom(parse(QStringLiteral("<Traces count='5'><Trace index='0' type='0'>%1</Trace></Traces>").arg(items)));
    setMessageBoxAnswererForTest({});

    ASSERT_EQ(boxes.size(), 1);
    const QString box = boxes.first();
    EXPECT_TRUE(box.startsWith(QStringLiteral("Project loaded with problems|"))) << box.toStdString();
    const QString unreadable = QStringLiteral("it is not a picture, video or sound the program can read");
    // Each unreadable file is followed by its reason in parentheses; the huge picture's reason
    // gives its size.
    for (const QString& part : {cut + QStringLiteral(" (") + unreadable, notes + QStringLiteral(" (") + unreadable,
                                huge + QStringLiteral(" (the picture has 30000 × 6000 pixels")})
        EXPECT_TRUE(box.contains(part)) << part.toStdString() << "\n" << box.toStdString();
    EXPECT_EQ(box.count(cut), 1) << "a file used twice is named once";
    EXPECT_LT(box.indexOf(cut), box.indexOf(notes)) << "in the project's order";
    EXPECT_LT(box.indexOf(huge), box.indexOf(missing.first())) << "in the project's order";
    for (const QString& file : missing)
        EXPECT_TRUE(box.contains(file + QStringLiteral(" (the file"))) << file.toStdString();
    EXPECT_FALSE(box.contains(good));
    EXPECT_FALSE(box.contains(clip + QStringLiteral(" (")));
    EXPECT_FALSE(box.contains(QStringLiteral("more"))) << "nothing is cut from the list";
    EXPECT_EQ(trace(0)->itemList->size(), 7 + 60) << "every item stays";
}

} // namespace
