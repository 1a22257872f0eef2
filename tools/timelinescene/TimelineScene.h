#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

class GLDisplayWidget;
class ReaderBase;
class Timeline;

// A timeline built from a JSON description:
//
//   { "width": 640, "height": 360, "fps": 20, "sampleRate": 44100, "channels": 2,
//     "clips": [ { "id": "a", "layer": 0, "position": 0.0, "start": 0.0, "end": 5.0, "volume": 100,
//                  "reader": { "type": "pattern", "frames": 200, "fps": 20, "width": 640, "height": 360 },
//                  "placement": { "x": 0, "y": 0, "width": 320, "height": 180 },
//                  "effects": [ { "id": "Motion050", "code": 1, "position": 0.0, "duration": 3.0 } ] } ],
//     "effects": [ { "id": "Trans038", "code": 3, "position": 4.5, "duration": 1.0, "placement": 1 } ] }
//
// Times are seconds, sizes canvas pixels. Clips are registry objects of the timeline keyed by
// their id; "effects" of the timeline are its transitions and filters. Reader types: "pattern"
// (frames of one colour that encodes the frame number, and a sine; see TestPatternReader),
// "video" (a media file: "path", optional "scale" (true) and "flags" (swscale, 256 as in the
// preview)), "picture" (a still picture file: "path", optional "scale" (true) and "flags"
// (swscale, 2)) and "caption" (an ASS script file: "script", optional "fonts" folder); videos,
// pictures and captions are registry readers keyed by the clip's id + "_reader", as the GUI
// makes them.
class TimelineScene
{
public:
    TimelineScene();
    // Empties the timeline's registry before the timeline and the readers go.
    ~TimelineScene();

    TimelineScene(const TimelineScene&) = delete;
    TimelineScene& operator=(const TimelineScene&) = delete;

    // Canvas size of a description (640 x 360 when absent).
    static int width(const QJsonObject& description);
    static int height(const QJsonObject& description);

    // Builds the timeline over `display`, whose hidden widget should hold a pool of the
    // description's canvas size; false with a message in `error` for a description it cannot
    // build.
    bool build(const QJsonObject& description, GLDisplayWidget* display, QString* error);
    Timeline* timeline() const { return m_timeline.get(); }

private:
    ReaderBase* makeReader(const QJsonObject& reader, const QString& id, QString* error);
    ReaderBase* makeVideo(const QJsonObject& reader, const QString& id, QString* error);
    ReaderBase* makePicture(const QJsonObject& reader, const QString& id, QString* error);
    ReaderBase* makeCaption(const QJsonObject& reader, const QString& id, QString* error);

    std::vector<std::unique_ptr<ReaderBase>> m_readers; // outlive the clips
    std::unique_ptr<Timeline> m_timeline;
};
