// The stored forms of the timeline: project file, project archive and export data.
#include "timeline/MTimelineView.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QDir>
#include <QDomElement>
#include <QFile>

#include "project/LoadReport.h"
#include "shell/MConfig.h"
#include "shell/SharedUtils.h"
#include "timeline/MProjectArchive.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineTrace.h"

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
// How often a loading project reports its progress and lets events through.
constexpr qint64 kLoadReportMs = 50;

QList<MItemData*> allRecords(const QList<MTimelineTrace*>& traces)
{
    QList<MItemData*> records;
    for (MTimelineTrace* trace : traces) {
        for (MTimelineItem* item : *trace->itemList)
            records.append(item->itemData);
        for (MTimelineItem* t : *trace->transMap) {
            if (t)
                records.append(t->itemData);
        }
    }
    return records;
}

// A new folder below the video-extract folder, named by the time; a second one made within
// the same millisecond gets a suffix rather than sharing the first one's files.
QString newWorkFolder()
{
    const QString base = g_config.videExtractDir + QLatin1Char('/') + makeUniqueId(false);
    QString folder = base;
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = base + QLatin1Char('_') + QString::number(n);
    return folder;
}

} // namespace

QString MTimelineView::toXml(const QString& archiveFolder)
{
    QString text = QLatin1String(kDeclaration);
    text += QStringLiteral("<Traces count='%1' aspect='%2' totalframe='%3' >")
                .arg(m_traces->size())
                .arg(g_config.defaultAspect)
                .arg(m_totalFrames);
    for (MTimelineTrace* trace : *m_traces)
        text += trace->toXml(archiveFolder);
    return text + QStringLiteral("</Traces>");
}

void MTimelineView::fromXmlDom(const QDomNode& root, const QString& fileFolder)
{
    LoadReport report;
    m_projectItemsLoaded = 0;
    m_projectLoadClock.start();
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (element.isNull() || element.nodeName() != QLatin1String("Trace"))
            continue;
        const int index = element.attribute(QStringLiteral("index")).toInt();
        const int type = element.attribute(QStringLiteral("type")).toInt();
        if (type < TraceTypeMain || type > TraceTypeElement) {
            qInfo() << "Load project: skipped a Trace of unknown type" << type << "at index" << index;
            continue;
        }
        MTimelineTrace* trace = findTraceFrom(qMax(0, index), TraceType(type));
        if (!trace) {
            // The file's index is a list position, never a layer number as addTrace's callers
            // may pass: a project of more than ten tracks keeps its order.
            trace = addTrace(TraceType(type), true, -1, false);
            if (index >= 0 && index < m_traces->size() - 1) {
                m_traces->removeOne(trace);
                m_traces->insert(index, trace);
            }
        }
        trace->fromXmlDom(element, fileFolder, &report);
    }
    relayoutTraces();
    report.show(tr("Project loaded with problems"));
}

void MTimelineView::noteProjectItemLoaded()
{
    ++m_projectItemsLoaded;
    // A report, and the events its receiver lets through, after every clip would repaint the
    // growing tracks each time: the cost would grow with the square of the clips.
    if (m_projectLoadClock.elapsed() < kLoadReportMs)
        return;
    m_projectLoadClock.restart();
    emit projectItemLoaded(m_projectItemsLoaded);
    QCoreApplication::processEvents();
}

QString MTimelineView::toExportXml(const QString& name)
{
    QString text = QLatin1String(kDeclaration);
    text += QStringLiteral("<Project count='%1' aspect='%2' totalframe='%3' name='%4' >")
                .arg(m_traces->size())
                .arg(g_config.defaultAspect)
                .arg(m_totalFrames)
                .arg(xmlEscape(name));
    QList<MItemData*>* records = getItemDataList();
    for (MItemData* record : *records) {
        record->archiveFolder.clear();
        text += record->toXml();
    }
    delete records;
    return text + QStringLiteral("</Project>");
}

bool MTimelineView::archiveProject(const QString& zipPath, QString* problem)
{
    const QString work = newWorkFolder();
    MProjectArchive archive(work);
    const QList<MItemData*> records = allRecords(*m_traces);
    QString failure;
    if (!QDir().mkpath(archive.mediaFolder())) {
        qWarning() << "Archive project: cannot create" << archive.mediaFolder();
        failure = tr("The folder can not be created:") + archive.mediaFolder();
    }
    for (MItemData* record : records) {
        if (failure.isEmpty() && !archive.addMedia(record))
            failure = tr("A media file of the project is missing or can not be copied:") + record->getFilePath();
    }
    if (failure.isEmpty()) {
        const QString projectFile = work + QStringLiteral("/main.mproj");
        if (!writeTextFile(toXml(work), projectFile)) {
            qWarning() << "Archive project: cannot write" << projectFile;
            failure = tr("Project file can not be written:") + projectFile;
        }
    }
    // The live records go back to plain paths whatever happened.
    for (MItemData* record : records) {
        record->archiveFolder.clear();
        record->archiveName.clear();
    }
    if (failure.isEmpty() && !archive.writeZip(zipPath))
        failure = tr("The archive can not be written:") + zipPath;
    if (!failure.isEmpty())
        QDir(work).removeRecursively();
    if (problem)
        *problem = failure;
    return failure.isEmpty();
}

QString MTimelineView::extractProjectArchive(const QString& zipPath)
{
    const QString work = newWorkFolder();
    if (!MProjectArchive::extract(zipPath, work))
        return QString();
    if (!QFileInfo(work + QStringLiteral("/main.mproj")).isFile()) {
        qWarning() << "Extract project: no main.mproj in" << zipPath;
        QDir(work).removeRecursively();
        return QString();
    }
    return work;
}
