#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include "LibraryFixtures.h"
#include "shell/SharedUtils.h"

using namespace LibraryFixtures;

namespace {

QStringList menuTexts(MListViewItem& tile)
{
    QStringList texts;
    for (QAction* action : tile.contextMenu()->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

TEST(ListViewItem, BindingResetsTheEndOfMediaAndPictureTiles)
{
    // A record whose end was set before binding ends at its full length.
    for (ItemType kind : {ItemTypeVideo, ItemTypeAudio, ItemTypeTransition}) {
        MListViewItem tile(kind);
        MItemData* record = videoRecord(10000, 1000, 4000);
        tile.setItemData(record);
        EXPECT_EQ(record->getEndTime(), 10000) << kind;
        EXPECT_EQ(record->getStartTime(), 1000) << kind;
    }
}

TEST(ListViewItem, ClipTilesKeepTheirTrim)
{
    struct Case
    {
        ItemType kind;
        qint64 start;
        qint64 end;
        qint64 boundStart;
        qint64 boundEnd;
    };
    const Case cases[] = {
        {ItemTypeClip, 1000, 4000, 1000, 4000},   {ItemTypeMerge, 2500, 9000, 2500, 9000},
        {ItemTypeClip, 0, 0, 0, 10000},           {ItemTypeClip, -5, 12000, 0, 10000},
        {ItemTypeClip, 11000, 10000, 0, 10000},
    };
    for (const Case& c : cases) {
        MListViewItem tile(c.kind);
        MItemData* record = videoRecord(10000, c.start, c.end);
        tile.setItemData(record);
        EXPECT_EQ(record->getStartTime(), c.boundStart) << c.start << "-" << c.end;
        EXPECT_EQ(record->getEndTime(), c.boundEnd) << c.start << "-" << c.end;
        EXPECT_EQ(tile.startEdit()->time(), QTime(0, 0).addMSecs(int(c.boundStart)));
        EXPECT_EQ(tile.endEdit()->time(), QTime(0, 0).addMSecs(int(c.boundEnd)));
        EXPECT_EQ(tile.endEdit()->maximumTime(), QTime(0, 0, 10));
        EXPECT_EQ(tile.startEdit()->isEnabled(), c.kind == ItemTypeClip);
        EXPECT_TRUE(tile.isTopTextShown());
        EXPECT_EQ(tile.endEdit()->displayFormat(), QStringLiteral("HH:mm:ss.zzz"));
    }
}

TEST(ListViewItem, TimeSettersClamp)
{
    struct Case
    {
        bool start;
        qint64 value;
        qint64 stored;
    };
    const Case cases[] = {
        {true, -5, 0},      {true, 10001, 0},       {true, 2500, 2500},     {true, 10000, 10000},
        {false, 0, 10000},  {false, -1, 10000},     {false, 10001, 10000},  {false, 3000, 3000},
    };
    for (const Case& c : cases) {
        MListViewItem tile(ItemTypeClip);
        MItemData* record = videoRecord(10000);
        tile.setItemData(record);
        if (c.start) {
            tile.setStartTime(c.value);
            EXPECT_EQ(record->getStartTime(), c.stored) << "start " << c.value;
            EXPECT_EQ(tile.startEdit()->time(), QTime(0, 0).addMSecs(int(c.stored)));
        } else {
            tile.setEndTime(c.value);
            EXPECT_EQ(record->getEndTime(), c.stored) << "end " << c.value;
            EXPECT_EQ(tile.endEdit()->time(), QTime(0, 0).addMSecs(int(c.stored)));
        }
    }
}

TEST(ListViewItem, EditorsStopAtTheirOwnLimit)
{
    MListViewItem tile(ItemTypeClip);
    tile.setItemData(videoRecord(qint64(11) * 3600 * 1000));
    EXPECT_EQ(tile.endEdit()->maximumTime(), QTime(9, 59, 59, 99));
    tile.endEdit()->setTime(QTime(10, 30, 0));
    EXPECT_EQ(tile.endEdit()->time(), QTime(9, 59, 59, 99));

    MListViewItem shortClip(ItemTypeClip);
    shortClip.setItemData(videoRecord(8000));
    shortClip.startEdit()->setTime(QTime(0, 0, 9));
    EXPECT_EQ(shortClip.startEdit()->time(), QTime(0, 0, 8));
}

TEST(ListViewItem, EditsAndSpinBoxValues)
{
    MListViewItem tile(ItemTypeClip);
    MItemData* record = videoRecord(10000);
    tile.setItemData(record);
    QSignalSpy changes(&tile, &MListViewItem::timeChanged);
    tile.startEdit()->setTime(QTime(0, 0, 2));
    tile.endEdit()->setTime(QTime(0, 0, 1, 500));
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0), (QList<QVariant>{qlonglong(2000), 0}));
    EXPECT_EQ(changes.at(1), (QList<QVariant>{qlonglong(1500), 1}));
    // Start and end are not compared with each other.
    EXPECT_EQ(record->getStartTime(), 2000);
    EXPECT_EQ(record->getEndTime(), 1500);

    // Set from outside: no clamp and no signal.
    tile.setSpinBoxValue(7000, 1);
    tile.setSpinBoxValue(300, 0);
    EXPECT_EQ(record->getEndTime(), 7000);
    EXPECT_EQ(record->getStartTime(), 300);
    EXPECT_EQ(tile.endEdit()->time(), QTime(0, 0, 7));
    EXPECT_EQ(changes.count(), 2);

    MListViewItem picture(ItemTypeVideo);
    MItemData* still = pictureRecord(QStringLiteral("P"));
    picture.setItemData(still);
    picture.setSpinBoxValue(99999, 1);
    EXPECT_EQ(still->getEndTime(), 99999);
}

TEST(ListViewItem, ContextMenuEntries)
{
    {
        MListViewItem tile(ItemTypeVideo);
        MItemData* record = pictureRecord(QStringLiteral("P"));
        record->itemtype = ItemTypeVideo;
        tile.setItemData(record);
        EXPECT_EQ(menuTexts(tile), (QStringList{"Find Target", "Properties", "-", "Remove"}));
        EXPECT_TRUE(tile.isMenuEnabled());
    }
    {
        MListViewItem tile(ItemTypeTransition);
        MItemData* record = pictureRecord(QStringLiteral("FADE"));
        record->itemtype = ItemTypeTransition;
        tile.setItemData(record);
        EXPECT_EQ(menuTexts(tile), (QStringList{"-", "Remove"}));
        EXPECT_FALSE(tile.isMenuEnabled());
        QSignalSpy requests(&tile, &MListViewItem::popupMenuItem);
        emit tile.customContextMenuRequested(QPoint(5, 5));
        EXPECT_EQ(requests.count(), 1);
        EXPECT_FALSE(tile.isSelected());

        auto* apply = new QAction(QStringLiteral("Apply"), &tile);
        tile.insertMenuAction(apply);
        EXPECT_TRUE(tile.isMenuEnabled());
        EXPECT_EQ(menuTexts(tile).first(), QStringLiteral("Apply"));
    }
    {
        MListViewItem tile(ItemTypeVideo);
        MItemData* record = pictureRecord(QStringLiteral("P"));
        record->closable = 0;
        record->itemtype = ItemTypeAudio;
        tile.setItemData(record);
        EXPECT_EQ(menuTexts(tile), (QStringList{"Find Target", "Properties"}));
        QStringList made;
        for (QAction* action : tile.menuActions())
            made << action->text();
        EXPECT_EQ(made, (QStringList{"Rotate Leftt", "Rotate Right", "Find Target", "Properties", "Remove"}));
    }
}

TEST(ListViewItem, RotateAndRemoveActions)
{
    MListViewItem tile(ItemTypeVideo);
    MItemData* record = pictureRecord(QStringLiteral("P"));
    tile.setItemData(record);
    tile.thumbnailRequested = true;
    tile.menuActions().at(1)->trigger();
    tile.menuActions().at(1)->trigger();
    tile.menuActions().at(0)->trigger();
    EXPECT_EQ(record->rotateAngle, 90);
    EXPECT_FALSE(tile.thumbnailRequested);

    QSignalSpy removals(&tile, &MListViewItem::removeItem);
    tile.menuActions().at(4)->trigger();
    emit tile.closeButton()->clicked();
    ASSERT_EQ(removals.count(), 2);
    EXPECT_TRUE(removals.at(0).at(1).toBool());
    EXPECT_FALSE(removals.at(1).at(1).toBool());
}

TEST(ListViewItem, CatalogueEntriesWithoutTheirFile)
{
    MListViewItem tile(ItemTypeAudio);
    MItemData* record = pictureRecord(QStringLiteral("SONG"), false);
    tile.setItemData(record);
    EXPECT_FALSE(tile.downloadButton()->isHidden());
    EXPECT_EQ(tile.cursor().shape(), Qt::ArrowCursor);

    QSignalSpy selects(&tile, &MListViewItem::selectItem);
    QSignalSpy unselects(&tile, &MListViewItem::unSelectItem);
    tile.setSelected(true, true);
    tile.setSelected(false, true);
    tile.setSelected(true, false);
    EXPECT_EQ(selects.count(), 2);
    EXPECT_EQ(unselects.count(), 0);
    EXPECT_EQ(tile.styleSheet(), QStringLiteral(" MListViewItem{ border: 2px solid rgb(38,42,55); border-radius: 5px; } "));

    tile.setDownloaded(true);
    EXPECT_TRUE(record->downloaded);
    EXPECT_TRUE(tile.downloadButton()->isHidden());
    EXPECT_EQ(tile.cursor().shape(), Qt::BitmapCursor);
    tile.setSelected(false, false);
    EXPECT_EQ(unselects.count(), 1);
    tile.setSelected(true, false);
    EXPECT_EQ(tile.styleSheet(), QStringLiteral(" MListViewItem{ border: 2px solid yellow; border-radius: 5px;}"));
}

TEST(ListViewItem, ProgressBarReplacesTheTitle)
{
    MListViewItem tile(ItemTypeAudio);
    tile.setItemData(pictureRecord(QStringLiteral("SONG"), false));
    tile.setProgressVal(40);
    QMetaObject::invokeMethod(&tile, "showProgressBar", Qt::QueuedConnection, Q_ARG(bool, true));
    QMetaObject::invokeMethod(&tile, "setProgressVal", Qt::QueuedConnection, Q_ARG(int, 55));
    QCoreApplication::processEvents();
    EXPECT_FALSE(tile.progressBar()->isHidden());
    EXPECT_FALSE(tile.isTitleShown());
    EXPECT_EQ(tile.progressBar()->value(), 55);
    tile.showProgressBar(false);
    EXPECT_TRUE(tile.progressBar()->isHidden());
    EXPECT_TRUE(tile.isTitleShown());

    MListViewItem clip(ItemTypeClip);
    clip.showProgressBar(true);
    EXPECT_TRUE(clip.progressBar()->isHidden());
}

TEST(ListViewItem, TitleIsElidedToSevenTenthsOfTheWidth)
{
    MListViewItem tile(ItemTypeVideo);
    MItemData* record = pictureRecord(QStringLiteral("A VERY LONG TITLE THAT CANNOT FIT INTO ONE SMALL TILE"));
    record->topText = QStringLiteral("TOP");
    tile.setItemData(record);
    tile.setItemSize(166, 150);
    tile.show();
    // Elided once the shown tile is laid out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile.shownTitle().endsWith(QChar(0x2026)); }, 30000));
    const QFontMetrics metrics(tile.captionFont());
    EXPECT_LE(metrics.horizontalAdvance(tile.shownTitle()), int(0.7 * 166));
    EXPECT_EQ(tile.shownTopText(), QStringLiteral("TOP"));
}

TEST(ListViewItem, TypeIcons)
{
    struct Case
    {
        ItemType kind;
        bool video;
        bool audio;
        const char* icon;
    };
    const Case cases[] = {
        {ItemTypeVideo, true, false, ":/Skin/Full/ico_video.png"},
        {ItemTypeAudio, false, true, ":/Skin/Full/ico_music.png"},
        {ItemTypeVideo, false, false, ""},
        {ItemTypeTransition, false, false, ":/Skin/Full/ico_trans.png"},
        {ItemTypeFilter, false, false, ":/Skin/Full/ico_filter.png"},
        {ItemTypeOverlay, false, false, ":/Skin/Full/ico_overlay.png"},
        {ItemTypeElement, true, false, ":/Skin/Full/ico_video.png"},
        {ItemTypeElement, false, false, ":/Skin/Full/ico_element.png"},
        {ItemTypeCaption, true, false, ""},
    };
    for (const Case& c : cases) {
        MListViewItem tile(c.kind);
        MItemData* record = pictureRecord(QStringLiteral("X"));
        if (c.video)
            record->videoFile = QStringLiteral("/nonexistent/a.mp4");
        if (c.audio)
            record->audioFile = QStringLiteral("/nonexistent/a.mp3");
        tile.setItemData(record);
        EXPECT_EQ(tile.typeIcon(), QString::fromLatin1(c.icon)) << c.kind;
    }
}

TEST(ListViewItem, HoverShowsTheCloseButton)
{
    MListViewItem tile(ItemTypeVideo);
    tile.setItemData(pictureRecord(QStringLiteral("P")));
    tile.show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&tile, &enter);
    EXPECT_TRUE(tile.closeButton()->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile, &leave);
    EXPECT_FALSE(tile.closeButton()->isVisible());
}

// The sizes of a larger screen: this test runs itself again in a process whose fonts are
// at 150 dpi, so uiScale is 1.5 there.
TEST(ListViewItem, SizesOnALargerScreen)
{
    if (qgetenv("QT_FONT_DPI") != "150") {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("150"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ListViewItem.SizesOnALargerScreen")});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
        return;
    }
    ASSERT_DOUBLE_EQ(uiScale(), 1.5);
    MListViewItem tile(ItemTypeVideo);
    EXPECT_EQ(tile.progressBar()->height(), 13);
    EXPECT_EQ(tile.progressBar()->minimumHeight(), 13);
    EXPECT_EQ(tile.closeButton()->minimumSize(), QSize(24, 24));
    EXPECT_EQ(tile.downloadButton()->minimumSize(), QSize(96, 96));
    MListView view(ItemTypeVideo);
    EXPECT_EQ(view.itemWidth, 249);
    EXPECT_EQ(view.spaceX, 60);
}
