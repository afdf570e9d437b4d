// The machine's sysfs, read through QDir and QFileInfo.
#include "platform/audio/SysfsTree.h"

#include <QDir>
#include <QFileInfo>

namespace platform
{
namespace
{

class MachineSysfs final : public SysfsTree
{
public:
    QStringList entries(const QString& path) const override
    {
        // QDir::System adds broken links and device files, which AllEntries alone leaves out.
        return QDir(path).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name);
    }
    QString realPath(const QString& path) const override
    {
        // canonicalFilePath gives an empty string for a missing target, as realPath promises.
        return QFileInfo(path).canonicalFilePath();
    }
};

} // namespace

const SysfsTree& machineSysfs()
{
    // Built on first use and shared by all callers; it holds no state.
    static const MachineSysfs tree;
    return tree;
}

} // namespace platform
