/*
 * Returns an installed token store if there is one; otherwise it returns a keyring or memory store
 * chosen on the first call and kept for the process.
 */
#include "shell/MTokenStore.h"

#include <atomic>
#include <memory>

#include "shell/MKeyringTokenStore.h"
#include "shell/MMemoryTokenStore.h"

namespace {

// Atomic, so one thread may install a store while another reads it.
std::atomic<MTokenStore*> installedStore{nullptr};

std::unique_ptr<MTokenStore> makeDefaultStore()
{
    if (MKeyringTokenStore::isAvailable())
        return std::make_unique<MKeyringTokenStore>();
    return std::make_unique<MMemoryTokenStore>();
}

} // namespace

MTokenStore& MTokenStore::instance()
{
    if (MTokenStore* store = installedStore.load())
        return *store;
    // The static local is initialised once, even when several threads reach it together.
    static const std::unique_ptr<MTokenStore> defaultStore = makeDefaultStore();
    return *defaultStore;
}

void MTokenStore::setInstance(MTokenStore* store)
{
    installedStore.store(store);
}
