// Watches an X display for the first window of a given process to be mapped, so that the start
// time of a program can be taken without polling. Protocol on the standard streams:
//   prints "ready" once it listens; reads the pid of the started program as one line;
//   prints "mapped <window> <CLOCK_MONOTONIC ns>" when a window with that _NET_WM_PID is mapped.
// Exits 1 with a message on standard error if no such window maps within the time-out.
//
// With "minute <window> <x> <y> <width> <height> <count>" it instead watches that rectangle of
// the window across the next count turns of the wall clock's minute: from 300 ms before each
// turn it reads the rectangle's pixels every 2 ms, and prints "minute <ms>" with the time from
// the turn to the first reading that differs from the one taken before it (or "minute none"
// when nothing changed within 2 s). Reading pixels costs the watched program nothing: the X
// server answers.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

struct Mapped {
    xcb_window_t window;
    int64_t ns;
};

int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    auto cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(
        xcb_intern_atom_reply(c, cookie, nullptr), &free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<uint32_t> windowPid(xcb_connection_t* c, xcb_window_t w, xcb_atom_t pidAtom)
{
    auto cookie = xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> r(
        xcb_get_property_reply(c, cookie, nullptr), &free);
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) return std::nullopt;
    return *static_cast<uint32_t*>(xcb_get_property_value(r.get()));
}

void watch(xcb_connection_t* c, xcb_window_t w)
{
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
}

bool isViewable(xcb_connection_t* c, xcb_window_t w)
{
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> r(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &free);
    return r && r->map_state != XCB_MAP_STATE_UNMAPPED;
}

int64_t realtimeNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void sleepUntilRealtime(int64_t ns)
{
    timespec ts{time_t(ns / 1000000000), long(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
}

std::string pixels(xcb_connection_t* c, xcb_window_t w, int x, int y, int width, int height)
{
    auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, int16_t(x), int16_t(y),
                                uint16_t(width), uint16_t(height), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> r(
        xcb_get_image_reply(c, cookie, nullptr), &free);
    if (!r) return {};
    return std::string(reinterpret_cast<const char*>(xcb_get_image_data(r.get())),
                       size_t(xcb_get_image_data_length(r.get())));
}

int watchMinutes(char** argv)
{
    const xcb_window_t w = xcb_window_t(strtoul(argv[2], nullptr, 0));
    const int x = atoi(argv[3]), y = atoi(argv[4]), width = atoi(argv[5]), height = atoi(argv[6]),
              count = atoi(argv[7]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "xprobe: cannot open the display\n");
        return 1;
    }
    constexpr int64_t kMinute = 60000000000LL, kMs = 1000000;
    for (int i = 0; i < count; ++i) {
        const int64_t turn = (realtimeNs() / kMinute + 1) * kMinute;
        sleepUntilRealtime(turn - 300 * kMs);
        std::string before = pixels(c, w, x, y, width, height);
        if (before.empty()) {
            fprintf(stderr, "xprobe: cannot read the window's pixels\n");
            return 1;
        }
        bool changed = false;
        while (realtimeNs() < turn + 2000 * kMs) {
            const std::string now = pixels(c, w, x, y, width, height);
            const int64_t at = realtimeNs();
            if (now != before) {
                if (at < turn) {
                    // A change before the turn is not the minute's; look from there on.
                    before = now;
                    continue;
                }
                printf("minute %.1f\n", double(at - turn) / double(kMs));
                changed = true;
                break;
            }
            const timespec pause{0, 2 * kMs};
            nanosleep(&pause, nullptr);
        }
        if (!changed) printf("minute none\n");
        fflush(stdout);
    }
    xcb_disconnect(c);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 8 && strcmp(argv[1], "minute") == 0) return watchMinutes(argv);
    const double timeoutS = argc > 1 ? atof(argv[1]) : 20.0;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "xprobe: cannot open the display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &rootMask);
    xcb_flush(c);
    printf("ready\n");
    fflush(stdout);

    std::optional<uint32_t> pid;
    std::string pidLine;
    std::vector<Mapped> mapped;
    const int64_t deadline = monotonicNs() + int64_t(timeoutS * 1e9);
    while (monotonicNs() < deadline) {
        pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {0, POLLIN, 0}};
        poll(fds, pid ? 1 : 2, 50);
        if (!pid && (fds[1].revents & (POLLIN | POLLHUP))) {
            char buf[64];
            const ssize_t n = read(0, buf, sizeof buf);
            if (n <= 0) return 1;
            pidLine.append(buf, size_t(n));
            if (pidLine.find('\n') != std::string::npos) pid = uint32_t(std::stoul(pidLine));
        }
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const int64_t now = monotonicNs();
            switch (e->response_type & 0x7F) {
            case XCB_CREATE_NOTIFY: {
                const xcb_window_t w = reinterpret_cast<xcb_create_notify_event_t*>(e)->window;
                watch(c, w);
                // It may have been mapped before the watch took hold.
                if (isViewable(c, w)) mapped.push_back({w, now});
                break;
            }
            case XCB_MAP_NOTIFY: {
                auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (m->event == m->window) mapped.push_back({m->window, now});
                break;
            }
            default:
                break;
            }
            free(e);
        }
        xcb_flush(c);
        if (!pid) continue;
        for (const Mapped& m : mapped) {
            if (windowPid(c, m.window, pidAtom) == pid) {
                printf("mapped %u %lld\n", m.window, static_cast<long long>(m.ns));
                fflush(stdout);
                xcb_disconnect(c);
                return 0;
            }
        }
        mapped.clear();
    }
    fprintf(stderr, "xprobe: no window of pid %u was mapped\n", pid.value_or(0));
    xcb_disconnect(c);
    return 1;
}
