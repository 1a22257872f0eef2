/*
 * Runs the wizard's preview step: four title lines on the left, and a video screen with player
 * controls on the right. showThemeTitles fills and hides the lines from the chosen theme's
 * settings and remembers their texts. When a line loses focus, txtChange compares it against that
 * snapshot and, on a change, releases the project's buffer and empties the player. An empty player
 * asks for a new preview through requestPreview, and finishedPrevew later loads the finished file
 * into the player. storeTitles copies the four texts and the sound choice into the shared
 * easyModeXml record.
 */
#include "easymode/MPreviewPanel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QtDebug>

#include "easymode/ScaledPixels.h"
#include "library/MMusicContorl.h"
#include "project/MMedialXml.h"
#include "project/MTextItem.h"
#include "project/MThemeTemplate.h"
#include "shell/MPanel.h"
#include "shell/MessageBoxShortcuts.h"
#include "videoeditor/MExportAPI.h"

namespace {

// The renderer may announce the preview a moment before the file is complete on disk.
constexpr int kPreviewWaitSteps = 32;
// With 32 steps of 100 ms, the wait for the file lasts at most 3.2 seconds.
constexpr int kPreviewWaitStepMs = 100;
// Used when a source's length is unknown: long enough for any slideshow.
constexpr qint64 kUnknownPreviewMs = 5120000;

} // namespace

MPreviewPanel::MPreviewPanel(QWidget* parent)
    : MBaseWidget(parent)
{
    setObjectName(QStringLiteral("MPreviewPanel"));
    QBoxLayout* layout = getLayout(Qt::Vertical);

    auto* heading = new MPanel(Qt::Horizontal, this);
    auto* title = new QLabel(tr("Step 4: PREVIEW"), heading);
    title->setFixedSize(scaledPixels(250), scaledPixels(60));
    title->setAlignment(Qt::AlignCenter);
    title->setObjectName(QStringLiteral("lbImport"));
    heading->addStretch(1);
    heading->addWidget(title);
    heading->addStretch(1);

    auto* body = new MPanel(Qt::Horizontal, this);
    body->setContentsMargins(scaledPixels(10), scaledPixels(10), scaledPixels(10), scaledPixels(20));

    m_leftColumn = new MPanel(Qt::Vertical, body);
    m_leftColumn->setMarginAndSpaceing(scaledPixels(10), scaledPixels(20));
    // makeLabel and makeLine put their widgets into m_leftColumn, which must already exist at this
    // point.
    m_openingLabel = makeLabel(tr("OPENING TITLE"));
    m_openingLine1 = makeLine(tr("Happiness always"));
    m_openingLabel2 = makeLabel(QString());
    m_openingLine2 = makeLine(tr("Around you"));
    m_closingLabel = makeLabel(tr("CLOSING TITLE"));
    m_closingLine1 = makeLine(tr("The End"));
    m_closingLabel2 = makeLabel(QString());
    m_closingLine2 = makeLine(tr("Designed by:Harnoft"));
    m_keepSoundBox = new QCheckBox(tr("KEEP ORIGINAL SOUND"), m_leftColumn);
    m_keepSoundBox->setObjectName(QStringLiteral("PreviewLable"));
    for (QWidget* widget : {static_cast<QWidget*>(m_openingLabel), static_cast<QWidget*>(m_openingLine1),
                            static_cast<QWidget*>(m_openingLabel2), static_cast<QWidget*>(m_openingLine2),
                            static_cast<QWidget*>(m_closingLabel), static_cast<QWidget*>(m_closingLine1),
                            static_cast<QWidget*>(m_closingLabel2), static_cast<QWidget*>(m_closingLine2)})
        m_leftColumn->addWidget(widget);
    m_leftColumn->addStretch(1);
    m_leftColumn->addSpacing(scaledPixels(30));
    m_leftColumn->addWidget(m_keepSoundBox);
    m_leftColumn->addSpacing(scaledPixels(20));
    // The second labels appear only when a theme names them, through showThemeTitles.
    m_openingLabel2->hide();
    m_closingLabel2->hide();
    m_keepSoundBox->hide();

    m_rightColumn = new MPanel(Qt::Vertical, body);
    m_rightColumn->setMarginAndSpaceing(scaledPixels(10), scaledPixels(20));
    m_playScreen = new MPanel(Qt::Vertical, m_rightColumn);
    m_playScreen->setObjectName(QStringLiteral("playScreenPanel"));
    m_playScreen->setContentsMargins(scaledPixels(10), scaledPixels(10), scaledPixels(10), scaledPixels(10));
    m_player = new MMusicContorl(m_playScreen);
    m_player->setMode(1);
    m_videoSurface = m_player->getVideoWidget();
    // The player's video widget is moved into the screen panel so it sits above the controls.
    m_videoSurface->setParent(m_playScreen);
    m_videoSurface->setStyleSheet(QStringLiteral(" background-color:black; "));
    m_videoSurface->setAttribute(Qt::WA_StyledBackground, true);
    m_playScreen->addWidget(m_videoSurface);
    m_playScreen->getLayout()->setAlignment(m_videoSurface, Qt::AlignHCenter);
    m_playScreen->addSpacing(scaledPixels(10));
    m_playScreen->addWidget(m_player);
    m_rightColumn->addWidget(m_playScreen);

    body->addWidget(m_leftColumn);
    body->addWidget(m_rightColumn);
    layout->addWidget(heading);
    layout->addWidget(body);

    // The context object is the player, so the connection ends with it; an empty player triggers a
    // new preview request.
    connect(m_player, &MMusicContorl::inputFileIsEmpty, m_player, [this] { requestPreview(); });
    // Sizes are worked out from the current width each time the panel is shown.
    connect(this, &MBaseWidget::onShow, this, [this](int, int) { fitToSize(); });
    for (QLineEdit* line : {m_openingLine1, m_openingLine2, m_closingLine1, m_closingLine2})
        line->installEventFilter(this);
}

