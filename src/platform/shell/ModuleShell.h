#pragma once

#include "platform/shell/Shell.h"

#include <memory>

namespace platform
{

class ModuleLibrary;

// A shell made by a module, with the module kept open until the shell is gone.
class ModuleShell final : public Shell
{
public:
    ModuleShell(std::shared_ptr<ModuleLibrary> library, std::unique_ptr<Shell> shell);
    // The shell ends first: its code is the module's.
    ~ModuleShell() override;

    quintptr AppBarMessage(quint32 msg, TAppBarData& data) override
    {
        return m_shell->AppBarMessage(msg, data);
    }
    QRect WorkArea() const override { return m_shell->WorkArea(); }
    std::vector<TMonitor> Monitors() const override { return m_shell->Monitors(); }
    void SetZOrder(quintptr hWnd, TInsertAfter order) override { m_shell->SetZOrder(hWnd, order); }
    void ShowTaskButton(quintptr hWnd, bool show) override { m_shell->ShowTaskButton(hWnd, show); }
    void Flush() override { m_shell->Flush(); }
    QString Name() const override { return m_shell->Name(); }

private:
    std::shared_ptr<ModuleLibrary> m_library;
    std::unique_ptr<Shell> m_shell;
};

} // namespace platform
