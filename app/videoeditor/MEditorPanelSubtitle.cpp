/*
 * Builds and runs the subtitle page: a file picker and an SRT options box with a vertical position
 * bar, font family, font size and colour. Choosing a file checks it, then either imports an SRT
 * into a new MAssInfo script whose Default style sits near the picture's bottom, or reads any
 * other subtitle file as text, and rebuilds the preview. For SRT files a size box stands for one
 * subtitle line over the preview. Font, colour and position edits update the item, that box and
 * the Default style, and each rewrite turns the script back into text for the preview. The
 * position bar and the box follow each other, with signal blockers keeping each update from
 * echoing back.
 */
#include "videoeditor/MEditorPanel.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGroupBox>
#include <QListView>

#include <algorithm>

#include "preview/MSizePanel.h"
#include "preview/MVideoPlayerEx.h"
#include "project/MAssInfo.h"
#include "project/MItemData.h"
#include "project/MStyle.h"
#include "shell/MColorButton.h"
#include "shell/MFolderTextEdit.h"
#include "shell/MPanel.h"
#include "shell/MSlider.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/RegularFileCheck.h"
#include "shell/MValueSliderBar.h"
#include "shell/SharedUtils.h"

namespace {

// Subtitle files are read whole into the record; anything larger than any real subtitle file
// is refused rather than read.
constexpr qint64 kLargestSubtitleFile = 16 * 1024 * 1024;

// Name of the style that every edit on this page changes.
const QString kDefaultStyle = QStringLiteral("Default");

// The sample box's height in canvas pixels when it is first shown.
constexpr int kSampleBoxHeight = 30;

// The style's vertical margin that puts the bottom of the text where the box's bottom is: the
// "Default" style is bottom-centred, so its margin counts from the picture's bottom.
int bottomMargin(int playResY, int top, int height)
{
    // Example: playResY 1080, top 1040 and height 30 give 10; a box reaching past the bottom, top
    // 1070 and height 30, gives -20, which is held at 0.
    return std::max(0, playResY - top - height);
}

} // namespace

void MEditorPanel::buildSubtitlePage()
{
    subtitlePage = newPage();
    subtitlePage->setContentsMargins(uiScaled(30), uiScaled(10), uiScaled(30), uiScaled(10));
    subtitlePage->setMarginAndSpaceing(uiScaled(20), uiScaled(5));
    caption(subtitlePage, tr("Subtitle"));
    subtitleFileEdit = new MFolderTextEdit(subtitlePage, 1, 0);
    subtitleFileEdit->setObjectName(QStringLiteral("textSelectFile"));
    subtitleFileEdit->setFixedHeight(uiScaled(22));
    subtitleFileEdit->fileFilter = QStringLiteral("Subtile Files(*.txt *.ass *.srt)");
    subtitlePage->addWidget(subtitleFileEdit);
    subtitlePage->addSpacing(uiScaled(10));

    srtOptionsBox = new QGroupBox(tr("SRT Subtitle Options"), subtitlePage);
    // Disabled until subtitleFileChosen sees an .srt file.
    srtOptionsBox->setEnabled(false);
    auto* boxLayout = new QVBoxLayout(srtOptionsBox);
    boxLayout->setContentsMargins(0, uiScaled(5), 0, uiScaled(5));
    boxLayout->setSpacing(0);
    auto* inner = new MPanel(Qt::Vertical, srtOptionsBox);
    inner->setMarginAndSpaceing(uiScaled(10), uiScaled(35));
    boxLayout->addWidget(inner);

    auto* positionRow = new MPanel(Qt::Vertical, inner);
    caption(positionRow, tr("Vertical Position:"));
    positionRow->addSpacing(uiScaled(5));
    verticalPosBar = new MValueSliderBar(positionRow, 1, QString(), barSpacing);
    verticalPosBar->slider()->setRange(0, 100);
    positionRow->addWidget(verticalPosBar);
    inner->addWidget(positionRow);

    auto* fontRow = new MPanel(Qt::Horizontal, inner);
    caption(fontRow, tr("Font Style:"));
    fontRow->addSpacing(uiScaled(5));
    subtitleFontCombo = new QFontComboBox(fontRow);
    subtitleFontCombo->setEditable(false);
    // The style rows' boxes may narrow to 140 so each row fits the tool column beside its
    // scroll bar.
    subtitleFontCombo->setMinimumWidth(uiScaled(140));
    subtitleFontCombo->setMaximumWidth(uiScaled(200));
    fontRow->addWidget(subtitleFontCombo);
    fontRow->addSpacing(uiScaled(50));
    inner->addWidget(fontRow);

    auto* sizeRow = new MPanel(Qt::Horizontal, inner);
    caption(sizeRow, tr("Font Size:"));
    sizeRow->addSpacing(uiScaled(5));
    subtitleSizeCombo = new QComboBox(sizeRow);
    subtitleSizeCombo->setView(new QListView(subtitleSizeCombo));
    subtitleSizeCombo->setMinimumWidth(uiScaled(140));
    subtitleSizeCombo->setMaximumWidth(uiScaled(200));
    // Sizes 9 to 99, 91 entries; subtitleSizeChanged reads the chosen text back as an int.
    for (int size = 9; size <= 99; ++size)
        subtitleSizeCombo->addItem(QString::number(size));
    sizeRow->addWidget(subtitleSizeCombo);
    sizeRow->addSpacing(uiScaled(50));
    inner->addWidget(sizeRow);

    auto* colorRow = new MPanel(Qt::Horizontal, inner);
    colorRow->setFixedHeight(uiScaled(30));
    caption(colorRow, tr("Font Color:"));
    colorRow->addSpacing(uiScaled(5));
    subtitleColorButton = new MColorButton(colorRow);
    subtitleColorButton->setMinimumWidth(uiScaled(140));
    subtitleColorButton->setMaximumWidth(uiScaled(200));
    colorRow->addWidget(subtitleColorButton);
    colorRow->addSpacing(uiScaled(50));
    inner->addWidget(colorRow);
    inner->addSpacing(uiScaled(10));
    inner->addStretch(1);

    subtitlePage->addWidget(srtOptionsBox);
    subtitlePage->addStretch(1);

    // Connections come last, so building the page calls no slot.
    connect(subtitleFileEdit, &MFolderTextEdit::folderSelected, this, &MEditorPanel::subtitleFileChosen);
    connect(subtitleFontCombo, &QFontComboBox::currentFontChanged, this, &MEditorPanel::subtitleFontChanged);
    connect(subtitleSizeCombo, &QComboBox::currentTextChanged, this, &MEditorPanel::subtitleSizeChanged);
    connect(subtitleColorButton, &MColorButton::currentColorChanged, this, &MEditorPanel::subtitleColorChanged);
    connect(verticalPosBar->slider(), &QSlider::valueChanged, this, &MEditorPanel::valueChanged);
}

