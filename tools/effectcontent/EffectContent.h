#pragma once

#include <QDir>
#include <QImage>
#include <QString>

#include "AuthoredCatalogue.h"
#include "EffectRenderer.h"

// Writes the transition, filter and motion content into the content folder (laid out as the
// application data folder): the catalogues as authored, and everything they point to, made
// with the engine's effects from the two scene pictures.
class EffectContent
{
public:
    EffectContent(const QDir& output, const QString& ffmpeg);

    bool transitions(const AuthoredCatalogue& catalogue);
    bool filters(const AuthoredCatalogue& catalogue);
    bool motions(const AuthoredCatalogue& catalogue);

private:
    QImage renderAt(const QString& effectId, int first, int second, float progress);
    bool savePicture(const QImage& picture, const QString& relativePath);
    bool encodeMotion(const QString& motionId, const QString& base);
    bool encodeDemoVideo(const QString& relativePath);
    QString pathOf(const QString& relativePath) const;

    QDir m_output;
    QString m_ffmpeg;
    EffectRenderer m_renderer;
    QImage m_evening;
    QImage m_seaside;
    int m_eveningEntry;
    int m_seasideEntry;
};
