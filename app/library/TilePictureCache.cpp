/*
 * Keeps fitted tile pictures in one byte-budgeted QCache behind `m_lock`, which also guards a map
 * of per-key gate mutexes. A caller that misses takes the key's gate, so concurrent callers for
 * one key run `make` one at a time, and the later ones usually just find the picture.
 */
#include "library/TilePictureCache.h"

#include <QFileInfo>
#include <QMutexLocker>

namespace {

// Pictures fitted to tiles are small (a few tens of kilobytes): this keeps some thousand of them.
constexpr int kBudgetBytes = 64 * 1024 * 1024;

} // namespace

TilePictureCache& TilePictureCache::instance()
{
    static TilePictureCache cache;
    return cache;
}

TilePictureCache::TilePictureCache()
    : m_pictures(kBudgetBytes)
{
}

QString TilePictureCache::keyOf(const QString& path, int width, int height)
{
    const QFileInfo file(path);
    return QStringLiteral("%1|%2|%3|%4x%5")
        .arg(path)
        .arg(file.lastModified().toMSecsSinceEpoch())
        .arg(file.size())
        .arg(width)
        .arg(height);
}

QImage TilePictureCache::kept(const QString& key)
{
    QMutexLocker locker(&m_lock);
    const QImage* picture = m_pictures.object(key);
    return picture ? *picture : QImage();
}

QImage TilePictureCache::picture(const QString& path, int width, int height, const std::function<QImage()>& make)
{
    const QString key = keyOf(path, width, height);
    std::shared_ptr<QMutex> gate;
    {
        QMutexLocker locker(&m_lock);
        if (const QImage* picture = m_pictures.object(key))
            return *picture;
        std::shared_ptr<QMutex>& making = m_making[key];
        if (!making)
            making = std::make_shared<QMutex>();
        gate = making;
    }
    QMutexLocker making(gate.get());
    // Looked up again under the gate: a caller that waited here gets the picture the first one
    // just made.
    QImage picture = kept(key);
    if (!picture.isNull())
        return picture;
    picture = make();
    QMutexLocker locker(&m_lock);
    if (!picture.isNull())
        m_pictures.insert(key, new QImage(picture), qMax(1, int(picture.sizeInBytes())));
    // Waiters still hold the gate through their shared_ptr, so removing it here cannot free a
    // mutex in use.
    m_making.remove(key);
    return picture;
}
