// The machine's V4L2 radio nodes under /dev.
#include "platform/v4l2/V4l2FileDevice.h"
#include "platform/v4l2/V4l2GuardedNodes.h"
#include "platform/v4l2/V4l2Nodes.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform
{
namespace
{

// The character-device major number of every V4L2 node (Documentation/admin-guide/devices.txt).
constexpr unsigned kVideo4LinuxMajor = 81;

class MachineNodes final : public V4l2Nodes
{
public:
    QStringList radioNodes() const override
    {
        QStringList names = QDir(QStringLiteral("/dev"))
                                .entryList({QStringLiteral("radio*")}, QDir::System | QDir::Files);
        // radio10 after radio9: by the number, not the text.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return a.mid(5).toInt() < b.mid(5).toInt();
        });
        QStringList out;
        for (const QString& n : names)
            if (n.size() > 5 && n.mid(5).toUInt() < 64) out << QStringLiteral("/dev/") + n;
        return out;
    }

    std::unique_ptr<V4l2Device> open(const QString& path, int* err) override
    {
        // Opening has effects on some devices (a tape rewinds, a terminal may become the
        // controlling one): only a video4linux character device is opened at all.
        struct stat st {
        };
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            if (err) *err = errno;
            return nullptr;
        }
        if (!S_ISCHR(st.st_mode) || major(st.st_rdev) != kVideo4LinuxMajor) {
            if (err) *err = ENOTTY;
            return nullptr;
        }
        return V4l2FileDevice::open(path, false, err);
    }

    QString groupOf(const QString& path) const override
    {
        struct stat st {
        };
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
        const group* g = getgrgid(st.st_gid);
        return g ? QString::fromLocal8Bit(g->gr_name) : QString();
    }
};

} // namespace

V4l2Nodes& machineV4l2Nodes()
{
    // The panel opens and calls them from the GUI thread: a driver that hangs in either must not
    // hang the panel.
    static MachineNodes machine;
    static V4l2GuardedNodes nodes(machine);
    return nodes;
}

} // namespace platform
