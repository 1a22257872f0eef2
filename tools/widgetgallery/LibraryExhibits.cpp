/*
 * Builds the library-widget exhibits: tile lists in their various states, trim tiles with time
 * ranges, the item properties dialog, the music control and its volume popup. Sample records point
 * at small gradient pictures drawn into the temporary folder. Most exhibits sit on a dark host
 * carrying the program's style sheet, and each waits until its tiles have thumbnails before the
 * shot.
 */
#include "GalleryExhibits.h"

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "library/MFileInfo.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "library/MMusicContorl.h"
#include "project/MItemData.h"
#include "shell/SharedUtils.h"

namespace {

// A small landscape picture in the given hue, so tiles show real thumbnails.
QString libraryPicture(int hue)
{
    // The hue is part of the file name, so each hue is drawn once per call into its own file, and
    // calls with the same hue overwrite it.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                         QStringLiteral("/vorlin-gallery-library-%1.png").arg(hue);
    QImage image(320, 200, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor::fromHsv(hue, 120, 240));
    sky.setColorAt(1, QColor::fromHsv(hue, 200, 120));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // The hills are shifted 40 degrees round the hue wheel; for example, hue 330 gives (330 + 40)
    // % 360 = 10.
    p.setBrush(QColor::fromHsv((hue + 40) % 360, 160, 90));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({{0, 200}, {90, 90}, {170, 160}, {240, 110}, {320, 200}}));
    p.setBrush(QColor(255, 240, 200));
    p.drawEllipse(QPoint(250, 50), 22, 22);
    p.end();
    image.save(path);
    return path;
}

MItemData* sampleRecord(const QString& title, int hue)
{
    auto* record = new MItemData;
    // Each record gets its own freshly drawn picture as its file.
    record->setFilePath(libraryPicture(hue), true);
    record->title = title;
    return record;
}

// Shows the host and waits until every tile of the lists has its thumbnail.
QWidget* showWithThumbnails(QWidget* host, const QList<MListView*>& lists)
{
    host->show();
    QElapsedTimer clock;
    clock.start();
    auto ready = [&] {
        for (MListView* list : lists) {
            for (MListViewItem* tile : list->getVisibleItems()) {
                if (tile->thumbnail().isNull())
                    return false;
            }
        }
        return true;
    };
    // Only visible tiles are checked. After 5 s the host is returned whether or not every
    // thumbnail has arrived.
    while (!ready() && clock.elapsed() < 5000)
        QTest::qWait(20);
    return host;
}

QWidget* darkHost(const QSize& size)
{
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("galleryLibraryHost"));
    host->setStyleSheet(QStringLiteral("#galleryLibraryHost{background:rgb(30,44,50);}"));
    host->setAttribute(Qt::WA_StyledBackground);
    loadStyleSheet(host, kSheet);
    // Appending the background rule again after loadStyleSheet keeps it at the end of the final
    // sheet, whatever that call did to the earlier one.
    host->setStyleSheet(host->styleSheet() + QStringLiteral("\n#galleryLibraryHost{background:rgb(30,44,50);}"));
    host->resize(size);
    return host;
}

QWidget* tileList()
{
    // Sizes are multiplied by the UI scale, so the host keeps its proportions at any scale.
    QWidget* host = darkHost(QSize(int(700 * uiScale()), int(440 * uiScale())));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new MListView(ItemTypeVideo, host);
    list->bShowTypeIcon = true;
    list->addItem(sampleRecord(QStringLiteral("BEACH"), 190));
    list->addItem(sampleRecord(QStringLiteral("FOREST WALK IN THE EARLY MORNING"), 110));
    list->addItem(sampleRecord(QStringLiteral("DESERT"), 30));
    MItemData* song = sampleRecord(QStringLiteral("DOWNLOADING"), 260);
    song->audioFile = QStringLiteral("/gallery/song.mp3");
    song->downloaded = false;
    list->addItem(song);
    MItemData* missing = sampleRecord(QStringLiteral("NOT DOWNLOADED"), 300);
    missing->downloaded = false;
    list->addItem(missing);
    list->setShowAddItem(true);
    layout->addWidget(list);

    // The tiles are indexed in the order the records were added: 0 is BEACH, 2 is DESERT and 3 is
    // DOWNLOADING.
    QList<MListViewItem*> tiles = *list->getItems(false);
    tiles.at(0)->setSelected(true, true);
    tiles.at(2)->setUsed(true);
    tiles.at(3)->showProgressBar(true);
    tiles.at(3)->setProgressVal(45);
    // A tile that is downloading shows its progress bar in place of the download button.
    tiles.at(3)->downloadButton()->hide();
    return showWithThumbnails(host, {list});
}

