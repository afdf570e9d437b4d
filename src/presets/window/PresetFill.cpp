// Filling the presets from one sweep of the band: the tuner's own seek where it has one, else
// the program's steps; the scan lamp lit and the read-out following; stopped by whatever stops
// a scan. The stations found, the strongest sixteen in band order, are offered for confirmation.
#include "app/frm_Main.h"

#include "app/Dialogs.h"
#include "controls/LCD_Lab.h"
#include "controls/Label.h"
#include "platform/core/Clock.h"
#include "presets/form/frm_PresetOffer.h"
#include "presets/window/BandFill.h"
#include "presets/window/PresetSet_p.h"
#include "tuner/Frequency.h"
#include "tuner/TunerDevice.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace
{

constexpr double kEpsilon = 1e-9;
// FM broadcasts lie on a 100 kHz raster (200 kHz in the Americas, on the same raster).
constexpr double kSweepStepMHz = 0.1;

TBandFill& FillOf(TfrmMain& w)
{
    if (!w.BandFill) {
        w.BandFill = new TBandFill(&w);
        QObject::connect(&w.BandFill->Timer, &QTimer::timeout, &w, &TfrmMain::BandFillStep);
    }
    return *w.BandFill;
}

void Record(TfrmMain& w, TBandFill& fill)
{
    fill.Steps.push_back({w.Tuner->frequency(), w.Tuner->Sensed(), w.Tuner->SignalStrength()});
}

void StopSweep(TfrmMain& w, TBandFill& fill)
{
    fill.Active = false;
    fill.Seeking = false;
    fill.Timer.stop();
    if (w.ScanLight->Tag() == TBandFill::kScanState) {
        w.ScanLight->setTag(0);
        w.ScanLight->setFontColor(w.LEDClock->PixelOff());
    }
}

void StepFrom(TfrmMain& w, TBandFill& fill, double from)
{
    fill.Seeking = false;
    fill.Next = from;
    w.Services().clock.startTimer(fill.Timer);
}

void Finish(TfrmMain& w, TBandFill& fill)
{
    StopSweep(w, fill);
    const std::vector<TStationEntry> found = StationsOfSweep(fill.Steps);
    TStationSlots entries(found.begin(), found.end());
    TCheckedStations checked = CheckStations(entries, fill.Limits);
    std::vector<TStationEntry> kept;
    for (const auto& s : checked.entries)
        if (s) kept.push_back(*s);
    QStringList left = checked.dropped;
    kept = StrongestInBandOrder(kept, 16, &left);
    fill.Steps.clear();
    // The radio plays again what it played before the sweep while the user decides.
    w.TuneTo(fill.ReturnTo);
    w.OfferPresets(TStationSlots(kept.begin(), kept.end()), left,
                   QCoreApplication::translate("TfrmMain", "Fill presets from a band scan"),
                   QCoreApplication::translate("TfrmMain", "%1 station(s) found from %2 to %3 MHz.")
                       .arg(found.size())
                       .arg(FrequencyText(fill.Limits.lowMHz).trimmed(),
                            FrequencyText(fill.Limits.highMHz).trimmed()));
}

} // namespace

bool TfrmMain::BandFillRunning() const
{
    return BandFill && BandFill->Active && ScanLight->Tag() == TBandFill::kScanState;
}

void TfrmMain::mnuFillPresetsClick()
{
    FillPresets();
}

bool TfrmMain::FillPresets()
{
    if (BandFillRunning()) return false;
    TBandFill& fill = FillOf(*this);
    const TTunerDevice::TCapabilities caps = Tuner->Capabilities();
    fill.Limits = LimitsFor(caps.lowMHz, caps.highMHz, caps.stepMHz);
    fill.StepMHz = std::max(kSweepStepMHz, caps.stepMHz);
    fill.ReturnTo = Tuner->frequency();
    fill.Steps.clear();
    fill.Active = true;
    // A scan under way gives way to the sweep, as a new scan does.
    Radio.ScanLeftStation = false;
    Radio.ScanFound = false;
    ClearPresetLamps();
    Radio.PresetHeld = false;
    ScanLight->setTag(TBandFill::kScanState);
    ScanLight->setFontColor(LEDFreq->PixelOn());
    TuneTo(fill.Limits.lowMHz);
    Record(*this, fill);
    if (caps.seeks && Tuner->StartSeek(true)) {
        fill.Seeking = true;
        return true;
    }
    StepFrom(*this, fill, fill.Limits.lowMHz + fill.StepMHz);
    return true;
}

