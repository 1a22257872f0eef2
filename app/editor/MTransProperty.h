#pragma once

#include <QPointer>

#include "editor/MBaseProperty.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class MPanel;

/// The page of transition items: the duration with "Apply to all". The placement choice
/// (prefix, overlap, postfix) and the choice of trimmed or repeated frames are built, loaded
/// and stored, but stay hidden: the preview rebuild decides the placement.
class MTransProperty : public MBaseProperty
{
    Q_OBJECT
public:
    explicit MTransProperty(QWidget* parent);

    QLabel* durationCaption;
    QLabel* modeLabel;
    QLabel* shortageLabel;
    QTimeEdit* durationEdit;
    QPushButton* prefixButton;
    QPushButton* overlapButton;
    QPushButton* postfixButton;
    QPushButton* okButton;
    QPushButton* applyAllButton;
    QPushButton* cancelButton;
    QPointer<QRadioButton> trimRadio;
    QPointer<QRadioButton> repeatRadio;
    int transMode = 1;

signals:
    void transModeChangedSignal(int mode);
    void applyAllDur(qlonglong duration, bool isTrans);

public slots:
    void setImageData(MItemData* imageData, TraceType traceType) override;
    void btnClicked() override;
    void getValue() override;
    void setValue() override;
    void timeChanged(QTime time) override;

private:
    void setTransMode(int mode);
    qint64 editedMs() const;
};
