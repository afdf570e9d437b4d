#pragma once

#include "platform/card/HelperProcess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform
{

// Where the program looks for wavedeck-port: beside itself (the build tree), then in the
// installed libexec folder relative to its own folder.
QStringList portHelperCandidates();
// The first candidate that exists, or empty.
QString locatePortHelper();

// What the system says about a helper that did not get the port.
struct HelperFacts {
    QString path;              // the helper tried; empty when none was found
    QStringList searched;      // where it was looked for
    bool fileCapRawio = false; // the file carries cap_sys_rawio+ep
    bool nosuidMount = false;  // its file system ignores file capabilities
    bool noexecMount = false;
    QString lockdown;        // the kernel's active lockdown mode; empty when none
    bool noNewPrivs = false; // this process runs with no_new_privs, so exec grants nothing
};
HelperFacts probeHelperFacts(const QString& path);

// A security.capability attribute -> whether it gives CAP_SYS_RAWIO permitted and effective.
bool capabilityGrantsRawio(const QByteArray& xattr);
// "none [integrity] confidentiality" -> "integrity"; "none" or no brackets -> empty.
QString activeLockdown(const QString& text);

// What is missing, and how the user puts it right.
struct HelperExplanation {
    QString reason;
    QString fix;
};
HelperExplanation explainHelperFailure(const HelperProcess::Start& start, const HelperFacts& facts,
                                       quint16 port);
// A driver that claims port; hidden when the reader could not see the addresses in
// /proc/ioports, so that only the driver's name tells that it may hold the card's port.
HelperExplanation explainClaim(quint16 port, const QString& driver, bool hidden);

} // namespace platform
