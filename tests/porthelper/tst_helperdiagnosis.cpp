// What the program tells a user whose real card it cannot reach through the port helper.
#include "platform/card/HelperDiagnosis.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <linux/capability.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using Start = platform::HelperProcess::Start;
using Outcome = Start::Outcome;
using wdport::Result;

Q_DECLARE_METATYPE(Start)
Q_DECLARE_METATYPE(platform::HelperFacts)

namespace
{

const QString kPath = QStringLiteral("/usr/libexec/wavedeck/wavedeck-port");

Start refused(Result result, int error, bool rawio = false, const QString& detail = {})
{
    Start s;
    s.outcome = Outcome::Refused;
    s.result = result;
    s.error = error;
    s.rawio = rawio;
    s.detail = detail;
    return s;
}

Start outcome(Outcome o, int error = 0, int exitStatus = -1)
{
    Start s;
    s.outcome = o;
    s.error = error;
    s.exitStatus = exitStatus;
    return s;
}

platform::HelperFacts facts(bool fileCap = false, bool nosuid = false, bool nnp = false,
                            const QString& lockdown = {}, bool noexec = false)
{
    platform::HelperFacts f;
    f.path = kPath;
    f.searched = {kPath};
    f.fileCapRawio = fileCap;
    f.nosuidMount = nosuid;
    f.noNewPrivs = nnp;
    f.lockdown = lockdown;
    f.noexecMount = noexec;
    return f;
}

QByteArray capXattr(quint32 magic, quint32 permitted, int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < 4; ++i) {
        b[i] = char(magic >> (8 * i));
        b[4 + i] = char(permitted >> (8 * i));
    }
    return b;
}

} // namespace

class TestHelperDiagnosis : public QObject
{
    Q_OBJECT
private slots:
    void explanation_data()
    {
        QTest::addColumn<Start>("start");
        QTest::addColumn<platform::HelperFacts>("facts");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("fix");
        platform::HelperFacts none;
        none.searched = {QStringLiteral("/a/wavedeck-port"), QStringLiteral("/b/wavedeck-port")};
        QTest::newRow("none found")
            << outcome(Outcome::SpawnFailed, ENOENT) << none
            << "not installed (looked for /a/wavedeck-port and /b/wavedeck-port)"
            << "sudo cmake --install build";
        QTest::newRow("file gone") << outcome(Outcome::SpawnFailed, ENOENT) << facts()
                                   << "not installed (looked for " + kPath + ")"
                                   << "install";
        QTest::newRow("not executable") << outcome(Outcome::SpawnFailed, EACCES) << facts()
                                        << "cannot be started (Permission denied)"
                                        << "chmod 755 " + kPath;
        QTest::newRow("noexec mount") << outcome(Outcome::SpawnFailed, EACCES)
                                      << facts(false, false, false, {}, true) << "mounted noexec"
                                      << "without noexec";
        QTest::newRow("ended early") << outcome(Outcome::NoHello, 0, 2 << 8) << facts()
                                     << "ended without an answer (exit status 2)"
                                     << "Reinstall";
        QTest::newRow("other build")
            << outcome(Outcome::Mismatch) << facts() << "another build of WAVEDECK"
            << "Reinstall";
        QTest::newRow("claimed") << refused(Result::PortClaimed, 0, true, "radio-rtrack2")
                                 << facts()
                                 << "port 0x30C is claimed by the driver \"radio-rtrack2\""
                                 << "Unload that driver";
        // A user's /proc/ioports names the driver but hides where it sits: no advice about the
        // jumper, which cannot help when the driver may sit at either address.
        Start hidden = refused(Result::PortClaimed, 0, true, "radio-aimslab");
        hidden.claimHidden = true;
        QTest::newRow("claimed, addresses hidden")
            << hidden << facts()
            << "a radio driver of the card family, \"radio-aimslab\", is loaded, and the kernel "
               "hides its ports from this user (/proc/ioports shows them to root only), so it "
               "may hold port 0x30C"
            << "sudo grep radio-aimslab /proc/ioports shows which ports it holds.";
        QTest::newRow("no ioperm in the kernel") << refused(Result::IopermFailed, ENOSYS, true)
                                                 << facts(true) << "this kernel has no ioperm"
                                                 << "kernel with I/O port access";
        QTest::newRow("lockdown") << refused(Result::IopermFailed, EPERM, true)
                                  << facts(true, false, false, "integrity")
                                  << "lockdown mode (integrity)"
                                  << "Secure Boot";
        QTest::newRow("lockdown wins over a missing capability")
            << refused(Result::IopermFailed, EPERM, false)
            << facts(false, false, false, "confidentiality") << "lockdown mode (confidentiality)"
            << "Secure Boot";
        QTest::newRow("no capability on the file")
            << refused(Result::IopermFailed, EPERM) << facts(false)
            << "has no capability CAP_SYS_RAWIO (getcap " + kPath + " shows none)"
            << "sudo setcap cap_sys_rawio+ep " + kPath;
        QTest::newRow("nosuid mount")
            << refused(Result::IopermFailed, EPERM) << facts(true, true) << "mounted nosuid"
            << "without nosuid";
        QTest::newRow("no_new_privs")
            << refused(Result::IopermFailed, EPERM) << facts(true, false, true) << "no_new_privs"
            << "outside the sandbox";
        QTest::newRow("capability not received")
            << refused(Result::IopermFailed, EPERM) << facts(true)
            << "carries cap_sys_rawio+ep but did not receive it"
            << "getcap " + kPath;
        QTest::newRow("refused with the capability")
            << refused(Result::IopermFailed, EPERM, true) << facts(true)
            << "although it holds CAP_SYS_RAWIO"
            << "security module";
        QTest::newRow("other ioperm error")
            << refused(Result::IopermFailed, EIO, true) << facts(true)
            << "ioperm for port 0x30C failed in the port helper (Input/output error)"
            << "";
        QTest::newRow("drop failed") << refused(Result::DropFailed, EPERM, true) << facts(true)
                                     << "could not drop its privileges (Operation not permitted)"
                                     << "uname -r";
        QTest::newRow("ioports unreadable")
            << refused(Result::IoportsUnreadable, ENOENT, true) << facts(true)
            << "cannot read /proc/ioports to check that no driver claims port 0x30C"
            << "Mount /proc";
    }
    void explanation()
    {
        QFETCH(Start, start);
        QFETCH(platform::HelperFacts, facts);
        QFETCH(QString, reason);
        QFETCH(QString, fix);
        const auto e = platform::explainHelperFailure(start, facts, 0x30C);
        QVERIFY2(e.reason.contains(reason), qPrintable(e.reason));
        QVERIFY2(e.fix.contains(fix), qPrintable(e.fix));
        QVERIFY(!e.reason.endsWith(QLatin1Char('.'))); // it is spliced into a sentence
    }

