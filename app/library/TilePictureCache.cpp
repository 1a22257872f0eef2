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

QImage TilePictureCache::find(const QString& path, int width, int height)
{
    const QString key = keyOf(path, width, height);
    QMutexLocker locker(&m_lock);
    const QImage* picture = m_pictures.object(key);
    return picture ? *picture : QImage();
}

void TilePictureCache::insert(const QString& path, int width, int height, const QImage& picture)
{
    if (picture.isNull())
        return;
    const QString key = keyOf(path, width, height);
    const int cost = qMax(1, int(picture.sizeInBytes()));
    QMutexLocker locker(&m_lock);
    m_pictures.insert(key, new QImage(picture), cost);
}
