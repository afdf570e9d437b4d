/*
 * Ends a scan only on a station sensed after a step without one, so the station it started on does
 * not count.
 */
#include "radio/ScanJudge.h"

TScanRow ScanRowFor(const TScanFlags& flags, bool stereo)
{
    if (flags.ScanFound && stereo) return TScanRow::Rest;
    if (stereo && flags.ScanLeftStation) return TScanRow::MarkFound;
    return TScanRow::Step;
}

bool ScanJudge(TScanFlags& flags, bool stereo)
{
    if (!stereo) {
        flags.ScanLeftStation = true;
        return false;
    }
    if (!flags.ScanLeftStation) return false;
    flags.ScanFound = true;
    return true;
}
