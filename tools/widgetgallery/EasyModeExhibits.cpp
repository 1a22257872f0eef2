/*
 * Builds the easy-mode wizard exhibits, each a MainWindow driven to one step as a user would drive
 * it. A singleton, created on first use, draws six sample pictures, writes a silent tune and a
 * sample page, and adds three themes to the global theme list, all inside a temporary folder.
 * wizardOn imports those pictures and points the app data folder at that folder while the theme
 * step loads. It then selects the installed theme and steps onward, waiting on thumbnails, page
 * loads or encode results before it returns the window. The caller owns each window, while the
 * samples stay until the program exits.
 */
#include "GalleryExhibits.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

#include "easymode/FooterPanel.h"
#include "easymode/ImportImgPanel.h"
#include "easymode/MNavToolBar.h"
#include "easymode/MThemePanel.h"
#include "easymode/MainWindow.h"
#include "easymode/ThemeCatalogue.h"
#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MOutputFormat.h"
#include "export/MSavePanel.h"
#include "export/WebAxWidget.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/MMedialXml.h"
#include "project/MThemeTemplate.h"
#include "shell/MConfig.h"

namespace {

// The page that the installed theme's sampleUrl points at; the constructor writes it to
// sample.html at the root of the temporary folder, outside the catalogue.
const char kSamplePage[] = R"(<html><head><style>
body{margin:0;font-family:'DejaVu Sans';background:linear-gradient(135deg,#1e3c4a,#5fd0d6);color:#fff}
.frame{margin:34px auto;width:82%;height:230px;border-radius:10px;background:rgba(0,0,0,.25);
display:flex;align-items:center;justify-content:center;font-size:30px;letter-spacing:2px}
p{text-align:center;font-size:14px;opacity:.85}</style></head>
<body><div class='frame'>Summer Holiday</div><p>Soft fades, warm colours and a light piano tune.</p></body></html>)";

// The picture is 640 x 400. The ground ellipse is centred below the bottom edge at y 470 with a
// vertical radius of 190, so only its top, from y 280 down, shows. The caption is centred in the
// band from y 150 to 210.
QImage wizardPicture(const QColor& sky, const QColor& ground, const QString& caption)
{
    QImage image(640, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), sky);
    painter.setBrush(ground);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(200, 470), 420, 190);
    painter.setBrush(QColor(255, 230, 140));
    painter.drawEllipse(QPoint(500, 90), 42, 42);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(34);
    painter.setFont(font);
    painter.drawText(QRect(0, 150, 640, 60), Qt::AlignCenter, caption);
    return image;
}

// One second of silence as 16-bit stereo PCM.
bool writeSilence(const QString& path)
{
    // The header below follows the standard WAV layout: a 44-byte header and then the samples.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const quint32 rate = 44100;
    // Four bytes per frame (two channels of 16 bits), so one second is 44100 x 4 = 176400 bytes.
    const quint32 bytes = rate * 4;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // sample data.
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    // These are the fmt chunk's size (16), the PCM format (1), 2 channels, the sample rate, the
    // byte rate (rate x 4), the block align (4) and 16 bits per sample.
    out << quint32(16) << quint16(1) << quint16(2) << rate << rate * 4 << quint16(4) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    // All-zero 16-bit samples are silence.
    file.write(QByteArray(int(bytes), '\0'));
    return true;
}

// Sample pictures and a catalogue of three themes (one installed, with its picture, music
// and sample page; two not downloaded yet) in a folder of the gallery's own.
class WizardSamples
{
public:
    static WizardSamples& instance()
    {
        // A function-local static, so it is built on the first exhibit that needs it and reused by
        // every later one. Its temporary folder goes away when it is destroyed at exit.
        static WizardSamples samples;
        return samples;
    }

    // Absolute paths of the six generated JPEG files, in scene order.
    QStringList pictures;
    // Points into themeTemplateList; the list holds the object, and wizardOn compares tiles
    // against this pointer.
    MThemeTemplate* holiday = nullptr;

    /// Runs `work` with the gallery's app data folder in place of the user's.
    void useAppData(const std::function<void()>& work)
    {
        // The old value is restored afterwards. An unset variable and one set to an empty value
        // both end up unset.
        const QByteArray previous = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.path() + QStringLiteral("/data")));
        work();
        if (previous.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", previous);
    }

