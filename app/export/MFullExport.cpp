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

namespace {

int scaled(int px)
{
    return int(px * uiScale());
}

} // namespace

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
    layout->setContentsMargins(scaled(10), scaled(10), scaled(10), 2);

    savePanel = new MSavePanel(true, outputType, this);

    footPanel = new MPanel(Qt::Horizontal, this);
    footPanel->setObjectName(QStringLiteral("ExportDlgFootPanel"));
    footPanel->setFixedHeight(scaled(60));
    btnClose = new QPushButton(tr("Close"), footPanel);
    btnClose->setObjectName(QStringLiteral("ExportClose"));
    btnExport = new QPushButton(tr("Export"), footPanel);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    for (QPushButton* button : {btnClose, btnExport}) {
        button->setFixedSize(scaled(120), scaled(40));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    footPanel->addStretch(1);
    footPanel->addWidget(btnClose);
    footPanel->addSpacing(scaled(20));
    footPanel->addWidget(btnExport);
    footPanel->addSpacing(scaled(20));

    layout->addWidget(savePanel);
    layout->addWidget(footPanel);
    setCenterLayout(layout);
    setFixedSize(scaled(1220), scaled(600));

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
    auto* data = new MExportData;
    data->fillFrom(*result);
    return data;
}

void MFullExport::uploadExported(QString file)
{
    if (MOutputFormat* page = savePanel->currentPage())
        page->uploadExported(outputType != 0, file);
}
