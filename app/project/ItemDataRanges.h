#pragma once

#include <QStringList>

class MItemData;
class QDomElement;

/// The valid range of every number an ItemData element holds that decides what an item shows
/// or how long it lasts, applied to a record that MItemData::fromXml has just filled from that
/// element. A hand-edited or damaged file may hold negative, reversed or enormous times, NaN or
/// infinity, speeds below 0, sizes of 0 or below; such a value is clamped to the nearest valid
/// one (a value that is no number at all takes its default), and an item whose kind is unknown
/// or whose end lies before its start is skipped. An absent attribute takes the record's
/// default (opacity 100, not 0). Values the program writes are all inside their ranges, so
/// files it wrote load unchanged.
class ItemDataRanges
{
public:
    enum Verdict { Unchanged, Changed, Skipped };

    /// Checks `record` against `element`, the element it was read from. `notes` gets one clause
    /// per changed value ("speed -100 became 0"), or the reason the item is skipped.
    static Verdict apply(MItemData& record, const QDomElement& element, QStringList* notes);

    /// The longest time an item may start at or last: one day, in ms.
    static constexpr qint64 kMaxMilliseconds = 24LL * 3600 * 1000;
};