private:
    WizardSamples()
    {
        const QString root = m_root.path();
        const struct {
            QColor sky, ground;
            const char* caption;
        } scenes[] = {{QColor(120, 180, 230), QColor(70, 140, 80), "Beach"},
                      {QColor(250, 170, 120), QColor(120, 90, 70), "Sunset"},
                      {QColor(90, 110, 170), QColor(230, 230, 240), "Mountains"},
                      {QColor(160, 210, 200), QColor(60, 120, 110), "Lake"},
                      {QColor(230, 200, 120), QColor(150, 110, 60), "Market"},
                      {QColor(60, 70, 110), QColor(40, 40, 60), "Night"}};
        // Each scene becomes root/pictures/<caption>.jpg; mkpath on a folder that already exists
        // just succeeds again.
        for (const auto& scene : scenes) {
            const QString path = root + QStringLiteral("/pictures/%1.jpg").arg(QLatin1String(scene.caption));
            QDir().mkpath(QFileInfo(path).path());
            wizardPicture(scene.sky, scene.ground, QLatin1String(scene.caption)).save(path);
            pictures << path;
        }

        // The catalogue lies in an app data folder of the gallery's own, as "template.ini" lies
        // in the program's.
        const QString catalogue = appData() + QLatin1Char('/');
        const QString themeFolder = catalogue + QStringLiteral("templates/Holiday/");
        QDir().mkpath(themeFolder);
        QFile main(themeFolder + QStringLiteral("main.theme"));
        // The theme file only needs to exist, so it holds a short placeholder.
        main.open(QIODevice::WriteOnly);
        main.write("theme");
        main.close();
        writeSilence(themeFolder + QStringLiteral("music.wav"));
        QFile page(root + QStringLiteral("/sample.html"));
        page.open(QIODevice::WriteOnly);
        page.write(kSamplePage);
        page.close();

        // addTheme derives the folder from the name ("templates/Summer Holiday/..."), so the file,
        // music and thumbnail paths below are overridden to the Holiday folder written above.
        holiday = addTheme(catalogue, QStringLiteral("1"), QStringLiteral("Summer Holiday"));
        holiday->fileName = QStringLiteral("templates/Holiday/main.theme");
        // filePath is always the catalogue folder plus the relative fileName.
        holiday->filePath = catalogue + holiday->fileName;
        holiday->audioFile = QStringLiteral("templates/Holiday/music.wav");
        holiday->sampleUrl = QUrl::fromLocalFile(root + QStringLiteral("/sample.html")).toString();
        holiday->installed = true;
        // The three text fields are set to 1 together with the labels and values below; only these
        // two labels and values are filled in.
        holiday->txtTitleA = holiday->txtEndA = holiday->txtEndB = 1;
        holiday->titleALabel = QStringLiteral("TRIP NAME");
        holiday->endBLabel = QStringLiteral("MADE BY");
        holiday->txtTitleAVal = QStringLiteral("Summer 2026");
        holiday->txtEndBVal = QStringLiteral("The Lindqvist family");
        // The other two themes get no files or installed flag here.
        addTheme(catalogue, QStringLiteral("2"), QStringLiteral("Wedding"));
        addTheme(catalogue, QStringLiteral("3"), QStringLiteral("Birthday"));
        holiday->thumbnail = QStringLiteral("templates/Holiday/thumb.png");
        // The thumbnail is 150 x 94, about the 1.6 ratio of the 640 x 400 source, so the scaling
        // barely distorts it.
        wizardPicture(QColor(95, 208, 214), QColor(40, 120, 140), QStringLiteral("Holiday"))
            .scaled(150, 94)
            .save(catalogue + holiday->thumbnail);
    }

    QString appData() const { return m_root.path() + QStringLiteral("/data/Vorlin"); }

    MThemeTemplate* addTheme(const QString& catalogue, const QString& id, const QString& name)
    {
        // Allocated here and appended to the global themeTemplateList, which keeps the pointer for
        // the rest of the run.
        auto* theme = new MThemeTemplate;
        theme->id = id;
        // The order follows the numeric id: "1", "2" and "3" give 1, 2 and 3.
        theme->orderId = id.toInt();
        theme->name = name;
        theme->folder = catalogue;
        theme->fileName = QStringLiteral("templates/%1/main.theme").arg(name);
        theme->filePath = catalogue + theme->fileName;
        theme->descriptions.insert(QStringLiteral("ENG"), name + QStringLiteral(" slideshow"));
        themeTemplateList << theme;
        return theme;
    }

    // The temporary root holds the pictures, the sample page, and data/ with the catalogue.
    QTemporaryDir m_root;
};

