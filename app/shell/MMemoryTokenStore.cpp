/*
 * Holds tokens in a hash under a mutex. Writing an empty value removes the name, and reading an
 * unknown name gives an empty string.
 */
#include "shell/MMemoryTokenStore.h"

#include <QMutexLocker>

QString MMemoryTokenStore::readToken(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    return m_tokens.value(name);
}

bool MMemoryTokenStore::writeToken(const QString& name, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    if (value.isEmpty())
        m_tokens.remove(name);
    else
        m_tokens.insert(name, value);
    return true;
}
