#pragma once

#include <QHash>
#include <QMutex>

#include "shell/MTokenStore.h"

// Tokens kept for the life of the process only.
class MMemoryTokenStore : public MTokenStore
{
public:
    QString readToken(const QString& name) override;
    bool writeToken(const QString& name, const QString& value) override;

private:
    QMutex m_mutex;
    QHash<QString, QString> m_tokens; // guarded by m_mutex
};