    void capabilityAttribute_data()
    {
        QTest::addColumn<QByteArray>("xattr");
        QTest::addColumn<bool>("grants");
        const quint32 rawio = CAP_TO_MASK(CAP_SYS_RAWIO);
        QTest::newRow("rev 2, +ep")
            << capXattr(VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE, rawio, XATTR_CAPS_SZ_2)
            << true;
        QTest::newRow("rev 3, +ep")
            << capXattr(VFS_CAP_REVISION_3 | VFS_CAP_FLAGS_EFFECTIVE, rawio, XATTR_CAPS_SZ_3)
            << true;
        QTest::newRow("rev 1, +ep")
            << capXattr(VFS_CAP_REVISION_1 | VFS_CAP_FLAGS_EFFECTIVE, rawio, XATTR_CAPS_SZ_1)
            << true;
        QTest::newRow("+p only") << capXattr(VFS_CAP_REVISION_2, rawio, XATTR_CAPS_SZ_2) << false;
        QTest::newRow("another capability")
            << capXattr(VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE, CAP_TO_MASK(CAP_SYS_ADMIN),
                        XATTR_CAPS_SZ_2)
            << false;
        QTest::newRow("unknown revision")
            << capXattr(0x07000000 | VFS_CAP_FLAGS_EFFECTIVE, rawio, XATTR_CAPS_SZ_2) << false;
        QTest::newRow("truncated")
            << capXattr(VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE, rawio, XATTR_CAPS_SZ_2)
                   .left(8)
            << false;
        QTest::newRow("none") << QByteArray() << false;
    }
    void capabilityAttribute()
    {
        QFETCH(QByteArray, xattr);
        QFETCH(bool, grants);
        QCOMPARE(platform::capabilityGrantsRawio(xattr), grants);
    }

    void lockdown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("active");
        QTest::newRow("off") << "[none] integrity confidentiality\n"
                             << "";
        QTest::newRow("integrity") << "none [integrity] confidentiality\n"
                                   << "integrity";
        QTest::newRow("confidentiality") << "none integrity [confidentiality]\n"
                                         << "confidentiality";
        QTest::newRow("no file") << ""
                                 << "";
    }
    void lockdown()
    {
        QFETCH(QString, text);
        QFETCH(QString, active);
        QCOMPARE(platform::activeLockdown(text), active);
    }

    // setcap's attribute on a real file reads back as the capability.
    void probeReadsTheFileCapability()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("plain"));
        const QString capped = dir.filePath(QStringLiteral("capped"));
        for (const QString& p : {plain, capped}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(platform::probeHelperFacts(plain).fileCapRawio, false);
        if (geteuid() != 0) QSKIP("needs root to set a file capability");
        vfs_cap_data cap{};
        cap.magic_etc = VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE;
        cap.data[0].permitted = CAP_TO_MASK(CAP_SYS_RAWIO);
        QCOMPARE(setxattr(QFile::encodeName(capped).constData(), "security.capability", &cap,
                          XATTR_CAPS_SZ_2, 0),
                 0);
        const auto f = platform::probeHelperFacts(capped);
        QVERIFY(f.fileCapRawio);
        QCOMPARE(f.searched, QStringList{capped});
        QVERIFY(platform::probeHelperFacts(QString()).searched.size() == 2);
    }
};

QTEST_GUILESS_MAIN(TestHelperDiagnosis)
#include "tst_helperdiagnosis.moc"
