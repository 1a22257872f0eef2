#include "GalleryExhibits.h"

QVector<GalleryExhibit> galleryExhibits()
{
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
    exhibits += videoEditorRangeExhibits();
    exhibits += videoEditorExhibits();
    exhibits += videoEditorToolExhibits();
    return exhibits;
}
