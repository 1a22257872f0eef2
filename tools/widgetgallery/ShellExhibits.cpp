/*
 * Registers the shell exhibits: an editor-like frameless window, message boxes, progress and
 * loading dialogs, a form dialog, image buttons, sliders, colour controls, balloon tips, a hint
 * overlay, start-window parts and several stock dialogs. Helpers paint sample pictures into the
 * temp folder (stripPicture, sampleIcon). Others build hosts from the program's sheet plus
 * object-name rules for a dark background (exhibitHost, makeFrame). The message, progress,
 * loading, base-dialog and colour-picker exhibits turn delete-on-close off before showing.
 */
#include "GalleryExhibits.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimeEdit>

#include "shell/MBaseDialog.h"
#include "shell/MBaseFrame.h"
#include "shell/MColorButton.h"
#include "shell/MColorCombox.h"
#include "shell/MColorSelecter.h"
#include "shell/MColorSelecterComboBox.h"
#include "shell/MDuartionEdit.h"
#include "shell/MAbout.h"
#include "shell/MHintDlg.h"
#include "shell/MHintPanel.h"
#include "shell/MImageButton.h"
#include "shell/MLoadingDlg.h"
#include "shell/MMessageBox.h"
#include "shell/MPanel.h"
#include "shell/MProgressDlg.h"
#include "shell/MSettingDlg.h"
#include "shell/MSlider.h"
#include "shell/MStartWnd.h"
#include "shell/MTitleBar.h"
#include "shell/MValueSliderBar.h"
#include "shell/QBalloonTip.h"
#include "shell/SharedUtils.h"

