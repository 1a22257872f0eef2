/*
 * Implements the watermark settings dialog. The constructor lays out a text group, an image group
 * and the time and transparency rows, joins the two kind boxes in an exclusive group and wires
 * each control to a handler. setWaterMarkInfo loads a record into the controls. Each handler then
 * updates the dialog's own info copy and emits waterMarkInfoChanged with the whole record, which
 * the watermark applies at once. The checked kind box decides whether info carries an image path,
 * and font and colour choices are kept only while Text is checked.
 */
#include "editor/MWaterMarkSetting.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "shell/MFolderTextEdit.h"
#include "shell/MSlider.h"
#include "shell/MValueSliderBar.h"
#include "shell/SharedConstants.h"
#include "shell/SharedUtils.h"

namespace {

// A row that starts 30 pixels in, placing a group's control under its check box's caption.
QHBoxLayout* indented(QWidget* control)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacing(30);
    row->addWidget(control);
    return row;
}

// A caption of a fixed 100 pixels, then 10 pixels of space, then the control, so the start, end
// and transparence rows line up.
QHBoxLayout* labelled(const QString& caption, QWidget* control, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, parent);
    label->setFixedWidth(100);
    row->addWidget(label);
    row->addSpacing(10);
    row->addWidget(control);
    return row;
}

// Milliseconds since midnight: 00:01:02.500 gives 62500.
qint64 msOf(const QTime& time)
{
    return QTime(0, 0).msecsTo(time);
}

} // namespace

MWaterMarkSetting::MWaterMarkSetting(QWidget* parent)
    : MBaseDialog(parent)
{
    setIconVisible(false);
    setFixedWidth(480);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);
    setCenterLayout(layout);
    QWidget* panel = centerPanel();

    textCheck = new QCheckBox(tr("Text"), panel);
    textEdit = new QLineEdit(panel);
    fontButton = new QPushButton(tr("Font"), panel);
    colorButton = new QPushButton(tr("Color"), panel);
    fontButton->setFixedWidth(int(80 * uiScale()));
    colorButton->setFixedWidth(int(80 * uiScale()));
    auto* textGroup = new QVBoxLayout;
    textGroup->addWidget(textCheck);
    textGroup->addLayout(indented(textEdit));
    auto* textButtons = new QHBoxLayout;
    textButtons->addStretch(1);
    textButtons->addWidget(fontButton);
    textButtons->addSpacing(10);
    textButtons->addWidget(colorButton);
    textGroup->addLayout(textButtons);

    imageCheck = new QCheckBox(tr("Image"), panel);
    imageChooser = new MFolderTextEdit(panel, 1, 0);
    imageChooser->fileFilter = QStringLiteral("Image Files(*.JPG *.PNG *.JPEG *.BMP)");
    auto* imageGroup = new QVBoxLayout;
    imageGroup->addWidget(imageCheck);
    imageGroup->addLayout(indented(imageChooser));

    startEdit = new QTimeEdit(panel);
    startEdit->setDisplayFormat(TIME_FORMAT_MS);
    endEdit = new QTimeEdit(panel);
    endEdit->setDisplayFormat(TIME_FORMAT_MS);
    transparenceBar = new MValueSliderBar(panel, 1, QString(), 0);
    auto* timeGroup = new QVBoxLayout;
    timeGroup->addLayout(labelled(tr("Start:"), startEdit, panel));
    timeGroup->addLayout(labelled(tr("End:"), endEdit, panel));
    timeGroup->addLayout(labelled(tr("Transparence:"), transparenceBar, panel));

    layout->addStretch(1);
    layout->addLayout(textGroup);
    layout->addLayout(imageGroup);
    layout->addLayout(timeGroup);
    layout->addStretch(1);

    // Exclusive, so checking one kind box unchecks the other, and once one is checked it cannot be
    // simply unchecked. Each change runs ckbStateChanged.
    auto* kinds = new QButtonGroup(this);
    kinds->setExclusive(true);
    kinds->addButton(imageCheck);
    kinds->addButton(textCheck);

    setButtonType(3);

    connect(textEdit, &QLineEdit::textChanged, this, &MWaterMarkSetting::textChanged);
    connect(fontButton, &QPushButton::clicked, this, &MWaterMarkSetting::chooseFont);
    connect(colorButton, &QPushButton::clicked, this, &MWaterMarkSetting::chooseColor);
    connect(imageChooser, &MFolderTextEdit::folderSelected, this, &MWaterMarkSetting::pictureChosen);
    connect(transparenceBar->slider(), &QAbstractSlider::sliderMoved, this, &MWaterMarkSetting::transparenceMoved);
    connect(startEdit, &QTimeEdit::timeChanged, this, &MWaterMarkSetting::startChanged);
    connect(endEdit, &QTimeEdit::timeChanged, this, &MWaterMarkSetting::endChanged);
    connect(textCheck, SIGNAL(stateChanged(int)), this, SLOT(ckbStateChanged()));
    connect(imageCheck, SIGNAL(stateChanged(int)), this, SLOT(ckbStateChanged()));
}

