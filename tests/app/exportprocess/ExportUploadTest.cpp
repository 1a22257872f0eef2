// The export process on an upload page, driven from outside through X like a user, against the
// fake video sites on 127.0.0.1: what is rendered, where it goes, and what is left behind.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include "ExportFixture.h"
#include "FakeUploadService.h"
#include "OwnDisplay.h"
#include "XDoTool.h"
#include "export/FormatProfiles.h"
#include "export/ExportExitCode.h"
#include "export/MExportWnd.h"
#include "export/MFaceBookUpload.h"
#include "export/MOutputFormat.h"
#include "export/MSavePanel.h"
#include "export/MYoutubUpload.h"
#include "export/UploadSettings.h"
#include "project/MItemData.h"
#include "shell/MConfig.h"

namespace {

// The export process's window is driven through X input: on the shared display another test's
// window could lie over it and take the clicks and keys.
const bool kExportUploadOnOwnDisplay = OwnDisplay::askFor("ExportUpload");
const bool kExportUploadQualityOnOwnDisplay = OwnDisplay::askFor("ExportUploadQuality");
const bool kExportUploadFailureOnOwnDisplay = OwnDisplay::askFor("ExportUploadFailure");

using XDoTool::click;

const char* const kSites[] = {"", "", "youtube", "facebook", "vimeo"};

struct Places {
    QPoint exportButton;
    QPoint closeButton;
    QPoint quality;
};

// The renders for uploads in the video temporary folder.
QStringList rendersLeft()
{
    return QDir(g_config.videoTempDir)
        .entryList({QStringLiteral("yt_*"), QStringLiteral("fb_*"), QStringLiteral("vi_*")}, QDir::Files);
}

class ExportUpload : public ExportFixture
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
        if (webProfiles.isEmpty())
            loadFormatList(2);
        MExportWnd::setTargetFactory({});
        loadConfig();
        g_config.outputDir = folder.filePath(QStringLiteral("out"));
        QDir().mkpath(g_config.outputDir);
        ASSERT_TRUE(saveConfig());
        received = folder.filePath(QStringLiteral("received"));
        QDir().mkpath(received);
        // The fake site keeps what it receives; the child's sign-in page runs Chromium as root.
        qputenv("FAKE_UPLOAD_STORE", received.toUtf8());
        useWebEngineUnderTest();
        service = std::make_unique<FakeUploadService>();
        ASSERT_TRUE(service->isRunning());
        data = writeDataFile(QStringLiteral("exp_up.data"),
                             exportXml({pictureItem(&owner, 0, 2000), toneItem(&owner, 0, 1000)}, 40,
                                       QStringLiteral("Trip"))
                                 .toUtf8());
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        service.reset();
        ExportFixture::TearDown();
    }

    // Where the controls of the window for `outputType` lie, from the same classes here.
    Places placesFor(int outputType)
    {
        MExportWnd layout(data, outputType);
        layout.show();
        Places places;
        places.exportButton = centreIn(layout.btnExport, &layout);
        places.closeButton = centreIn(layout.btnClose, &layout);
        auto* chooser = qobject_cast<MSavePanel*>(layout.chooser()->widget());
        MOutputFormat* page = chooser ? chooser->page(outputType) : nullptr;
        QComboBox* quality = !page ? nullptr
            : outputType == 3      ? page->facebookPage()->qualityBox()
            : outputType == 2      ? page->youtubePage()->qualityBox()
                                   : page->vimeoPage()->qualityBox();
        if (quality)
            places.quality = centreIn(quality, &layout);
        layout.hide();
        return places;
    }

    // Answers the box with Return, then closes the window with its Close button, as a user
    // would, and waits for the process to end.
    bool dismissAndClose(const QString& box, const QString& window, QPoint closeButton)
    {
        for (int tries = 0; tries < 10 && !XDoTool::waitUntilHidden(box, program.processId(), 3000); ++tries)
            XDoTool::typeInto(box, {QStringLiteral("Return")});
        for (int tries = 0; tries < 20 && program.state() != QProcess::NotRunning; ++tries) {
            click(window, closeButton);
            program.waitForFinished(3000);
        }
        return program.state() == QProcess::NotRunning;
    }

    QString start(int outputType)
    {
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(VORLIN_PROGRAM),
                      {QStringLiteral("--export"), QString::number(outputType), data});
        if (!program.waitForStarted())
            return QString();
        return XDoTool::findWindow(QStringLiteral("^Export $"), 60000, program.processId());
    }

    QObject owner;
    QString data;
    QString received;
    std::unique_ptr<FakeUploadService> service;
    QProcess program;
};

struct QualityCase {
    int outputType;
    int quality;
    int width;
    int height;
};

class ExportUploadQuality : public ExportUpload, public ::testing::WithParamInterface<QualityCase>
{
};

} // namespace

