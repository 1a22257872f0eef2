/*
 * Builds and drives the transition property page: a duration edit with Apply to all, three
 * transition mode buttons, and trim or repeat radios. The constructor hides the mode and radio
 * rows, so only the duration row and Ok are shown. getValue loads the item's duration, mode and
 * radios; setTransMode lights one mode button and holds the choice in transMode until setValue
 * stores it. Duration edits are announced at once through timeChanged, while Ok commits the rest
 * through setValue and closes the page.
 */
#include "editor/MTransProperty.h"

#include <QButtonGroup>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include "project/MItemData.h"
#include "shell/MPanel.h"
#include "shell/SharedConstants.h"
#include "shell/SharedUtils.h"

namespace {

// %1 picks the button's side and %2 its state: 1 for the chosen mode, 0 otherwise. Mode 1 gives
// the overlap button Trans_Mid_1.png and the other two their _0 images.
const QString kModeStyle = QStringLiteral("background-image:url(:/Skin/Full/Trans_%1_%2.png);");

} // namespace

MTransProperty::MTransProperty(QWidget* parent)
    : MBaseProperty(parent)
{
    const double s = uiScale();
    auto* column = new MPanel(Qt::Vertical, this);

    auto* durationRow = new MPanel(Qt::Horizontal, column);
    durationRow->setFixedHeight(int(25 * s));
    durationCaption = new QLabel(tr("Duration:"), durationRow);
    durationCaption->setFixedWidth(int(150 * s));
    durationEdit = new QTimeEdit(durationRow);
    durationEdit->setDisplayFormat(TIME_FORMAT_MS);
    // Transition durations are capped at one hour, unlike the per-item cap on the media page.
    durationEdit->setMaximumTime(QTime(1, 0, 0, 0));
    durationEdit->setMinimumWidth(int(200 * s));
    durationEdit->setFixedHeight(int(25 * s));
    applyAllButton = new QPushButton(tr("Apply to all"), durationRow);
    applyAllButton->setObjectName(QStringLiteral("BtnNormal"));
    applyAllButton->setFixedSize(int(120 * s), int(25 * s));
    durationRow->addWidget(durationCaption);
    durationRow->addSpacing(int(20 * s));
    durationRow->addWidget(durationEdit);
    durationRow->addSpacing(int(10 * s));
    durationRow->addWidget(applyAllButton);
    durationRow->addStretch(1);

    auto* modeCaptionRow = new MPanel(Qt::Horizontal, column);
    modeCaptionRow->setFixedHeight(int(25 * s));
    modeLabel = new QLabel(tr("Transition Mode:"), modeCaptionRow);
    modeLabel->setFixedWidth(int(200 * s));
    modeCaptionRow->addWidget(modeLabel);
    modeCaptionRow->addStretch(1);

    auto* modeRow = new MPanel(Qt::Horizontal, column);
    modeRow->setFixedHeight(int(50 * s));
    modeRow->setMarginAndSpaceing(0, int(100 * s));
    prefixButton = new QPushButton(modeRow);
    prefixButton->setObjectName(QStringLiteral("TransModeLeft"));
    prefixButton->setToolTip(tr("Prefix"));
    overlapButton = new QPushButton(modeRow);
    overlapButton->setObjectName(QStringLiteral("TransModeMid"));
    overlapButton->setToolTip(tr("Overlap"));
    postfixButton = new QPushButton(modeRow);
    postfixButton->setObjectName(QStringLiteral("TransModeRight"));
    postfixButton->setToolTip(tr("Postfix"));
    modeRow->addStretch(1);
    for (QPushButton* button : {prefixButton, overlapButton, postfixButton}) {
        button->setFixedSize(int(80 * s), int(40 * s));
        modeRow->addWidget(button);
    }
    modeRow->addStretch(1);

    auto* shortageRow = new MPanel(Qt::Horizontal, column);
    shortageRow->setFixedHeight(int(25 * s) - 5);
    shortageLabel = new QLabel(tr("When there's not enough media:"), shortageRow);
    shortageLabel->setFixedWidth(int(400 * s));
    shortageRow->addWidget(shortageLabel);
    shortageRow->addStretch(1);

    auto* radioRow = new MPanel(Qt::Horizontal, column);
    radioRow->setFixedHeight(int(50 * s));
    auto* radioPanel = new MPanel(Qt::Vertical, radioRow);
    radioPanel->setMarginAndSpaceing(0, int(15 * s));
    radioPanel->setContentsMargins(int(50 * s), 0, 0, 0);
    trimRadio = new QRadioButton(tr("Use trimmed frames"), radioPanel);
    repeatRadio = new QRadioButton(tr("Use repeat frames"), radioPanel);
    // In an exclusive group at most one radio is checked, so checking one unchecks the other and
    // both emit toggled.
    auto* radioGroup = new QButtonGroup(radioPanel);
    radioGroup->setExclusive(true);
    radioGroup->addButton(trimRadio);
    radioGroup->addButton(repeatRadio);
    radioPanel->getLayout()->addWidget(trimRadio, 0, Qt::AlignLeft);
    radioPanel->getLayout()->addWidget(repeatRadio, 0, Qt::AlignLeft);
    radioPanel->addStretch(1);
    radioRow->addStretch(1);
    radioRow->addWidget(radioPanel);
    radioRow->addStretch(1);

    auto* buttonRow = new MPanel(Qt::Horizontal, column);
    buttonRow->setFixedHeight(int(25 * s));
    okButton = new QPushButton(tr("Ok"), buttonRow);
    okButton->setObjectName(QStringLiteral("BtnNormal"));
    okButton->setFixedSize(int(100 * s), int(25 * s));
    buttonRow->addSpacing(int(100 * s));
    buttonRow->addStretch(0);
    buttonRow->addWidget(okButton);

    // Cancel belongs to no layout: the page closes through Ok only.
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("BtnNormal"));

    column->addStretch(0);
    column->addSpacing(int(25 * s));
    for (QWidget* row : std::initializer_list<QWidget*>{durationRow, modeCaptionRow, modeRow, shortageRow, radioRow})
        column->addWidget(row);
    column->addStretch(0);
    column->addWidget(buttonRow);
    column->addSpacing(int(25 * s));

    QBoxLayout* layout = getLayout(Qt::Horizontal);
    layout->addStretch(1);
    layout->addWidget(column);
    layout->addStretch(1);

    // Nothing in this file shows these rows again.
    modeCaptionRow->hide();
    modeRow->hide();
    shortageRow->hide();
    radioRow->hide();
    cancelButton->hide();
    for (QPushButton* button : {okButton, cancelButton, applyAllButton})
        button->setFixedHeight(int(25 * s));

    for (QPushButton* button : {okButton, cancelButton, applyAllButton, prefixButton, overlapButton, postfixButton})
        connect(button, SIGNAL(clicked(bool)), this, SLOT(btnClicked()));
    // Starts with no mode lit; this also emits transModeChangedSignal(-1) during construction,
    // before any item is shown.
    setTransMode(-1);
    // UniqueConnection refuses a second identical connection, so timeChanged runs once per edit.
    connect(durationEdit, SIGNAL(timeChanged(QTime)), this, SLOT(timeChanged(QTime)), Qt::UniqueConnection);
    connect(repeatRadio, SIGNAL(toggled(bool)), this, SLOT(toggleChanged(bool)));
    connect(trimRadio, SIGNAL(toggled(bool)), this, SLOT(toggleChanged(bool)));
}

