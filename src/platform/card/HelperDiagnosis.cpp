/*
 * Turns a failed start of the port helper into a reason and a remedy for the user. The work has
 * two halves: probeHelperFacts asks the system about the helper file, its mount, the kernel and
 * this process, and explainHelperFailure chooses the texts from those facts and the Start record
 * without asking the system anything itself. The two are joined by HelperFacts, so the facts must
 * be probed for the same path that was started. The order of the tests in explainHelperFailure
 * matters, because several causes can hold at once and the first match is the one reported.
 */
#include "platform/card/HelperDiagnosis.h"

#include "platform/card/PortBus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#ifndef WAVEDECK_HELPER_FROM_BINDIR
// Taken relative to the program's own folder, and used only when the build defines no other value.
// For a program in /usr/bin it leads to /usr/libexec/wavedeck/wavedeck-port.
#define WAVEDECK_HELPER_FROM_BINDIR "../libexec/wavedeck/wavedeck-port"
#endif

namespace platform
{
namespace
{

QString errorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QString readSmallFile(const QString& path)
{
    QFile f(path);
    // Files under /proc and /sys do not report a useful size, so the read is bounded by a fixed
    // limit instead. A file that cannot be opened gives an empty string, which matches neither
    // caller's pattern and so counts as "not set".
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.read(4096)) : QString();
}

// The caller must make sure that at + 3 lies inside b. Each byte passes through quint8 first,
// since a plain char of 0x80 or more could be sign-extended and spill ones into the higher bytes.
// The bytes 01 00 00 02 give 0x02000001.
quint32 le32(const QByteArray& b, int at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 |
           quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}

QString setcapCommand(const QString& path)
{
    return QStringLiteral("sudo setcap cap_sys_rawio+ep %1").arg(path);
}

} // namespace

QStringList portHelperCandidates()
{
    // Resolving the link finds the real binary, so starting the program through a symbolic link
    // does not move the search. The section call drops the last component: /usr/bin/wavedeck
    // becomes /usr/bin.
    const QString dir = QFileInfo(QStringLiteral("/proc/self/exe"))
                            .canonicalFilePath()
                            .section(QLatin1Char('/'), 0, -2);
    return {dir + QStringLiteral("/wavedeck-port"),
            QDir::cleanPath(dir + QLatin1Char('/') + QStringLiteral(WAVEDECK_HELPER_FROM_BINDIR))};
}

QString locatePortHelper()
{
    // The order of the list decides, so a helper beside the program wins over an installed one.
    // Only the file's existence is tested; one without execute permission is still returned and
    // fails later, at the spawn.
    for (const QString& c : portHelperCandidates())
        if (QFileInfo(c).isFile()) return c;
    return QString();
}

bool capabilityGrantsRawio(const QByteArray& xattr)
{
    // struct vfs_cap_data: magic_etc, then permitted and inheritable words (two pairs from
    // revision 2 on); all little-endian.
    if (xattr.size() < 12) return false;
    // The first word carries both the revision and the effective flag: 0x02000001 is revision 2
    // with the flag set.
    const quint32 magic = le32(xattr, 0);
    const bool effective = magic & VFS_CAP_FLAGS_EFFECTIVE;
    const quint32 revision = magic & VFS_CAP_REVISION_MASK;
    // An unknown revision may lay out its words differently, so it counts as no capability rather
    // than being read on trust.
    if (revision != VFS_CAP_REVISION_1 && revision != VFS_CAP_REVISION_2 &&
        revision != VFS_CAP_REVISION_3)
        return false;
    // The word at offset 4 holds the permitted bits of capabilities 0 to 31 in all three
    // revisions, and CAP_SYS_RAWIO is number 17, mask 0x20000. Without the effective flag the
    // helper would start with the capability permitted but not in force.
    return effective && (le32(xattr, 4) & CAP_TO_MASK(CAP_SYS_RAWIO));
}

QString activeLockdown(const QString& text)
{
    // The kernel lists every mode and brackets the active one, so "[none] integrity
    // confidentiality" captures "none" and gives an empty result.
    static const QRegularExpression re(QStringLiteral("\\[(\\w+)\\]"));
    const auto m = re.match(text);
    if (!m.hasMatch() || m.captured(1) == QLatin1String("none")) return QString();
    return m.captured(1);
}

