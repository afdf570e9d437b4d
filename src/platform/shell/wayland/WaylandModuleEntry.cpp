// The Wayland module's entry point: the one symbol wavedeck-wayland.so exports.
#include "platform/shell/WaylandModuleTable.h"
#include "platform/shell/wayland/CreateShellWayland.h"

namespace
{

constexpr platform::WaylandModuleTable kTable{
    {platform::WaylandModuleTable::Version, platform::WaylandModuleTable::Kind},
    &platform::createWaylandShell};

} // namespace

extern "C" __attribute__((visibility("default"))) const platform::ModuleHeader*
wavedeck_module_entry()
{
    return &kTable.header;
}
