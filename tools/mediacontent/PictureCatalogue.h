#pragma once

#include <QString>

class DrawingSet;

// Turns an authored "overlay.ini" or "element.ini" into the shipped catalogue: every picture an
// entry names is drawn into the content folder and the file is copied beside it. An entry that
// names a picture no drawing knows, lacks a name, id or picture, or repeats an id fails the run,
// so the catalogue never ships an entry without its picture.
class PictureCatalogue
{
public:
    explicit PictureCatalogue(const DrawingSet& drawings)
        : m_drawings(drawings)
    {
    }

    // overlay/<picture>_169.png (1280x720) and overlay/<picture>_43.png (960x720) per entry.
    bool makeOverlays(const QString& sourceFolder, const QString& contentFolder, QString* error) const;
    // element/<picture> at the drawing's own size per entry; the picture name keeps ".png".
    bool makeElements(const QString& sourceFolder, const QString& contentFolder, QString* error) const;

private:
    struct Entry {
        QString group;
        QString picture;
    };
    bool readEntries(const QString& iniPath, QList<Entry>& entries, QString* error) const;
    static bool copyCatalogue(const QString& from, const QString& to, QString* error);

    const DrawingSet& m_drawings;
};
