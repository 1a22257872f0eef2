#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

// Builds the caption templates of the application data folder from their authored sources:
// "caption_new.ini" (one group per template), "backimage.json" (the layers of the picture that
// templates without video are previewed on) and, per template folder, the ASS script and, for
// templates with video, "video.json" (the pictures to paint and the timeline that animates
// them; see TimelineScene). Writes <content>/caption_new.ini with every Duration filled in,
// <content>/mcatpion/backimage.png and, per template, the script, the video and the thumbnail.
class CaptionContentBuilder
{
public:
    CaptionContentBuilder(const QString& sourceDir, const QString& contentDir);

    // False with a message at the first template that cannot be built.
    bool run(QString* error);

private:
    struct Template {
        QString group;
        QMap<QString, QVariant> keys; // as authored
        QString folder;
        QString video; // empty for a template without video
        QString script;
        QString thumbnail;
        QJsonObject recipe; // video.json
        qint64 duration = 0; // ms
    };

    bool readTemplates(QString* error);
    bool paintBackImage(QString* error);
    bool buildVideo(Template& entry, QString* error);
    bool buildThumbnails(QString* error);
    bool writeCatalogue(QString* error);

    QString templateDir(const Template& entry) const;

    QString m_sourceDir;
    QString m_contentDir;
    QString m_captionDir; // <content>/mcatpion/
    QString m_workDir;
    QList<Template> m_templates;
};
