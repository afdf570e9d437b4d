#pragma once

// What a scan has seen so far: both flags start False with every scan.
struct TScanFlags {
    // A step has landed where no station was sensed.
    bool ScanLeftStation = false;
    // A station was sensed after ScanLeftStation became True.
    bool ScanFound = false;
};

// What a scan tick does before it steps, from the stereo flag the last tuning left.
enum class TScanRow {
    Rest,      // on a found station: nothing
    MarkFound, // a station appeared under a left scan (someone else tuned): mark it, no step
    Step,      // step and tune, then judge
};
TScanRow ScanRowFor(const TScanFlags& flags, bool stereo);

// Judges the tuning a scan step made; true when the scan ends on it.
bool ScanJudge(TScanFlags& flags, bool stereo);
