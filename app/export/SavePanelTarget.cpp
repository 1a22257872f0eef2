/*
 * Adapts an MSavePanel to ExportTargetSource by forwarding each call to the panel or to its
 * current page. The adapter is a QObject child of the panel, so deleting the panel deletes the
 * adapter too. Queries answer null or false while the panel has no current page.
 */
#include "export/SavePanelTarget.h"

#include "export/MOutputFormat.h"
#include "export/MSavePanel.h"
#include "export/TemporaryRenders.h"

SavePanelTarget* SavePanelTarget::create(int outputType, QWidget* parent)
{
    return new SavePanelTarget(new MSavePanel(true, outputType, parent));
}

SavePanelTarget::SavePanelTarget(MSavePanel* panel)
    : QObject(panel)
    , m_panel(panel)
{
    // Passes each targetChanged of the panel on as this object's targetChanged().
    connect(m_panel, &MSavePanel::targetChanged, this, [this] { targetChanged(); });
}

QWidget* SavePanelTarget::widget()
{
    return m_panel;
}

void SavePanelTarget::setName(const QString& name)
{
    m_panel->setName(name);
}

void SavePanelTarget::setDuration(qint64 durationMs)
{
    m_panel->setDuration(durationMs);
}

MEncodeResult* SavePanelTarget::getEncodeResult()
{
    MOutputFormat* page = m_panel->currentPage();
    return page ? page->getEncodeResult() : nullptr;
}

bool SavePanelTarget::canBuildTarget() const
{
    const MOutputFormat* page = m_panel->currentPage();
    return page && page->canBuildTarget();
}

bool SavePanelTarget::isFilling() const
{
    const MOutputFormat* page = m_panel->currentPage();
    return page && page->isFilling();
}

void SavePanelTarget::uploadExported(int outputType, const QString& file)
{
    // A file whose output type has no page is released at once, so its temporary render is not
    // left behind. release ignores paths it did not make.
    if (MOutputFormat* page = m_panel->page(outputType))
        page->uploadExported(true, file);
    else
        TemporaryRenders::release(file);
}
