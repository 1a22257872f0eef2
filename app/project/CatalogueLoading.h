#pragma once

/// Loads the catalogues of the app data folder in start-up order. The editor process (`full`)
/// loads music, samples, overlays and elements first; both processes then load captions,
/// transitions, filters and motions, which the export process needs to resolve its items.
/// Call once per process: the loaders append.
void loadCatalogues(bool full);

/// Deletes every catalogue record, in the exit clean-up's order.
void clearCatalogues();
