#pragma once

#include <QList>
#include <QString>

class MAudio;
class MThemeTemplate;

// The easy mode's theme catalogue: "template.ini" in the app data folder (read at every
// start of the editor process), its writer, the theme description XML and theme music list
// readers. GUI thread only. The path rules for a theme's files are beside its record
// (project/MThemeTemplate.h).
//
// Catalogue texts never lead a path out of their folder: a FileName, Thumbnail or AudioFile
// that would counts as missing (the theme is not installed, the tile shows the placeholder,
// the theme has no music).

/// Every theme read so far, sorted by orderId. The readers append; the records live until
/// clearThemeLists.
extern QList<MThemeTemplate*> themeTemplateList;
/// Every theme music entry read by loadThemeAudioList, in file order.
extern QList<MAudio*> themeAudioList;

/// Appends every group of the ini file (empty: app data + "/template.ini") as a theme and
/// sorts the whole list by orderId. A missing or refused file adds nothing.
void loadThemeTemplates(const QString& iniFile);
/// Rewrites the ini file (empty: app data + "/template.ini") from the list: one group
/// "Template_" + id per theme, each with "Version" "1.0". Two themes of one id share a group.
void saveThemeTemplates(const QString& iniFile);
/// Appends every complete Template element of a theme description XML (at any depth) and
/// sorts the whole list; an element cut off by the file's end adds nothing.
void loadThemeTemplateXml(const QString& xmlFile);
/// Appends every Audio element of a theme music list, probed for its length.
void loadThemeAudioList(const QString& xmlFile);
/// The whole text of the theme's main file; empty when it cannot be read or leads elsewhere.
QString readThemeFile(const MThemeTemplate* theme);
/// The cover picture of a theme music entry. The renderer interface offers no cover pictures
/// in this program, so this is always the default audio picture.
QString getThemeAudioImage(const QString& audio);

/// Deletes every theme, then every theme music record, and empties both lists. Exit clean-up
/// only: the easy-mode project's chosen theme points into the list.
void clearThemeLists();
