/*
 * Collects every area's exhibits into one list, in a fixed order that starts with the shell's
 * widget kit and ends with easy mode.
 */
#include "GalleryExhibits.h"

QVector<GalleryExhibit> galleryExhibits()
{
    // Starting from the shell's list puts it first; each later area is appended in turn.
    QVector<GalleryExhibit> exhibits = shellExhibits();
    exhibits += libraryExhibits();
    exhibits += libraryPanelExhibits();
    exhibits += previewBoxExhibits();
    exhibits += propertyDialogExhibits();
    exhibits += timelineItemExhibits();
    exhibits += timelineExhibits();
    exhibits += previewExhibits();
    exhibits += editorWindowExhibits();
    exhibits += outputChoiceExhibits();
    exhibits += uploadExhibits();
    exhibits += exportWindowExhibits();
    exhibits += storyboardExhibits();
    exhibits += videoEditorRangeExhibits();
    exhibits += videoEditorExhibits();
    exhibits += easyModeExhibits();
    return exhibits;
}
