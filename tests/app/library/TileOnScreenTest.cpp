#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

#include "LibraryFixtures.h"
#include "OwnDisplay.h"

using namespace LibraryFixtures;

// Grid tiles draw their captions, type icon, picture and badge themselves and make their
// buttons when first needed: what the screen shows of them, and where input lands.
namespace {

QString solidPicture(const QTemporaryDir& folder, const QString& name, const QColor& colour)
{
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = folder.filePath(name);
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path;
}

// These tests read the screen: on the shared display another test's window could lie over the
// tiles while they are read.
const bool kTileOnScreenOnOwnDisplay = OwnDisplay::askFor("TileOnScreen");

// The tile's area as the X server shows it.
QImage onScreen(QWidget* tile, const QRect& area)
{
    return OwnDisplay::grab(QRect(tile->mapToGlobal(area.topLeft()), area.size()));
}

// Waits for the screen to show what `check` looks for; X paints a moment after the change,
// and a loaded machine a long moment.
bool shows(const std::function<bool()>& check)
{
    return QTest::qWaitFor(check, 30000);
}

bool isUniform(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
        }
    }
    return true;
}

bool near(QRgb pixel, const QColor& colour)
{
    return qAbs(qRed(pixel) - colour.red()) < 12 && qAbs(qGreen(pixel) - colour.green()) < 12
           && qAbs(qBlue(pixel) - colour.blue()) < 12;
}

// Drops the first tile's drag on `pos` of `target`, as a real drag delivers it.
bool dropOn(QWidget* target, const QMimeData* mime, QPoint pos)
{
    QDragEnterEvent enter(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Three shown picture tiles of one red file, the first with a top text.
class TileOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        red = solidPicture(folder, QStringLiteral("red.png"), Qt::red);
        view.setDropEnabled(true);
        view.resize(700, 420);
        for (const QString& title : {QStringLiteral("BEACH"), QStringLiteral("FOREST"), QStringLiteral("DESERT")}) {
            auto* record = new MItemData;
            record->title = title;
            record->imageFiles << red;
            view.addItem(record);
        }
        tileAt(view, 0)->setTopText(QStringLiteral("TOP"));
        view.move(0, 0);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        for (int i = 0; i < 3; ++i) {
            MListViewItem* tile = tileAt(view, i);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !tile->thumbnail().isNull(); }, 15000));
            const QRect picture = tile->pictureRect();
            ASSERT_TRUE(shows([&] { return near(onScreen(tile, picture).pixel(picture.width() / 2, picture.height() / 2), Qt::red); }));
        }
    }

    // The strips above and below the picture, inside the tile's frame.
    static QRect topStrip(MListViewItem* tile)
    {
        return QRect(6, 4, tile->width() - 12, tile->pictureRect().top() - 4);
    }
    static QRect bottomStrip(MListViewItem* tile)
    {
        const int top = tile->pictureRect().bottom() + 2;
        return QRect(6, top, tile->width() - 12, tile->height() - 4 - top);
    }

    QTemporaryDir folder;
    QString red;
    MListView view{ItemTypeVideo};
};

} // namespace

TEST_F(TileOnScreen, CaptionsPictureAndBadgeAreDrawn)
{
    MListViewItem* tile = tileAt(view, 0);
    EXPECT_EQ(tile->shownTitle(), QStringLiteral("BEACH"));
    EXPECT_EQ(tile->shownTopText(), QStringLiteral("TOP"));
    const QRect picture = tile->pictureRect();
    ASSERT_TRUE(QRect(QPoint(), tile->size()).contains(picture));
    EXPECT_FALSE(isUniform(onScreen(tile, topStrip(tile))));
    EXPECT_FALSE(isUniform(onScreen(tile, bottomStrip(tile))));

    // Without a top text and a title the strips are empty.
    MListViewItem* plain = tileAt(view, 1);
    plain->setTitleVisible(false);
    EXPECT_TRUE(shows([&] { return isUniform(onScreen(plain, topStrip(plain))); }));
    EXPECT_TRUE(shows([&] { return isUniform(onScreen(plain, bottomStrip(plain))); }));

    // The "used" badge goes into the picture's lower right corner and nowhere else.
    const QRect corner(picture.right() - 9, picture.bottom() - 9, 10, 10);
    // A finer picture may still replace the first one: the rest is taken once it holds still.
    const QRect restArea(picture.topLeft(), picture.size() / 2);
    QImage rest = onScreen(tile, restArea);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QTest::qWait(200);
            const QImage now = onScreen(tile, restArea);
            return std::exchange(rest, now) == now;
        },
        30000));
    const QImage before = onScreen(tile, corner);
    tile->setUsed(true);
    EXPECT_TRUE(shows([&] { return onScreen(tile, corner) != before; }));
    EXPECT_EQ(onScreen(tile, restArea), rest);

    // Selected: the frame turns yellow, and back when unselected; a catalogue entry without
    // its file keeps its frame.
    const QColor normalFrame(38, 42, 55);
    auto frameIs = [&](MListViewItem* which, const QColor& colour) {
        return shows([&] { return near(onScreen(which, QRect(0, which->height() / 2, 1, 1)).pixel(0, 0), colour); });
    };
    EXPECT_TRUE(frameIs(tile, normalFrame));
    tile->setSelected(true, true);
    EXPECT_TRUE(frameIs(tile, Qt::yellow));
    tile->setSelected(false, true);
    EXPECT_TRUE(frameIs(tile, normalFrame));
    MListViewItem* missing = tileAt(view, 2);
    missing->setDownloaded(false);
    missing->setSelected(true, true);
    // The view's window is painted and shown in the order of the changes: once the first tile
    // shows its selection again, the screen has shown whatever the missing one paints.
    tile->setSelected(true, false);
    ASSERT_TRUE(missing->isSelected());
    EXPECT_TRUE(frameIs(tile, Qt::yellow));
    EXPECT_TRUE(frameIs(missing, normalFrame));
}

