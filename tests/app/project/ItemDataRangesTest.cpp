/*
 * Tests ItemDataRanges::apply and LoadReport. apply compares an MItemData read by fromXml against
 * its source element. It clamps or resets numbers that are out of range, or rejects the record. It
 * returns Unchanged, Changed or Skipped and adds one note per change. LoadReport admits records
 * one at a time and collects missing files, skipped items and changed items. The check helper
 * parses an element, reads a record from it and applies the ranges. The item helper wraps
 * attributes in an ItemData element of type 0.
 */
#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>

#include "QtPrinting.h"
#include "project/ItemDataRanges.h"
#include "project/LoadReport.h"
#include "project/MItemData.h"

namespace {

// A parse failure is reported with the error and the text. The helper still returns the document
// element, which is null in that case, so the caller continues.
QDomElement parsed(QDomDocument& doc, const QString& text)
{
    QString error;
    EXPECT_TRUE(doc.setContent(text, &error)) << error.toStdString() << "\n" << text.toStdString();
    return doc.documentElement();
}

// A record read from the element text and checked against it.
struct Checked {
    // Held by unique_ptr so that Checked can be returned by value.
    std::unique_ptr<MItemData> record;
    ItemDataRanges::Verdict verdict;
    QStringList notes;
};

// apply gets the same element that fromXml read, so it can compare the record with the raw
// attribute values.
Checked check(const QString& text)
{
    QDomDocument doc;
    const QDomElement element = parsed(doc, text);
    Checked result{std::make_unique<MItemData>(), ItemDataRanges::Unchanged, {}};
    result.record->fromXml(element);
    result.verdict = ItemDataRanges::apply(*result.record, element, &result.notes);
    return result;
}

QString item(const QString& attributes)
{
    return QStringLiteral("<ItemData itemtype='0' %1 />").arg(attributes);
}

} // namespace

