#pragma once

#include <QPointer>

#include "editor/MWaterMarkInfo.h"
#include "shell/MBaseDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class MFolderTextEdit;
class MValueSliderBar;

/// The settings of a user watermark: a text with its font and colour or a picture, the
/// time it shows and its transparency. Every edit is sent at once with the whole record,
/// so the watermark follows while the dialog is open; Ok and Cancel only close it.
class MWaterMarkSetting : public MBaseDialog
{
    Q_OBJECT
public:
    explicit MWaterMarkSetting(QWidget* parent);

    /// Shows a record; checking its kind's box sends it once.
    void setWaterMarkInfo(const MWaterMarkInfo& record);

    MWaterMarkInfo info;
    QPointer<QCheckBox> textCheck;
    QPointer<QLineEdit> textEdit;
    QPointer<QPushButton> fontButton;
    QPointer<QPushButton> colorButton;
    QPointer<QCheckBox> imageCheck;
    QPointer<MFolderTextEdit> imageChooser;
    QPointer<QTimeEdit> startEdit;
    QPointer<QTimeEdit> endEdit;
    QPointer<MValueSliderBar> transparenceBar;

signals:
    void waterMarkInfoChanged(const MWaterMarkInfo& waterMarkInfo);

private slots:
    void ckbStateChanged();

private:
    void textChanged(const QString& text);
    void chooseFont();
    void chooseColor();
    void pictureChosen(const QString& path);
    void transparenceMoved(int value);
    void startChanged(const QTime& time);
    void endChanged(const QTime& time);
};
