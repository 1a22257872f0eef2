#pragma once

#include <QString>

// Where the upload sign-in tokens live: the system keyring when one runs, otherwise memory
// for this session only. Tokens never go into "config_new.ini" and are never logged.
// Thread-safe.
class MTokenStore
{
public:
    virtual ~MTokenStore() = default;

    /// The stored token, or empty when there is none.
    virtual QString readToken(const QString& name) = 0;
    /// Stores the token; an empty value removes it. False when it could not be stored.
    virtual bool writeToken(const QString& name, const QString& value) = 0;

    /// The keyring store when a secret service runs on the session bus, otherwise a memory
    /// store; chosen once per process unless a test installed another store.
    static MTokenStore& instance();
    /// Installs `store` (not owned; nullptr restores the default).
    static void setInstance(MTokenStore* store);
};
