#pragma once

#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

#include "shell/MBaseFrame.h"

class QLabel;
class MPanel;

/// The start window: the video aspect ratio (16:9 or 4:3, kept in the settings as the
/// default aspect) and the three working modes. It hides while a mode window is open and
/// comes back, centred, when that window quits. Each mode window comes from a factory that
/// its subsystem registers; a mode without one stays closed (with a log line).
class MStartWnd : public MBaseFrame
{
    Q_OBJECT
public:
    enum Mode { EasyMode, FullMode, VideoMode };
    /// Makes a new, unshown window of a mode without a parent.
    using ModeWindowFactory = std::function<MBaseFrame*()>;
    static void setModeWindowFactory(Mode mode, ModeWindowFactory factory);

    explicit MStartWnd(QWidget* parent = nullptr);

    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* helpButton() const { return m_helpButton; }
    QRadioButton* wideButton() const { return m_wideButton; }
    QRadioButton* standardButton() const { return m_standardButton; }
    MPanel* modeTile(Mode mode) const;
    /// The picture the aspect panel shows.
    QString aspectPicture() const { return m_aspectPicture; }

protected:
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    MPanel* makeTile(int height, const QString& name, const QString& title, const QString& subtitle);
    void updateAspect();
    void closeProgram();
    void openHelp();
    void openMode(Mode mode);

    QPointer<QPushButton> m_closeButton;
    QPointer<QPushButton> m_helpButton;
    QLabel* m_iconLabel;
    MPanel* m_leftColumn;
    MPanel* m_contentRow;
    MPanel* m_headerRow;
    MPanel* m_modeColumn;
    QLabel* m_bigTitle;
    QLabel* m_slogan;
    MPanel* m_aspectPanel;
    QString m_aspectPicture;
    QLabel* m_aspectCaption;
    QPointer<QRadioButton> m_wideButton;
    QPointer<QRadioButton> m_standardButton;
    MPanel* m_easyTile;
    MPanel* m_fullTile;
    MPanel* m_videoTile;
    QPoint m_pressPos;
    QPoint m_currentPos;
    bool m_dragging = false;
};
