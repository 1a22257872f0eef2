#pragma once

#include <QByteArray>
#include <QString>

class MItemData;
class SubtitleReader;
class Timeline;

// The caption script a subtitle clip shows, and loading it into its reader.
namespace SubtitleScript {

// The item's ASS script as UTF-8: every dialogue set to the item's trim window, except in a
// video's own subtitle script, whose lines keep their times.
QByteArray forItem(const MItemData& item);

// The fonts folder handed to libass: "fonts" in the program's folder, as an absolute path.
QString fontsFolder();

// Loads the script into the reader unless the reader already shows exactly this script with
// these fonts on a canvas of the timeline's present size: a new libass track costs a font scan,
// so a rebuild of unchanged captions does not pay it. The reader's result code, 0 when nothing
// had to be loaded.
int load(SubtitleReader* reader, Timeline* timeline, const QByteArray& script);

} // namespace SubtitleScript
