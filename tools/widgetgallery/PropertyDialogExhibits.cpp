/*
 * Registers property-page exhibits for media (two tabs), audio, transition, caption and filter
 * items, plus watermarks over a picture and the watermark settings dialog. Each page is put into a
 * top-level host sized like the editor's property area, given a sample MItemData owned by the
 * page, and fed through setImageData. Pictures are painted into temp files by scenePicture. The
 * media page needs a motion catalogue: ensureMotions fills the shared motionList with eight
 * presets when it is empty. mediaPage then pumps events until the page lists them all before
 * setting its item.
 */
#include "GalleryExhibits.h"

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>

#include "editor/MAudioProperty.h"
#include "editor/MCaptionProperty.h"
#include "editor/MFilterProperty.h"
#include "editor/MMedialProperty.h"
#include "editor/MTransProperty.h"
#include "editor/MWaterMark.h"
#include "editor/MWaterMarkSetting.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/CatalogueLists.h"
#include "project/MItemData.h"
#include "project/MMotion.h"
#include "shell/SharedUtils.h"

namespace {

// The left area of the editor window on a maximised 1920 x 1080 screen.
const QSize kPageSize(1100, 600);

// A landscape-like picture: sky, hills and a sun, with a caption in the corner.
QString scenePicture(const QString& name, const QSize& size, int hue)
{
    // The path comes from the name alone, so a repeated name overwrites the earlier picture.
    const QString path = tempPath(name);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv(hue, 120, 230));
    // The modulo keeps the hue in range: hue 350 gives 20.
    sky.setColorAt(1, QColor::fromHsv((hue + 30) % 360, 60, 250));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 214, 120));
    p.drawEllipse(QPointF(size.width() * 0.72, size.height() * 0.3), size.height() * 0.12, size.height() * 0.12);
    p.setBrush(QColor::fromHsv((hue + 120) % 360, 120, 120));
    // The hill ellipses reach past the left and bottom edges and are clipped there.
    p.drawEllipse(QRectF(-size.width() * 0.2, size.height() * 0.6, size.width() * 0.9, size.height() * 0.8));
    p.setBrush(QColor::fromHsv((hue + 140) % 360, 140, 90));
    p.drawEllipse(QRectF(size.width() * 0.35, size.height() * 0.65, size.width() * 0.9, size.height() * 0.8));
    p.end();
    image.save(path);
    return path;
}

// The motion catalogue of the exhibit when the program's own was not loaded: a few presets
// with drawn thumbnails.
void ensureMotions()
{
    // An existing catalogue, whether the program's own or from an earlier call, is kept unchanged.
    if (!motionList.isEmpty())
        return;
    const char* names[] = {"Zoom In", "Zoom Out", "Pan Left", "Pan Right", "Pan Up", "Pan Down", "Rotate", "Swing"};
    int index = 0;
    for (const char* name : names) {
        // Each preset is heap-allocated and kept in the shared list; nothing here frees it.
        auto* motion = new MMotion;
        motion->name = QString::fromLatin1(name);
        // Ids run Motion1 to Motion8. mediaPage picks Motion2, the second preset, "Zoom Out".
        motion->motionId = QStringLiteral("Motion%1").arg(index + 1);
        // Thumbnail hues step by 40 degrees, from 0 to 280 for the eight presets.
        motion->thumbnailPath = scenePicture(QStringLiteral("motion%1.png").arg(index), QSize(160, 90), index * 40);
        // Post-increment gives orders 0 to 7 and moves to the next index in one step.
        motion->order = index++;
        motionList.append(motion);
    }
}

// Hands pending events to the widgets until `done` holds or 3 s have passed.
void waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    // Each pass handles events for at most 20 ms. After 3000 ms it returns even if done never
    // held, and the exhibit is shown as it stands.
    while (!done() && clock.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A top-level host at the property page's size with the program's style sheet, the way the
// editor window's property page holds its dialogs.
QWidget* pageHost(QWidget** content)
{
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("playPanel"));
    loadStyleSheet(host, kSheet);
    host->resize(kPageSize);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    *content = host;
    return host;
}

QWidget* show(QWidget* host, QWidget* page)
{
    // The page joins the host's vertical layout, which has no margins, so it fills the host.
    host->layout()->addWidget(page);
    host->show();
    return host;
}

MItemData* sampleItem(QObject* owner, int kind)
{
    // Parented to its owner, so the item is deleted with the page.
    auto* item = new MItemData(owner);
    item->itemtype = kind;
    item->initDuration(5000);
    return item;
}

QWidget* mediaPage(int tab)
{
    ensureMotions();
    QWidget* host = nullptr;
    pageHost(&host);
    auto* page = new MMedialProperty(host);
    MItemData* item = sampleItem(page, ItemTypeVideo);
    item->imageFiles << scenePicture(QStringLiteral("photo.png"), QSize(640, 360), 200);
    item->brightness = 12;
    item->contrast = -8;
    item->temperature = 25;
    item->transparence = 90;
    item->montionId = QStringLiteral("Motion2");
    show(host, page);
    // Waits until the page lists every catalogue entry before handing it the item.
    waitFor([page] { return page->motionList->getItems(false)->size() == motionList.size(); });
    page->setImageData(item, TraceTypeMain, tab);
    // The motion tab shows thumbnails, so it also waits for the last tile's picture to load.
    if (tab == 1)
        waitFor([page] { return page->motionList->getItems(false)->last()->thumbnail().isNull() == false; });
    return host;
}