void MWaterMarkSetting::setWaterMarkInfo(const MWaterMarkInfo& record)
{
    // Setting the controls below fires their handlers, which write the same values back into info
    // and may send the record.
    info.copyFrom(record);
    imageChooser->setPath(info.imageFile);
    textEdit->setText(info.text);
    transparenceBar->setValue(info.transparence);
    // The times pass through text: QTime::fromString gives an invalid time if msToTimeString's
    // output does not match this format.
    const QString format = QStringLiteral("hh:mm:ss.zzz");
    startEdit->setTime(QTime::fromString(msToTimeString(info.startTime, true), format));
    endEdit->setTime(QTime::fromString(msToTimeString(info.endTime, true), format));
    // Checking the box last matters: for an image, ckbStateChanged reads the path and transparency
    // from the controls set above.
    if (!info.imageFile.isEmpty())
        imageCheck->setChecked(true);
    else
        textCheck->setChecked(true);
}

// The text is always kept but is sent only for a text watermark.
void MWaterMarkSetting::textChanged(const QString& text)
{
    info.text = text;
    if (textCheck->isChecked())
        emit waterMarkInfoChanged(info);
}

void MWaterMarkSetting::chooseFont()
{
    // The font dialog opens on the record's font, with the weight given only as Bold or Normal.
    QFont start(info.fontFamily, info.fontSize, info.bold ? QFont::Bold : QFont::Normal, info.italic);
    bool accepted = false;
    const QFont font = QFontDialog::getFont(&accepted, start, this, tr("Select Font"),
                                            QFontDialog::DontUseNativeDialog);
    // A cancelled dialog, or an image watermark, leaves the font fields unchanged.
    if (!accepted || !textCheck->isChecked())
        return;
    info.fontFamily = font.family();
    info.fontSize = font.pointSize();
    info.italic = font.style() != QFont::StyleNormal;
    // On Qt 5's scale, Medium (57) and lighter count as not bold, and DemiBold (63) and heavier as
    // bold.
    info.bold = font.weight() > 57;
    info.text = textEdit->text();
    emit waterMarkInfoChanged(info);
}

void MWaterMarkSetting::chooseColor()
{
    // Only the red, green and blue parts reach the watermark's text style; its alpha comes from
    // transparence instead.
    const QColor colour = QColorDialog::getColor(info.color, nullptr, tr("Select watermark color"),
                                                 QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    // An invalid colour means the colour dialog was cancelled.
    if (!colour.isValid() || !textCheck->isChecked())
        return;
    info.color = colour;
    emit waterMarkInfoChanged(info);
}

void MWaterMarkSetting::pictureChosen(const QString& path)
{
    // Sent whichever box is checked; a non-empty path makes the watermark show the picture.
    info.imageFile = path;
    emit waterMarkInfoChanged(info);
    // Re-emits the slider's valueChanged with the stored transparency for whatever listens to it.
    // transparenceMoved listens to sliderMoved, so this does not loop back.
    if (MSlider* slider = transparenceBar->slider())
        emit slider->valueChanged(info.transparence);
}

void MWaterMarkSetting::transparenceMoved(int value)
{
    // Only drags of the slider handle reach here, since sliderMoved does not fire for setValue.
    info.transparence = value;
    emit waterMarkInfoChanged(info);
}

void MWaterMarkSetting::startChanged(const QTime& time)
{
    info.startTime = msOf(time);
    emit waterMarkInfoChanged(info);
}

void MWaterMarkSetting::endChanged(const QTime& time)
{
    info.endTime = msOf(time);
    emit waterMarkInfoChanged(info);
}

void MWaterMarkSetting::ckbStateChanged()
{
    const bool text = textCheck->isChecked();
    // The text controls can be used only for a text watermark.
    textEdit->setReadOnly(!text);
    fontButton->setEnabled(text);
    colorButton->setEnabled(text);
    if (text) {
        // Dropping the path is what turns applyInfo to its text branch.
        info.imageFile.clear();
    } else {
        // Switching to Image takes the path and transparency now shown, since info may hold an
        // older path or none.
        info.transparence = int(transparenceBar->value());
        info.imageFile = imageChooser->getPath();
    }
    emit waterMarkInfoChanged(info);
}
