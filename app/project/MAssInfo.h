#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class MDialogue;
class MStyle;

// An ASS script (v4.00+) in memory: the script info, styles by name and the Dialogue events.
// Styles and dialogues made here are children of the script.
class MAssInfo : public QObject
{
    Q_OBJECT
public:
    explicit MAssInfo(QObject* parent = nullptr);
    ~MAssInfo() override;

    /// The whole script, lines ending with CR LF. Adds a "Default" style when there is none.
    QString toAssText();
    /// Appends the styles and dialogues of a script text; clears nothing.
    void fromAssText(const QString& text);
    /// The style filed under `name`, made and filed when there is none; never null.
    MStyle* getStyle(const QString& name);
    void addDialogue(const QString& text, const QString& fontName, int fontSize, const QColor& colour, int startMs,
                     int endMs, int posX, int posY);
    /// Sets start and end of every dialogue.
    void setTimes(int startMs, int endMs);
    /// The longest dialogue in ms, at least 5000.
    int getMaxDuration() const;
    /// Appends one dialogue per entry of a SubRip file.
    void importSrt(const QString& path);

    QString title = QStringLiteral("UnName");
    QString scriptType = QStringLiteral("v4.00+");
    int wrapStyle = 0;
    int playResX = 1280;
    int playResY = 720;
    QString scaledBorderAndShadow = QStringLiteral("yes");
    QString videoAspectRatio = QStringLiteral("0");
    int videoZoom = 2;
    int videoPosition = 47;
    QString videoFile;
    QList<MDialogue*> dialogues;
    QMap<QString, MStyle*> styles;

signals:
    void valueChanged();

private:
    bool readScriptInfo(const QString& line);
};