QWidget* clipList()
{
    QWidget* host = darkHost(QSize(int(560 * uiScale()), int(300 * uiScale())));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new MListView(ItemTypeClip, host);
    list->itemWidth = int(470 * uiScale());
    list->itemHeight = int(96 * uiScale());
    list->spaceY = int(20 * uiScale());
    for (int i = 0; i < 2; ++i) {
        MItemData* record = sampleRecord(QStringLiteral("SEGMENT %1").arg(i + 1), 200 + 60 * i);
        record->videoFile = QStringLiteral("/gallery/holiday.mp4");
        record->max_duration = 95000;
        // Segment 1 covers 12000 to 27500 and segment 2 covers 42000 to 57500, both within the
        // max_duration of 95000.
        record->starttime = 12000 + 30000 * i;
        record->endtime = 27500 + 30000 * i;
        list->addItem(record);
    }
    list->getItems(false)->at(0)->setSelected(true, true);
    layout->addWidget(list);
    return showWithThumbnails(host, {list});
}

QWidget* fileInfo()
{
    // The dialog reads the record once, while it is built.
    MItemData record;
    record.videoFile = QStringLiteral("/home/user/Videos/holiday.2019.mp4");
    record.fileSizeKB = 48213.7;
    record.max_duration = 75000;
    auto* dialog = new MFileInfo(&record, nullptr);
    dialog->show();
    return dialog;
}

QWidget* musicControl()
{
    QWidget* host = darkHost(QSize(int(420 * uiScale()), int(60 * uiScale())));
    auto* layout = new QVBoxLayout(host);
    auto* control = new MMusicContorl(host);
    // The music control is given a picture file as its media, with false as the second argument.
    control->setMediaFile(libraryPicture(0), false);
    layout->addWidget(control);
    host->show();
    return host;
}

QWidget* volumePopup()
{
    QWidget* host = musicControl();
    auto* control = host->findChild<MMusicContorl*>();
    // The click only opens the popup once the host window is on screen.
    QTest::qWaitForWindowExposed(host);
    control->volumeButton()->click();
    QWidget* popup = control->volumePopup();
    // The gallery shows the popup alone; taking it out of the control keeps it alive for the shot.
    popup->setParent(nullptr);
    // Deleting the returned popup also schedules the host's deletion, so the caller's one delete
    // frees both.
    QObject::connect(popup, &QObject::destroyed, host, &QObject::deleteLater);
    return popup;
}

} // namespace

QVector<GalleryExhibit> libraryExhibits()
{
    return {
        {QStringLiteral("library_tiles"),
         QStringLiteral("Library list: selected, used, downloading and not downloaded tiles, add tile"), tileList},
        {QStringLiteral("library_clip_tiles"), QStringLiteral("Trim list: clip tiles with start and end times"),
         clipList},
        {QStringLiteral("library_file_info"), QStringLiteral("Item properties dialog"), fileInfo},
        {QStringLiteral("library_music_control"), QStringLiteral("Music play control"), musicControl},
        {QStringLiteral("library_volume_popup"), QStringLiteral("Volume popup of the music play control"),
         volumePopup},
    };
}
