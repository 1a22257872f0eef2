#pragma once

#include <QList>
#include <QStringList>

class MFormatInfo;

// The rules every entry of the shipped profiles keeps; each broken rule gives one line naming
// the profile and the entry.
namespace ProfileRules {

/// Lists ascend, defaults and LW/MI/HI are items of their lists, LW <= MI <= HI, MI is the
/// default video bit rate (except where a site's figures differ), audio LW/MI/HI only in "1200",
/// and every frame-rate and sample-rate list is one of the authored lists.
QStringList check(const QList<MFormatInfo*>& profiles);

} // namespace ProfileRules
