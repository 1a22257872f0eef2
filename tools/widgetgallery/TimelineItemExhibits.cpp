/*
 * Builds two exhibits of the timeline's parts: clip widgets on two timeline views at a fine and a
 * coarse zoom, and the time ruler with the play head at two zoom levels. The clip exhibit
 * generates its media on the fly, a painted still and a twenty-second WAV tone, so the background
 * clip jobs have real files to read; settle then pumps events until the item job pool is idle or
 * four seconds pass. Both views share one undo stack and one list of caption objects, which is
 * deleted when the host widget is destroyed. host supplies the dark styled frame and the vertical
 * layout that both exhibits add their rows to.
 */
#include "GalleryExhibits.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QUndoStack>

#include <cmath>

#include "project/MCaption.h"
#include "project/MItemData.h"
#include "shell/SharedUtils.h"
#include "timeline/ItemJobState.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelinePointer.h"
#include "timeline/MTimelineScale.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

namespace {

// A sea at noon standing in for the first frame of a video.
QString videoFrame()
{
    // Painted again on every call, to the same path.
    const QString path = tempPath(QStringLiteral("clip-frame.png"));
    QImage image(160, 90, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 90);
    sky.setColorAt(0, QColor(70, 140, 210));
    // The stops at 0.55 and 0.56 turn the light sky into the dark sea within one percent of the
    // height, drawing a sharp horizon near y = 50.
    sky.setColorAt(0.55, QColor(170, 210, 235));
    sky.setColorAt(0.56, QColor(30, 100, 150));
    sky.setColorAt(1, QColor(20, 60, 100));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 240, 200));
    p.drawEllipse(QPointF(118, 22), 10, 10);
    p.setBrush(QColor(240, 240, 240));
    p.drawPolygon(QPolygonF({{40, 52}, {56, 30}, {58, 52}}));
    p.end();
    image.save(path);
    return path;
}

// Twenty seconds of a tone whose loudness swells and falls like speech, as 16-bit stereo
// PCM: the clip the waveform jobs read.
QString generatedSound()
{
    const QString path = tempPath(QStringLiteral("clip-sound.wav"));
    // Written once and reused afterwards, since the content never changes; if the file can't be
    // opened, the path is returned with nothing written.
    if (QFile::exists(path))
        return path;
    const int rate = 22050;
    const int seconds = 20;
    // 22050 × 20 = 441000 sample frames; with 2 channels of 2 bytes each, dataBytes is 1764000.
    const qint32 samples = rate * seconds;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return path;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const qint32 dataBytes = samples * 4;
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: the 4-byte WAVE tag, the 24-byte fmt chunk
    // and the 8-byte data header, 36 in all, plus the samples.
    out << qint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // The fmt chunk: a 16-byte body, format 1 (PCM), 2 channels, the sample rate, byte rate rate ×
    // 4, block align 4 and 16 bits per sample; the LittleEndian order set above matches WAV's byte
    // order.
    out << qint32(16) << qint16(1) << qint16(2) << qint32(rate) << qint32(rate * 4) << qint16(4) << qint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (qint32 i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // The envelope stays between 0.15 and 0.95, so the peak sample is 32000 × 0.95 = 30400,
        // inside the qint16 range.
        const double envelope = 0.15 + 0.8 * std::pow(std::fabs(std::sin(t * 1.7) * std::sin(t * 0.45 + 0.6)), 1.5);
        const auto value = qint16(32000 * envelope * std::sin(2 * M_PI * 330 * t));
        // The same value goes to the left and the right channel.
        out << value << value;
    }
    return path;
}

// Returns an unparented record; the caller deletes it.
MItemData* clipRecord(ItemType kind, qint64 ms, const QString& title)
{
    auto* record = new MItemData;
    record->itemtype = kind;
    record->title = title;
    record->initDuration(ms);
    return record;
}

// Handles events until every clip job has delivered, so the picture shows what a user sees
// a moment after opening the project.
void settle()
{
    QElapsedTimer timer;
    timer.start();
    // Gives up after 4 s. It leaves early only once the pool is idle and at least 300 ms have
    // passed, so a pool that is idle before its jobs start does not end the wait.
    while (timer.elapsed() < 4000) {
        QApplication::processEvents();
        if (itemJobPool()->activeThreadCount() == 0 && timer.elapsed() > 300)
            break;
        QThread::msleep(10);
    }
    // A last pass delivers anything posted after the final check.
    QApplication::processEvents();
}

