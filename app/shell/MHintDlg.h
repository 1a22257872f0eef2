#pragma once

#include <QPixmap>

#include "shell/MBaseDialog.h"

class QCheckBox;
class QPushButton;
class MPanel;

/// The start-up guide: the five steps of making a movie on a fixed picture, Close, a button
/// that opens the online quick-start tutorial, and "Don't show this again", which Close
/// stores as showStartHint -1. Sizes and positions are pixels at scale 1, grown with the font
/// DPI but never beyond the screen.
class MHintDlg : public MBaseDialog
{
    Q_OBJECT
public:
    explicit MHintDlg(QWidget* parent = nullptr);

    /// The address of the online quick-start tutorial.
    static QString tutorialUrl();

    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* guideButton() const { return m_guideButton; }
    QCheckBox* dontShowBox() const { return m_dontShowBox; }
    MPanel* messagePanel() const { return m_messagePanel; }
    MPanel* buttonPanel() const { return m_buttonPanel; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void closeGuide();
    // The scale the guide is drawn at: the interface's, or less where the screen is too small.
    double fittedScale() const;

    QPushButton* m_closeButton;
    QPushButton* m_guideButton;
    QCheckBox* m_dontShowBox;
    QPixmap m_background;
    MPanel* m_buttonPanel;
    MPanel* m_messagePanel;
    double m_scale;
};
