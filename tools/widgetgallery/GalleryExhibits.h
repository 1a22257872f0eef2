#pragma once

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QString>
#include <QTest>
#include <QVector>

#include <functional>

class QWidget;

/// The program's style sheet, which the exhibits' windows apply as the program's windows do.
const QString kSheet = QStringLiteral(":/qss/main.qss");

/// A path for a generated sample file in the temporary folder, shared by runs of the gallery.
inline QString tempPath(const QString& name)
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/vorlin-gallery-") + name;
}

/// Runs the event loop until `done` or until `timeoutMs` have passed.
inline void waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QTest::qWait(20);
}

/// One exhibit of the gallery: a name (also the screenshot's file name) and a function
/// that builds and shows the top-level widget to look at. The caller owns the widget.
struct GalleryExhibit
{
    QString name;
    QString description;
    std::function<QWidget*()> build;
};

/// Every exhibit, in the order the gallery lists them: the shell's widget kit first, then
/// each area's windows and panels.
QVector<GalleryExhibit> galleryExhibits();

/// The exhibits of one area, each defined in <Area>Exhibits.cpp.
QVector<GalleryExhibit> shellExhibits();
QVector<GalleryExhibit> libraryExhibits();
QVector<GalleryExhibit> libraryPanelExhibits();
QVector<GalleryExhibit> previewBoxExhibits();
QVector<GalleryExhibit> propertyDialogExhibits();
QVector<GalleryExhibit> timelineItemExhibits();
QVector<GalleryExhibit> timelineExhibits();
QVector<GalleryExhibit> previewExhibits();
QVector<GalleryExhibit> editorWindowExhibits();
QVector<GalleryExhibit> outputChoiceExhibits();
QVector<GalleryExhibit> uploadExhibits();
QVector<GalleryExhibit> exportWindowExhibits();
QVector<GalleryExhibit> storyboardExhibits();
QVector<GalleryExhibit> videoEditorRangeExhibits();
QVector<GalleryExhibit> videoEditorExhibits();
QVector<GalleryExhibit> easyModeExhibits();
QVector<GalleryExhibit> videoEditorToolExhibits();