TEST_F(TileOnScreen, TheProgressBarTakesTheTitlesPlace)
{
    MListViewItem* tile = tileAt(view, 2);
    const QImage titled = onScreen(tile, bottomStrip(tile));
    tile->showProgressBar(true);
    tile->setProgressVal(50);
    EXPECT_TRUE(shows([&] { return onScreen(tile, bottomStrip(tile)) != titled; }));
    const QRect bar = tile->progressBar()->geometry();
    EXPECT_TRUE(tile->progressBar()->isVisible());
    EXPECT_GT(bar.top(), tile->pictureRect().bottom());
    EXPECT_LE(bar.bottom(), tile->height());
    tile->showProgressBar(false);
    EXPECT_TRUE(shows([&] { return onScreen(tile, bottomStrip(tile)) == titled; }));
}

TEST_F(TileOnScreen, HoverShowsTheCloseButtonInTheTopBar)
{
    MListViewItem* tile = tileAt(view, 0);
    EXPECT_TRUE(tile->findChildren<QPushButton*>().isEmpty());
    const QImage unhovered = onScreen(tile, topStrip(tile));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(tile, &enter);
    QPushButton* close = tile->closeButton();
    ASSERT_TRUE(close->isVisible());
    EXPECT_LE(close->geometry().bottom(), tile->pictureRect().top());
    EXPECT_GT(close->geometry().left(), tile->width() / 2);
    // The top text makes room for the button, as it did beside it in a row.
    EXPECT_TRUE(shows([&] { return onScreen(tile, topStrip(tile)) != unhovered; }));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile, &leave);
    EXPECT_FALSE(close->isVisible());
    EXPECT_TRUE(shows([&] { return onScreen(tile, topStrip(tile)) == unhovered; }));

    // Clicked on the next hover, it removes the tile.
    QApplication::sendEvent(tile, &enter);
    QSignalSpy removed(&view, &MListView::itemRemoved);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(titles(view), (QStringList{"FOREST", "DESERT"}));
}

TEST_F(TileOnScreen, ClicksAndDropsLandAnywhereOnTheTile)
{
    MListViewItem* tile = tileAt(view, 1);
    const QPoint points[] = {{tile->width() / 2, 8}, tile->pictureRect().center(), {tile->width() / 2, tile->height() - 8}};
    for (const QPoint& point : points) {
        view.clearSelection();
        QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, point);
        EXPECT_TRUE(tile->isSelected()) << point.x() << "," << point.y();
    }

    // The third tile dragged onto the first one's title goes before it.
    view.clearSelection();
    QTest::mouseClick(tileAt(view, 2), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    std::unique_ptr<QMimeData> mime(view.createDragMimeData());
    EXPECT_TRUE(dropOn(tileAt(view, 0), mime.get(), QPoint(tile->width() / 2, tile->height() - 8)));
    EXPECT_EQ(titles(view), (QStringList{"DESERT", "BEACH", "FOREST"}));
}

TEST_F(TileOnScreen, TilesOfOneFileShareItsPictureUntilTheFileChanges)
{
    EXPECT_EQ(tileAt(view, 1)->thumbnail().cacheKey(), tileAt(view, 2)->thumbnail().cacheKey());

    QImage blue(320, 200, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(red, "PNG"));
    QFile file(red);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
    file.close();
    auto* record = new MItemData;
    record->title = QStringLiteral("CHANGED");
    record->imageFiles << red;
    view.addItem(record);
    MListViewItem* tile = tileAt(view, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tile->thumbnail().isNull(); }, 15000));
    const QImage picture = tile->thumbnail();
    EXPECT_TRUE(near(picture.pixel(picture.width() / 2, picture.height() / 2), Qt::blue));
}
