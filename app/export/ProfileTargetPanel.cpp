/*
 * Lets the user pick one of the format profiles and shows the output file that choice produces.
 * The list holds each profile's name with its id as data, starts at the id saved as last used (the
 * first profile otherwise), and every change refreshes the shown path and emits targetChanged.
 * getEncodeResult builds a new encode result from the chosen profile at the default quality;
 * showTarget owns and deletes the one it asks for.
 */
#include "export/ProfileTargetPanel.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFormLayout>
#include <QLabel>

#include <memory>

#include "export/FormatProfiles.h"
#include "export/MEncodeResult.h"
#include "export/MFormatInfo.h"
#include "shell/MConfig.h"

namespace {

// The profile's default quality.
const int kDefaultQuality = 1;

} // namespace

ProfileTargetPanel::ProfileTargetPanel(QWidget* parent)
    : QWidget(parent)
    , m_profiles(new QComboBox(this))
    , m_target(new QLabel(this))
{
    setObjectName(QStringLiteral("ProfileTargetPanel"));
    m_profiles->setMaximumWidth(400);
    auto* layout = new QFormLayout(this);
    layout->addRow(tr("Format:"), m_profiles);
    layout->addRow(tr("Output file:"), m_target);
    for (const MFormatInfo* profile : formatProfiles)
        m_profiles->addItem(profile->name, profile->id);
    const int last = m_profiles->findData(g_config.lastFormatId);
    m_profiles->setCurrentIndex(last >= 0 ? last : 0);
    connect(m_profiles, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        showTarget();
        targetChanged();
    });
    showTarget();
}

void ProfileTargetPanel::setName(const QString& name)
{
    // An empty name is ignored, so the output keeps its previous name ("My Movie" at first).
    if (name.isEmpty())
        return;
    m_name = name;
    showTarget();
}

void ProfileTargetPanel::setDuration(qint64)
{
}

MEncodeResult* ProfileTargetPanel::getEncodeResult()
{
    // Null when the list is empty or the selected id no longer matches a profile; the label then
    // shows "No format profile".
    const MFormatInfo* profile = findFormatInfo(0, m_profiles->currentData().toString());
    if (!profile)
        return nullptr;
    MEncodeResult* result = profile->toEncodeResult(kDefaultQuality);
    if (!result)
        return nullptr;
    // The configured folder may not exist yet on a first export.
    QDir().mkpath(g_config.outputDir);
    // Name and extension are joined without a separator, so the extension string supplies its own
    // dot if it has one.
    result->outputPath = QDir(g_config.outputDir).filePath(m_name + result->extension);
    // 0 is OUTPUT_CREATE_VIDEO: the file stays on disk and nothing is uploaded.
    result->outputType = 0;
    return result;
}

void ProfileTargetPanel::uploadExported(bool, const QString&)
{
    qInfo() << "Export failed,can not upload.";
}

void ProfileTargetPanel::showTarget()
{
    const std::unique_ptr<MEncodeResult> result(getEncodeResult());
    m_target->setText(result ? result->outputPath : tr("No format profile"));
}
