/*
 * Checks how MItemData writes itself as an ItemData XML element and reads one back: golden texts
 * pin the exact attribute order, quoting and CDATA block of toXml, while fromXml is fed
 * hand-written elements to show how absent, malformed, out-of-range or escaped values are read.
 * Archive tests show paths written as bare names and resolved on read inside the archive's media
 * folder; catalogue tests register entries in the global transition, filter and caption lists so
 * an itemid resolves to a tag. Geometry tests push extreme numbers through ReferenceCanvas
 * conversions, and round-trip tests feed toXml output back into fromXml.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <limits>
#include <memory>

#include "MediaFixtures.h"
#include "QtPrinting.h"
#include "project/CatalogueLists.h"
#include "project/MCaption.h"
#include "project/MFilter.h"
#include "project/MItemData.h"
#include "project/MTransition.h"
#include "project/ReferenceCanvas.h"

namespace {

// EXPECT rather than ASSERT: on a parse failure the test logs the error and the text, then
// continues with a null element.
QDomElement parsedElement(QDomDocument& doc, const QString& text)
{
    QString error;
    EXPECT_TRUE(doc.setContent(text, &error)) << error.toStdString() << "\n" << text.toStdString();
    return doc.documentElement();
}

// A fresh record filled from the element text; the caller deletes it.
MItemData* readBack(const QString& text, const QString& archiveFolder = QString())
{
    QDomDocument doc;
    const QDomElement element = parsedElement(doc, text);
    // archiveFolder is set before fromXml because archived filepaths are resolved against it while
    // reading.
    auto* record = new MItemData;
    record->archiveFolder = archiveFolder;
    record->fromXml(element);
    return record;
}

class ItemDataXmlTest : public ::testing::Test
{
protected:
    // Writes the four bytes "data" so the file exists with content for setters that check
    // existence.
    QString file(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("data");
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(ItemDataXmlTest, DefaultRecordGoldenText)
{
    MItemData record;
    // The id differs for each record, so it is spliced in; the rest is fixed, including the "\r\n"
    // after the id, the double space before transIndexKey, and defaults such as itemtype 9, speed
    // 1, volume 100 and bRepeat 1.
    const QString expected =
        QStringLiteral("<ItemData id='") + record.id
        + QStringLiteral(
            "' \r\nitemtype='9' itemid='' filepath='' starttime='0' endtime='0' max_duration='0' transMode='-1' "
            "cropWidth='-1' cropHeight='-1' posX='0' posY='0' cropBorderColor='#000000' transparence='100' "
            "brightness='0' contrast='0' staturation='0' speed='1' temperature='0' tint='0' stabilization='0' "
            "montionId='' effectId='' srtFile='' assFile='' srtTopY='0' volume='100' bRemoveOrignal='0' "
            "bRepeat='1' bFadein='0' bFadeout='0' bPitch='0' bRemoveNoise='0' bReversPlayer='0' fadeInTime='0' "
            "fadeOutTime='0' pitchValue='0' timelinePostion='0' rotate='' overlayPosX='-1' overlayPosY='-1' "
            "overlayMaxW='-1' overlayMaxH='-1' isArchieve='0'  transIndexKey='0' timelineLayer='0' width='0' "
            "height='0' ><AssContent><![CDATA[]]></AssContent></ItemData>");
    EXPECT_EQ(record.toXml(), expected);
}

TEST_F(ItemDataXmlTest, PopulatedRecordGoldenText)
{
    MItemData record;
    record.itemtype = ItemTypeCaption;
    record.itemid = QStringLiteral("CAP01");
    record.starttime = 250;
    record.endtime = 4250;
    record.max_duration = 4000;
    record.transMode = 2;
    record.cropWidth = 320;
    record.cropHeight = 180;
    record.posX = 10;
    record.posY = 20;
    record.cropBorderColor = QColor(255, 128, 0);
    // 100/3 is written with six significant digits, 33.3333, so the value read back differs from
    // the one held.
    record.transparence = 100.0 / 3.0;
    record.brightness = -5;
    record.contrast = 6;
    record.staturation = 7;
    record.speed = 2;
    record.temperature = 8;
    record.tint = 9;
    record.stabilization = 3;
    record.montionId = QStringLiteral("ZoomIn");
    record.effectId = QStringLiteral("fx");
    record.srtFile = QStringLiteral("s.srt");
    record.assFile = QStringLiteral("a.ass");
    record.srtTopY = 40;
    record.volume = 80;
    record.bRemoveOrignal = true;
    record.bRepeat = false;
    record.bFadein = true;
    record.bFadeout = true;
    record.bPitch = true;
    record.bRemoveNoise = true;
    record.bReversPlayer = true;
    record.fadeInTime = 500;
    record.fadeOutTime = 600;
    record.pitchValue = -2;
    record.timelinePostion = 12000;
    // rotate is written as comma-separated numbers, "90,-10".
    record.rotate = {90, -10};
    record.overlayPosX = 1;
    record.overlayPosY = 2;
    record.overlayMaxW = 3;
    record.overlayMaxH = 4;
    record.transIndexKey = 6;
    record.timelineLayer = 20;
    record.imageWidth = 640;
    record.imageHeight = 360;
    record.assContent = QStringLiteral("[Script Info]\r\nTitle: x\r\n");
    const QString expected =
        QStringLiteral("<ItemData id='") + record.id
        + QStringLiteral(
            "' \r\nitemtype='5' itemid='CAP01' filepath='' starttime='250' endtime='4250' max_duration='4000' "
            "transMode='2' cropWidth='320' cropHeight='180' posX='10' posY='20' cropBorderColor='#ff8000' "
            "transparence='33.3333' brightness='-5' contrast='6' staturation='7' speed='2' temperature='8' "
            "tint='9' stabilization='3' montionId='ZoomIn' effectId='fx' srtFile='s.srt' assFile='a.ass' "
            "srtTopY='40' volume='80' bRemoveOrignal='1' bRepeat='0' bFadein='1' bFadeout='1' bPitch='1' "
            "bRemoveNoise='1' bReversPlayer='1' fadeInTime='500' fadeOutTime='600' pitchValue='-2' "
            "timelinePostion='12000' rotate='90,-10' overlayPosX='1' overlayPosY='2' overlayMaxW='3' "
            "overlayMaxH='4' isArchieve='0'  transIndexKey='6' timelineLayer='20' width='640' height='360' >"
            "<AssContent><![CDATA[[Script Info]\r\nTitle: x\r\n]]></AssContent></ItemData>");
    EXPECT_EQ(record.toXml(), expected);

    std::unique_ptr<MItemData> back(readBack(expected));
    EXPECT_EQ(back->itemtype, 5);
    EXPECT_EQ(back->starttime, 250);
    EXPECT_EQ(back->endtime, 4250);
    EXPECT_EQ(back->max_duration, 4000);
    EXPECT_EQ(back->cropBorderColor, QColor(255, 128, 0));
    EXPECT_NEAR(back->transparence, 33.3333, 1e-9);
    EXPECT_EQ(back->rotate, (QVector<int>{90, -10}));
    EXPECT_EQ(back->imageWidth, 640);
    EXPECT_EQ(back->timelinePostion, 12000);
    EXPECT_EQ(back->transIndexKey, 6);
    EXPECT_EQ(back->timelineLayer, 20);
    EXPECT_EQ(back->assContent, record.assContent);
    // fromXml keeps the new record's own id instead of the id attribute.
    EXPECT_NE(back->id, record.id);
    // Written but not read back, or read but not written.
    EXPECT_TRUE(back->bRepeat);
    // bRepeat comes back true though 0 was written, srtFile and assFile come back empty, and
    // bPreservTrim and bTransTrimFrame stay false; bReversPlayer and volume do survive.
    EXPECT_TRUE(back->srtFile.isEmpty());
    EXPECT_TRUE(back->assFile.isEmpty());
    EXPECT_FALSE(back->bPreservTrim);
    EXPECT_FALSE(back->bTransTrimFrame);
    EXPECT_TRUE(back->bReversPlayer);
    EXPECT_EQ(back->volume, 80);
}

TEST_F(ItemDataXmlTest, AbsentAttributesReadAsZeroFalseOrEmpty)
{
    // starttime='x1' does not parse as a number and reads as 0; every attribute left out reads as
    // 0, false or empty, overwriting defaults such as volume 100 and speed 1.
    std::unique_ptr<MItemData> record(readBack(QStringLiteral("<ItemData itemtype='7' starttime='x1'/>")));
    EXPECT_EQ(record->itemtype, 7);
    EXPECT_EQ(record->volume, 0);
    EXPECT_EQ(record->speed, 0);
    EXPECT_EQ(record->transMode, 0);
    EXPECT_EQ(record->cropWidth, 0);
    EXPECT_EQ(record->overlayMaxW, 0);
    EXPECT_EQ(record->starttime, 0);
    EXPECT_DOUBLE_EQ(record->transparence, 0.0);
    EXPECT_FALSE(record->cropBorderColor.isValid());
    EXPECT_TRUE(record->rotate.isEmpty());
    EXPECT_EQ(record->tag, nullptr);
}

TEST_F(ItemDataXmlTest, ReaderDetailsTable)
{
    // Empty parts between commas are dropped: "90,,-10," gives {90, -10}.
    std::unique_ptr<MItemData> rotated(readBack(QStringLiteral("<ItemData rotate='90,,-10,'/>")));
    EXPECT_EQ(rotated->rotate, (QVector<int>{90, -10}));

    std::unique_ptr<MItemData> twice(readBack(QStringLiteral(
        "<ItemData><AssContent>first</AssContent><SrtContent>srt</SrtContent><AssContent><![CDATA[second]]>"
        "</AssContent></ItemData>")));
    // When AssContent appears twice the later child wins; CDATA and plain text are read alike.
    EXPECT_EQ(twice->assContent, QStringLiteral("second"));
    EXPECT_EQ(twice->srtContent, QStringLiteral("srt"));

    MItemData invalid;
    invalid.cropBorderColor = QColor();
    // An invalid colour is written in a form that reads back as black.
    std::unique_ptr<MItemData> black(readBack(invalid.toXml()));
    EXPECT_EQ(black->cropBorderColor, QColor(Qt::black));

    std::unique_ptr<MItemData> huge(readBack(QStringLiteral(
        "<ItemData starttime='99999999999' volume='-2147483649' endtime='2147483647' max_duration='12'/>")));
    // A number outside the 32-bit range, in either direction, reads as 0 rather than being
    // clamped; the int maximum itself is kept.
    EXPECT_EQ(huge->starttime, 0);
    EXPECT_EQ(huge->volume, 0);
    EXPECT_EQ(huge->endtime, 2147483647);
    EXPECT_EQ(huge->max_duration, 12);

    std::unique_ptr<MItemData> flags(readBack(QStringLiteral(
        "<ItemData bPreservTrim='1' bTransRepeatFrame='2' bTransTrimFrame='1' bFadein='true'/>")));
    // Only the text "1" counts as true: "2" and "true" read as false.
    EXPECT_TRUE(flags->bPreservTrim);
    EXPECT_FALSE(flags->bTransRepeatFrame);
    EXPECT_TRUE(flags->bTransTrimFrame);
    EXPECT_FALSE(flags->bFadein);
}

TEST_F(ItemDataXmlTest, PictureAndFileLessItemsTakeTheirTimesFromTheElement)
{
    const QString path = m_dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(MediaFixtures::makePicture(path, QSize(8, 8), Qt::green));
    MItemData picture;
    picture.setImageFile(path, true);
    picture.endtime = 3000;
    picture.max_duration = 3000;
    // The element's 3000 ms overrides the 5000 ms setImageFile gave; title is not among the
    // attributes, so "P" comes from the file name.
    std::unique_ptr<MItemData> back(readBack(picture.toXml()));
    EXPECT_EQ(back->imageFiles, QStringList{path});
    EXPECT_EQ(back->max_duration, 3000);
    EXPECT_EQ(back->imageWidth, 8);
    EXPECT_EQ(back->title, QStringLiteral("P"));
}

TEST_F(ItemDataXmlTest, HostileValuesCannotChangeTheStructure)
{
    // The file name holds an apostrophe and an ampersand, which must be escaped inside
    // single-quoted attributes.
    const QString path = file(QStringLiteral("it's a & b.mp3"));
    MItemData record;
    record.setFilePath(path, false);
    // Each value holds a quote, markup or the "]]>" that ends a CDATA section; the checks below
    // find no extra attribute or element, and every value reads back unchanged.
    record.itemid = QStringLiteral("x' evil='1");
    record.montionId = QStringLiteral("<tag>\"&amp;");
    record.effectId = QStringLiteral("]]>");
    record.assContent = QStringLiteral("a]]><Injected/>b]]>");
    const QString text = record.toXml();
    QDomDocument doc;
    const QDomElement element = parsedElement(doc, text);
    EXPECT_FALSE(element.hasAttribute(QStringLiteral("evil")));
    EXPECT_EQ(element.elementsByTagName(QStringLiteral("Injected")).size(), 0);
    EXPECT_EQ(element.attribute(QStringLiteral("itemid")), record.itemid);
    EXPECT_EQ(element.attribute(QStringLiteral("montionId")), record.montionId);
    EXPECT_EQ(element.attribute(QStringLiteral("filepath")), path);

    std::unique_ptr<MItemData> back(readBack(text));
    EXPECT_EQ(back->audioFile, path);
    EXPECT_EQ(back->itemid, record.itemid);
    EXPECT_EQ(back->montionId, record.montionId);
    EXPECT_EQ(back->effectId, record.effectId);
    EXPECT_EQ(back->assContent, record.assContent);
}

// The archive writer copies the media; the element names the file it chose, else the bare name.
TEST_F(ItemDataXmlTest, ArchiveSaveNamesTheArchivedFile)
{
    const QString source = file(QStringLiteral("a.mp4"));
    QTemporaryDir archive;
    ASSERT_TRUE(QDir(archive.path()).mkpath(QStringLiteral("media")));

    MItemData video;
    video.setFilePath(source, false);
    video.itemtype = ItemTypeVideo;
    video.archiveFolder = archive.path();
    // With archiveFolder set, toXml writes only the file name and isArchieve='1' and copies
    // nothing; the media/a.mp4 copy is made by the test itself before reading back.
    const QString text = video.toXml();
    EXPECT_TRUE(text.contains(QStringLiteral("filepath='a.mp4'")));
    EXPECT_TRUE(text.contains(QStringLiteral("isArchieve='1'")));
    EXPECT_FALSE(QFile::exists(archive.path() + QStringLiteral("/media/a.mp4")));
    // archiveName, when set, replaces the bare name.
    video.archiveName = QStringLiteral("a_2.mp4");
    EXPECT_TRUE(video.toXml().contains(QStringLiteral("filepath='a_2.mp4'")));
    ASSERT_TRUE(QFile::copy(source, archive.path() + QStringLiteral("/media/a.mp4")));

    MItemData caption;
    caption.itemtype = ItemTypeCaption;
    caption.archiveFolder = archive.path();
    const QString captionText = caption.toXml();
    // A record with no file still marks itself archived, with an empty filepath.
    EXPECT_TRUE(captionText.contains(QStringLiteral("filepath='' ")));
    EXPECT_TRUE(captionText.contains(QStringLiteral("isArchieve='1'")));

    // Read with the archive folder, the bare name resolves to media/a.mp4 under it.
    std::unique_ptr<MItemData> back(readBack(text, archive.path()));
    EXPECT_EQ(back->videoFile, archive.path() + QStringLiteral("/media/a.mp4"));
}

TEST_F(ItemDataXmlTest, ArchivedPathsStayInsideTheMediaFolder)
{
    QTemporaryDir archive;
    ASSERT_TRUE(QDir(archive.path()).mkpath(QStringLiteral("media")));
    const QString outside = archive.path() + QStringLiteral("/secret.mp4");
    QFile secret(outside);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    // Not created yet; it is opened only at the end, to repeat the lookup once the file exists.
    QFile inside(archive.path() + QStringLiteral("/media/secret.mp4"));

    // The file outside is never named; the missing one inside the media folder is, so the
    // loader can say which file is missing.
    const QString keptInside = archive.path() + QStringLiteral("/media/secret.mp4");
    // A path climbing out with "../" is reduced to its file name inside media, although that file
    // does not exist yet.
    std::unique_ptr<MItemData> climbing(
        readBack(QStringLiteral("<ItemData itemtype='0' isArchieve='1' filepath='../secret.mp4'/>"), archive.path()));
    EXPECT_EQ(climbing->videoFile, keptInside);

    // An absolute path to the file outside is likewise reduced to media/secret.mp4.
    std::unique_ptr<MItemData> absolute(readBack(
        QStringLiteral("<ItemData itemtype='0' isArchieve='1' filepath='%1'/>").arg(outside), archive.path()));
    EXPECT_EQ(absolute->videoFile, keptInside);

    // A filepath of ".." leaves no file name, so no path is set.
    std::unique_ptr<MItemData> dots(
        readBack(QStringLiteral("<ItemData itemtype='0' isArchieve='1' filepath='..'/>"), archive.path()));
    EXPECT_TRUE(dots->getFilePath().isEmpty());

    // Without an archive folder an archived filepath cannot be resolved and stays empty.
    std::unique_ptr<MItemData> noArchive(
        readBack(QStringLiteral("<ItemData itemtype='0' isArchieve='1' filepath='a.mp4'/>")));
    EXPECT_TRUE(noArchive->getFilePath().isEmpty());

    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    std::unique_ptr<MItemData> reduced(
        readBack(QStringLiteral("<ItemData itemtype='0' isArchieve='1' filepath='../secret.mp4'/>"), archive.path()));
    EXPECT_EQ(reduced->videoFile, archive.path() + QStringLiteral("/media/secret.mp4"));
}

TEST_F(ItemDataXmlTest, CatalogueTagsResolveByKind)
{
    MTransition fade;
    fade.transId = QStringLiteral("FADE");
    MFilter sepia;
    sepia.filterId = QStringLiteral("Sepia");
    MCaption title;
    title.id = QStringLiteral("cap7");
    title.name = QStringLiteral("Opening Title");
    title.hasDuration = true;
    // A caption's file is its template's thumbnail, whose name must not become the label.
    QTemporaryDir folder;
    const QString thumbnail = folder.filePath(QStringLiteral("Thumb.png"));
    ASSERT_TRUE(MediaFixtures::makePicture(thumbnail, QSize(16, 9), Qt::blue));
    // The catalogue lists are globals read by fromXml, so entries are added only around the reads
    // and removed before the checks; removing them also keeps pointers to these stack objects out
    // of later tests.
    transitionList.append(&fade);
    filterList.append(&sepia);
    captionList.append(&title);

    // Lookup trims spaces and ignores case: " fade " finds "FADE", "SEPIA" finds "Sepia", "Cap7"
    // finds "cap7".
    std::unique_ptr<MItemData> transition(readBack(QStringLiteral("<ItemData itemtype='6' itemid=' fade '/>")));
    std::unique_ptr<MItemData> filter(readBack(QStringLiteral("<ItemData itemtype='7' itemid='SEPIA'/>")));
    std::unique_ptr<MItemData> caption(
        readBack(QStringLiteral("<ItemData itemtype='5' itemid='Cap7' filepath='%1'/>").arg(thumbnail)));
    // The list searched follows itemtype: type 11 does not find FADE, and an unknown id in the
    // right list leaves tag null.
    std::unique_ptr<MItemData> otherKind(readBack(QStringLiteral("<ItemData itemtype='11' itemid='FADE'/>")));
    std::unique_ptr<MItemData> unknown(readBack(QStringLiteral("<ItemData itemtype='6' itemid='wipe'/>")));

    transitionList.removeAll(&fade);
    filterList.removeAll(&sepia);
    captionList.removeAll(&title);

    EXPECT_EQ(transition->tag, &fade);
    EXPECT_EQ(filter->tag, &sepia);
    EXPECT_EQ(caption->tag, &title);
    EXPECT_TRUE(caption->captionHasDuration);
    // The caption's title and duration flag come from the catalogue entry, not from the thumbnail
    // file name Thumb.png.
    EXPECT_EQ(caption->title, QStringLiteral("Opening Title"));
    EXPECT_EQ(otherKind->tag, nullptr);
    EXPECT_EQ(unknown->tag, nullptr);
}

TEST_F(ItemDataXmlTest, MalformedElementsNeverCrash)
{
    QDomDocument doc;
    MItemData record;
    // A null node and a text node are both accepted; volume ending at 0 rather than the default
    // 100 shows the fields were still overwritten, as absent attributes are.
    record.fromXml(QDomNode());
    record.fromXml(doc.createTextNode(QStringLiteral("text")));
    EXPECT_EQ(record.volume, 0);
    EXPECT_TRUE(record.getFilePath().isEmpty());
}

TEST_F(ItemDataXmlTest, DebugStringListsEveryAttribute)
{
    MItemData record;
    record.title = QStringLiteral("A & B");
    record.rotate = {-90};
    const QString text = record.toDebugString();
    // Entries are joined by " \r\n"; values are XML-escaped, e.g. "A & B" becomes "A &amp; B", and
    // rotate is the last entry.
    const QStringList lines = text.split(QStringLiteral(" \r\n"));
    EXPECT_EQ(lines.size(), 55);
    EXPECT_EQ(lines.first(), QStringLiteral("id='%1'").arg(record.id));
    EXPECT_EQ(lines.at(4), QStringLiteral("title='A &amp; B'"));
    EXPECT_EQ(lines.at(19), QStringLiteral("cropX='0'"));
    EXPECT_EQ(lines.last(), QStringLiteral("rotate='-90'"));
}

} // namespace

namespace {

// A project file may hold any 32-bit number in the box attributes: the boxes made from them hold
// their edges near the canvas (a box far outside stays outside and so crops nothing), the
// conversions to pixels cannot overflow, and the record writes back the numbers it read.
TEST(ItemDataGeometry, ExtremeBoxesAreHeldAtUseAndWrittenBackAsRead)
{
    const QSize picture(1920, 1080);
    const QSize canvas(1920, 1080);
    // Each case gives the attributes to read, the expected crop box, its pixels in a 1920x1080
    // picture, and the overlay box; a null QRect means none.
    struct Case {
        const char* attributes;
        QRect cropBox;
        QRect cropPixels;
        QRect overlayBox;
    };
    // Expected edges stay within -5120..5120: in the first case 10 + 5110 = 5120, and crop pixels
    // scale x and height by 3 (10 to 30, 100 to 300) with the width cut at the picture edge, 1920
    // - 30 = 1890. A box starting at 5119 lies outside the picture and gives no pixels; cropWidth
    // -1 gives no crop box.
    const Case cases[] = {
        {"posX='10' posY='0' cropWidth='2147483647' cropHeight='100'", QRect(10, 0, 5110, 100),
         QRect(30, 0, 1890, 300), QRect()},
        {"posX='0' posY='0' cropWidth='-2147483648' cropHeight='100'", QRect(0, 0, -5120, 100),
         QRect(0, 0, 1920, 300), QRect()},
        {"posX='2147483647' posY='2147483647' cropWidth='2147483647' cropHeight='2147483647'",
         QRect(5119, 5119, 1, 1), QRect(), QRect()},
        {"posX='-2147483648' posY='0' cropWidth='2147483647' cropHeight='100'", QRect(-5120, 0, 5119, 100),
         QRect(), QRect()},
        {"cropWidth='-1' cropHeight='-1' overlayPosX='2147483647' overlayPosY='0' overlayMaxW='2147483647' "
         "overlayMaxH='100'",
         QRect(), QRect(), QRect(5119, 0, 1, 100)},
        {"cropWidth='-1' cropHeight='-1' overlayPosX='-2147483648' overlayPosY='-2147483648' "
         "overlayMaxW='-2147483648' overlayMaxH='2147483647'",
         QRect(), QRect(), QRect(-5120, -5120, -5120, 5119)},
    };
    for (const Case& c : cases) {
        const QString text = QStringLiteral("<ItemData itemtype='9' %1 />").arg(QLatin1String(c.attributes));
        std::unique_ptr<MItemData> record(readBack(text));
        EXPECT_EQ(record->getCropRect(), c.cropBox) << c.attributes;
        // Pixels are checked only where a crop box exists.
        if (!c.cropBox.isNull())
            EXPECT_EQ(ReferenceCanvas::cropInPicturePixels(record->getCropRect(), picture), c.cropPixels)
                << c.attributes;
        EXPECT_EQ(record->getOverlayRect(false), c.overlayBox) << c.attributes;

        // Attributes are written back as read, not as held: each original name='value' text must
        // appear verbatim in the output.
        const QString written = record->toXml();
        for (const QString& attribute : QString::fromLatin1(c.attributes).split(QLatin1Char(' ')))
            EXPECT_TRUE(written.contains(attribute)) << attribute.toStdString();
    }
}

TEST(ItemDataGeometry, ConversionsOfExtremeValuesStayInRange)
{
    const QSize picture(1920, 1080);
    QRect everything;
    // A box spanning the whole int range across rows 0..359 maps to the full picture without
    // overflow, and one starting near the int maximum maps to nothing.
    everything.setCoords(std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max(), 359);
    EXPECT_EQ(ReferenceCanvas::cropInPicturePixels(everything, picture), QRect(0, 0, 1920, 1080));
    QRect beyond;
    beyond.setCoords(std::numeric_limits<int>::max() - 1, 0, std::numeric_limits<int>::max(), 359);
    EXPECT_TRUE(ReferenceCanvas::cropInPicturePixels(beyond, picture).isEmpty());

    const int extreme = std::numeric_limits<int>::max();
    // Extreme inputs are held rather than wrapped: the point stays at ±15360 for a 1920x1080 size,
    // and with an extreme size the result is half the int maximum.
    EXPECT_EQ(ReferenceCanvas::toCanvas(extreme, -extreme - 1, QSize(1920, 1080)), QPoint(15360, -15360));
    const QPoint huge = ReferenceCanvas::toCanvas(extreme, extreme, QSize(extreme, extreme));
    EXPECT_EQ(huge, QPoint(extreme / 2, extreme / 2));
}


// A value read with a character XML forbids is written so that the element parses again; plain
// values come back as they were.
TEST(ItemDataXmlRoundTrip, WhatIsReadCanBeWrittenAndReadAgain)
{
    // Non-characters, code points beyond the BMP, control characters and a lone surrogate
    // reference; whatever fromXml keeps of them must be written in a form that parses again and
    // rewrites to the same text.
    const char* const elements[] = {
        "<ItemData itemtype='9' itemid='&#xFFFF;' title='a&#xFFFE;b' />",
        "<ItemData itemtype='9' itemid='&#x10FFFF;' montionId='x&#x1F600;y' />",
        "<ItemData itemtype='9' effectId='ctl&#1;&#x1F;' itemid='&#xD800;' />",
        "<ItemData itemtype='9' itemid='plain &amp; &lt;fine&gt;' montionId='caf&#xE9;' />",
    };
    // Everything after the record's own id, which every record makes anew.
    const auto withoutId = [](const QString& text) { return text.mid(text.indexOf(QLatin1Char('\n'))); };
    for (const char* element : elements) {
        QDomDocument first;
        ASSERT_TRUE(first.setContent(QString::fromUtf8(element))) << element;
        MItemData record;
        record.fromXml(first.documentElement());
        const QString written = record.toXml();
        QDomDocument again;
        QString error;
        ASSERT_TRUE(again.setContent(written, &error)) << element << ": " << error.toStdString();
        MItemData back;
        back.fromXml(again.documentElement());
        // The comparison skips the id, which each record draws anew; withoutId cuts at the first
        // '\n', just after the id attribute.
        EXPECT_EQ(withoutId(back.toXml()), withoutId(written)) << element;
    }

    // Allowed characters, including é and an emoji outside the BMP, come back exactly.
    MItemData plain;
    plain.itemid = QStringLiteral("plain & <fine>");
    plain.montionId = QStringLiteral("caf\u00e9 \U0001F600");
    std::unique_ptr<MItemData> back(readBack(plain.toXml()));
    EXPECT_EQ(back->itemid, plain.itemid);
    EXPECT_EQ(back->montionId, plain.montionId);
    EXPECT_EQ(withoutId(back->toXml()), withoutId(plain.toXml()));

    MItemData hostile;
    // Set directly rather than read: toXml must still give parseable text from characters XML
    // forbids, both in attributes and in the CDATA block.
    hostile.itemid = QString(QChar(0xFFFF)) + QChar(0x01);
    hostile.assContent = QStringLiteral("line") + QChar(0x02) + QChar(0xFFFE);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(hostile.toXml()));
}

} // namespace
