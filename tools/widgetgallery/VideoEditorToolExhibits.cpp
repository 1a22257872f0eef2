/*
 * Builds the video-editor tool exhibits: the editor switched to crop, effect, subtitle, watermark
 * or music, with a generated clip loaded and paused at a fixed frame, and each tool given sample
 * input. The media are generated once by ffmpeg into a temp folder, while the subtitle file is
 * written fresh on each call. File dialogs are answered by a test hook that is set just before the
 * button clicks and cleared right after them. Each builder ends with settle, which redraws the
 * current frame, waits, and lays a still of the OpenGL display over it so that the gallery's grab
 * sees a picture.
 */
#include "GalleryExhibits.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>

#include "preview/MPlayerWidget.h"
#include "preview/MSizePanel.h"
#include "preview/MVideoPlayerEx.h"
#include "shell/FileDialogShortcuts.h"
#include "shell/MConfig.h"
#include "shell/MColorButton.h"
#include "shell/MFolderTextEdit.h"
#include "shell/MImageButton.h"
#include "shell/MValueSliderBar.h"
#include "videoeditor/MEditorPanel.h"
#include "videoeditor/MVideoEditor.h"

namespace {

QString galleryFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/vorlin-gallery-tools");
    // mkpath runs on every call and succeeds quietly when the folder exists.
    QDir().mkpath(folder);
    return folder;
}

// Made once per run with the project's ffmpeg.
QString galleryMedia(const QString& name, const QStringList& arguments)
{
    const QString path = QDir(galleryFolder()).filePath(name);
    // An existing file is reused whatever its contents; the path is returned even if ffmpeg writes
    // nothing.
    if (!QFileInfo::exists(path))
        QProcess::execute(QStringLiteral(VORLIN_FFMPEG_PROGRAM),
                          QStringList{"-y", "-v", "error"} + arguments + QStringList{path});
    return path;
}

QString lighthouseClip()
{
    // A test picture and a 440 Hz tone, both 8 seconds long; -shortest ends the file with the
    // shorter stream.
    return galleryMedia(QStringLiteral("Lighthouse.mp4"),
                        {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=20:duration=8", "-f", "lavfi", "-i",
                         "sine=frequency=440:duration=8", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
                         "-shortest"});
}

QString galleryLogo()
{
    // One frame only, written as a still image.
    return galleryMedia(QStringLiteral("Logo.png"),
                        {"-f", "lavfi", "-i", "mandelbrot=size=160x120", "-frames:v", "1"});
}

QString galleryTrack()
{
    return galleryMedia(QStringLiteral("Evening Breeze.wav"),
                        {"-f", "lavfi", "-i", "sine=frequency=330:duration=6"});
}

