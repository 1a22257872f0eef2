#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

// A grid of labelled tiles, saved as one PNG. Transparent pixels of a tile show over a
// checkerboard, so cleared areas stay visible.
class ContactSheet
{
public:
    ContactSheet(const QString& title, QSize tile, int columns);

    // A tile; a null picture shows as a failure box with `caption`.
    void add(const QImage& picture, const QString& caption);
    bool save(const QString& path) const;

private:
    QString m_title;
    QSize m_tile;
    int m_columns;
    QVector<QPair<QImage, QString>> m_tiles;
};