HelperFacts probeHelperFacts(const QString& path)
{
    HelperFacts f;
    f.path = path;
    // With no helper found, the message has to name all the places searched; otherwise only the
    // path that was tried counts.
    f.searched = path.isEmpty() ? portHelperCandidates() : QStringList{path};
    if (!path.isEmpty()) {
        const QByteArray native = QFile::encodeName(path);
        // A capability attribute has at most 24 bytes in the revisions understood here, so 64
        // leaves room.
        QByteArray xattr(64, '\0');
        const ssize_t n =
            getxattr(native.constData(), "security.capability", xattr.data(), size_t(xattr.size()));
        // A missing attribute makes getxattr return -1, which n > 0 turns into "no capability".
        // Cutting the buffer to n bytes keeps the zero padding from passing the length check in
        // capabilityGrantsRawio.
        f.fileCapRawio = n > 0 && capabilityGrantsRawio(xattr.left(int(n)));
        struct statvfs st {
        };
        // If statvfs fails, both mount flags stay false and the explanation falls through to a
        // later cause.
        if (statvfs(native.constData(), &st) == 0) {
            f.nosuidMount = st.f_flag & ST_NOSUID;
            f.noexecMount = st.f_flag & ST_NOEXEC;
        }
    }
    f.lockdown = activeLockdown(readSmallFile(QStringLiteral("/sys/kernel/security/lockdown")));
    // The multiline option lets ^ match at the start of each line, as the entry stands in the
    // middle of the status file.
    static const QRegularExpression nnp(QStringLiteral("^NoNewPrivs:\\s*1"),
                                        QRegularExpression::MultilineOption);
    f.noNewPrivs = nnp.match(readSmallFile(QStringLiteral("/proc/self/status"))).hasMatch();
    return f;
}

// Driver and port are filled in by a single arg call, so a percent sign followed by a digit in the
// driver's name is not taken for a place marker.
HelperExplanation explainClaim(quint16 port, const QString& driver, bool hidden)
{
    // Only root sees where a driver sits; everyone else would be sent after the wrong port.
    if (hidden)
        return {QStringLiteral("a radio driver of the card family, \"%1\", is loaded, and the "
                               "kernel hides its ports from this user (/proc/ioports shows them "
                               "to root only), so it may hold port %2")
                    .arg(driver, portText(port)),
                QStringLiteral("Unload its module if it drives this card (lsmod lists it; sudo "
                               "modprobe -r followed by the module); sudo grep %1 /proc/ioports "
                               "shows which ports it holds.")
                    .arg(driver)};
    return {QStringLiteral("port %1 is claimed by the driver \"%2\" (/proc/ioports)")
                .arg(portText(port), driver),
            QStringLiteral("Unload that driver (see lsmod; sudo modprobe -r followed by its "
                           "module) so that the two do not drive the card at once, or set the "
                           "card's jumper to the other address.")};
}