QLabel* MPreviewPanel::makeLabel(const QString& text)
{
    auto* label = new QLabel(text, m_leftColumn);
    label->setObjectName(QStringLiteral("PreviewLable"));
    return label;
}

QLineEdit* MPreviewPanel::makeLine(const QString& text)
{
    auto* line = new QLineEdit(text, m_leftColumn);
    line->setObjectName(QStringLiteral("PreviewTextLine"));
    line->setFixedHeight(scaledPixels(45));
    return line;
}

void MPreviewPanel::fitToSize()
{
    // At width 1000 and scale 1, the left column gets 1000/2 - 50 = 450 pixels.
    m_leftColumn->setFixedWidth(int(width() / 2 - 50 * uiScale()));
    if (!m_playScreen)
        return;
    // The screen is as high as a 16:9 picture of the column's width, but never higher than
    // the column: at the wizard's 700 pixels the player control below the picture would
    // otherwise be cut off.
    int screenHeight = int(m_rightColumn->width() * 9 / 16 + 30 * uiScale());
    // When columnRoom is 0 or less, the cap is skipped and the 16:9 height stands.
    const int columnRoom = m_rightColumn->height() - 2 * scaledPixels(10);
    if (columnRoom > 0)
        screenHeight = qMin(screenHeight, columnRoom);
    m_playScreen->setFixedHeight(screenHeight);

    // The picture keeps the 16:9 shape of the slideshow, centred above the control.
    const int pictureRoom = screenHeight - 2 * scaledPixels(10) - scaledPixels(10)
                            - (m_player ? m_player->sizeHint().height() : 0);
    const int pictureWidth = m_playScreen->width() - 2 * scaledPixels(10);
    // For example, a right column 460 wide gives 460*9/16 + 30 = 288. With a player hint of 40,
    // the picture has 288 - 20 - 10 - 40 = 218 rows. A screen 440 wide leaves 420 columns and
    // 420*9/16 = 236, so the picture is 218 high and 218*16/9 = 387 wide.
    const int pictureHeight = qMax(0, qMin(pictureWidth * 9 / 16, pictureRoom));
    m_videoSurface->setFixedSize(pictureHeight * 16 / 9, pictureHeight);
}

bool MPreviewPanel::eventFilter(QObject* obj, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        txtChange();
        // Every focus loss of the four lines is consumed here after txtChange has run.
        return true;
    }
    return QObject::eventFilter(obj, event);
}

