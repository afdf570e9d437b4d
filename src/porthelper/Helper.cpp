/*
 * Puts the port grant, the loss of privileges and the request loop into one fixed order, with the
 * channel on descriptor 0 throughout. A bad argument or channel is reported on standard error;
 * after that one hello Reply gathers the outcome, keeps the first failure and is sent at most
 * once. Only a Ready hello leads to serve(), which answers packets through validate() and
 * carryOut(). The grant must precede the capability drop, and the filter comes last because it
 * forbids calls the earlier steps make.
 */
#include "porthelper/Helper.h"

#include "porthelper/Confinement.h"
#include "porthelper/Machine.h"
#include "porthelper/Privileges.h"
#include "porthelper/Requests.h"
#include "porthelper/protocol/HelperProtocol.h"
#include "porthelper/protocol/IoportsClaims.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wdport
{
namespace
{

constexpr int kChannel = 0; // standard input

int usage(const char* why)
{
    std::fprintf(stderr,
                 "wavedeck-port: %s\n"
                 "usage: wavedeck-port PORT\n"
                 "  PORT is the radio card's address: 780 (0x30C) or 524 (0x20C).\n"
                 "  WAVEDECK starts this helper itself, with its socket as standard input.\n",
                 why);
    return kExitUsage;
}

// The port is picked from two constants, never parsed as a number, so no other address can reach
// ioperm. 0x30c passes in either case; 30C or 0x30D gives nullopt.
std::optional<std::uint16_t> portArgument(int argc, char** argv)
{
    if (argc != 2) return std::nullopt;
    const char* a = argv[1];
    if (!std::strcmp(a, "780") || !strcasecmp(a, "0x30C")) return kPort30C;
    if (!std::strcmp(a, "524") || !strcasecmp(a, "0x20C")) return kPort20C;
    return std::nullopt;
}

// Null when standard input is a packet socket pair whose other end belongs to this user.
const char* channelProblem()
{
    int value = 0;
    socklen_t len = sizeof value;
    if (getsockopt(kChannel, SOL_SOCKET, SO_DOMAIN, &value, &len) != 0 || value != AF_UNIX)
        return "standard input is not a local socket";
    len = sizeof value;
    if (getsockopt(kChannel, SOL_SOCKET, SO_TYPE, &value, &len) != 0 || value != SOCK_SEQPACKET)
        return "standard input is not a packet socket";
    return nullptr;
}

bool peerIsThisUser()
{
    // For a socket pair the kernel reports the credentials in effect when the pair was made.
    ucred peer{};
    socklen_t len = sizeof peer;
    return getsockopt(kChannel, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && peer.uid == getuid();
}

void closeInheritedDescriptors()
{
    // Kernels before 5.9 lack close_range(); the loop then covers descriptors 3 to 1023.
    if (close_range(3, ~0u, 0) == 0) return;
    for (int fd = 3; fd < 1024; ++fd)
        close(fd);
}

int readWhole(const char* path, std::string& text)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() < (1u << 20))
        text.append(buffer, size_t(n));
    // errno is taken before close(), which may overwrite it.
    const int err = n < 0 ? errno : 0;
    close(fd);
    return err;
}

Reply emptyReply(std::uint16_t port)
{
    Reply r;
    // The whole struct goes over the socket, so unused steps and detail must hold zeros, not
    // leftover stack bytes.
    std::memset(&r, 0, sizeof r);
    r.magic = kMagic;
    r.version = kVersion;
    r.status = 0xFF;
    r.port = port;
    return r;
}

bool send(const Reply& reply)
{
    // With MSG_NOSIGNAL a vanished peer shows up as a failed send, which callers turn into an exit
    // status, instead of SIGPIPE ending the process.
    return ::send(kChannel, &reply, sizeof reply, MSG_NOSIGNAL) == ssize_t(sizeof reply);
}

// Everything that needs the capability, before it is dropped.
void takePort(Machine& m, std::uint16_t port, Reply& hello)
{
    std::string ioports;
    if (const int err = readWhole(m.ioportsPath(), ioports)) {
        hello.result = std::uint8_t(Result::IoportsUnreadable);
        hello.error = err;
        return;
    }
    // ioperm does not look at driver claims, so they are checked first. The range is inclusive:
    // port 0x30C asks about 0x30C to 0x30D.
    const std::string owner = claimedBy(ioports, port, port + kCardRange - 1);
    if (!owner.empty()) {
        hello.result = std::uint8_t(Result::PortClaimed);
        hello.claimHidden = addressesHidden(ioports) ? 1 : 0;
        std::snprintf(hello.detail, sizeof hello.detail, "%s", owner.c_str());
        return;
    }
    if (const int err = m.ioperm(port, kCardRange)) {
        hello.result = std::uint8_t(Result::IopermFailed);
        hello.error = err;
        return;
    }
    hello.result = std::uint8_t(Result::Ready);
}

int serve(Machine& m, std::uint16_t port)
{
    for (;;) {
        // One byte more than a request, so that an oversized packet shows as one.
        alignas(Request) unsigned char packet[sizeof(Request) + 1];
        // A 40-byte packet is cut to 17 bytes here, which still differs from the 16 of a Request,
        // so validate() answers BadSize.
        const ssize_t n = recv(kChannel, packet, sizeof packet, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return kExitClosed;
        Request request{};
        Reply reply = emptyReply(port);
        const Result result = validate(packet, long(n), request);
        reply.result = std::uint8_t(result);
        // After BadSize the request is still all zeros, so the serial is 0; the other errors echo
        // the sender's serial.
        reply.serial = request.serial;
        if (result == Result::Done) carryOut(request, m, port, reply);
        if (!send(reply)) return kExitClosed;
    }
}

} // namespace

int runHelper(int argc, char** argv)
{
    // Taken before anything else, so that tieToParent() can notice a parent that died during
    // start-up.
    const pid_t parent = getppid();
    closeInheritedDescriptors();
    const auto port = portArgument(argc, argv);
    if (!port) return usage("the port must be 780 (0x30C) or 524 (0x20C)");
    if (const char* problem = channelProblem()) return usage(problem);
    if (!peerIsThisUser()) {
        std::fprintf(stderr, "wavedeck-port: the program on standard input is another user's\n");
        return kExitRefused;
    }

    Machine& m = machine();
    Reply hello = emptyReply(*port);
    hello.rawio = holdsRawio() ? 1 : 0;
    takePort(m, *port, hello);
    // The drop runs even when takePort() failed, but its error is recorded only over Ready, so the
    // first cause survives.
    if (const int err = dropPrivileges(); err && hello.result == std::uint8_t(Result::Ready)) {
        hello.result = std::uint8_t(Result::DropFailed);
        hello.error = err;
    }
    // From here on no file is opened. A helper that could not drop everything only says why.
    if (!tieToParent(parent)) return kExitClosed;
    // Must follow tieToParent(), whose prctl and getppid the filter would answer with a kill.
    if (const int err = confine(m); err && hello.result == std::uint8_t(Result::Ready)) {
        hello.result = std::uint8_t(Result::DropFailed);
        hello.error = err;
    }
    if (!send(hello)) return kExitClosed;
    if (hello.result != std::uint8_t(Result::Ready)) return kExitRefused;
    return serve(m, *port);
}

} // namespace wdport