namespace {

// A strip of coloured cells, as the thumbnail strip composes behind its slider.
QString stripPicture()
{
    // The file name is fixed, so each call overwrites the same strip.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                         QStringLiteral("/vorlin-gallery-strip.png");
    QImage image(400, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    // Eight 50 px cells fill the 400 px width exactly. Hue steps by 40 (0 to 280) and value by 8
    // (170 to 226).
    for (int cell = 0; cell < 8; ++cell)
        painter.fillRect(cell * 50, 0, 50, 40, QColor::fromHsv(cell * 40, 90, 170 + cell * 8));
    painter.end();
    image.save(path);
    return path;
}

// Line icons for the sample tabs (the real tab pictures belong to the editor's skin).
QString sampleIcon(const QString& kind, const QColor& color)
{
    // The name joins the kind and the colour's hex digits without '#'; for example media with
    // (196, 204, 210) gives ...-media-c4ccd2.png. Each colour of a kind gets its own file, so the
    // three states do not overwrite each other.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                         QStringLiteral("/vorlin-gallery-%1-%2.png").arg(kind, color.name().mid(1));
    QImage image(28, 28, QImage::Format_ARGB32_Premultiplied);
    // Cleared to transparent, so only the strokes appear on the tab.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Known kinds are media, music, text and effects. Any other kind, such as export, gets the
    // arrow over a tray drawn last.
    if (kind == QLatin1String("media")) {
        p.drawRoundedRect(QRectF(3, 5, 22, 18), 3, 3);
        p.drawPolyline(QPolygonF({{6, 20}, {12, 13}, {16, 17}, {19, 14}, {23, 20}}));
        p.drawEllipse(QPointF(19, 9.5), 1.6, 1.6);
    } else if (kind == QLatin1String("music")) {
        p.drawLine(QPointF(11, 20), QPointF(11, 6));
        p.drawLine(QPointF(11, 6), QPointF(22, 4));
        p.drawLine(QPointF(22, 4), QPointF(22, 18));
        p.setBrush(color);
        p.drawEllipse(QPointF(8, 20.5), 3.2, 2.6);
        p.drawEllipse(QPointF(19, 18.5), 3.2, 2.6);
    } else if (kind == QLatin1String("text")) {
        p.drawLine(QPointF(6, 6), QPointF(22, 6));
        p.drawLine(QPointF(14, 6), QPointF(14, 23));
        p.drawLine(QPointF(10, 23), QPointF(18, 23));
    } else if (kind == QLatin1String("effects")) {
        // Four quadratic curves with control points near the centre bend inward, giving a
        // four-pointed star.
        QPainterPath star;
        star.moveTo(14, 3);
        star.quadTo(15.5, 12.5, 25, 14);
        star.quadTo(15.5, 15.5, 14, 25);
        star.quadTo(12.5, 15.5, 3, 14);
        star.quadTo(12.5, 12.5, 14, 3);
        p.drawPath(star);
    } else {
        p.drawPolyline(QPolygonF({{9, 12}, {14, 6}, {19, 12}}));
        p.drawLine(QPointF(14, 6), QPointF(14, 18));
        p.drawPolyline(QPolygonF({{5, 16}, {5, 23}, {23, 23}, {23, 16}}));
    }
    p.end();
    image.save(path);
    return path;
}

// A top-level host for the control exhibits: the program sheet plus a dark background
// chosen by object name, as the editor's panels are.
QWidget* exhibitHost(const QSize& size)
{
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("galleryHost"));
    loadStyleSheet(host, kSheet);
    // The rules are appended after the loaded sheet, so the program's rules stay and these two add
    // a background and grey labels for this host only.
    host->setStyleSheet(host->styleSheet() +
                        QStringLiteral("\n#galleryHost{background-color:rgb(30,37,43);}"
                                       "\n#galleryHost QLabel{color:rgb(180,180,180);}"));
    host->resize(size);
    // The layout is a QVBoxLayout, which imageButtons, sliders and colourControls rely on when
    // they cast host->layout().
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    return host;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Sets its own colour, so the label is grey even in hosts without a label rule.
    label->setStyleSheet(QStringLiteral("color:rgb(180,180,180);"));
    return label;
}

MBaseFrame* makeFrame(const QString& title, const QSize& size)
{
    auto* frame = new MBaseFrame(false, nullptr);
    loadStyleSheet(frame, kSheet);
    // The rules match the tab strip and body panels that editorFrame names galleryTabs and
    // galleryBody.
    frame->setStyleSheet(frame->styleSheet() +
                         QStringLiteral("\n#galleryTabs{background-color:rgb(43,47,51);}"
                                        "\n#galleryBody{background-color:rgb(30,37,43);}"
                                        "\n#galleryBody QLabel{color:rgb(180,180,180);}"));
    frame->setWindowTitle(title);
    frame->createTitleBar(QStringLiteral("SimpleMainIcon"), true, true, true);
    frame->resize(size);
    return frame;
}

QWidget* editorFrame()
{
    MBaseFrame* frame = makeFrame(QStringLiteral("Vorlin - FULL FUNCTION"), QSize(860, 520));
    MPanel* content = frame->getContentPanel(Qt::Vertical);

    auto* tabs = new MPanel(Qt::Horizontal, content);
    tabs->setObjectName(QStringLiteral("galleryTabs"));
    // Needed for a plain panel to paint its style-sheet background.
    tabs->setAttribute(Qt::WA_StyledBackground);
    // The tab strip is 74 px high at scale 1; for example 111 px at 1.5.
    tabs->setFixedHeight(int(74 * uiScale()));
    tabs->setContentsMargins(12, 4, 12, 4);
    const QStringList names = {QStringLiteral("Media"), QStringLiteral("Music"), QStringLiteral("Text"),
                               QStringLiteral("Effects"), QStringLiteral("Export")};
    for (int i = 0; i < names.size(); ++i) {
        auto* tab = new MImageButton(1, tabs);
        tab->setFixedWidth(int(86 * uiScale()));
        const QString kind = names.at(i).toLower();
        // Each tab gets three icons of its kind in three colours, plus its name as text.
        tab->setImages(sampleIcon(kind, QColor(196, 204, 210)), sampleIcon(kind, QColor(0x92, 0xb6, 0xff)),
                       names.at(i), sampleIcon(kind, QColor(0x50, 0x53, 0x5d)));
        // The first tab (Media) starts checked and the fifth (Export) disabled, so both states
        // appear side by side.
        if (i == 0)
            tab->setChecked(true);
        if (i == 4)
            tab->setButtonEnabled(false);
        tabs->addWidget(tab);
    }
    tabs->addStretch(1);
    content->addWidget(tabs);

    auto* body = new MPanel(Qt::Vertical, content);
    body->setObjectName(QStringLiteral("galleryBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setContentsMargins(18, 14, 18, 14);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    auto* combo = new QComboBox(body);
    combo->addItems({QStringLiteral("1920 x 1080 (16:9)"), QStringLiteral("1280 x 720 (16:9)")});
    auto* edit = new QLineEdit(body);
    edit->setPlaceholderText(QStringLiteral("Project name"));
    auto* spin = new QSpinBox(body);
    spin->setValue(25);
    auto* time = new MDuartionEdit(body);
    time->setTime(QTime(0, 1, 23, 450));
    auto* check = new QCheckBox(QStringLiteral("Snap to items"), body);
    check->setChecked(true);
    auto* check2 = new QCheckBox(QStringLiteral("Show waveforms"), body);
    auto* radio1 = new QRadioButton(QStringLiteral("16:9"), body);
    auto* radio2 = new QRadioButton(QStringLiteral("4:3"), body);
    radio1->setChecked(true);
    auto* progress = new QProgressBar(body);
    progress->setValue(62);
    // The second argument is the step, as the sliders exhibit's caption labels it: 1 with a "%"
    // suffix here, 50 with an "x" suffix for speed.
    auto* volume = new MValueSliderBar(body, 1, QStringLiteral("%"), 0);
    volume->setValue(70);
    auto* speed = new MValueSliderBar(body, 50, QStringLiteral("x"), 0);
    speed->setValue(1);
    auto* color = new MColorButton(body);
    color->setFixedSize(int(90 * uiScale()), int(34 * uiScale()));
    color->setColor(QColor(80, 191, 200));

    grid->addWidget(caption(QStringLiteral("Format"), body), 0, 0);
    grid->addWidget(combo, 0, 1);
    grid->addWidget(caption(QStringLiteral("Name"), body), 0, 2);
    grid->addWidget(edit, 0, 3);
    grid->addWidget(caption(QStringLiteral("Frame rate"), body), 1, 0);
    grid->addWidget(spin, 1, 1);
    grid->addWidget(caption(QStringLiteral("Duration"), body), 1, 2);
    grid->addWidget(time, 1, 3);
    grid->addWidget(check, 2, 1);
    grid->addWidget(check2, 2, 3);
    grid->addWidget(radio1, 3, 1);
    grid->addWidget(radio2, 3, 3);
    grid->addWidget(caption(QStringLiteral("Volume"), body), 4, 0);
    grid->addWidget(volume, 4, 1);
    grid->addWidget(caption(QStringLiteral("Speed"), body), 4, 2);
    grid->addWidget(speed, 4, 3);
    grid->addWidget(caption(QStringLiteral("Text colour"), body), 5, 0);
    grid->addWidget(color, 5, 1, Qt::AlignLeft);
    grid->addWidget(caption(QStringLiteral("Rendering"), body), 6, 0);
    // The progress bar spans columns 1 to 3 of row 6, under both field columns.
    grid->addWidget(progress, 6, 1, 1, 3);
    body->addGridLayout(grid);
    body->addStretch(1);
    content->addWidget(body);
    frame->show();
    return frame;
}

QWidget* messageBox(int kind)
{
    auto* box = new MMessageBox;
    // Kept alive on close; the gallery holds the returned pointer.
    box->setDeleteOnClose(false);
    // 0 is information, 1 is an error (the same call with true as its last argument), 2 is a
    // question, and any other value is the question for all.
    switch (kind) {
    case 0:
        box->setInfoMessage(QStringLiteral("Send log file"),
                            QStringLiteral("The log file has been sent to the server, your support id is "
                                           "<strong>7F3A0C19B2</strong>."),
                            false);
        break;
    case 1:
        box->setInfoMessage(QStringLiteral("Error"),
                            QStringLiteral("The file \"holiday.mov\" could not be opened. It may be damaged or "
                                           "in a format that is not supported."),
                            true);
        break;
    case 2:
        box->setQuestionMessage(QStringLiteral("Close"), QStringLiteral("Are you sure want to quit video editor?"));
        break;
    default:
        box->setQuestionAllMessage(QStringLiteral("Replace"),
                                   QStringLiteral("A file named \"intro.mp4\" already exists. Replace it?"));
        break;
    }
    box->show();
    return box;
}

QWidget* progressDialog(bool withCancel)
{
    // The title follows the variant: "Import file..." with cancel, "Add to timeline" without.
    auto* dialog = new MProgressDlg(withCancel ? QStringLiteral("Import file...") : QStringLiteral("Add to timeline"));
    dialog->setDeleteOnClose(false);
    dialog->setProgressMax(12);
    dialog->setPercentVisible(true);
    dialog->progress(12, 5, 41, QStringLiteral("beach-sunset-0041.jpg"));
    // The cancel button is hidden only for the variant without it.
    if (!withCancel)
        dialog->setCancelVisible(false);
    dialog->show();
    return dialog;
}

QWidget* loadingDialog()
{
    auto* dialog = new MLoadingDlg(QStringLiteral("Load Project..."));
    dialog->setDeleteOnClose(false);
    dialog->show();
    return dialog;
}

QWidget* formDialog()
{
    auto* dialog = new MBaseDialog;
    dialog->setDeleteOnClose(false);
    dialog->setTitle(QStringLiteral("Output Settings"));
    // 460 x 300 at scale 1, grown by the UI factor.
    dialog->setFixedSize(int(460 * uiScale()), int(300 * uiScale()));
    auto* form = new QGridLayout;
    form->setContentsMargins(24, 16, 24, 8);
    form->setVerticalSpacing(10);
    auto* name = new QLineEdit(QStringLiteral("My Video"));
    auto* format = new QComboBox;
    format->addItems({QStringLiteral("MP4 (H.264)"), QStringLiteral("WebM (VP9)")});
    auto* fps = new QComboBox;
    fps->addItems({QStringLiteral("25"), QStringLiteral("30")});
    auto* hd = new QRadioButton(QStringLiteral("HD 1080p"));
    hd->setChecked(true);
    auto* sd = new QRadioButton(QStringLiteral("SD 480p"));
    auto* audio = new QCheckBox(QStringLiteral("Include audio"));
    audio->setChecked(true);
    auto* start = new QTimeEdit(QTime(0, 0, 5));
    start->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    form->addWidget(new QLabel(QStringLiteral("Name:")), 0, 0);
    form->addWidget(name, 0, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Format:")), 1, 0);
    form->addWidget(format, 1, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Frame rate:")), 2, 0);
    form->addWidget(fps, 2, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Quality:")), 3, 0);
    form->addWidget(hd, 3, 1);
    form->addWidget(sd, 3, 2);
    form->addWidget(new QLabel(QStringLiteral("Start at:")), 4, 0);
    form->addWidget(start, 4, 1);
    form->addWidget(audio, 4, 2);
    // The form becomes the dialog's centre area.
    dialog->setCenterLayout(form);
    dialog->setButtonType(3);
    dialog->show();
    return dialog;
}

QWidget* imageButtons()
{
    QWidget* host = exhibitHost(QSize(560, 150));
    auto* row = new QHBoxLayout;
    // Each row gives the button type, its caption and the state to show.
    const struct
    {
        int type;
        const char* text;
        const char* look;
    } buttons[] = {{1, "Normal", "normal"}, {1, "Checked", "checked"}, {1, "Disabled", "disabled"},
                   {0, "Beside", "normal"},  {0, "Checked", "checked"}};
    for (const auto& b : buttons) {
        auto* button = new MImageButton(b.type, host);
        button->setFixedSize(int(96 * uiScale()), int(96 * uiScale()));
        button->setImages(sampleIcon(QStringLiteral("media"), QColor(196, 204, 210)),
                          sampleIcon(QStringLiteral("media"), QColor(0x92, 0xb6, 0xff)), QString::fromLatin1(b.text),
                          sampleIcon(QStringLiteral("media"), QColor(0x50, 0x53, 0x5d)));
        // Compared by text: "checked" turns the button on, "disabled" turns it off, and "normal"
        // leaves it as built.
        if (qstrcmp(b.look, "checked") == 0)
            button->setChecked(true);
        if (qstrcmp(b.look, "disabled") == 0)
            button->setButtonEnabled(false);
        row->addWidget(button);
    }
    // The cast is valid because exhibitHost always installs a QVBoxLayout.
    static_cast<QVBoxLayout*>(host->layout())->addLayout(row);
    host->show();
    return host;
}

QWidget* sliders()
{
    QWidget* host = exhibitHost(QSize(460, 240));
    auto* panel = static_cast<QVBoxLayout*>(host->layout());
    auto* strip = new MSlider(Qt::Horizontal, host);
    strip->setObjectName(QStringLiteral("playSliderBar"));
    strip->setFixedHeight(50);
    strip->setRange(0, 100);
    strip->setValue(35);
    // The painted strip becomes the slider's background, like thumbnails behind the play position.
    strip->setBackgroundImage(stripPicture());
    panel->addWidget(caption(QStringLiteral("Position over a thumbnail strip"), host));
    panel->addWidget(strip);
    auto* percent = new MValueSliderBar(host, 1, QStringLiteral("%"), 0);
    percent->setValue(7);
    auto* factor = new MValueSliderBar(host, 100, QString(), 0);
    // The bar's value is set to 0 and its inner slider is then moved to 35 directly.
    factor->setValue(0);
    factor->slider()->setValue(35);
    panel->addWidget(caption(QStringLiteral("Value bars (step 1 \"%\", step 100)"), host));
    panel->addWidget(percent);
    panel->addWidget(factor);
    auto* duration = new MDuartionEdit(host);
    duration->setTime(QTime(0, 0, 4, 500));
    duration->setFixedWidth(130);
    panel->addWidget(duration);
    host->show();
    return host;
}

QWidget* colourControls()
{
    QWidget* host = exhibitHost(QSize(360, 250));
    auto* panel = static_cast<QVBoxLayout*>(host->layout());
    auto* row = new QHBoxLayout;
    auto* button = new MColorButton(host);
    button->setFixedSize(90, 34);
    button->setColor(QColor(229, 72, 77));
    auto* dropDown = new MColorSelecterComboBox(host);
    dropDown->setColor(QColor(80, 191, 200));
    dropDown->setFixedSize(60, 20);
    auto* named = new MColorCombox(host);
    named->setFixedSize(140, 28);
    named->setColor(QColor(QStringLiteral("orange")));
    row->addWidget(button);
    row->addWidget(dropDown);
    row->addWidget(named);
    row->addStretch(1);
    panel->addLayout(row);
    auto* picker = new MColorSelecter;
    // Kept alive, since it now lives inside the host.
    picker->setDeleteOnClose(false);
    // The picker would otherwise appear as its own window; as a child widget it takes a place in
    // the host's layout.
    picker->setWindowFlags(Qt::Widget);
    picker->setParent(host);
    picker->setCurrentColor(QColor(QStringLiteral("#aa55ff")));
    panel->addWidget(caption(QStringLiteral("Grid picker"), host));
    panel->addWidget(picker);
    panel->addStretch(1);
    host->show();
    return host;
}

QWidget* balloon(const QString& title, const QString& text, const QPoint& at, int icon)
{
    vorlin::QBalloonTip::showTip(icon, title, text, at, 0, true);
    // The tip shown by showTip is returned as the exhibit's widget.
    return vorlin::QBalloonTip::current();
}

QWidget* hintPanel()
{
    auto* target = new QWidget;
    loadStyleSheet(target, kSheet);
    // Appended after the program's sheet, so only the target gets this background.
    target->setStyleSheet(target->styleSheet() + QStringLiteral("QWidget#hintTarget{background:rgb(30,37,43);}"));
    target->setObjectName(QStringLiteral("hintTarget"));
    target->resize(520, 300);
    auto* layout = new QVBoxLayout(target);
    layout->addWidget(caption(QStringLiteral("Editor content below the hint overlay"), target));
    layout->addStretch(1);
    auto* hint = new MHintPanel(target);
    hint->setTargetWidget(target);
    // The overlay covers the whole target.
    hint->setGeometry(target->rect());
    target->show();
    hint->show();
    // Waits until the window is mapped, so mapToGlobal below gives real screen coordinates.
    QTest::qWaitForWindowExposed(target);
    // One third across and halfway down: (173, 150) on the 520 x 300 target, in screen
    // coordinates.
    const QPoint anchor = target->mapToGlobal(QPoint(target->width() / 3, target->height() / 2));
    hint->setStepPos(anchor.x(), anchor.y(), 0);
    hint->showStep(0);
    return target;
}

QWidget* startParts()
{
    auto* host = new QWidget;
    loadStyleSheet(host, kSheet);
    host->setObjectName(QStringLiteral("startHost"));
    host->setStyleSheet(host->styleSheet() +
                        QStringLiteral("QWidget#startHost{background-image:url(:/Skin/Start/start_bkg.png);}"));
    host->setFixedSize(900, 490);
    auto* layout = new QVBoxLayout(host);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(host);
    // The icon label and the help and close buttons get no picture here, so only sheet rules
    // matching their object names can give them one.
    icon->setObjectName(QStringLiteral("StartPanelIconA"));
    icon->setFixedSize(60, 60);
    auto* help = new QPushButton(host);
    help->setObjectName(QStringLiteral("btnHelp"));
    help->setFixedSize(24, 24);
    auto* close = new QPushButton(host);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setFixedSize(24, 24);
    top->addWidget(icon);
    top->addStretch(1);
    top->addWidget(help);
    top->addWidget(close);
    layout->addLayout(top);
    auto* header = new QLabel(QStringLiteral("Welcome"), host);
    header->setObjectName(QStringLiteral("lbHeaderTitleBig"));
    auto* sub = new QLabel(QStringLiteral("Choose how you want to make your video"), host);
    sub->setObjectName(QStringLiteral("lbHeaderTitleSmall"));
    layout->addSpacing(30);
    layout->addWidget(header);
    layout->addWidget(sub);
    layout->addSpacing(20);
    auto* aspect = new QLabel(QStringLiteral("Select Video Aspect Ratio"), host);
    aspect->setObjectName(QStringLiteral("lbAspectRatio"));
    layout->addWidget(aspect);
    auto* radios = new QHBoxLayout;
    auto* wide = new QRadioButton(QStringLiteral("16:9"), host);
    // Both radio buttons share one object name, so a single sheet rule styles them alike.
    wide->setObjectName(QStringLiteral("rdbAspect"));
    wide->setChecked(true);
    auto* narrow = new QRadioButton(QStringLiteral("4:3"), host);
    narrow->setObjectName(QStringLiteral("rdbAspect"));
    radios->addWidget(wide);
    radios->addWidget(narrow);
    radios->addStretch(1);
    layout->addLayout(radios);
    layout->addStretch(1);
    host->show();
    return host;
}

QWidget* settingsDialog()
{
    auto* dialog = new MSettingDlg();
    dialog->setObjectName(QStringLiteral("MSettingDlg"));
    dialog->show();
    return dialog;
}

QWidget* aboutDialog()
{
    auto* dialog = new MAbout();
    dialog->show();
    return dialog;
}

QWidget* startWindow()
{
    auto* window = new MStartWnd();
    window->show();
    return window;
}

QWidget* guideDialog()
{
    auto* dialog = new MHintDlg();
    dialog->show();
    return dialog;
}

} // namespace

QVector<GalleryExhibit> shellExhibits()
{
    return {
        {QStringLiteral("frame"), QStringLiteral("Frameless window: title bar, tabs and controls"), editorFrame},
        {QStringLiteral("message_info"), QStringLiteral("Information box"), [] { return messageBox(0); }},
        {QStringLiteral("message_error"), QStringLiteral("Error box"), [] { return messageBox(1); }},
        {QStringLiteral("message_question"), QStringLiteral("Question box"), [] { return messageBox(2); }},
        {QStringLiteral("message_question_all"), QStringLiteral("Question box for all"), [] { return messageBox(3); }},
        {QStringLiteral("progress"), QStringLiteral("Progress dialog with cancel"), [] { return progressDialog(true); }},
        {QStringLiteral("progress_no_cancel"), QStringLiteral("Progress dialog without cancel"),
         [] { return progressDialog(false); }},
        {QStringLiteral("loading"), QStringLiteral("Loading box"), loadingDialog},
        {QStringLiteral("dialog_form"), QStringLiteral("Dialog base with a form and stock buttons"), formDialog},
        {QStringLiteral("image_buttons"), QStringLiteral("Image buttons: normal, checked, disabled"), imageButtons},
        {QStringLiteral("sliders"), QStringLiteral("Sliders, value bars and duration edit"), sliders},
        {QStringLiteral("colours"), QStringLiteral("Colour controls"), colourControls},
        {QStringLiteral("balloon"), QStringLiteral("Balloon tip with title and icon"),
         [] {
             // Screen position (300, 300) with icon 1 and a title.
             return balloon(QStringLiteral("Step 2"), QStringLiteral("Drag media onto timeline track."), {300, 300}, 1);
         }},
        {QStringLiteral("balloon_plain"), QStringLiteral("Balloon tip without title, arrow below"),
         [] {
             // No title and icon 0, placed at y 1070, near the bottom of a 1080-high screen.
             return balloon(QString(), QStringLiteral("Please select music,<br/>then click to add to timeline"),
                            {500, 1070}, 0);
         }},
        {QStringLiteral("hint_panel"), QStringLiteral("Hint overlay"), hintPanel},
        {QStringLiteral("start_parts"), QStringLiteral("Start window pictures and labels"), startParts},
        {QStringLiteral("settings"), QStringLiteral("Settings dialog"), settingsDialog},
        {QStringLiteral("about"), QStringLiteral("About dialog"), aboutDialog},
        {QStringLiteral("start_window"), QStringLiteral("Start window"), startWindow},
        {QStringLiteral("guide"), QStringLiteral("Start-up guide"), guideDialog},
    };
}