// The wizard with pictures imported, moved on to `step` as a user would (a theme chosen for
// the steps after the theme step).
QWidget* wizardOn(int step, bool withPictures = true)
{
    // The step is zero-based: the exhibits map 0 to "Step 1" and 4 to "Step 5".
    WizardSamples& samples = WizardSamples::instance();
    // The output profiles, which the program loads at start-up.
    if (formatProfiles.isEmpty()) {
        initFourCCTable();
        // All three profile kinds are loaded, but only while the global list is still empty.
        for (int kind : {0, 1, 2})
            loadFormatList(kind);
    }
    if (g_config.videExtractDir.isEmpty())
        g_config.videExtractDir = QDir::tempPath();
    // Clears the shared project theme, which an earlier exhibit may have set, before the window is
    // built.
    easyModeXml->theme = nullptr;
    auto* wizard = new MainWindow;
    wizard->show();
    if (withPictures) {
        MListView* list = wizardImportPanel->listView();
        list->importFiles(samples.pictures, false);
        wizardImportPanel->showListPage(true);
        wizard->itemAdded();
        // The import thumbnails load asynchronously. An empty list counts as not ready, so an
        // import that yields no tiles waits out the full 5 s.
        waitFor(
            [list] {
                for (MListViewItem* tile : *list->getItems(false)) {
                    if (tile->thumbnail().isNull())
                        return false;
                }
                return !list->getItems(false)->isEmpty();
            },
            5000);
    }
    if (step >= 1) {
        // The theme page is filled while the app data folder points at the gallery's catalogue, so
        // it reads the three sample themes.
        samples.useAppData([wizard] { wizard->setStep(1); });
        MListView* themes = wizard->themePage()->listView();
        // Waits until every theme in the global list has a tile, here 3.
        waitFor([themes] { return themes->getItems(false)->size() == themeTemplateList.size(); }, 5000);
        for (MListViewItem* tile : *themes->getItems(false)) {
            if (MThemePanel::themeOf(tile) == samples.holiday) {
                tile->setSelected(true, false);
                if (step == 1) {
                    QEventLoop loop;
                    QObject::connect(wizard->themePage()->webView(), &WebAxWidget::NavigateComplete, &loop,
                                     &QEventLoop::quit);
                    // The page load ends the loop, or the 15 s timer does if it never completes.
                    // Both are tied to the loop object, so they cannot fire after it is gone.
                    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
                    wizard->themePage()->itemDbClick(tile);
                    loop.exec();
                }
            }
        }
        // Theme thumbnails, including the scaled Holiday one, also arrive late, so the shot waits
        // for them.
        waitFor([themes] {
            for (MListViewItem* tile : *themes->getItems(false)) {
                if (tile->thumbnail().isNull())
                    return false;
            }
            return true;
        }, 5000);
    }
    if (step >= 2) {
        // From the music step on, the theme is set on the project directly rather than through a
        // page load.
        easyModeXml->theme = samples.holiday;
        wizard->stepBar()->setStepsEnabled(true);
        // Every step from 2 up to the target is set in order, so each page is entered as the user
        // would enter it.
        for (int next = 2; next <= step; ++next)
            wizard->setStep(next);
    }
    if (step == 4) {
        MSavePanel* save = wizard->savePage();
        // The save step is shown only once its current page has an encode result, or after 5 s.
        waitFor([save] { return save->currentPage() && save->currentPage()->currentEncodeResult(); }, 5000);
    }
    // A short final wait lets pending layout and paint events run before the shot.
    QTest::qWait(300);
    return wizard;
}

} // namespace

QVector<GalleryExhibit> easyModeExhibits()
{
    return {
        {QStringLiteral("easymode-wizard-start"), QStringLiteral("The wizard as it opens: no pictures yet"),
         [] { return wizardOn(0, false); }},
        {QStringLiteral("easymode-wizard-pictures"), QStringLiteral("Step 1 with imported pictures"),
         [] { return wizardOn(0); }},
        {QStringLiteral("easymode-wizard-themes"),
         QStringLiteral("Step 2: an installed theme with its sample page, two themes to download"),
         [] { return wizardOn(1); }},
        {QStringLiteral("easymode-wizard-music"), QStringLiteral("Step 3: the library's music with the theme's tune"),
         [] { return wizardOn(2); }},
        {QStringLiteral("easymode-wizard-preview"), QStringLiteral("Step 4: the titles laid out after the theme"),
         [] { return wizardOn(3); }},
        {QStringLiteral("easymode-wizard-save"), QStringLiteral("Step 5: the output chooser"),
         [] { return wizardOn(4); }},
    };
}
