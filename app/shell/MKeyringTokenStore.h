#pragma once

#include <QMutex>

#include "shell/MMemoryTokenStore.h"

// Tokens in the system keyring (Secret Service or KWallet, through QtKeychain), under the
// service name "Vorlin". When the keyring fails, this session goes on with memory only.
class MKeyringTokenStore : public MTokenStore
{
public:
    /// True when a keyring service runs or can be started on the session bus.
    static bool isAvailable();

    QString readToken(const QString& name) override;
    bool writeToken(const QString& name, const QString& value) override;

private:
    bool useMemory() const;
    void switchToMemory();

    mutable QMutex m_mutex;
    bool m_memoryOnly = false; // guarded by m_mutex
    MMemoryTokenStore m_memory;
};
