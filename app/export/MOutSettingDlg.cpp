/*
 * Builds the settings dialog for one profile: three exclusive quality buttons and two groups of
 * four drop-down lists, all disabled until setFormatInfo fills them. The encoder, frame-size and
 * channel lists act as keys. Each key change reaches currentTextChanged, which finds the matching
 * entry and refills that side's dependent lists. A quality click then picks bit rates from the
 * current entries, and Ok reads the lists' texts back into numbers on top of the profile's record.
 * Calling setFormatInfo before setEncodeResult keeps the restored values from being refilled away.
 */
#include "export/MOutSettingDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "export/MFormatInfo.h"
#include "export/ProfileValues.h"
#include "project/MEncodeResult.h"
#include "shell/SharedUtils.h"

namespace {

/// Selects the item of exactly `text`; a text that is no item leaves the selection alone.
void selectText(QComboBox* list, const QString& text)
{
    // The match is exact and case-sensitive, so "720p" does not select "720P".
    const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        list->setCurrentIndex(index);
}

/// Refills a dependent list from a profile's ";"-separated values (empty parts dropped) and
/// selects `defaultText`, or leaves the first item when the default is no item.
void refill(QComboBox* list, const QString& values, const QString& defaultText)
{
    list->clear();
    // A text "128 kbps;;192 kbps;" gives two items; addItems on the emptied list makes the first
    // current, and it stays so when the default matches none.
    list->addItems(values.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    selectText(list, defaultText);
}

void appendUnique(QComboBox* list, const QString& text)
{
    // Keeps each text once although several entries share an encoder, frame size or channel count.
    if (list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        list->addItem(text);
}

} // namespace

MOutSettingDlg::MOutSettingDlg(QWidget* parent)
    : MBaseDialog(parent)
    , qualityButtons(new QButtonGroup)
{
    setDeleteOnClose(false);
    setWindowFlags(windowFlags() | Qt::Tool);
    setFixedSize(uiScaled(600), uiScaled(560));
    setTitle(tr("Settings"));
    setIconVisible(false);
    setMinVisible(false);
    setMaxVisible(false);

    auto* mainLayout = new QVBoxLayout;
    mainLayout->setContentsMargins(uiScaled(20), uiScaled(20), uiScaled(20), uiScaled(20));
    mainLayout->setSpacing(uiScaled(10));

    qualityGroup = new QGroupBox(tr("Quality"), this);
    qualityGroup->setFixedHeight(uiScaled(60));
    bestButton = new QRadioButton(tr("Best"), qualityGroup);
    betterButton = new QRadioButton(tr("Better"), qualityGroup);
    goodButton = new QRadioButton(tr("Good"), qualityGroup);
    qualityButtons->setExclusive(true);
    // Each button reports its clicks to radioButtonClicked; the group keeps only one checked.
    for (QRadioButton* button : {bestButton.data(), betterButton.data(), goodButton.data()}) {
        qualityButtons->addButton(button);
        connect(button, &QRadioButton::clicked, this, &MOutSettingDlg::radioButtonClicked);
    }
    // setChecked emits no clicked, so opening on Better selects no bit rate until the user clicks
    // a button.
    betterButton->setChecked(true);
    auto* qualityLayout = new QHBoxLayout(qualityGroup);
    qualityLayout->addStretch();
    qualityLayout->addWidget(bestButton);
    qualityLayout->addSpacing(uiScaled(50));
    qualityLayout->addWidget(betterButton);
    qualityLayout->addSpacing(uiScaled(50));
    qualityLayout->addWidget(goodButton);
    qualityLayout->addStretch();

    videoEncoderBox = makeList();
    resolutionBox = makeList();
    frameRateBox = makeList();
    videoBitrateBox = makeList();
    audioEncoderBox = makeList();
    channelBox = makeList();
    sampleRateBox = makeList();
    audioBitrateBox = makeList();
    videoGroup = makeSideGroup(tr("Video"), tr("Encoder"), videoEncoderBox, tr("Resolution"), resolutionBox,
                               tr("Frame Rate"), frameRateBox, tr("Bit Rate"), videoBitrateBox);
    audioGroup = makeSideGroup(tr("Audio"), tr("Encoder"), audioEncoderBox, tr("Channel"), channelBox,
                               tr("Sample Rate"), sampleRateBox, tr("Bit Rate"), audioBitrateBox);

    defaultButton = new QPushButton(tr("Default"), this);
    defaultButton->setFixedSize(uiScaled(100), uiScaled(25));
    defaultButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setFixedSize(uiScaled(300), uiScaled(25));
    buttonBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Fixes the buttons' height at 25 scaled pixels to match the box, for example "37.5px" at
    // scale 1.5.
    buttonBox->setStyleSheet(QStringLiteral("QDialogButtonBox QPushButton{min-height:%1px;max-height:%1px;}")
                                 .arg(QString::number(25 * uiScale(), 'g')));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(defaultButton);
    buttonRow->addStretch(0);
    buttonRow->addWidget(buttonBox);

    mainLayout->addWidget(qualityGroup);
    mainLayout->addSpacing(uiScaled(10));
    mainLayout->addWidget(videoGroup);
    mainLayout->addSpacing(uiScaled(10));
    mainLayout->addWidget(audioGroup);
    mainLayout->addStretch();
    mainLayout->addLayout(buttonRow);
    setCenterLayout(mainLayout);

    connect(defaultButton, &QPushButton::clicked, this, &MOutSettingDlg::resetToDefaults);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &MOutSettingDlg::reject);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &MOutSettingDlg::btnAccept);
}

