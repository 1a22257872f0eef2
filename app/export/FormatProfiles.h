#pragma once

#include <QList>
#include <QString>

class MFormatInfo;

// The output profiles of the program, read from its three compiled-in resources at start-up
// (loadFormatList for kinds 0, 1 and 2, after initFourCCTable) and read-only afterwards; GUI
// thread only. The lists keep file order and hold only enabled profiles. The profiles live
// until the process ends: the exit clean-up empties the lists without deleting them.
extern QList<MFormatInfo*> formatProfiles; // kind 0: container formats
extern QList<MFormatInfo*> deviceProfiles; // kind 1: devices
extern QList<MFormatInfo*> webProfiles; // kind 2: upload sites, found by id

/// The resource of a kind: 1 device, 2 web, any other value the format resource.
QString formatResourcePath(int kind);

/// Reads the resource of `kind` and appends its enabled profiles to the kind's list (kinds
/// other than 0, 1 and 2 are read and listed nowhere). A failure is logged; nothing is shown.
void loadFormatList(int kind);

/// Reads the profile file at `path` (UTF-16 or UTF-8 by its byte-order mark) and appends its
/// enabled profiles to `profiles`, which owns them then; a null list drops them. An unreadable
/// or malformed file adds nothing and writes the log line "Load format failed" with the
/// error's line and column. Returns whether the file was read.
bool readFormatFile(const QString& path, QList<MFormatInfo*>* profiles);

/// The first profile of the kind's list (0 format, 1 device, any other value web) whose id
/// equals `id`, letter case ignored; null when there is none.
MFormatInfo* findFormatInfo(int kind, const QString& id);

/// Empties the three lists; the profiles themselves are not deleted.
void clearFormatLists();
