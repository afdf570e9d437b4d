#pragma once

#include "platform/audio/SoundLoop.h"

#include <memory>

namespace platform
{

class ModuleLibrary;

// A loop made by the sound module, with the module kept open until the loop is gone.
class ModuleSoundLoop final : public SoundLoop
{
public:
    ModuleSoundLoop(std::shared_ptr<ModuleLibrary> library, std::unique_ptr<SoundLoop> loop);
    // The loop ends first: its code is the module's.
    ~ModuleSoundLoop() override;

    void setRunning(bool running) override { m_loop->setRunning(running); }
    bool running() const override { return m_loop->running(); }
    void setGain(float gain) override { m_loop->setGain(gain); }
    QString input() const override { return m_loop->input(); }
    QString output() const override { return m_loop->output(); }
    QString way() const override { return m_loop->way(); }

private:
    std::shared_ptr<ModuleLibrary> m_library;
    std::unique_ptr<SoundLoop> m_loop;
};

} // namespace platform