MOutSettingDlg::~MOutSettingDlg() = default;

QComboBox* MOutSettingDlg::makeList()
{
    auto* list = new QComboBox(this);
    list->setEditable(false);
    list->setView(new QListView(list));
    list->setFixedWidth(uiScaled(200));
    // Lists start disabled and stay so until setFormatInfo gets a non-null profile.
    list->setEnabled(false);
    return list;
}

QGroupBox* MOutSettingDlg::makeSideGroup(const QString& title, const QString& keyA, QComboBox* listA,
                                         const QString& keyB, QComboBox* listB, const QString& depA,
                                         QComboBox* listC, const QString& depB, QComboBox* listD)
{
    // Each label sits above its list: keys in rows 0 and 1, dependents in rows 2 and 3, the first
    // of each pair in column 0.
    auto* group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(uiScaled(10), uiScaled(10), uiScaled(10), uiScaled(10));
    grid->setSpacing(uiScaled(10));
    grid->addWidget(new QLabel(keyA, group), 0, 0);
    grid->addWidget(new QLabel(keyB, group), 0, 1);
    grid->addWidget(listA, 1, 0);
    grid->addWidget(listB, 1, 1);
    grid->addWidget(new QLabel(depA, group), 2, 0);
    grid->addWidget(new QLabel(depB, group), 2, 1);
    grid->addWidget(listC, 3, 0);
    grid->addWidget(listD, 3, 1);
    return group;
}

void MOutSettingDlg::resizeEvent(QResizeEvent* e)
{
    MBaseDialog::resizeEvent(e);
}