// Resets all three buttons to their unlit image, then lights the one for mode: 0 prefix, 1
// overlap, 2 postfix, and any other value lights none. It then records the mode and announces it.
// The item is not touched until setValue.
void MTransProperty::setTransMode(int mode)
{
    prefixButton->setStyleSheet(kModeStyle.arg(QStringLiteral("Left"), QStringLiteral("0")));
    overlapButton->setStyleSheet(kModeStyle.arg(QStringLiteral("Mid"), QStringLiteral("0")));
    postfixButton->setStyleSheet(kModeStyle.arg(QStringLiteral("Right"), QStringLiteral("0")));
    if (mode == 0)
        prefixButton->setStyleSheet(kModeStyle.arg(QStringLiteral("Left"), QStringLiteral("1")));
    else if (mode == 1)
        overlapButton->setStyleSheet(kModeStyle.arg(QStringLiteral("Mid"), QStringLiteral("1")));
    else if (mode == 2)
        postfixButton->setStyleSheet(kModeStyle.arg(QStringLiteral("Right"), QStringLiteral("1")));
    transMode = mode;
    emit transModeChangedSignal(mode);
}

// Edited duration in ms: 00:00:02.500 gives 2500.
qint64 MTransProperty::editedMs() const
{
    return QTime(0, 0).msecsTo(durationEdit->time());
}

void MTransProperty::setImageData(MItemData* item, int type)
{
    showItem(item, type);
}

// The duration is clamped to under a day, as on the media page, and the edit is blocked so the
// load is not reported as an edit. setTransMode emits transModeChangedSignal on every load.
void MTransProperty::getValue()
{
    if (!imageData)
        return;
    durationEdit->blockSignals(true);
    durationEdit->setTime(QTime(0, 0).addMSecs(int(qBound<qint64>(0, imageData->getDuration(), 86399999))));
    setTransMode(imageData->transMode);
    // No loading flag here: each radio that changes stores the page at once, so the trim
    // switch is read after the repeat radio may have written it back.
    repeatRadio->setChecked(imageData->bTransRepeatFrame);
    trimRadio->setChecked(imageData->bTransTrimFrame);
    durationEdit->blockSignals(false);
}

// Stores the edited duration, the held mode and both radios, then names the three changed fields
// in one valuedChanged notice.
void MTransProperty::setValue()
{
    if (!imageData)
        return;
    imageData->setDuration(editedMs());
    imageData->transMode = transMode;
    imageData->bTransRepeatFrame = repeatRadio->isChecked();
    imageData->bTransTrimFrame = trimRadio->isChecked();
    emit imageData->valuedChanged(QStringLiteral("bTransRepeatFrame,bTransTrimFrame,transMode"));
}

// Unlike the media page, tells both item listeners and UI listeners about a duration edit; the
// duration itself is stored only by setValue.
void MTransProperty::timeChanged(QTime time)
{
    if (!imageData)
        return;
    imageData->oldDuration = imageData->getDuration();
    imageData->newDuration = QTime(0, 0).msecsTo(time);
    emit imageData->valuedChanged(QStringLiteral("duration"));
    emit imageData->valuedChangedUI(QStringLiteral("duration"));
}

// Mode buttons only update transMode, so Ok is the path here that stores a mode change. Apply to
// all passes true to mark the duration as a transition's.
void MTransProperty::btnClicked()
{
    QObject* button = sender();
    if (button == okButton) {
        setValue();
        emit closeSignal();
        imageData = nullptr;
    } else if (button == cancelButton) {
        emit closeSignal();
        imageData = nullptr;
    } else if (button == prefixButton) {
        setTransMode(0);
    } else if (button == overlapButton) {
        setTransMode(1);
    } else if (button == postfixButton) {
        setTransMode(2);
    } else if (button == applyAllButton) {
        emit applyAllDur(editedMs(), true);
    }
}