QWidget* audioPage()
{
    QWidget* host = nullptr;
    pageHost(&host);
    auto* page = new MAudioProperty(host);
    MItemData* item = sampleItem(page, ItemTypeAudio);
    item->volume = 80;
    page->setImageData(item, TraceTypeAudio);
    return show(host, page);
}

QWidget* transitionPage()
{
    QWidget* host = nullptr;
    pageHost(&host);
    auto* page = new MTransProperty(host);
    MItemData* item = sampleItem(page, ItemTypeTransition);
    // Replaces the 5000 duration set by sampleItem.
    item->initDuration(1500);
    page->setImageData(item, TraceTypeMain);
    return show(host, page);
}

QWidget* captionPage()
{
    QWidget* host = nullptr;
    pageHost(&host);
    auto* page = new MCaptionProperty(host);
    MItemData* item = sampleItem(page, ItemTypeCaption);
    // Override blocks of the ASS format: font name, size, colour, bold and italic for each
    // dialogue line.
    const QString tags = QStringLiteral("{\\fnDejaVu Sans\\fs36\\c&HFFFFFF&\\b1\\i0}");
    const QString tagsItalic = QStringLiteral("{\\fnDejaVu Serif\\fs28\\c&H50BFC8&\\b0\\i1}");
    // A minimal ASS script with a 1280 x 720 play resolution and two dialogue lines; \h is a hard
    // space and \N a line break inside the text.
    item->assContent =
        QStringLiteral("[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 1280\r\nPlayResY: 720\r\n\r\n[Events]\r\n"
                       "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n") +
        QStringLiteral("Dialogue: 0,0:00:00.00,0:00:05.00,Default,,0000,0000,0000,,") + tags +
        QStringLiteral("Summer\\hby\\hthe\\hsea\r\n") +
        QStringLiteral("Dialogue: 0,0:00:00.00,0:00:05.00,Default,,0000,0000,0000,,") + tagsItalic +
        QStringLiteral("A\\hfilm\\hby\\hthe\\hfamily\\NAugust\\h2026\r\n");
    page->setImageData(item, TraceTypeText);
    return show(host, page);
}

QWidget* filterPage()
{
    QWidget* host = nullptr;
    pageHost(&host);
    auto* page = new MFilterProperty(host);
    page->setImageData(sampleItem(page, ItemTypeFilter), TraceTypeFilter);
    return show(host, page);
}

QWidget* waterMarkOverPicture()
{
    auto* host = new QLabel;
    loadStyleSheet(host, kSheet);
    host->setPixmap(QPixmap(scenePicture(QStringLiteral("video.png"), QSize(640, 360), 190)));
    host->setFixedSize(640, 360);

    // Both watermarks are children of the label, so move() places them in picture coordinates.
    auto* text = new MWaterMark(120, 40, host);
    text->move(24, 20);
    MWaterMarkInfo textInfo;
    textInfo.text = QStringLiteral("Family Holidays");
    textInfo.fontFamily = QStringLiteral("DejaVu Sans");
    textInfo.fontSize = 16;
    textInfo.bold = true;
    textInfo.transparence = 20;
    text->applyInfo(textInfo);

    auto* picture = new MWaterMark(96, 64, host);
    // Near the bottom-right corner: 520 + 96 = 616 and 276 + 64 = 340 on the 640 x 360 picture.
    picture->move(520, 276);
    MWaterMarkInfo pictureInfo;
    pictureInfo.imageFile = scenePicture(QStringLiteral("logo.png"), QSize(96, 64), 20);
    pictureInfo.transparence = 35;
    picture->applyInfo(pictureInfo);
    // The hover state, with the close button.
    QEvent enter(QEvent::Enter);
    // Sent straight to the widget, so the hover look appears without a real pointer.
    QApplication::sendEvent(picture, &enter);

    host->show();
    return host;
}

QWidget* waterMarkSetting()
{
    auto* dialog = new MWaterMarkSetting(nullptr);
    dialog->setTitle(QObject::tr("WaterMaker Setting"));
    MWaterMarkInfo info;
    info.text = QStringLiteral("Family Holidays");
    info.transparence = 20;
    info.endTime = 95000;
    dialog->setWaterMarkInfo(info);
    dialog->show();
    return dialog;
}

} // namespace

QVector<GalleryExhibit> propertyDialogExhibits()
{
    // Both media entries share mediaPage and differ only in the tab index.
    return {
        {QStringLiteral("property_media_setting"), QStringLiteral("Media property page: Setting tab"),
         [] { return mediaPage(0); }},
        {QStringLiteral("property_media_motion"), QStringLiteral("Media property page: Motion tab"),
         [] { return mediaPage(1); }},
        {QStringLiteral("property_audio"), QStringLiteral("Audio property page"), audioPage},
        {QStringLiteral("property_transition"), QStringLiteral("Transition property page"), transitionPage},
        {QStringLiteral("property_caption"), QStringLiteral("Caption property page with its text editor"),
         captionPage},
        {QStringLiteral("property_filter"), QStringLiteral("Filter property page"), filterPage},
        {QStringLiteral("watermark"), QStringLiteral("User watermarks over a video picture"), waterMarkOverPicture},
        {QStringLiteral("watermark_setting"), QStringLiteral("Watermark settings dialog"), waterMarkSetting},
    };
}