void MOutSettingDlg::setFormatInfo(MFormatInfo* formatInfo)
{
    profile = formatInfo;
    for (QComboBox* list : {videoEncoderBox.data(), resolutionBox.data(), frameRateBox.data(), videoBitrateBox.data()})
        list->clear();
    // With a null profile the video lists stay empty; currentTextChanged and resetToDefaults then
    // return at once, and Ok only accepts.
    if (!profile)
        return;

    // Video: each encoder and frame size once, in entry order; the key lists are connected only
    // after filling, so the fill itself refills nothing.
    for (QComboBox* list : {videoEncoderBox.data(), resolutionBox.data(), frameRateBox.data(), videoBitrateBox.data()})
        list->setEnabled(true);
    const VideoEncoderList* video = profile->videoList;
    for (const VideoEncParam* entry : video->entries) {
        appendUnique(videoEncoderBox, entry->encoder);
        appendUnique(resolutionBox, entry->resolution);
    }
    selectText(videoEncoderBox, video->defEncoder);
    // The first frame size is offeredResolution, which may differ from defResolution, so the first
    // lookup can land on another entry.
    selectText(resolutionBox, profile->offeredResolution());
    connect(videoEncoderBox, &QComboBox::currentTextChanged, this, &MOutSettingDlg::currentTextChanged);
    connect(resolutionBox, &QComboBox::currentTextChanged, this, &MOutSettingDlg::currentTextChanged);
    // Sent by hand because the selections above ran before the connections; sender() is then the
    // encoder list, so the starting entry's frame rates and bit rates fill in.
    emit videoEncoderBox->currentTextChanged(videoEncoderBox->currentText());

    for (QComboBox* list : {audioEncoderBox.data(), channelBox.data(), sampleRateBox.data(), audioBitrateBox.data()})
        list->setEnabled(true);
    const AudioEncoderList* audio = profile->audioList;
    for (const AudioEncParam* entry : audio->entries) {
        appendUnique(audioEncoderBox, entry->encoder);
        // Channel counts are compared as text, so every entry with 2 channels shares one "2" item.
        appendUnique(channelBox, QString::number(entry->channel));
    }
    selectText(audioEncoderBox, audio->defEncoder);
    selectText(channelBox, QString::number(audio->defChannel));
    connect(audioEncoderBox, &QComboBox::currentTextChanged, this, &MOutSettingDlg::currentTextChanged);
    connect(channelBox, &QComboBox::currentTextChanged, this, &MOutSettingDlg::currentTextChanged);
    emit audioEncoderBox->currentTextChanged(audioEncoderBox->currentText());
}

void MOutSettingDlg::currentTextChanged(QString)
{
    if (!profile)
        return;
    // sender() tells which side changed; a direct call with no sender matches neither branch and
    // does nothing.
    QObject* origin = sender();
    if (origin == videoEncoderBox || origin == resolutionBox) {
        // An encoder with no entry at the chosen size gives null: the dependent lists keep their
        // old items, and quality clicks do nothing until a matching pair is chosen.
        currentVideo = profile->videoList->find(videoEncoderBox->currentText(), resolutionBox->currentText());
        if (!currentVideo)
            return;
        refill(videoBitrateBox, currentVideo->bitrateList, currentVideo->defVideoBitrate);
        refill(frameRateBox, currentVideo->frameRateList, currentVideo->defFrameRate);
    } else if (origin == audioEncoderBox || origin == channelBox) {
        // An empty channel list reads as 0 here.
        currentAudio = profile->audioList->find(audioEncoderBox->currentText(), channelBox->currentText().toInt());
        if (!currentAudio)
            return;
        refill(audioBitrateBox, currentAudio->bitrateList, currentAudio->defAudioBitrate);
        refill(sampleRateBox, currentAudio->sampleRateList, currentAudio->defSampleRate);
    }
}

void MOutSettingDlg::radioButtonClicked(bool)
{
    if (!currentVideo)
        return;
    // The audio entry's quality texts pair the other way round: its "low" text is the one
    // that goes with the best picture.
    if (bestButton->isChecked()) {
        // A rate text that is not an item of the list keeps the current selection.
        selectText(videoBitrateBox, currentVideo->hi);
        if (currentAudio)
            selectText(audioBitrateBox, currentAudio->lw);
    } else if (betterButton->isChecked()) {
        // "Better" is the quality the dialog opens with and the output page encodes with: the
        // entry's default rate, which in a few profiles is not its middle rung.
        selectText(videoBitrateBox, currentVideo->defVideoBitrate);
        if (currentAudio)
            selectText(audioBitrateBox, currentAudio->mi);
    } else if (goodButton->isChecked()) {
        selectText(videoBitrateBox, currentVideo->lw);
        if (currentAudio)
            selectText(audioBitrateBox, currentAudio->hi);
    }
}

void MOutSettingDlg::resetToDefaults()
{
    if (!profile)
        return;
    // Only the keys are selected. A key whose text changes refills its dependents with the entry
    // defaults; a key already showing its default emits nothing, so its dependents keep the user's
    // choices.
    selectText(videoEncoderBox, profile->videoList->defEncoder);
    selectText(resolutionBox, profile->offeredResolution());
    selectText(audioEncoderBox, profile->audioList->defEncoder);
    selectText(channelBox, QString::number(profile->audioList->defChannel));
}

