#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

/// Pictures already fitted to a tile's picture area, shared by every tile showing the same file
/// at the same size: a catalogue of a thousand entries often shows one picture many times, and
/// each decode costs a worker far more than a lookup. Entries are keyed by the file's path, its
/// modification time and size, and the size the picture was fitted into, so a file replaced on
/// disk is decoded again. Safe to use from any thread.
class TilePictureCache
{
public:
    static TilePictureCache& instance();

    /// The picture of the file fitted into width x height: the one kept, or the one `make`
    /// returns, kept unless null. Tiles asking for the same picture at once wait for the
    /// first one's `make` instead of decoding the file again.
    QImage picture(const QString& path, int width, int height, const std::function<QImage()>& make);

private:
    TilePictureCache();
    static QString keyOf(const QString& path, int width, int height);
    QImage kept(const QString& key);

    QMutex m_lock;
    QCache<QString, QImage> m_pictures;
    /// One gate per picture being made.
    QHash<QString, std::shared_ptr<QMutex>> m_making;
};
