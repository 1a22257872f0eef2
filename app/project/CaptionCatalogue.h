#pragma once

#include <QString>

class MCaption;

/// Reads "caption_new.ini" (empty path: the app data folder's) into captionList and
/// captionCategoryCount. Templates whose video is present are numbered from
/// catalogueOrderCounter and come first; a missing video gives order 300 and duration 0. A
/// present video with a Duration of 10 or less is probed, and when that gives more than
/// 100 ms the file is rewritten (saveCaptionList) so later starts need not probe. A group whose
/// Folder and file names lead out of the caption folder is left out.
void loadCaptionList(const QString& path);

/// Rewrites the app data folder's "caption_new.ini" from captionList: thirteen keys per
/// record, nothing else. Serialised within the process.
void saveCaptionList();

/// Appends one text item per group of the text-item file to the caption's textItems.
void loadCaptionTextItems(MCaption* caption, const QString& path);
