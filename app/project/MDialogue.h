#pragma once

#include <QColor>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "FontInfo.h"

// One Dialogue event of an ASS script with the override tags of its leading "{...}" block.
// The recognised tags are mirrored in typed fields; toString writes those fields back into
// the tag map, so a caller edits a caption by setting the fields. The text after the block's
// own text (trailingSegment: later blocks and texts) is written back as it was read.
class MDialogue : public QObject
{
    Q_OBJECT
public:
    explicit MDialogue(QObject* parent = nullptr);

    /// Stores a plain text as the visible text: line breaks become \N, blanks \h.
    void setPlainText(const QString& text);
    /// The whole "Dialogue: ..." line without a line end.
    QString toString();
    /// Parses the part of a Dialogue line after "Dialogue:".
    void fromString(const QString& fields);
    /// Fills the tag map from tag pieces (without their "\") and the tag fields from the map.
    void parseTags(const QStringList& tags);
    /// The tag font as the caption editor shows it.
    FontInfo getFontInfo();
    /// The first four numbers of a \move tag of the raw text, -1 each when there is none.
    void getMove(int& x1, int& y1, int& x2, int& y2) const;

    QString layer = QStringLiteral("0");
    QString start = QStringLiteral("0:00:00.00");
    QString end;
    QString style = QStringLiteral("Default");
    QString name;
    QString marginLeft = QStringLiteral("0000");
    QString marginRight = QStringLiteral("0000");
    QString marginVertical = QStringLiteral("0000");
    QString effect;
    QString rawText;
    QStringList tagNames;
    QMap<QString, QString> tags;
    QString plainText;
    QString trailingSegment;
    bool flag = false;
    QString fontFamily = QStringLiteral("Microsoft YaHei");
    int fontSize = 9;
    bool fontBold = false;
    bool fontItalic = false;
    QColor fontColour = Qt::white;
    QString tagFontName;
    int tagFontSize = -1;
    bool tagBold = false;
    bool tagItalic = false;
    QColor tagColour = Qt::white;
    int tagAlpha = 0;
    int positionX = -1;
    int positionY = -1;
    int alignment = -10;

private:
    void refreshTags();
    QString textField() const;
};
