// The machine's dynamic linker.
#include "platform/core/ModuleLinker.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace platform
{
namespace
{

class DlLibrary final : public ModuleLibrary
{
public:
    explicit DlLibrary(void* handle) : m_handle(handle) {}
    ~DlLibrary() override { dlclose(m_handle); }

    void* symbol(const char* name) const override { return dlsym(m_handle, name); }

private:
    void* m_handle;
};

class DlLinker final : public ModuleLinker
{
public:
    bool exists(const QString& path) const override { return QFileInfo::exists(path); }

    std::unique_ptr<ModuleLibrary> open(const QString& path, QString* why) override
    {
        // Local: each module's own copies of the program's static code stay its own. Never
        // unmapped: the sound libraries it brings keep threads and exit handlers of their own.
        void* handle =
            dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle) {
            const char* error = dlerror();
            if (why) *why = error ? QString::fromLocal8Bit(error) : QStringLiteral("not loaded");
            return nullptr;
        }
        return std::make_unique<DlLibrary>(handle);
    }
};

} // namespace

ModuleLinker& machineModuleLinker()
{
    static DlLinker linker;
    return linker;
}

} // namespace platform
