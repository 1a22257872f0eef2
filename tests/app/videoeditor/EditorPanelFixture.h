#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "MediaFixtures.h"
#include "OwnDisplay.h"
#include "model/Timeline.h"
#include "preview/MPlayerWidget.h"
#include "project/MItemData.h"
#include "shell/FileDialogShortcuts.h"
#include "shell/MConfig.h"
#include "videoeditor/MClipControl.h"
#include "videoeditor/MClipSlider.h"
#include "videoeditor/MEditorPanel.h"

// The video editor's tool panel, shown at the window's page size with the real engine preview,
// and the media of its tests: a 640 x 360 clip of 3 s at 20 frames per second with a tone
// (frame k in MediaFixtures::frameColour(k)), made once per test process. File dialogs are
// answered from `fileAnswers` front first (none left: cancelled).
class MEditorPanelTest : public ::testing::Test
{
    // Its tests read the preview back from the screen.
    static inline const bool s_onOwnDisplay = OwnDisplay::askFor("MEditorPanelTest");

protected:
    static constexpr int kClipFrames = 60;

    void SetUp() override
    {
        ASSERT_TRUE(media.isValid());
        loadConfig();
        g_config.videoTempDir = media.filePath(QStringLiteral("temp"));
        QDir().mkpath(g_config.videoTempDir);
        setFileDialogAnswererForTest(
            [this](FileDialogKind, const QString& title, const QString&, const QString& filter) {
                dialogs.append(title + QLatin1Char('|') + filter);
                return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
            });
        panel = std::make_unique<MEditorPanel>(0);
        panel->setGeometry(50, 50, 1300, 720);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get(), 30000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return panel->player()->getTimeline() != nullptr; }, 30000));
    }

    void TearDown() override
    {
        panel.reset();
        setFileDialogAnswererForTest(nullptr);
    }

    // With `mark` every frame has a white square over its top-left quarter.
    static QString clip(const QTemporaryDir& folder, const QSize& size = QSize(640, 360), bool mark = false)
    {
        const QString path = folder.filePath(
            QStringLiteral("clip_%1x%2%3.mp4").arg(size.width()).arg(size.height()).arg(mark ? "_mark" : ""));
        MediaFixtures::VideoSpec shape;
        shape.cornerMark = mark;
        shape.frames = kClipFrames;
        shape.fps = 20;
        shape.size = size;
        QString error;
        if (!QFile::exists(path) && !MediaFixtures::makeVideo(path, shape, &error))
            ADD_FAILURE() << qPrintable(error);
        return path;
    }

    QString clip(const QSize& size = QSize(640, 360), bool mark = false) { return clip(media, size, mark); }

    QString tone(const QString& name = QStringLiteral("tone.wav"))
    {
        const QString path = media.filePath(name);
        MediaFixtures::ToneSpec toneShape;
        toneShape.seconds = 2.0;
        if (name.endsWith(QLatin1String(".mp3")))
            toneShape.kind = MediaFixtures::AudioKind::Mp3;
        if (!QFile::exists(path) && !MediaFixtures::makeTone(path, toneShape))
            ADD_FAILURE() << "tone";
        return path;
    }

    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = media.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            ADD_FAILURE() << qPrintable(path);
        return path;
    }

    // Loads through the import button, as the user does.
    void load(const QString& path)
    {
        fileAnswers.append(path);
        importButton()->click();
    }

    // The picture the display shows, read back from the screen. The box over the display is
    // hidden meanwhile: the screen grab of the display misses the picture under a child.
    // The share (0..1) of sampled pixels whose colour differs clearly between two pictures.
    static double changedShare(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size() || a.isNull())
            return 1.0;
        int samples = 0;
        int changed = 0;
        for (int y = 0; y < a.height(); y += 4) {
            for (int x = 0; x < a.width(); x += 4) {
                const QColor p = a.pixelColor(x, y);
                const QColor q = b.pixelColor(x, y);
                ++samples;
                if (std::abs(p.red() - q.red()) > 24 || std::abs(p.green() - q.green()) > 24
                    || std::abs(p.blue() - q.blue()) > 24)
                    ++changed;
            }
        }
        return samples ? double(changed) / samples : 0.0;
    }

    QImage shownPicture()
    {
        MPlayerWidget* display = panel->player()->displayWidget();
        MSizePanel* overlay = panel->player()->sizePanel();
        const bool overlaid = overlay && overlay->isVisible();
        if (overlaid)
            overlay->hide();
        // The grab reads the screen: the tests run on a display of their own, where no window of
        // another test lies over the panel.
        display->repaint();
        QCoreApplication::processEvents();
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(display->winId()).toImage();
        if (overlaid)
            overlay->show();
        return shot;
    }

    // The colour shown at (fx, fy) of the display's size.
    QColor shownColour(double fx = 0.5, double fy = 0.5)
    {
        const QImage shot = shownPicture();
        if (shot.isNull())
            return QColor();
        return shot.pixelColor(int(shot.width() * fx), int(shot.height() * fy));
    }

    // Pauses the preview on `frame` (from 1) and gives it a moment to report that frame. The
    // seek lands near the frame rather than on it, and a seek to the frame shown reports
    // nothing: what a test judges afterwards it awaits itself.
    void seekTo(qint64 frame)
    {
        QSignalSpy positions(panel->player(), &MVideoPlayerEx::onPostionChanged);
        MVideoPlayerEx* player = panel->player();
        // A load starts playback, whose pause holds only once its threads run; a stop always
        // ends paused on frame 1.
        QTest::qWaitFor([player] { return player->playState() == 3 || player->playState() == 4; }, 3000);
        player->pause(true);
        if (!QTest::qWaitFor([player] { return player->playState() == 4; }, 1000)) {
            player->stop(false);
            QTest::qWaitFor([player] { return player->playState() == 4; }, 3000);
        }
        panel->player()->seekByFrame(frame);
        QTest::qWaitFor([&] { return !positions.isEmpty() && positions.last().at(1).toLongLong() == frame; }, 8000);
        settle(300);
    }

    // Waits until the preview has re-rendered after an edit.
    void settle(int ms = 400) { QTest::qWait(ms); }

    // The panel's private parts, for the tests.
    MItemData* video() const { return panel->videoItem; }
    const QMap<QString, MItemData*>& records() const { return panel->itemMap; }
    QPushButton* importButton() const { return panel->importButton; }
    QPushButton* removeButton() const { return panel->removeButton; }
    QPushButton* resetButton() const { return panel->resetButton; }
    MPanel* page(const char* name) const
    {
        const QString which = QString::fromLatin1(name);
        if (which == QLatin1String("crop"))
            return panel->cropPage;
        if (which == QLatin1String("effect"))
            return panel->effectPage;
        if (which == QLatin1String("subtitle"))
            return panel->subtitlePage;
        if (which == QLatin1String("watermark"))
            return panel->watermarkPage;
        return panel->musicPage;
    }
    QLabel* resolutionLabel() const { return panel->resolutionLabel; }
    QSpinBox* cropWidthSpin() const { return panel->cropWidthSpin; }
    QSpinBox* cropHeightSpin() const { return panel->cropHeightSpin; }
    QSpinBox* cropLeftSpin() const { return panel->cropLeftSpin; }
    QSpinBox* cropTopSpin() const { return panel->cropTopSpin; }
    QPushButton* rotateRightButton() const { return panel->rotateRightButton; }
    QPushButton* rotateLeftButton() const { return panel->rotateLeftButton; }
    QPushButton* flipHButton() const { return panel->flipHButton; }
    QPushButton* flipVButton() const { return panel->flipVButton; }
    MSizePanel* box() const { return panel->player()->sizePanel(); }
    MSizePanel* cropBox() const { return panel->cropBox; }
    MSizePanel* subtitleBox() const { return panel->subtitleBox; }
    MSizePanel* watermarkBox() const { return panel->watermarkBox; }
    double displayXRatio() const { return panel->displayXRatio; }
    double displayYRatio() const { return panel->displayYRatio; }
    MValueSliderBar* bar(const char* name) const
    {
        const QString which = QString::fromLatin1(name);
        if (which == QLatin1String("brightness"))
            return panel->brightnessBar;
        if (which == QLatin1String("contrast"))
            return panel->contrastBar;
        if (which == QLatin1String("saturation"))
            return panel->saturationBar;
        if (which == QLatin1String("temperature"))
            return panel->temperatureBar;
        if (which == QLatin1String("speed"))
            return panel->speedBar;
        if (which == QLatin1String("stabilization"))
            return panel->stabilizationBar;
        if (which == QLatin1String("vertical"))
            return panel->verticalPosBar;
        if (which == QLatin1String("transparence"))
            return panel->transparenceBar;
        return panel->musicVolumeBar;
    }
    QComboBox* effectCombo() const { return panel->effectCombo; }
    MFolderTextEdit* subtitleFileEdit() const { return panel->subtitleFileEdit; }
    QGroupBox* srtOptionsBox() const { return panel->srtOptionsBox; }
    QComboBox* subtitleSizeCombo() const { return panel->subtitleSizeCombo; }
    MColorButton* subtitleColorButton() const { return panel->subtitleColorButton; }
    QPushButton* addTextWatermarkButton() const { return panel->addTextWatermarkButton; }
    QPushButton* addPictureWatermarkButton() const { return panel->addPictureWatermarkButton; }
    QPushButton* removeWatermarkButton() const { return panel->removeWatermarkButton; }
    QListView* watermarkList() const { return panel->watermarkList; }
    QStandardItemModel* watermarkModel() const { return panel->watermarkModel; }
    QTimeEdit* watermarkStartEdit() const { return panel->watermarkStartEdit; }
    QTimeEdit* watermarkEndEdit() const { return panel->watermarkEndEdit; }
    QSpinBox* watermarkWidthSpin() const { return panel->watermarkWidthSpin; }
    QCheckBox* watermarkKeepAspect() const { return panel->watermarkKeepAspect; }
    QPushButton* addMusicButton() const { return panel->addMusicButton; }
    QPushButton* removeMusicButton() const { return panel->removeMusicButton; }
    QListView* musicList() const { return panel->musicList; }
    QStandardItemModel* musicModel() const { return panel->musicModel; }
    QTimeEdit* musicStartEdit() const { return panel->musicStartEdit; }
    QTimeEdit* musicEndEdit() const { return panel->musicEndEdit; }
    QCheckBox* musicRepeatCheck() const { return panel->musicRepeatCheck; }
    QCheckBox* fadeInCheck() const { return panel->fadeInCheck; }
    QCheckBox* fadeOutCheck() const { return panel->fadeOutCheck; }
    QCheckBox* removeOriginalCheck() const { return panel->removeOriginalCheck; }
    MMusicContorl* musicControl() const { return panel->musicControl; }
    QStackedLayout* bottomStack() const { return panel->bottomStack; }
    MPanel* emptyPage() const { return panel->emptyPage; }
    MPanel* trimPage() const { return panel->trimPage; }
    QRadioButton* preserveRadio() const { return panel->preserveRadio; }
    QRadioButton* deleteRadio() const { return panel->deleteRadio; }
    MClipControl* trimBox() const { return panel->trimSlider->getClipControl(); }
    void chooseSubtitle(const QString& file) { emit panel->subtitleFileEdit->folderSelected(file); }
    void boxReports(int width, int height, int x, int y) { panel->sizeAndPosChangedSlot(width, height, x, y); }

    QTemporaryDir media;
    QStringList fileAnswers;
    QStringList dialogs;
    std::unique_ptr<MEditorPanel> panel;
};
