#pragma once

#include <QMap>
#include <QSize>
#include <QString>
#include <QVector>

/// One picture to render: an SVG template, the values of its ${name} placeholders, and the
/// PNG path (relative to the output root) it becomes.
struct SkinPicture
{
    QString output;
    QString source;
    QMap<QString, QString> values;
    QSize size;   ///< invalid: the SVG's own size
    int line = 0; ///< manifest line, for messages
};

/// Reads a manifest: one picture per line, "<output.png> <source.svg> [key=value ...]",
/// "size=WxH" overrides the SVG's size; a line starting with "#" is a comment. Sources are relative to the
/// manifest's folder. Returns false (with `error` set) on the first malformed line.
bool readSkinManifest(const QString& path, QVector<SkinPicture>& pictures, QString* error);

/// The template text with every ${key} replaced; false when a placeholder has no value.
bool fillTemplate(const QString& text, const QMap<QString, QString>& values, QString& filled, QString* missing);
