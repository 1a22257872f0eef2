#pragma once

#include <QList>

class MItemData;
class Timeline;

// The video editor's preview timeline, built from its records with the project's timeline
// builder: the video on layer 0 over its whole source length (the position slider and the trim
// strip count from the source's start, whatever the trim), picture, video and music records by
// their layer, the video's subtitle script and the text watermarks as subtitle clips, and the
// video's effect preset as an effect on its layer. Edits after a build reach the engine through
// the records' valuedChanged and the handlers the build connects.
namespace EditorPreview {

/// The key of the video's effect preset on the timeline.
QString effectKey(const MItemData& video);

/// Rebuilds `timeline` (nothing for a null timeline or video). The caller pauses the player.
void build(Timeline* timeline, MItemData* video, const QList<MItemData*>& others);

} // namespace EditorPreview