// One timeline at a zoom: a video with its picture, waveform and motion badge, a selected
// picture, a transition between them, a caption showing the text-track picture and an audio
// clip with its waveform.
MTimelineView* timelineAt(QWidget* parent, QUndoStack* stack, int divisionFrames, QList<MCaption*>* captions)
{
    auto* view = new MTimelineView(stack, parent);
    view->setFixedHeight(330);
    // The zoom as the container's slider sets it: the level whose division has these frames.
    const QList<ScalePoint>& table = view->scale()->zoomTable();
    // Looks up the entry with these division frames at level 0 and turns its table index into the
    // view's level, counted from the end of the table.
    view->changeTimeScale(table.size() - 1 - table.indexOf(ScalePoint{divisionFrames, 0}));
    MTimelineTrace* main = view->traceList()->at(0);

    MItemData* video = clipRecord(ItemTypeVideo, 12000, QStringLiteral("Harbour at noon"));
    // The tone doubles as the video's file, with an audio stream flagged, and max_duration 20000
    // matches its 20 s length.
    video->videoFile = generatedSound();
    video->hasAudioStream = true;
    video->max_duration = 20000;
    video->imageFiles = QStringList{videoFrame()};
    video->montionId = QStringLiteral("Motion01");
    main->insertItemData(video, -1, true);
    MItemData* picture = clipRecord(ItemTypeVideo, 6000, QStringLiteral("Lighthouse"));
    picture->imageFiles = QStringList{videoFrame()};
    main->insertItemData(picture, -1, true);
    MItemData* transition = clipRecord(ItemTypeTransition, 2000, QStringLiteral("Cross fade"));
    // Inserted at index 1, between the two clips already on the main track.
    main->insertItemData(transition, 1, true);
    main->itemList->at(1)->setSelected(true, true);

    auto* entry = new MCaption;
    entry->inMainTrack = -1;
    captions->append(entry);
    MItemData* caption = clipRecord(ItemTypeCaption, 5000, QStringLiteral("Welcome aboard"));
    caption->tag = entry;
    view->traceList()->at(2)->insertItemData(caption, -1, true);

    MItemData* music = clipRecord(ItemTypeAudio, 20000, QStringLiteral("Sea shanty"));
    music->audioFile = generatedSound();
    music->hasAudioStream = true;
    music->max_duration = 20000;
    view->traceList()->at(3)->insertItemData(music, -1, true);

    // The records are deleted only after every insertion; the caption's MCaption is not deleted
    // here, because it is kept in captions.
    for (MItemData* record : {video, picture, transition, caption, music})
        delete record;
    return view;
}

QWidget* host(const QSize& size)
{
    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("galleryHost"));
    loadStyleSheet(widget, kSheet);
    // The host rules are appended after the shared sheet and scoped by object name, so they reach
    // only this widget and the labels inside it.
    widget->setStyleSheet(widget->styleSheet() +
                          QStringLiteral("\n#galleryHost{background-color:rgb(30,37,43);}"
                                         "\n#galleryHost QLabel{color:rgb(180,180,180);}"));
    widget->resize(size);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    return widget;
}

QWidget* buildTimelineItems()
{
    QWidget* widget = host(QSize(1180, 760));
    auto* stack = new QUndoStack(widget);
    // A heap list shared by both views, since the captions' tags point at its entries; it is freed
    // with its entries when the host is destroyed.
    auto* captions = new QList<MCaption*>;
    QObject::connect(widget, &QObject::destroyed, [captions] {
        qDeleteAll(*captions);
        delete captions;
    });
    auto* layout = static_cast<QVBoxLayout*>(widget->layout());
    layout->addWidget(new QLabel(QStringLiteral("Fine zoom: 160 frames (8 seconds) per division"), widget));
    layout->addWidget(timelineAt(widget, stack, 160, captions));
    layout->addWidget(new QLabel(QStringLiteral("Coarse zoom: 640 frames (32 seconds) per division"), widget));
    layout->addWidget(timelineAt(widget, stack, 640, captions));
    widget->show();
    // Waits for the clip jobs of both views before the widget is returned.
    settle();
    return widget;
}

// The ruler at two zoom levels under the play head, its split button shown.
QWidget* rulerRow(QWidget* parent, int zoomFromFinest, const QString& text)
{
    auto* row = new QWidget(parent);
    row->setFixedHeight(200);
    row->setStyleSheet(QStringLiteral("background-color:rgb(24,31,36);"));
    auto* label = new QLabel(text, row);
    label->move(8, 4);
    auto* scale = new MTimelineScale(row);
    scale->setObjectName(QStringLiteral("TimeRecordPanel"));
    scale->move(0, 24);
    // zoomFromFinest counts back from the last table entry: 0 selects the last entry, 30 the one
    // thirty before it.
    scale->changeViewZoom(scale->zoomTable().size() - 1 - zoomFromFinest);
    auto* head = new MTimelinePointer(row);
    head->setFixedHeight(16);
    // The top sits 18 pixels above the ruler's bottom edge, so the 16-pixel head ends 2 pixels
    // above it.
    head->move(372, 24 + scale->height() - 18);
    // The head, its stem and the split button are raised in turn, so each stays above the ruler.
    head->raise();
    head->stem()->raise();
    head->splitButton()->show();
    head->splitButton()->raise();
    head->placeSplitButton();
    return row;
}

QWidget* buildTimelineRuler()
{
    QWidget* widget = host(QSize(1180, 440));
    auto* layout = static_cast<QVBoxLayout*>(widget->layout());
    layout->addWidget(rulerRow(widget, 0, QStringLiteral("Finest zoom: 10 frames (half a second) per division")));
    layout->addWidget(rulerRow(widget, 30, QStringLiteral("Coarse zoom: 320 frames (16 seconds) per division")));
    widget->show();
    return widget;
}

} // namespace

QVector<GalleryExhibit> timelineItemExhibits()
{
    // Each entry pairs an id and a caption with the builder that makes its widget.
    return {
        {QStringLiteral("timeline-items"),
         QStringLiteral("Clip widgets of every kind on a timeline at two zoom levels"), buildTimelineItems},
        {QStringLiteral("timeline-ruler"),
         QStringLiteral("The time ruler at a fine and a coarse zoom under the play head and its split button"),
         buildTimelineRuler},
    };
}
