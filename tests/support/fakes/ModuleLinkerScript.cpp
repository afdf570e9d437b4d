/*
 * Opens libraries from a table of paths and hands out objects that look symbols up in their own
 * copy of the table's map. Linker and libraries append to one event list.
 */
#include "ModuleLinkerScript.h"

namespace platform
{
namespace
{

class ScriptedLibrary final : public ModuleLibrary
{
public:
    ScriptedLibrary(QString path, std::map<std::string, void*> symbols,
                    std::shared_ptr<QStringList> events)
        : m_path(std::move(path)), m_symbols(std::move(symbols)), m_events(std::move(events))
    {
    }
    ~ScriptedLibrary() override { m_events->append(QStringLiteral("close ") + m_path); }

    void* symbol(const char* name) const override
    {
        const auto it = m_symbols.find(name);
        return it == m_symbols.end() ? nullptr : it->second;
    }

private:
    QString m_path;
    std::map<std::string, void*> m_symbols;
    // Shared ownership keeps the list alive for the closing entry, even if the linker is destroyed
    // first.
    std::shared_ptr<QStringList> m_events;
};

} // namespace

std::unique_ptr<ModuleLibrary> ModuleLinkerScript::open(const QString& path, QString* why)
{
    const auto it = m_libraries.find(path);
    // An unknown path and a scripted error both fail, and neither leaves an "open" event.
    if (it == m_libraries.end() || !it->second.error.isEmpty()) {
        if (why)
            *why = it == m_libraries.end()
                       ? path + QStringLiteral(": cannot open shared object file")
                       : it->second.error;
        return nullptr;
    }
    m_events->append(QStringLiteral("open ") + path);
    return std::make_unique<ScriptedLibrary>(path, it->second.symbols, m_events);
}

} // namespace platform