void MPreviewPanel::showThemeTitles()
{
    QLineEdit* lines[4] = {m_openingLine1, m_openingLine2, m_closingLine1, m_closingLine2};
    for (QLineEdit* line : lines)
        line->show();
    const MThemeTemplate* theme = easyModeXml ? easyModeXml->theme : nullptr;
    if (!theme)
        return;

    const int flags[4] = {theme->txtTitleA, theme->txtTitleB, theme->txtEndA, theme->txtEndB};
    for (int index = 0; index < 4; ++index) {
        // A flag of 0 hides the line and empties it, so storeTitles writes an empty text for it.
        if (flags[index] == 0) {
            lines[index]->hide();
            lines[index]->clear();
        }
    }
    // Labels and default texts change only where the theme gives a non-empty value; otherwise the
    // texts already there stay.
    if (!theme->titleALabel.isEmpty())
        m_openingLabel->setText(theme->titleALabel);
    if (!theme->titleBLabel.isEmpty()) {
        m_openingLabel2->setText(theme->titleBLabel);
        m_openingLabel2->show();
    }
    if (!theme->endALabel.isEmpty())
        m_closingLabel->setText(theme->endALabel);
    if (!theme->endBLabel.isEmpty()) {
        m_closingLabel2->setText(theme->endBLabel);
        m_closingLabel2->show();
    }
    const QString values[4] = {theme->txtTitleAVal, theme->txtTitleBVal, theme->txtEndAVal, theme->txtEndBVal};
    for (int index = 0; index < 4; ++index) {
        if (!values[index].isEmpty())
            lines[index]->setText(values[index]);
    }
    // A heading shows when either of its two lines is in use, e.g. flags 0 and 1 keep the opening
    // heading visible.
    m_openingLabel->setVisible(theme->txtTitleA != 0 || theme->txtTitleB != 0);
    m_closingLabel->setVisible(theme->txtEndA != 0 || theme->txtEndB != 0);
    // The snapshot makes txtChange ignore these programmatic texts until the user edits a line.
    for (int index = 0; index < 4; ++index)
        m_remembered[index] = lines[index]->text();
}

void MPreviewPanel::txtChange()
{
    const QString current[4] = {m_openingLine1->text(), m_openingLine2->text(), m_closingLine1->text(),
                                m_closingLine2->text()};
    bool same = true;
    // All four lines are compared; one differing line is enough to count as a change.
    for (int index = 0; index < 4; ++index)
        same = same && current[index] == m_remembered[index];
    if (same)
        return;
    for (int index = 0; index < 4; ++index)
        m_remembered[index] = current[index];
    // The preview on hand was made from the old titles, so the buffer is released and the player's
    // file is cleared.
    if (easyModeXml)
        easyModeXml->releaseBuffer();
    if (m_player) {
        m_player->stop(false);
        m_player->setMediaFile(QString(), false);
    }
}

void MPreviewPanel::storeTitles()
{
    if (m_player)
        m_player->cleanFile();
    if (!easyModeXml)
        return;
    // Old text items are deleted before the list is cleared. The new ones follow a fixed order,
    // opening 1, opening 2, closing 1, closing 2, with hidden lines included.
    qDeleteAll(*easyModeXml->textItems);
    easyModeXml->textItems->clear();
    for (QLineEdit* line : {m_openingLine1, m_openingLine2, m_closingLine1, m_closingLine2}) {
        auto* item = new MTextItem;
        item->content = line->text();
        easyModeXml->textItems->append(item);
    }
    easyModeXml->keepOrigalSound = m_keepSoundBox->isChecked();
}

void MPreviewPanel::requestPreview()
{
    // A slideshow renderer takes the request from here and answers through finishedPrevew;
    // this program has none.
    m_previewPending = true;
}

qint64 MPreviewPanel::previewDuration(const QString& source) const
{
    const qint64 seconds = exportApiGetDuration(source);
    // Values below 1 second, e.g. 0, fall back to kUnknownPreviewMs; 42 seconds gives 42000 ms.
    return seconds < 1 ? kUnknownPreviewMs : seconds * 1000;
}

void MPreviewPanel::finishedPrevew(int returnCode, QString)
{
    // This is cleared first, so a failure also ends the pending state.
    m_previewPending = false;
    // On failure the renderer's last error is logged and shown, and the player keeps its file.
    if (returnCode != 0) {
        const QString error = QString::fromUtf8(exportApiLastError());
        qInfo().noquote() << error;
        showErrorBox(QStringLiteral("Create preview file failed"),
                     QStringLiteral("Create preview file failed:%1").arg(error));
        return;
    }
    const QString previewFile = easyModeXml ? easyModeXml->previewFile : QString();
    const QPointer<MPreviewPanel> self(this);
    for (int step = 0; step < kPreviewWaitSteps && !QFile::exists(previewFile); ++step) {
        QThread::msleep(kPreviewWaitStepMs);
        // Processing events keeps the interface responding during the wait; those events can also
        // destroy the panel, hence the guard.
        QCoreApplication::processEvents();
        if (!self)
            return;
    }
    // After the wait, the file is handed to the player whether or not it appeared.
    if (m_player) {
        m_player->cleanFile();
        m_player->setMediaFile(previewFile, true);
    }
    qInfo().noquote() << "Lua:" << previewFile;
}
