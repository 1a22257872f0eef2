/*
 * Collects Qt warnings that look like stylesheet, parse or pixmap problems for as long as a
 * StyleSheetWarnings object lives. The constructor clears the shared list and installs collect as
 * the message handler; the destructor puts the earlier handler back. The global list is shared by
 * collect and warnings(), and a mutex guards it.
 */
#include "DialogDriver.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_mutex;
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Only warnings are kept. "parse" and "stylesheet" match anywhere in the text, ignoring case;
    // the two prefixes must match exactly at the start.
    if (type == QtWarningMsg && (message.contains(QLatin1String("parse"), Qt::CaseInsensitive) ||
                                 message.contains(QLatin1String("stylesheet"), Qt::CaseInsensitive) ||
                                 message.startsWith(QLatin1String("Unknown property")) ||
                                 message.startsWith(QLatin1String("Could not create pixmap")))) {
        QMutexLocker lock(&g_mutex);
        g_warnings.append(message);
    }
    // Every message is passed on to the earlier handler whenever one was installed, so normal
    // logging goes on while collecting.
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

StyleSheetWarnings::StyleSheetWarnings()
{
    QMutexLocker lock(&g_mutex);
    g_warnings.clear();
    // The earlier handler is kept in the member, which the destructor restores, and in the global,
    // which collect chains to.
    m_previous = qInstallMessageHandler(collect);
    g_previous = m_previous;
}

StyleSheetWarnings::~StyleSheetWarnings()
{
    qInstallMessageHandler(m_previous);
}

QStringList StyleSheetWarnings::warnings() const
{
    QMutexLocker lock(&g_mutex);
    return g_warnings;
}
