/*
 * Wires the fakes together, hands them to the window as one bundle of services and leaves each of
 * them open to the test. Construction builds no window: a test first stores values or adjusts the
 * fakes, then calls start(). The window and the tuners from the factory work on the fixture's own
 * members, so these must outlive them. What reached the settings can be read back afterwards.
 */
#pragma once

// A main window on fake services: the port card's driver on the simulated card behind a
// recording bus, a fake clock, the simulated desktop shell, settings in memory, fake metrics,
// input, tray, browser and dialogs.
// Nothing sleeps, nothing touches the user's settings, no modal loop runs.

#include "RecordingDialogs.h"
#include "app/frm_Main.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeInputState.h"
#include "fakes/FakeSystemMetrics.h"
#include "fakes/MemoryBacking.h"
#include "fakes/MemoryInfoFake.h"
#include "fakes/RecordingBus.h"
#include "fakes/TrayIconFake.h"
#include "fakes/UrlOpenerFake.h"
#include "platform/card/BusCardLink.h"
#include "platform/card/SimulatedCard.h"
#include "platform/core/Clock.h"
#include "platform/shell/InputState.h"
#include "platform/shell/SimulatedShell.h"
#include "platform/shell/SystemMetrics.h"
#include "tuner/Tuner.h"

#include <QString>
#include <memory>

class MainFixture
{
public:
    static inline const QString kKey = QStringLiteral("\\SOFTWARE\\ZYN\\WAVEDECK");

    // Both lambdas capture this, so the fixture must stay at one address while a window uses the
    // services.
    explicit MainFixture(QList<double> stations = {88.3, 95.8, 101.1, 104.2, 107.3})
        : card(std::move(stations)), services{[this] { return std::make_unique<TTuner>(link); },
                                              clock,
                                              settings,
                                              TAppBarServices{
                                                  metrics, input, clock, &shell,
                                                  [this](QWidget* parent, const QString& caption,
                                                         const QString& text) {
                                                      dialogs.Message(parent, caption, text,
                                                                      TDialogs::Icon::Information);
                                                  }},
                                              tray,
                                              url,
                                              memory,
                                              dialogs,
                                              QStringLiteral("https://zyn.example.org/wavedeck/")}
    {
        bus.attachCard(&card, 780);
        bus.attachClock(&clock);
        memory.setTotalPhysicalMemoryKB(16384000);
    }

    // Values in the store before the window starts.
    void store(const QString& name, const TValue& value) { settings.key(kKey)[name] = value; }
    // The cast is needed because key() is not const. Use hasStored() to tell a missing name from a
    // stored value.
    TValue stored(const QString& name) const
    {
        return const_cast<platform::MemoryBacking&>(settings).key(kKey).value(name);
    }
    bool hasStored(const QString& name) const
    {
        return const_cast<platform::MemoryBacking&>(settings).key(kKey).contains(name);
    }

    // On a second call the new window is built before the old one is destroyed; reset form first
    // if they must not overlap.
    TfrmMain& start()
    {
        form = std::make_unique<TfrmMain>(services);
        return *form;
    }

    platform::FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(7, 30))};
    platform::SimulatedCard card;
    platform::RecordingBus bus;
    // Declared after the bus it refers to; members are built in this order.
    platform::BusCardLink link{bus};
    platform::MemoryBacking settings;
    platform::FakeSystemMetrics metrics;
    platform::SimulatedShell shell;
    platform::FakeInputState input;
    platform::TrayIconFake tray;
    platform::UrlOpenerFake url;
    platform::MemoryInfoFake memory;
    RecordingDialogs dialogs;
    TMainServices services;
    // Declared last so that the window is destroyed first, while the services it uses still exist.
    std::unique_ptr<TfrmMain> form;
};
