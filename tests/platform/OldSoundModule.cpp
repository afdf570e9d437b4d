// A sound module as an older build of the program made it: version 0, nothing else.
#include "platform/core/ModuleLoader.h"

namespace
{

constexpr platform::ModuleHeader kHeader{0, "sound"};

} // namespace

extern "C" __attribute__((visibility("default"))) const platform::ModuleHeader*
wavedeck_module_entry()
{
    return &kHeader;
}
