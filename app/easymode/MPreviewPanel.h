#pragma once

#include <QPointer>
#include <QString>

#include "library/MMusicContorl.h"
#include "shell/MBaseWidget.h"
#include "shell/MPanel.h"

class QCheckBox;
class QLabel;
class QLineEdit;

/// The wizard's preview step: the opening and closing title lines laid out after the chosen
/// theme, and a player for the preview video. The preview itself is made by a renderer
/// outside this program, which reports its end through finishedPrevew.
class MPreviewPanel : public MBaseWidget
{
    Q_OBJECT
public:
    explicit MPreviewPanel(QWidget* parent = nullptr);

    /// Shows, hides and fills the title lines after the chosen theme.
    void showThemeTitles();
    /// Puts the four title lines and the keep-sound choice into the project record.
    void storeTitles();
    /// Marks a preview as requested; the renderer picks the request up.
    void requestPreview();
    /// The length of a preview source in milliseconds; a long default when it is unknown.
    qint64 previewDuration(const QString& source) const;

    QLineEdit* openingLine1() const { return m_openingLine1; }
    QLineEdit* openingLine2() const { return m_openingLine2; }
    QLineEdit* closingLine1() const { return m_closingLine1; }
    QLineEdit* closingLine2() const { return m_closingLine2; }
    QLabel* openingLabel() const { return m_openingLabel; }
    QLabel* closingLabel() const { return m_closingLabel; }
    QLabel* openingLabel2() const { return m_openingLabel2; }
    QLabel* closingLabel2() const { return m_closingLabel2; }
    QCheckBox* keepSoundBox() const { return m_keepSoundBox; }
    MMusicContorl* player() const { return m_player; }
    MPanel* playScreen() const { return m_playScreen; }
    QWidget* videoSurface() const { return m_videoSurface; }
    MPanel* leftColumn() const { return m_leftColumn; }
    bool previewPending() const { return m_previewPending; }

public slots:
    /// Takes over changed title texts: the prepared preview no longer matches them.
    void txtChange();
    /// The renderer's report: 0 and the record's preview file, or a failure code.
    void finishedPrevew(int returnCode, QString ouputFile);

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void fitToSize();
    QLabel* makeLabel(const QString& text);
    QLineEdit* makeLine(const QString& text);

    QPointer<MPanel> m_playScreen;
    QPointer<MMusicContorl> m_player;
    QLineEdit* m_openingLine1;
    QLineEdit* m_openingLine2;
    QLineEdit* m_closingLine1;
    QLineEdit* m_closingLine2;
    QLabel* m_openingLabel;
    QLabel* m_closingLabel;
    QLabel* m_openingLabel2;
    QLabel* m_closingLabel2;
    QCheckBox* m_keepSoundBox;
    QWidget* m_videoSurface;
    bool m_previewPending = false;
    MPanel* m_leftColumn;
    MPanel* m_rightColumn;
    QString m_remembered[4];
};
