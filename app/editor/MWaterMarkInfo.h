#pragma once

#include <QColor>
#include <QObject>
#include <QString>

/// The settings of one user watermark: a text in a font and colour, or a picture, shown
/// from startTime to endTime with a transparency, at a position in its host.
class MWaterMarkInfo : public QObject
{
    Q_OBJECT
public:
    explicit MWaterMarkInfo(QObject* parent = nullptr);

    /// Takes every field of `other`.
    void copyFrom(const MWaterMarkInfo& other);

    QString text = QStringLiteral("WaterMark");
    int fontSize = 12;
    QString fontFamily = QStringLiteral("Microsoft YaHei");
    QColor color = Qt::white;
    bool bold = false;
    bool italic = false;
    QString imageFile; // empty: a text watermark
    int transparence = 0; // percent
    qint64 startTime = 0; // ms in the video
    qint64 endTime = 0;
    // The widget's place in its host at the last settings change; a host that needs it
    // earlier reads the widget's geometry.
    int posX = 0;
    int posY = 0;
};
