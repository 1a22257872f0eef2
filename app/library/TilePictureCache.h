#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QString>

/// Pictures already fitted to a tile's picture area, shared by every tile showing the same file
/// at the same size: a catalogue of a thousand entries often shows one picture many times, and
/// each decode costs a worker far more than a lookup. Entries are keyed by the file's path, its
/// modification time and size, and the size the picture was fitted into, so a file replaced on
/// disk is decoded again. Safe to use from any thread.
class TilePictureCache
{
public:
    static TilePictureCache& instance();

    /// The fitted picture of the file, or a null image when none is kept.
    QImage find(const QString& path, int width, int height);
    void insert(const QString& path, int width, int height, const QImage& picture);

private:
    TilePictureCache();
    static QString keyOf(const QString& path, int width, int height);

    QMutex m_lock;
    QCache<QString, QImage> m_pictures;
};
