#pragma once

#include <QObject>
#include <QString>

// One Style line of an ASS script, its fields in the order of the style Format line.
class MStyle : public QObject
{
    Q_OBJECT
public:
    explicit MStyle(QObject* parent = nullptr);

    /// The 23 fields joined by ",".
    QString toString() const;
    /// Fills the fields from the part of a Style line after "Style:"; missing parts keep
    /// their fields, parts that are no number give 0.
    void fromString(const QString& line);

    QString Name = QStringLiteral("Default");
    QString Fontname = QStringLiteral("Microsoft YaHei");
    QString Fontsize = QStringLiteral("20");
    QString PrimaryColour = QStringLiteral("&H00FFFFFF");
    QString SecondaryColour = QStringLiteral("&H000000FF");
    QString OutlineColour = QStringLiteral("&H00000000");
    QString BackColour = QStringLiteral("&H00000000");
    QString Bold = QStringLiteral("0");
    QString Italic = QStringLiteral("0");
    QString Underline = QStringLiteral("0");
    QString StrikeOut = QStringLiteral("0");
    int ScaleX = 100;
    int ScaleY = 100;
    int Spacing = 0;
    int Angle = 0;
    int BorderStyle = 1;
    int Outline = 2;
    int Shadow = 2;
    int Alignment = 2;
    int MarginL = 10;
    int MarginR = 10;
    int MarginV = 10;
    int Encoding = 1;
};
