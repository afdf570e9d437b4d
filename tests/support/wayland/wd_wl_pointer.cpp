// A pointer for tests on a wlroots compositor, which has no input device when it runs headless:
// a virtual pointer of the seat, driven by lines on standard input, one command a line:
//   move X Y        to (X, Y) of the output layout (its size given on the command line)
//   press B         button B goes down (272 left, 273 right, 274 middle: Linux input codes)
//   release B       and up
// Each command is sent and waited for (a round trip) before "ok" is written on standard output.
// The device stays while the program runs, so the compositor keeps the pointer where it was put.
#include "wayland-wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <wayland-client.h>

namespace
{

struct Globals {
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void globalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {global, globalRemove};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: wd_wl_pointer WIDTH HEIGHT < commands\n";
        return 2;
    }
    const uint32_t width = uint32_t(std::stoul(argv[1]));
    const uint32_t height = uint32_t(std::stoul(argv[2]));
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::cerr << "wd_wl_pointer: no Wayland display\n";
        return 1;
    }
    Globals g;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &g);
    wl_display_roundtrip(display);
    if (!g.manager) {
        std::cerr << "wd_wl_pointer: the compositor has no virtual pointers\n";
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.manager, nullptr);
    wl_display_roundtrip(display);
    std::cout << "ok" << std::endl;

    uint32_t time = 1;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        long a = 0;
        long b = 0;
        in >> command >> a >> b;
        time += 10;
        if (command == "move") {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, time, uint32_t(a), uint32_t(b), width,
                                                    height);
        } else if (command == "press" || command == "release") {
            zwlr_virtual_pointer_v1_button(pointer, time, uint32_t(a),
                                           command == "press" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                              : WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            std::cerr << "wd_wl_pointer: unknown command " << command << "\n";
            return 2;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        if (wl_display_roundtrip(display) < 0) return 1;
        std::cout << "ok" << std::endl;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(g.manager);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
