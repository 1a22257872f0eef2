/*
 * Registers the export-side exhibits: the encoding settings dialog, the output chooser opened on
 * each of five tabs, and the full export dialog. Each builder first makes sure the format profile
 * lists are loaded, then builds and shows its widget. The chooser and the export dialog then wait,
 * for at most 5 s, until both file pages have picked a result and every visible tile has its
 * thumbnail, so the exhibit is returned on settled content. exportSettings resets the stored
 * category first, so the dialog opens on tab 0.
 */
#include "GalleryExhibits.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MFullExport.h"
#include "export/MOutSettingDlg.h"
#include "export/MOutputFormat.h"
#include "export/MSavePanel.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "shell/MConfig.h"
#include "shell/SharedUtils.h"

namespace {

void ensureProfiles()
{
    // Loading runs once per process: a non-empty formatProfiles counts as already loaded.
    if (!formatProfiles.isEmpty())
        return;
    initFourCCTable();
    for (int kind : {0, 1, 2})
        loadFormatList(kind);
}

// Waits until the file pages have selected a tile and every tile shows its icon.
void waitForPages(MSavePanel* panel)
{
    // Polls every 20 ms and gives up after 5000 ms, so a page that never settles only delays the
    // exhibit and is shown as it is.
    QElapsedTimer clock;
    clock.start();
    auto ready = [panel] {
        for (int kind : {0, 1}) {
            MOutputFormat* page = panel->page(kind);
            if (!page->currentEncodeResult())
                return false;
            // Only visible tiles are checked; scrolled-out tiles may still lack a thumbnail.
            for (MListViewItem* tile : page->profileList()->getVisibleItems()) {
                if (tile->thumbnail().isNull())
                    return false;
            }
        }
        return true;
    };
    while (!ready() && clock.elapsed() < 5000)
        QTest::qWait(20);
}

QWidget* outputSettingsDialog()
{
    ensureProfiles();
    auto* dialog = new MOutSettingDlg(nullptr);
    dialog->setObjectName(QStringLiteral("MSettingDlg"));
    // Opens on the entry with id 1003 in the kind 0 list, the one the exhibit's title calls MP4.
    dialog->setFormatInfo(findFormatInfo(0, QStringLiteral("1003")));
    dialog->show();
    return dialog;
}

// The chooser as the export window hosts it, opened on one tab.
QWidget* chooser(int outputType)
{
    ensureProfiles();
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("galleryOutputHost"));
    // A plain QWidget paints a style-sheet background only with this attribute, so the colour rule
    // below would otherwise not show.
    host->setAttribute(Qt::WA_StyledBackground);
    loadStyleSheet(host, kSheet);
    host->setStyleSheet(host->styleSheet() + QStringLiteral("\n#galleryOutputHost{background:rgb(30,44,50);}"));
    // Scales with the UI factor: at 1.5 the host is 1830 x 900.
    host->resize(int(1220 * uiScale()), int(600 * uiScale()));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new MSavePanel(true, outputType, host);
    panel->setName(QStringLiteral("Holiday"));
    panel->setDuration(95000);
    layout->addWidget(panel);
    host->show();
    // The stored category may open another tab first; show the one asked for.
    panel->selectOutputType(outputType);
    // If selectOutputType did not switch tabs, the tab's own button click is emitted instead. This
    // relies on the btnSaveButton children being found in tab order, with at least outputType + 1
    // of them.
    if (panel->currentOutputType() != outputType)
        emit panel->findChildren<QPushButton*>(QStringLiteral("btnSaveButton")).at(outputType)->clicked(false);
    waitForPages(panel);
    return host;
}

QWidget* exportSettings()
{
    ensureProfiles();
    // The tab used last would win over the requested one.
    g_config.lastCategoryId = QStringLiteral("0");
    auto* dialog = new MFullExport(0);
    dialog->setDuration(95000);
    dialog->show();
    waitForPages(dialog->savePanel);
    return dialog;
}

} // namespace

QVector<GalleryExhibit> outputChoiceExhibits()
{
    QVector<GalleryExhibit> exhibits;
    exhibits.append({QStringLiteral("output-settings-dialog"), QStringLiteral("Encoding settings on MP4"),
                     outputSettingsDialog});
    const char* tabs[] = {"format", "device", "youtube", "facebook", "vimeo"};
    for (int type = 0; type < 5; ++type) {
        exhibits.append({QStringLiteral("output-chooser-%1").arg(QLatin1String(tabs[type])),
                         QStringLiteral("Output chooser: %1 tab").arg(QLatin1String(tabs[type])),
                         [type] { return chooser(type); }});
    }
    exhibits.append({QStringLiteral("export-settings-dialog"), QStringLiteral("Export settings dialog"),
                     exportSettings});
    return exhibits;
}