void MOutSettingDlg::setEncodeResult(const MEncodeResult* stored)
{
    if (!stored)
        return;
    // Keys before their dependent lists: a key change refills the dependent lists, which must
    // not undo the values restored after it.
    selectText(videoEncoderBox, stored->videoCodec);
    selectText(resolutionBox, stored->resolution);
    // Numbers are written back as "29.97 fps" (at most six significant digits) or "4000 kbps"; a
    // list whose items are written otherwise keeps its selection.
    selectText(frameRateBox, QString::number(stored->frameRate, 'g', 6) + QStringLiteral(" fps"));
    selectText(videoBitrateBox, QString::number(stored->videoBitrate) + QStringLiteral(" kbps"));
    selectText(audioEncoderBox, stored->audioCodec);
    // Channel items carry no unit, so the bare number is matched.
    selectText(channelBox, QString::number(stored->channels));
    selectText(audioBitrateBox, QString::number(stored->audioBitrate) + QStringLiteral(" kbps"));
    selectText(sampleRateBox, QString::number(stored->sampleRate) + QStringLiteral(" Hz"));
}

int MOutSettingDlg::qualityIndex() const
{
    // Best gives 2, Better 1, and Good or no checked button 0, the values toEncodeResult reads as
    // high, default and low.
    if (bestButton->isChecked())
        return 2;
    if (betterButton->isChecked())
        return 1;
    return 0;
}

void MOutSettingDlg::btnAccept()
{
    // A second Ok before the dialog has closed must not replace the record the caller takes.
    if (!profile || okResult) {
        accept();
        return;
    }
    // The profile record supplies extension, muxer and id; every rate and codec field is then
    // overwritten from the lists, so the record holds what the lists show.
    okResult = profile->toEncodeResult(qualityIndex());
    okResult->resolution = resolutionBox->currentText();
    okResult->videoCodec = videoEncoderBox->currentText();
    // The unit words read here are the same ones setEncodeResult appends when it restores a
    // record.
    okResult->frameRate = profileDouble(frameRateBox->currentText(), QStringLiteral("fps"));
    okResult->videoBitrate = profileInt(videoBitrateBox->currentText(), QStringLiteral("kbps"));
    okResult->audioCodec = audioEncoderBox->currentText();
    // Channel texts carry no unit, so they are trimmed and read as plain integers; an empty list
    // gives 0.
    okResult->channels = channelBox->currentText().trimmed().toInt();
    okResult->sampleRate = profileInt(sampleRateBox->currentText(), QStringLiteral("Hz"));
    okResult->audioBitrate = profileInt(audioBitrateBox->currentText(), QStringLiteral("kbps"));
    accept();
}

// The accessors hand out the dialog's own widgets, which stay owned by the dialog; each comes from
// a QPointer, so it is null once its widget is deleted.
QRadioButton* MOutSettingDlg::bestRadio() const
{
    return bestButton;
}

QRadioButton* MOutSettingDlg::betterRadio() const
{
    return betterButton;
}

QRadioButton* MOutSettingDlg::goodRadio() const
{
    return goodButton;
}

QComboBox* MOutSettingDlg::videoEncoderList() const
{
    return videoEncoderBox;
}

QComboBox* MOutSettingDlg::resolutionList() const
{
    return resolutionBox;
}

QComboBox* MOutSettingDlg::frameRateList() const
{
    return frameRateBox;
}

QComboBox* MOutSettingDlg::videoBitrateList() const
{
    return videoBitrateBox;
}

QComboBox* MOutSettingDlg::audioEncoderList() const
{
    return audioEncoderBox;
}

QComboBox* MOutSettingDlg::channelList() const
{
    return channelBox;
}

QComboBox* MOutSettingDlg::sampleRateList() const
{
    return sampleRateBox;
}

QComboBox* MOutSettingDlg::audioBitrateList() const
{
    return audioBitrateBox;
}

QPushButton* MOutSettingDlg::defaultBtn() const
{
    return defaultButton;
}

QDialogButtonBox* MOutSettingDlg::buttons() const
{
    return buttonBox;
}