// Works from the outside in: was there a file, did it run, did it speak the protocol, and why did
// it refuse. A start that succeeded gives an empty explanation.
HelperExplanation explainHelperFailure(const HelperProcess::Start& start, const HelperFacts& facts,
                                       quint16 port)
{
    using Outcome = HelperProcess::Start::Outcome;
    const QString& path = facts.path;
    const QString install = QStringLiteral(
        "Install WAVEDECK as root (sudo cmake --install build), which gives the helper its "
        "capability.");
    // ENOENT is included because the file may vanish between the search and the spawn.
    if (path.isEmpty() || (start.outcome == Outcome::SpawnFailed && start.error == ENOENT))
        return {QStringLiteral("the port helper wavedeck-port is not installed (looked for %1)")
                    .arg(facts.searched.join(QStringLiteral(" and "))),
                install};
    switch (start.outcome) {
    case Outcome::Ready:
        return {};
    case Outcome::SpawnFailed:
        // Tested before the general case, since changing the file's mode does not help on a noexec
        // mount.
        if (facts.noexecMount)
            return {
                QStringLiteral("the port helper %1 lies on a file system mounted noexec").arg(path),
                QStringLiteral("Install it on a file system mounted without noexec.")};
        return {QStringLiteral("the port helper %1 cannot be started (%2)")
                    .arg(path, errorText(start.error)),
                QStringLiteral("Make it executable (sudo chmod 755 %1).").arg(path)};
    case Outcome::NoHello:
        // A negative status means unknown and must not reach the wait macros. A status of 256 is
        // reported as exit status 1, while a helper killed by a signal falls through to the next
        // text.
        if (start.exitStatus >= 0 && WIFEXITED(start.exitStatus))
            return {QStringLiteral("the port helper %1 ended without an answer (exit status %2)")
                        .arg(path)
                        .arg(WEXITSTATUS(start.exitStatus)),
                    QStringLiteral("Reinstall WAVEDECK; the helper does not match it.")};
        return {QStringLiteral("the port helper %1 did not answer").arg(path),
                QStringLiteral("Reinstall WAVEDECK; the helper does not match it.")};
    case Outcome::Mismatch:
        return {QStringLiteral("the port helper %1 belongs to another build of WAVEDECK").arg(path),
                QStringLiteral("Reinstall WAVEDECK so that the program and its helper match.")};
    case Outcome::Refused:
        break;
    }
    // Only a refused start gets here, so the result, error and detail come from the helper's own
    // hello.
    switch (start.result) {
    case wdport::Result::PortClaimed:
        return explainClaim(port, start.detail, start.claimHidden);
    case wdport::Result::IoportsUnreadable:
        return {QStringLiteral("the port helper cannot read /proc/ioports to check that no "
                               "driver claims port %1 (%2)")
                    .arg(portText(port), errorText(start.error)),
                QStringLiteral("Mount /proc.")};
    case wdport::Result::DropFailed:
        return {QStringLiteral("the port helper could not drop its privileges (%1) and stopped")
                    .arg(errorText(start.error)),
                QStringLiteral("Report this with the kernel version (uname -r).")};
    // The one result that needs more than its own text; the errno and the probed facts below tell
    // the causes apart.
    case wdport::Result::IopermFailed:
        break;
    default:
        return {QStringLiteral("the port helper %1 refused to start").arg(path),
                QStringLiteral("Reinstall WAVEDECK; the helper does not match it.")};
    }
    // Comes first because no capability or mount option can supply a call the kernel lacks.
    if (start.error == ENOSYS)
        return {QStringLiteral("this kernel has no ioperm, so no program can reach I/O ports "
                               "(usual in virtual machines)"),
                QStringLiteral("Run WAVEDECK on the machine that holds the card, under an x86 "
                               "kernel with I/O port access.")};
    // Everything below explains a denied permission, so other errors are reported as they are,
    // with an empty fix.
    if (start.error != EPERM)
        return {QStringLiteral("ioperm for port %1 failed in the port helper (%2)")
                    .arg(portText(port), errorText(start.error)),
                QString()};
    // Lockdown refuses even a helper that holds the capability, so it has to be ruled out before
    // the capability is looked at.
    if (!facts.lockdown.isEmpty())
        return {QStringLiteral("the kernel is in lockdown mode (%1), which forbids I/O port "
                               "access to every program (/sys/kernel/security/lockdown)")
                    .arg(facts.lockdown),
                QStringLiteral("Lockdown usually follows Secure Boot; start the kernel without "
                               "it to use the card.")};
    // The helper itself reported holding the capability, which makes the file, mount and
    // no_new_privs tests below pointless.
    if (start.rawio)
        return {QStringLiteral("the kernel refused port access to the port helper although it "
                               "holds CAP_SYS_RAWIO"),
                QStringLiteral("A security module (SELinux, AppArmor) may forbid it; see the "
                               "kernel log.")};
    // From here on the helper ran without the capability. The file must carry it before it makes
    // sense to ask what kept the kernel from granting it.
    if (!facts.fileCapRawio)
        return {QStringLiteral("the port helper %1 has no capability CAP_SYS_RAWIO (getcap %1 "
                               "shows none)")
                    .arg(path),
                QStringLiteral("Give it once: %1").arg(setcapCommand(path))};
    if (facts.nosuidMount)
        return {QStringLiteral("the port helper %1 lies on a file system mounted nosuid, where "
                               "the kernel ignores file capabilities")
                    .arg(path),
                QStringLiteral("Install it on a file system mounted without nosuid.")};
    if (facts.noNewPrivs)
        return {QStringLiteral("WAVEDECK runs with no_new_privs set, so starting the port helper "
                               "grants it no capability"),
                QStringLiteral("Start WAVEDECK outside the sandbox or service that sets "
                               "no_new_privs.")};
    return {QStringLiteral("the port helper %1 carries cap_sys_rawio+ep but did not receive it")
                .arg(path),
            QStringLiteral("Check getcap %1 and that its file system honours file "
                           "capabilities.")
                .arg(path)};
}

} // namespace platform