QString gallerySubtitles()
{
    // Unlike the generated media, this file is rewritten on every call; if the open fails, the
    // path is returned anyway.
    const QString path = QDir(galleryFolder()).filePath(QStringLiteral("Lighthouse.srt"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("1\n00:00:00,000 --> 00:00:04,000\nThe light turns all night\n\n"
                   "2\n00:00:04,000 --> 00:00:08,000\nand the ships find their way\n");
    return path;
}

template <typename T>
T* part(QWidget* window, const char* name)
{
    // Searches all descendants by object name and returns null when none matches, so every caller
    // checks the result.
    return window->findChild<T*>(QString::fromLatin1(name));
}

// The video editor on the tool with `caption`, the gallery clip loaded into its tool panel.
MVideoEditor* editorOnTool(const QString& caption)
{
    // The trim strip's still frames come from the tools program built beside the gallery.
    g_config.toolsPath = QStringLiteral(VORLIN_SANDREL_PROGRAM);
    auto* window = new MVideoEditor(nullptr);
    window->show();
    QTest::qWaitForWindowExposed(window);
    // Every button whose label matches is clicked; a caption that matches none clicks nothing and
    // leaves the editor on its default tool.
    for (MImageButton* button : window->navButtons()) {
        if (button->textLabel()->text() == caption)
            emit button->clicked();
    }
    MEditorPanel* panel = window->editorPanel();
    // The wait gives up after 5 seconds, and loading goes on either way.
    QTest::qWaitFor([panel] { return panel->player()->getTimeline() != nullptr; }, 5000);
    // Called by name through the meta-object system, so setVideoFile must be a slot or invokable
    // on the panel.
    QMetaObject::invokeMethod(panel, "setVideoFile", Q_ARG(QString, lighthouseClip()));
    // The load starts playback; pausing holds only once the playback threads run.
    MVideoPlayerEx* player = panel->player();
    // Each of these waits gives up after 3 seconds, and the steps after it run regardless.
    QTest::qWaitFor([player] { return player->playState() == 3 || player->playState() == 4; }, 3000);
    player->pause(true);
    QTest::qWaitFor([player] { return player->playState() == 4; }, 3000);
    // A fixed frame, so every tool shot shows the same picture.
    player->seekByFrame(41);
    return window;
}

// The gallery's screenshot leaves an OpenGL display empty: the display's picture is read from
// the screen (with the on-preview box hidden, which would blank the read), the box is drawn
// onto it as it looks, and the result is laid over the display as a plain label.
void freezeDisplay(MVideoPlayerEx* player)
{
    MPlayerWidget* display = player->displayWidget();
    MSizePanel* box = player->sizePanel();
    // The box may be missing, so it is both checked for null and tested for visibility.
    const bool boxShown = box && box->isVisible();
    if (boxShown)
        box->hide();
    // repaint paints at once, and the short wait gives the screen time to show the result before
    // it is read.
    display->repaint();
    QTest::qWait(100);
    // Grabbing by native window id reads the pixels as they appear on screen, which is why the box
    // had to be hidden first.
    QPixmap shown = QGuiApplication::primaryScreen()->grabWindow(display->winId());
    if (boxShown) {
        // Drawn into a clear picture first, so its translucent parts stay clear.
        QImage look(box->size(), QImage::Format_ARGB32_Premultiplied);
        look.fill(Qt::transparent);
        // Only DrawChildren is passed, without the window-background flag, so the box's background
        // stays out and the transparent fill shows through.
        box->render(&look, QPoint(), QRegion(), QWidget::DrawChildren);
        QPainter painter(&shown);
        painter.drawImage(box->pos(), look);
    }
    // The label is a child of the display and covers its whole rect; raise puts it above the
    // display's other children.
    auto* still = new QLabel(display);
    still->setPixmap(shown);
    still->setGeometry(display->rect());
    still->show();
    still->raise();
}

void settle(MVideoEditor* window)
{
    MVideoPlayerEx* player = window->editorPanel()->player();
    // The current frame is redrawn and given 1.2 seconds to show before the display is frozen.
    player->updateCurrentFrame();
    QTest::qWait(1200);
    freezeDisplay(player);
}

QWidget* cropTool()
{
    MVideoEditor* window = editorOnTool(QStringLiteral("CROP & ROTATE"));
    MSizePanel* box = window->editorPanel()->player()->sizePanel();
    if (box && box->isVisible()) {
        // The box is inset by an eighth of its own size on each side: a 640 x 360 box becomes 480
        // x 270 at 80, 45.
        box->setGeometry(box->width() / 8, box->height() / 8, box->width() * 3 / 4, box->height() * 3 / 4);
        box->reportGeometry(true);
    }
    settle(window);
    return window;
}

QWidget* effectTool()
{
    MVideoEditor* window = editorOnTool(QStringLiteral("EFFECT"));
    MPanel* page = window->editorPanel()->shownPage();
    // Brightness, contrast, saturation, temperature, speed and stabilization, as built.
    const QList<MValueSliderBar*> bars = page->findChildren<MValueSliderBar*>();
    // The values follow the order in which findChildren returns the bars; if there are fewer than
    // six bars, fewer are set.
    const int values[] = {40, 25, -30, 15, 15, 0};
    for (int i = 0; i < bars.size() && i < 6; ++i)
        bars[i]->slider()->setValue(values[i]);
    if (auto* presets = page->findChild<QComboBox*>())
        presets->setCurrentIndex(2);
    settle(window);
    return window;
}

QWidget* subtitleTool()
{
    MVideoEditor* window = editorOnTool(QStringLiteral("SUBTITLE"));
    if (auto* chooser = part<MFolderTextEdit>(window, "textSelectFile")) {
        chooser->setPath(gallerySubtitles());
        // The path is set and then the signal is emitted by hand, as a real choice in the chooser
        // would.
        emit chooser->folderSelected(gallerySubtitles());
    }
    settle(window);
    return window;
}

QWidget* watermarkTool()
{
    MVideoEditor* window = editorOnTool(QStringLiteral("WATERMARK"));
    // The answerer returns the logo for every kind of dialog; it is cleared after the clicks so
    // that no later exhibit receives the file.
    setFileDialogAnswererForTest([](FileDialogKind, const QString&, const QString&, const QString&) {
        return galleryLogo();
    });
    if (auto* addText = part<QPushButton>(window, "btnAddTextWM"))
        addText->click();
    if (auto* addPicture = part<QPushButton>(window, "btnAddPicWM"))
        addPicture->click();
    setFileDialogAnswererForTest(nullptr);
    MSizePanel* box = window->editorPanel()->player()->sizePanel();
    if (box && box->isVisible()) {
        // Moves the box to the top-right corner, 20 px in: with a parent 640 wide and a box 160
        // wide, x is 460.
        box->move(box->parentWidget()->width() - box->width() - 20, 20);
        box->reportGeometry(true);
    }
    settle(window);
    return window;
}

QWidget* musicTool()
{
    MVideoEditor* window = editorOnTool(QStringLiteral("MUSIC"));
    // The same hook, returning the tone, is set only around the click that adds music.
    setFileDialogAnswererForTest([](FileDialogKind, const QString&, const QString&, const QString&) {
        return galleryTrack();
    });
    if (auto* add = part<QPushButton>(window, "btnAddMusic"))
        add->click();
    setFileDialogAnswererForTest(nullptr);
    settle(window);
    return window;
}

} // namespace

QVector<GalleryExhibit> videoEditorToolExhibits()
{
    // The names become the shot file names and the descriptions fill the gallery's list.
    return {
        {QStringLiteral("video-editor-crop"), QStringLiteral("Video editor: crop and rotate"), cropTool},
        {QStringLiteral("video-editor-effect"), QStringLiteral("Video editor: effect"), effectTool},
        {QStringLiteral("video-editor-subtitle"), QStringLiteral("Video editor: subtitle"), subtitleTool},
        {QStringLiteral("video-editor-watermark"), QStringLiteral("Video editor: watermark"), watermarkTool},
        {QStringLiteral("video-editor-music"), QStringLiteral("Video editor: music"), musicTool},
    };
}
