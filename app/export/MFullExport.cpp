/*
 * Builds the "Export settings" dialog: a save panel above a footer holding Close and Export. Both
 * buttons emit signalExport and then only hide the dialog. The host afterwards asks getExportData
 * for the current page's target, copied into an MExportData. After exporting it passes the file
 * back through uploadExported to that same page.
 */
#include "export/MFullExport.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "export/MExportData.h"
#include "export/MOutputFormat.h"
#include "export/MSavePanel.h"
#include "project/MEncodeResult.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"

MFullExport::MFullExport(int outputType, QWidget* parent)
    : MBaseDialog(parent)
    , outputType(outputType)
{
    setIconVisible(false);
    setMaxVisible(false);
    setCloseVisible(true);
    setTitle(tr("Export settings"));

    centerPanel()->setObjectName(QStringLiteral("ExportDlgPanel"));
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(uiScaled(10), uiScaled(10), uiScaled(10), 2);

    savePanel = new MSavePanel(true, outputType, this);

    footPanel = new MPanel(Qt::Horizontal, this);
    footPanel->setObjectName(QStringLiteral("ExportDlgFootPanel"));
    footPanel->setFixedHeight(uiScaled(60));
    btnClose = new QPushButton(tr("Close"), footPanel);
    btnClose->setObjectName(QStringLiteral("ExportClose"));
    btnExport = new QPushButton(tr("Export"), footPanel);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    for (QPushButton* button : {btnClose, btnExport}) {
        button->setFixedSize(uiScaled(120), uiScaled(40));
        // setFixedSize pins minimum and maximum, so the buttons keep 120 by 40 scaled units
        // whatever the Expanding policy asks for.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    footPanel->addStretch(1);
    footPanel->addWidget(btnClose);
    footPanel->addSpacing(uiScaled(20));
    footPanel->addWidget(btnExport);
    footPanel->addSpacing(uiScaled(20));

    layout->addWidget(savePanel);
    layout->addWidget(footPanel);
    setCenterLayout(layout);
    setFixedSize(uiScaled(1220), uiScaled(600));

    // Export sends false and Close sends true; neither closes, so the same dialog with its chosen
    // page can be shown again.
    connect(btnExport, &QPushButton::clicked, this, [this] {
        emit signalExport(false);
        hide();
    });
    connect(btnClose, &QPushButton::clicked, this, [this] {
        emit signalExport(true);
        hide();
    });
}

void MFullExport::setOutputType(int type)
{
    outputType = type;
    savePanel->selectOutputType(type);
}

void MFullExport::setDuration(qint64 duration)
{
    savePanel->setDuration(duration);
}

MExportData* MFullExport::getExportData()
{
    MOutputFormat* page = savePanel->currentPage();
    if (!page)
        return nullptr;
    // A record without a target would send the host's export nowhere.
    std::unique_ptr<MEncodeResult> result(page->getEncodeResult());
    if (!result)
        return nullptr;
    // The page's record is deleted when result leaves scope, after fillFrom has read it; the
    // caller owns only the new MExportData.
    auto* data = new MExportData;
    data->fillFrom(*result);
    return data;
}

void MFullExport::uploadExported(QString file)
{
    // Type 0 passes false and any other type true; with no current page the file is not handed
    // anywhere.
    if (MOutputFormat* page = savePanel->currentPage())
        page->uploadExported(outputType != 0, file);
}