void TfrmMain::BandFillStep()
{
    if (!BandFill || !BandFill->Active) return;
    TBandFill& fill = *BandFill;
    if (ScanLight->Tag() != TBandFill::kScanState) {
        // Stopped as a scan is stopped: what stopped it has tuned what it wanted.
        StopSweep(*this, fill);
        fill.Steps.clear();
        return;
    }
    if (fill.Seeking) return;
    if (fill.Next > fill.Limits.highMHz + kEpsilon) {
        Finish(*this, fill);
        return;
    }
    TuneTo(fill.Next);
    Record(*this, fill);
    fill.Next += fill.StepMHz;
}

void TfrmMain::BandFillSeekEnded(TTunerDevice::TSeekEnd end)
{
    if (!BandFill || !BandFill->Active) return;
    TBandFill& fill = *BandFill;
    if (ScanLight->Tag() != TBandFill::kScanState) {
        StopSweep(*this, fill);
        fill.Steps.clear();
        return;
    }
    const double last = fill.Steps.empty() ? fill.Limits.lowMHz : fill.Steps.back().mhz;
    switch (end) {
    case TTunerDevice::TSeekEnd::Found: {
        const double f = Tuner->frequency();
        Radio.Muted = false;
        RefreshDisplay();
        // Come round past the top, or out of the band: the sweep is over.
        if (f <= last + kEpsilon || f > fill.Limits.highMHz + kEpsilon) {
            Finish(*this, fill);
            return;
        }
        // The seek passed over what lies between: no station there, so this is a station of
        // its own however near the last one.
        fill.Steps.push_back({(last + f) / 2, false, -1});
        Record(*this, fill);
        if (!Tuner->StartSeek(true)) StepFrom(*this, fill, f + fill.StepMHz);
        return;
    }
    case TTunerDevice::TSeekEnd::NoStation:
        Finish(*this, fill);
        return;
    case TTunerDevice::TSeekEnd::DidNotMove:
    case TTunerDevice::TSeekEnd::Failed:
        // A device that will not seek here: the steps go on from where it is.
        StepFrom(*this, fill, last + fill.StepMHz);
        return;
    }
}

bool TfrmMain::OfferPresets(const TStationSlots& offered, const QStringList& leftOut,
                            const QString& title, const QString& heading)
{
    const bool any =
        std::any_of(offered.begin(), offered.end(), [](const auto& s) { return bool(s); });
    if (!any) {
        QString text = heading + QCoreApplication::translate(
                                     "TfrmMain", " No station to put on the preset buttons; "
                                                 "they stay as they are.");
        if (!leftOut.isEmpty())
            text += QCoreApplication::translate("TfrmMain", "\n\nLeft out:\n") +
                    leftOut.join(QLatin1Char('\n'));
        FServices.dialogs.Message(this, title, text, TDialogs::Icon::Information);
        return false;
    }
    const TPresetButtons now = presets_window::CurrentPresetButtons(*this);
    const TPresetPlan all = PlanPresets(now, offered, TFillChoice::ReplaceAll);
    const TPresetPlan empty = PlanPresets(now, offered, TFillChoice::OnlyEmpty);
    TfrmPresetOffer dialog(title, heading, now, all, empty, leftOut, this);
    if (FServices.dialogs.Exec(dialog) != QDialog::Accepted || !dialog.Choice()) return false;
    presets_window::StorePresetButtons(
        *this, *dialog.Choice() == TFillChoice::ReplaceAll ? all.after : empty.after);
    return true;
}