TEST_P(ExportUploadQuality, RendersTheChosenSizeAndUploadsItToTheSiteOfThePageItStartedOn)
{
    const QualityCase c = GetParam();
    const Places places = placesFor(c.outputType);
    const QString window = start(c.outputType);
    ASSERT_FALSE(window.isEmpty());

    // The quality as a user picks it: open the list, step down, take the item. The keys wait
    // for the list: on a loaded machine it opens late, and keys typed before reach the window.
    QStringList keys;
    for (int step = 0; step < c.quality; ++step)
        keys << QStringLiteral("Down");
    keys << QStringLiteral("Return");
    ASSERT_TRUE(XDoTool::chooseFromList(window, places.quality, keys, program.processId()));
    click(window, places.exportButton);

    // The render is released before the box is shown; the window itself is not needed any more.
    const QString box = XDoTool::findWindow(QStringLiteral("^Upload video sucessfully$"), 240000, program.processId());
    ASSERT_FALSE(box.isEmpty());

    const QJsonObject uploads = service->state().value(QStringLiteral("uploads")).toObject();
    ASSERT_EQ(uploads.size(), 1);
    const QJsonObject upload = uploads.begin().value().toObject();
    EXPECT_EQ(upload.value(QStringLiteral("site")).toString(), QLatin1String(kSites[c.outputType]));
    EXPECT_EQ(upload.value(QStringLiteral("received")).toInt(), upload.value(QStringLiteral("size")).toInt());
    const QString file = QDir(received).filePath(uploads.begin().key() + QStringLiteral(".bin"));
    EXPECT_EQ(QFileInfo(file).size(), upload.value(QStringLiteral("size")).toInt());
    const QStringList info = probe(file);
    EXPECT_EQ(probeValue(info, QStringLiteral("width"), 0).toInt(), c.width);
    EXPECT_EQ(probeValue(info, QStringLiteral("height"), 0).toInt(), c.height);
    EXPECT_NEAR(probeValue(info, QStringLiteral("duration"), -1).toDouble(), 2.0, 0.2);
    EXPECT_EQ(rendersLeft(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    EveryPageAndQuality, ExportUploadQuality,
    ::testing::Values(QualityCase{2, 0, 640, 480}, QualityCase{2, 1, 1280, 720}, QualityCase{2, 2, 1920, 1080},
                      QualityCase{3, 0, 640, 480}, QualityCase{3, 1, 1280, 720}, QualityCase{3, 2, 1920, 1080},
                      QualityCase{4, 0, 640, 480}, QualityCase{4, 1, 1280, 720}, QualityCase{4, 2, 1920, 1080}),
    [](const ::testing::TestParamInfo<QualityCase>& info) {
        return std::string(kSites[info.param.outputType]) + "_" + std::to_string(info.param.height) + "p";
    });

TEST_F(ExportUpload, WithoutAClientIdExportSaysSoAtOnceAndRendersNothing)
{
    QSettings(UploadSettings::filePath(), QSettings::IniFormat).remove(QStringLiteral("youtube/clientId"));
    const Places places = placesFor(2);
    const QString window = start(2);
    ASSERT_FALSE(window.isEmpty());
    const QString box = XDoTool::clickForWindow(window, places.exportButton, QStringLiteral("^Can't upload$"),
                                                 program.processId());
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(rendersLeft(), QStringList());
    EXPECT_TRUE(service->state().value(QStringLiteral("uploads")).toObject().isEmpty());
}

TEST_F(ExportUpload, AFailedSignInIsToldAndLeavesNoRenderBehind)
{
    // The token exchange goes to a closed port: the site's page consents, the exchange fails.
    QSettings(UploadSettings::filePath(), QSettings::IniFormat)
        .setValue(QStringLiteral("vimeo/tokenUrl"), QStringLiteral("http://127.0.0.1:9/token"));
    const Places places = placesFor(4);
    const QString window = start(4);
    ASSERT_FALSE(window.isEmpty());
    click(window, places.exportButton);

    const QString box = XDoTool::findWindow(QStringLiteral("^Upload failed\\.$"), 240000, program.processId());
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(rendersLeft(), QStringList());
    EXPECT_TRUE(service->state().value(QStringLiteral("uploads")).toObject().isEmpty());
}

// The exit code covers the upload: a render the site never got, whatever stopped it, is no
// success, and the render is not left behind. One process per case, as each renders and signs in.
struct FailedUploadCase {
    const char* name;
    const char* control;
};

class ExportUploadFailure : public ExportUpload, public ::testing::WithParamInterface<FailedUploadCase>
{
};

TEST_P(ExportUploadFailure, ARenderThatDoesNotReachTheSiteEndsTheProcessWithNine)
{
    const FailedUploadCase c = GetParam();
    const Places places = placesFor(2);
    service->control(QString::fromLatin1(c.control));
    const QString window = start(2);
    ASSERT_FALSE(window.isEmpty());
    click(window, places.exportButton);
    const QString box = XDoTool::findWindow(QStringLiteral("^Upload failed\\.$"), 240000, program.processId());
    ASSERT_FALSE(box.isEmpty());
    ASSERT_TRUE(dismissAndClose(box, window, places.closeButton));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), int(ExportNotUploaded));
    EXPECT_EQ(rendersLeft(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(EveryWayAnUploadFails, ExportUploadFailure,
                         ::testing::Values(FailedUploadCase{"refused_401", "fail401=1"},
                                           FailedUploadCase{"server_error_500", "perm=1"},
                                           FailedUploadCase{"connection_cut_halfway", "drop=1000"}),
                         [](const ::testing::TestParamInfo<FailedUploadCase>& info) { return std::string(info.param.name); });

TEST_F(ExportUpload, AnUploadedRenderEndsTheProcessWithZero)
{
    const Places places = placesFor(4);
    const QString window = start(4);
    ASSERT_FALSE(window.isEmpty());
    click(window, places.exportButton);
    const QString box = XDoTool::findWindow(QStringLiteral("^Upload video sucessfully$"), 240000, program.processId());
    ASSERT_FALSE(box.isEmpty());
    ASSERT_TRUE(dismissAndClose(box, window, places.closeButton));
    EXPECT_EQ(program.exitCode(), int(ExportSucceeded));
}