void MEditorPanel::subtitleFileChosen(const QString& file)
{
    // The options box follows the suffix before the item is checked, so it updates even with no
    // video item.
    const bool isSrt = isSameText(QFileInfo(file).suffix().trimmed(), QStringLiteral("srt"));
    srtOptionsBox->setEnabled(isSrt);
    if (!videoItem)
        return;
    const QFileInfo info(file);
    // The size limit is checked only once the file passed the regular-file check; either reason is
    // logged and shown, and the item is left unchanged.
    QString refusal = nonRegularFileReason(file);
    if (refusal.isEmpty() && info.size() > kLargestSubtitleFile)
        refusal = tr("it has %1 MB; subtitle files of at most %2 MB can be read")
                      .arg(info.size() / (1024 * 1024))
                      .arg(kLargestSubtitleFile / (1024 * 1024));
    if (!refusal.isEmpty()) {
        qInfo().noquote() << "MEditorPanel: subtitle file not read:" << file << "-" << refusal;
        showErrorBox(tr("Load Failed"), tr("The subtitle file %1 can not be read: %2").arg(QDir::toNativeSeparators(file), refusal));
        return;
    }
    // Both paths are cleared so only the chosen kind is set afterwards.
    videoItem->srtFile.clear();
    videoItem->assFile.clear();
    if (isSrt) {
        videoItem->srtFile = file;
        // The new script is put on the item before the old one goes; the old one is deleted later,
        // and only when this panel owns it.
        MAssInfo* old = videoItem->assInfo;
        auto* script = new MAssInfo(this);
        videoItem->assInfo = script;
        if (old && old->parent() == this)
            old->deleteLater();
        // The script's play resolution is the item's size, so its margins count in video pixels.
        script->playResX = videoItem->getWidth();
        script->playResY = videoItem->getHeight();
        script->importSrt(file);
        // Where the sample box first stands: 30 high, its top 40 above the picture's bottom.
        script->getStyle(kDefaultStyle)->MarginV =
            bottomMargin(script->playResY, videoItem->getHeight() - 40, kSampleBoxHeight);
        // The imported script, with its Default margin set to 10 more than playResY minus the
        // item's height, becomes the item's subtitle text.
        videoItem->assContent = script->toAssText();
    } else {
        videoItem->assFile = file;
        // Any other file goes in as its whole text; no script object is made for it.
        videoItem->assContent = readTextFile(file);
    }
    // Announce, rebuild, refresh, then enter the page again so an SRT file gets its box.
    emit videoItem->valuedChanged(QStringLiteral("ass"));
    rebuildPreview();
    refreshPreview(false);
    emit subtitlePage->enterPanel();
}