// Hand-written elements, one per kind of bad number: what the record holds afterwards.
TEST(ItemDataRanges, ClampsOrSkipsOutOfRangeNumbers)
{
    using Field = std::function<double(const MItemData&)>;
    // Each accessor turns its field into a double, so a single EXPECT_DOUBLE_EQ serves every row.
    const Field start = [](const MItemData& r) { return double(r.starttime); };
    const Field end = [](const MItemData& r) { return double(r.endtime); };
    const Field length = [](const MItemData& r) { return double(r.max_duration); };
    const Field position = [](const MItemData& r) { return double(r.timelinePostion); };
    const Field opacity = [](const MItemData& r) { return r.transparence; };
    const Field speed = [](const MItemData& r) { return double(r.speed); };
    const Field width = [](const MItemData& r) { return double(r.imageWidth); };
    const Field height = [](const MItemData& r) { return double(r.imageHeight); };
    const Field cropWidth = [](const MItemData& r) { return double(r.cropWidth); };
    const Field volume = [](const MItemData& r) { return double(r.volume); };
    const Field brightness = [](const MItemData& r) { return double(r.brightness); };
    // The upper clamp for times and lengths. Both 2^31 ms and 1e308 become this value.
    const double day = double(ItemDataRanges::kMaxMilliseconds);

    struct Case {
        const char* name;
        QString element;
        ItemDataRanges::Verdict verdict;
        Field field;
        double expected;
    };
    // Each row shows a rule. Negative times and positions become 0. NaN, infinite or junk times
    // become 0, but 1e308 is clamped to the maximum. An end before the start, or a kind that is
    // unknown or not a number, means Skipped. A crop width of 0 or less becomes -1. Opacity
    // outside the range becomes 100, height is capped at 16384 and brightness at -255. A missing
    // attribute keeps its default.
    const Case cases[] = {
        {"negative start", item("starttime='-500' endtime='4000'"), ItemDataRanges::Changed, start, 0},
        {"negative position", item("endtime='4000' timelinePostion='-2000'"), ItemDataRanges::Changed, position, 0},
        {"end before start", item("starttime='5000' endtime='1000'"), ItemDataRanges::Skipped, end, 1000},
        {"2^31 ms", item("endtime='2147483648'"), ItemDataRanges::Changed, end, day},
        {"2^40 ms length", item("endtime='1000' max_duration='1099511627776'"), ItemDataRanges::Changed, length, day},
        {"1e308", item("endtime='1e308'"), ItemDataRanges::Changed, end, day},
        {"NaN position", item("endtime='1000' timelinePostion='nan'"), ItemDataRanges::Changed, position, 0},
        {"infinite end", item("endtime='inf'"), ItemDataRanges::Changed, end, 0},
        {"junk end", item("endtime='ten seconds'"), ItemDataRanges::Changed, end, 0},
        {"speed -100", item("endtime='1000' speed='-100'"), ItemDataRanges::Changed, speed, 0},
        {"speed 0 is the editor's 0.5", item("endtime='1000' speed='0'"), ItemDataRanges::Unchanged, speed, 0},
        {"width -640", item("endtime='1000' width='-640' height='360'"), ItemDataRanges::Changed, width, 0},
        {"height 1e9", item("endtime='1000' width='640' height='1000000000'"), ItemDataRanges::Changed, height, 16384},
        {"crop width 0", item("endtime='1000' cropWidth='0' cropHeight='100'"), ItemDataRanges::Changed, cropWidth, -1},
        {"crop width -7", item("endtime='1000' cropWidth='-7'"), ItemDataRanges::Changed, cropWidth, -1},
        {"opacity 250", item("endtime='1000' transparence='250'"), ItemDataRanges::Changed, opacity, 100},
        {"opacity -inf", item("endtime='1000' transparence='-inf'"), ItemDataRanges::Changed, opacity, 100},
        {"opacity 37.5 kept", item("endtime='1000' transparence='37.5'"), ItemDataRanges::Unchanged, opacity, 37.5},
        {"missing opacity", item("endtime='1000'"), ItemDataRanges::Unchanged, opacity, 100},
        {"missing volume", item("endtime='1000'"), ItemDataRanges::Unchanged, volume, 100},
        {"brightness -9999", item("endtime='1000' brightness='-9999'"), ItemDataRanges::Changed, brightness, -255},
        {"unknown kind", QStringLiteral("<ItemData itemtype='42' endtime='1000'/>"), ItemDataRanges::Skipped, end, 1000},
        {"kind that is no number", QStringLiteral("<ItemData itemtype='video' endtime='1000'/>"), ItemDataRanges::Skipped,
         end, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Checked result = check(c.element);
        EXPECT_EQ(result.verdict, c.verdict) << result.notes.join("; ").toStdString();
        // There are notes exactly when the verdict is not Unchanged.
        EXPECT_EQ(result.notes.isEmpty(), c.verdict == ItemDataRanges::Unchanged) << result.notes.join("; ").toStdString();
        // Skipped records are not checked field by field.
        if (c.verdict != ItemDataRanges::Skipped)
            EXPECT_DOUBLE_EQ(c.field(*result.record), c.expected);
    }
}

TEST(ItemDataRanges, ANoteNamesTheAttributeAndBothValues)
{
    // Each note has the form "<attribute> <old value> became <new value>".
    const Checked result = check(item("endtime='1000' speed='-100'"));
    EXPECT_EQ(result.notes, QStringList{QStringLiteral("speed -100 became 0")});
}

// Everything the program writes itself is inside the ranges: such a file loads as written.
TEST(ItemDataRanges, RecordsTheProgramWritesLoadUnchanged)
{
    // The caption uses values at the edges of the ranges: brightness -255, a fractional opacity, a
    // negative overlay x, speed 0 and volume 300.
    MItemData caption;
    caption.itemtype = ItemTypeCaption;
    caption.starttime = 250;
    caption.endtime = 4250;
    caption.max_duration = 4000;
    caption.transMode = 2;
    caption.cropWidth = 320;
    caption.cropHeight = 180;
    caption.transparence = 100.0 / 3.0;
    caption.brightness = -255;
    caption.speed = 0;
    caption.volume = 300;
    caption.timelinePostion = 3600000;
    caption.timelineLayer = 30;
    caption.overlayPosX = -20;
    caption.fadeInTime = 1500;

    MItemData transition;
    transition.itemtype = ItemTypeTransition;
    transition.endtime = 2000;
    transition.transIndexKey = 3;

    // The third record is allocated here and deleted inside the loop. The first two live on the
    // stack.
    for (MItemData* written : {&caption, &transition, new MItemData}) {
        const QString text = written->toXml();
        SCOPED_TRACE(text.toStdString());
        const Checked result = check(text);
        EXPECT_EQ(result.verdict, ItemDataRanges::Unchanged) << result.notes.join("; ").toStdString();
        // Every line after the first must be written again exactly as it was.
        EXPECT_EQ(result.record->toXml().section(QLatin1Char('\n'), 1), text.section(QLatin1Char('\n'), 1));
        if (written != &caption && written != &transition)
            delete written;
    }
}

class MissingMedia : public ::testing::Test
{
protected:
    QTemporaryDir folder;
};

// A project naming files that are gone keeps its items with their files and titles; the report
// lists each missing file once and the first one is what an export names.
TEST_F(MissingMedia, ItemsStayNamedAndTheReportListsEachFileOnce)
{
    // Three paths that do not exist and one file that does, created with a few bytes.
    const QString video = folder.filePath(QStringLiteral("holiday.mp4"));
    const QString song = folder.filePath(QStringLiteral("song.mp3"));
    const QString photo = folder.filePath(QStringLiteral("beach.png"));
    const QString present = folder.filePath(QStringLiteral("here.png"));
    QFile here(present);
    ASSERT_TRUE(here.open(QIODevice::WriteOnly));
    here.write("png");
    here.close();

    LoadReport report;
    QList<MItemData*> records;
    QDomDocument doc;
    const QStringList elements = {
        QStringLiteral("<ItemData itemtype='0' filepath='%1' endtime='4000'/>").arg(video),
        QStringLiteral("<ItemData itemtype='1' filepath='%1' endtime='4000'/>").arg(song),
        QStringLiteral("<ItemData itemtype='0' filepath='%1' endtime='4000' timelinePostion='4000'/>").arg(video),
        QStringLiteral("<ItemData itemtype='0' filepath='%1' endtime='5000'/>").arg(photo),
        QStringLiteral("<ItemData itemtype='0' filepath='%1' endtime='5000'/>").arg(present),
    };
    for (const QString& text : elements) {
        const QDomElement element = parsed(doc, text);
        auto* record = new MItemData;
        record->fromXml(element);
        // admit accepts every record, including those whose file is missing.
        EXPECT_TRUE(report.admit(*record, element));
        records << record;
    }
    EXPECT_EQ(records.at(0)->videoFile, video);
    // The title is the file's base name in capitals, without the extension.
    EXPECT_EQ(records.at(0)->title, QStringLiteral("HOLIDAY"));
    EXPECT_EQ(records.at(1)->audioFile, song);
    EXPECT_EQ(records.at(3)->getFilePath(), photo);
    EXPECT_EQ(records.at(3)->title, QStringLiteral("BEACH"));
    // The video appears in two elements but is listed once. Files are listed in the order they
    // were first seen.
    EXPECT_EQ(report.missingFiles(), (QStringList{video, song, photo}));
    EXPECT_TRUE(report.text().contains(video)) << report.text().toStdString();

    QString reason;
    // The missing video is the first unusable file and comes with a reason. A list holding only
    // the existing file gives an empty string.
    EXPECT_EQ(LoadReport::firstUnusableFile(records, &reason), video);
    EXPECT_EQ(reason, QStringLiteral("the file is missing"));
    EXPECT_EQ(LoadReport::firstUnusableFile({records.at(4)}, &reason), QString());
    qDeleteAll(records);
}

TEST_F(MissingMedia, AReportOfSkippedAndChangedItemsNamesThem)
{
    LoadReport report;
    QDomDocument doc;
    for (const QString& text : {item("starttime='5000' endtime='10' timelinePostion='2000'"),
                                item("endtime='1000' speed='-100'"), item("endtime='1000'")}) {
        const QDomElement element = parsed(doc, text);
        MItemData record;
        record.fromXml(element);
        report.admit(record, element);
    }
    ASSERT_EQ(report.skippedItems().size(), 1);
    // Items are numbered from 1 in admit order, with their timeline position in seconds to one
    // decimal: 2000 ms is shown as 2.0 s. The third element is clean and appears in neither list.
    EXPECT_TRUE(report.skippedItems().first().startsWith(QStringLiteral("item 1 (at 2.0 s)")))
        << report.skippedItems().first().toStdString();
    EXPECT_EQ(report.changedItems(), QStringList{QStringLiteral("item 2 (at 0.0 s): speed -100 became 0")});
    EXPECT_TRUE(report.missingFiles().isEmpty());
}
