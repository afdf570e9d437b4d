// The settings file's reading: whatever the file holds, parsing ends, every value converts or
// raises the conversion's error, and a write through the real store always lands and leaves a
// file that reads back.
#include "FuzzSupport.h"
#include "fakes/FakeClock.h"

#include "platform/core/Exception.h"
#include "platform/core/StandardStreams.h"
#include "platform/settings/JsonFileBacking.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{

const QString kKey = QStringLiteral("\\SOFTWARE\\ZYN\\WAVEDECK");

// In memory where the system offers it: every write syncs the file, which a disk makes slow.
QTemporaryDir& root()
{
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/wavedeck-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/wavedeck-fuzz-XXXXXX"));
    return dir;
}

void convertEvery(const platform::SettingsBacking::Values& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const TValue& v = it.value();
        FUZZ_CHECK(v.kind() != TValue::Kind::Empty);
        (void)v.AsString();
        try {
            (void)v.AsInteger();
        } catch (const EVariantTypeCastError&) {
            FUZZ_CHECK(v.kind() == TValue::Kind::Text);
        }
        try {
            (void)v.AsBoolean();
        } catch (const EVariantTypeCastError&) {
            FUZZ_CHECK(v.kind() == TValue::Kind::Text);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The store's notice about a file it sets aside would fill the log at every input.
    platform::setStandardErrorSink([](const QByteArray&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    if (const auto values = platform::JsonFileBacking::parse(input)) convertEvery(*values);

    // The same bytes as the file on disk, read and then written through.
    FUZZ_CHECK(root().isValid());
    const QString folder = root().path() + QStringLiteral("/ZYN");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    {
        QFile f(folder + QStringLiteral("/WAVEDECK.json"));
        FUZZ_CHECK(f.open(QIODevice::WriteOnly));
        f.write(input);
    }
    platform::FakeClock clock;
    platform::JsonFileBacking backing(root().path(), clock);
    const auto before = backing.read(kKey);
    FUZZ_CHECK(before.has_value());
    convertEvery(*before);
    FUZZ_CHECK(backing.write(kKey, QStringLiteral("LastFreq"), TValue(QStringLiteral("101.100"))));
    const auto after = backing.read(kKey);
    FUZZ_CHECK(after && after->value(QStringLiteral("LastFreq")) == TValue("101.100"));
    // What was readable before is still there after the write.
    for (auto it = before->cbegin(); it != before->cend(); ++it)
        if (it.key() != QLatin1String("LastFreq")) FUZZ_CHECK(after->value(it.key()) == it.value());
    return 0;
}