void MEditorPanel::enterSubtitlePage()
{
    // Only an SRT subtitle gets a box; it is taken once and kept, and the page shows none when
    // none can be taken.
    if (videoItem->srtFile.isEmpty())
        return;
    if (!subtitleBox) {
        subtitleBox = takeBox();
        if (!subtitleBox)
            return;
    }
    // The box may have reported to another page; its old connections to this panel are dropped
    // first.
    disconnect(subtitleBox, nullptr, this, nullptr);
    connect(subtitleBox, &MSizePanel::sizeAndPosChangedSignal, this, &MEditorPanel::sizeAndPosChangedSlot);
    {
        const QSignalBlocker block(subtitleBox);
        syncDisplayRatios();
        subtitleBox->setXYRatio(displayXRatio, displayYRatio);
        subtitleBox->setWHRatio(0.0);
        subtitleBox->show();
        subtitleBox->setFont(videoItem->src_fontName, videoItem->src_fontSize, videoItem->src_fontColor,
                             videoItem->src_isBold, videoItem->src_isItalic);
        // The box spans the full video width, 30 high with its top 40 above the bottom, the spot
        // subtitleFileChosen set the margin for.
        subtitleBox->setSize(videoItem->videowidth, kSampleBoxHeight);
        subtitleBoxHeight = kSampleBoxHeight;
        subtitleBox->setPos(0, videoItem->videoHeight - 40);
    }
    // The bar is set outside the blocker, which covers only the box, so the slider's change still
    // reaches valueChanged.
    verticalPosBar->setValue(videoItem->videoHeight - 40);
}

void MEditorPanel::rewriteVideoScript()
{
    // Needs assInfo; every caller checks it first.
    videoItem->assContent = videoItem->assInfo->toAssText();
    emit videoItem->valuedChanged(QStringLiteral("ass"));
    previewPlayer->updateCurrentFrame();
}

void MEditorPanel::subtitleFontChanged()
{
    applySubtitleFont(subtitleFontCombo->currentFont().family());
}

void MEditorPanel::applySubtitleFont(const QString& family)
{
    if (!videoItem)
        return;
    // The family is stored on the item and marked as set even without a script; the box and the
    // Default style follow only when present.
    videoItem->src_fontName = family;
    videoItem->src_fontSet = true;
    if (subtitleBox)
        subtitleBox->setFontName(videoItem->src_fontName);
    if (!videoItem->assInfo)
        return;
    videoItem->assInfo->getStyle(kDefaultStyle)->Fontname = videoItem->src_fontName;
    rewriteVideoScript();
}

void MEditorPanel::subtitleSizeChanged()
{
    if (!videoItem)
        return;
    // The size goes to the item as a number and to the style as text.
    videoItem->src_fontSize = subtitleSizeCombo->currentText().toInt();
    videoItem->src_fontSet = true;
    if (subtitleBox)
        subtitleBox->setFontSize(videoItem->src_fontSize);
    if (!videoItem->assInfo)
        return;
    videoItem->assInfo->getStyle(kDefaultStyle)->Fontsize = QString::number(videoItem->src_fontSize);
    rewriteVideoScript();
}

void MEditorPanel::subtitleColorChanged()
{
    if (!videoItem)
        return;
    const QColor color = subtitleColorButton->getColor();
    videoItem->src_fontColor = color;
    videoItem->src_fontSet = true;
    if (subtitleBox)
        subtitleBox->setFontColor(color);
    if (!videoItem->assInfo)
        return;
    // Subtitle colours list blue, green, red as two hex digits each after &H: pure red 255, 0, 0
    // becomes &H0000FF.
    videoItem->assInfo->getStyle(kDefaultStyle)->PrimaryColour = QStringLiteral("&H%1%2%3")
                                                                      .arg(color.blue(), 2, 16, QLatin1Char('0'))
                                                                      .arg(color.green(), 2, 16, QLatin1Char('0'))
                                                                      .arg(color.red(), 2, 16, QLatin1Char('0'))
                                                                      .toUpper();
    rewriteVideoScript();
}

void MEditorPanel::subtitlePositionMoved()
{
    if (!videoItem)
        return;
    // The bar value moves the box as it stands and goes to srtTopY through displayYRatio: 200 with
    // a ratio of 2.0 stores 400.
    const int value = int(verticalPosBar->value());
    videoItem->srtTopY = int(value * displayYRatio);
    if (!subtitleBox)
        return;
    {
        // Blocked so moving the box sends no sizeAndPosChangedSignal back to the panel.
        const QSignalBlocker block(subtitleBox);
        subtitleBox->setPos(0, value);
    }
    if (!videoItem->assInfo)
        return;
    // The margin uses the last known box height: playResY 720, value 600 and height 30 give 90.
    videoItem->assInfo->getStyle(kDefaultStyle)->MarginV =
        bottomMargin(videoItem->assInfo->playResY, value, subtitleBoxHeight);
    rewriteVideoScript();
}

void MEditorPanel::subtitleBoxMoved(int y, int height)
{
    // The height is kept even when the script is missing, so later bar moves compute the margin
    // with it.
    subtitleBoxHeight = height;
    {
        // The slider is blocked so following the box sends no valueChanged from it.
        const QSignalBlocker block(verticalPosBar->slider());
        verticalPosBar->setValue(y);
    }
    if (!videoItem || !videoItem->assInfo || !subtitleBox)
        return;
    videoItem->assInfo->getStyle(kDefaultStyle)->MarginV = bottomMargin(videoItem->assInfo->playResY, y, height);
    rewriteVideoScript();
}
