/*
 * Fills sampleList with one MSample per matching file in the two sample folders, counting each
 * file under its category in sampleCategoryCount.
 */
#include "project/SampleCatalogue.h"

#include <QDir>
#include <QStringList>

#include "project/CatalogueLists.h"
#include "project/CatalogueReading.h"
#include "project/MSample.h"
#include "shell/AppFolders.h"

namespace {

void addSamples(const QString& folderPath, const QStringList& filters, const QString& category)
{
    // Files only: a folder named like a picture is no sample.
    const QDir folder(folderPath, QString(), QDir::Name | QDir::IgnoreCase, QDir::Files);
    // The folder's absolute path with a trailing slash, joined to each entry name to make the
    // sample's path.
    const QString absolute = folder.absolutePath() + QLatin1Char('/');
    // Name filters match the listed extensions, and entries come sorted by name ignoring case. A
    // missing folder lists nothing, so it adds no samples and no counts.
    for (const QString& name : folder.entryList(filters)) {
        auto* sample = new MSample;
        sample->path = absolute + name;
        sample->category = category;
        // Counted once per file, so a category with no files never appears in the count.
        countCategory(sampleCategoryCount, category);
        sampleList.append(sample);
    }
}

} // namespace

void loadSampleList()
{
    const QString root = sampleDir();
    addSamples(root + QStringLiteral("/colors/"),
               {QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.bmp")},
               MSample::tr("Sample Color"));
    addSamples(root + QStringLiteral("/video/"),
               {QStringLiteral("*.mov"), QStringLiteral("*.flv"), QStringLiteral("*.mp4"), QStringLiteral("*.avi"),
                QStringLiteral("*.mkv"), QStringLiteral("*.wmv")},
               MSample::tr("Sample Video"));
}
