/*
 * Checks that settings written through a registry-like front come back from a JSON file with value
 * and kind intact, and what happens when the file, a value or the store does not play along. Most
 * tests put a TRegistryEnhanced on a JsonFileBacking over a temporary folder, write or plant a
 * file there, and look at the result through a second store or by parsing the file themselves. The
 * folder is shared by the tests and emptied before each, so none may rely on what another left.
 * MemoryBacking takes the file's place where a failure is made to order or writes are counted.
 */
#include "fakes/FakeClock.h"
#include "fakes/MemoryBacking.h"
#include "platform/core/Exception.h"
#include "platform/core/SysUtils.h"
#include "platform/settings/JsonFileBacking.h"
#include "platform/settings/RegistryEnhanced.h"

#include "HeldLock.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Needed for TValue to be a column of the data tables; it must stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(TValue)

namespace
{
// The SOFTWARE part does not show in the path: the rest becomes the folder ZYN and the file
// WAVEDECK.json.
const QString kKey = QStringLiteral("SOFTWARE\\ZYN\\WAVEDECK");

// What a symbolic link says; empty when path is no link.
QString linkText(const QString& path)
{
    // readlink does not end the text with a zero byte, so the length it returns has to go along to
    // QByteArray.
    char buf[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buf, sizeof buf);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buf, n));
}

// Permission bits with set-id and sticky bits, or -1 when stat fails, which equals no mode. stat
// follows links, so for a link this is the mode of the file it leads to.
int modeOf(const QString& path)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A frequency as text, padded on the left to seven characters: 1 gives " 89.100" with a leading
// blank, 16 gives "104.100" without one.
QString FrequencyLike(int n)
{
    return QStringLiteral("%1.100").arg(88 + n).rightJustified(7);
}

// Parses the file without going through the backing under test, so a fault there cannot hide
// itself. A file that is missing, is no JSON or holds no object at its top gives an empty object.
QJsonObject fileObject(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    platform::FakeClock m_clock;
    // Spelled out here and not asked of the backing, so that the first test can hold fileForKey
    // against it.
    QString filePath() const { return m_dir.path() + QStringLiteral("/ZYN/WAVEDECK.json"); }

private slots:
    // Nothing of the last test is left.
    void init() { emptyFolder(m_dir.path()); }

    // A leading backslash makes no difference to the path. A key with a ".." part gets no file at
    // all, which keeps a key from leading out of the settings folder.
    void keyMapsToTheConfigFile()
    {
        platform::JsonFileBacking backing(m_dir.path(), m_clock);
        QCOMPARE(backing.fileForKey(QStringLiteral("\\SOFTWARE\\ZYN\\WAVEDECK")), filePath());
        QVERIFY(backing.fileForKey(QStringLiteral("\\SOFTWARE\\..\\x")).isEmpty());
    }

    // Reading must leave no trace on the disk: neither the file nor its folder may appear.
    void emptyStoreGivesDefaultsAndCreatesNothing()
    {
        platform::JsonFileBacking backing(m_dir.path(), m_clock);
        TRegistryEnhanced reg(backing, kKey);
        QCOMPARE(reg.ReadValue("Addr", TValue("780")), TValue("780"));
        QCOMPARE(reg.ReadValue("X", TValue(10)), TValue(10));
        // Starts with a value of its own, as an empty one could not show whether ReadStoredValue
        // touched it.
        TValue v("Float");
        reg.ReadStoredValue("X", v);
        QCOMPARE(v, TValue("Float")); // key missing: caller's value untouched
        QVERIFY(!QFile::exists(filePath()));
        QVERIFY(!QDir(m_dir.path() + "/ZYN").exists());
    }

    void kindsSurviveARoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TValue>("value");
        QTest::newRow("integer") << "X" << TValue(300);
        QTest::newRow("negative integer") << "Y" << TValue(-20);
        QTest::newRow("text") << "LastFreq" << TValue(" 88.700");
        // The kind is compared as well as the value, so a store that turned "524" into the number
        // 524 would fail here.
        QTest::newRow("digits as text stay text") << "Addr" << TValue("524");
        QTest::newRow("non-ASCII text") << "AlarmFreq" << TValue(QStringLiteral("Ünïcödé ☃"));
        QTest::newRow("empty text") << "Dock" << TValue("");
    }
    // Writes with one store and reads with a second one, so that the value has to come from the
    // disk and not from anything the first still holds.
    void kindsSurviveARoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(TValue, value);
        platform::JsonFileBacking backing(m_dir.path(), m_clock);
        TRegistryEnhanced reg(backing, kKey);
        reg.WriteValue(name, value);
        platform::JsonFileBacking fresh(m_dir.path(), m_clock);
        TRegistryEnhanced again(fresh, kKey);
        // The default differs from the values in the rows, so a value that got lost shows.
        const TValue back = again.ReadValue(name, TValue("default"));
        QCOMPARE(back.kind(), value.kind());
        QCOMPARE(back, value);
        TValue stored;
        again.ReadStoredValue(name, stored);
        QCOMPARE(stored, value);
        // Here the file exists and just the name is missing: the caller's value is emptied. When
        // there is no file, as in emptyStoreGivesDefaultsAndCreatesNothing, it is left alone.
        TValue missing(5);
        again.ReadStoredValue(QStringLiteral("Nope"), missing);
        QVERIFY(missing.isEmpty());
    }

    // The kind comes from the file and not from the default: a number in the JSON stays an Integer
    // though the caller offers a text. Going through AsString and StrToInt gives 524 for either
    // kind.
    void addrStoredAsIntegerReadsAsInteger()
    {
        writeFile(filePath(), R"({"Addr": 524})");
        platform::JsonFileBacking backing(m_dir.path(), m_clock);
        TRegistryEnhanced reg(backing, kKey);
        const TValue v = reg.ReadValue("Addr", TValue("780"));
        QCOMPARE(v.kind(), TValue::Kind::Integer);
        QCOMPARE(StrToInt(v.AsString()), 524);
    }

    void otherJsonKindsReadAsMissing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("float") << QByteArray(R"({"X": 1.5})");
        // One more than the largest 32-bit integer, 2147483647. It must not wrap round to a
        // negative number.
        QTest::newRow("beyond 32 bits") << QByteArray(R"({"X": 2147483648})");
        QTest::newRow("bool") << QByteArray(R"({"X": true})");
        QTest::newRow("null") << QByteArray(R"({"X": null})");
        QTest::newRow("array") << QByteArray(R"({"X": [1]})");
        QTest::newRow("object") << QByteArray(R"({"X": {"a": 1}})");
    }
    // A value of a kind the store does not know is treated as if the name were not there, so the
    // caller gets the default and no exception.
    void otherJsonKindsReadAsMissing()
    {
        QFETCH(QByteArray, json);
        writeFile(filePath(), json);
        platform::JsonFileBacking backing(m_dir.path(), m_clock);
        TRegistryEnhanced reg(backing, kKey);
        QCOMPARE(reg.ReadValue("X", TValue(10)), TValue(10));
    }

    void conversions_data()
    {
        QTest::addColumn<TValue>("value");
        // INT_MIN can mark the failing rows because no row expects it as a result.
        QTest::addColumn<int>("asInteger"); // INT_MIN: raises
        QTest::addColumn<QString>("asString");
        QTest::addColumn<int>("asBoolean"); // -1: raises
        // An empty value converts without an exception, to 0, an empty text and false.
        // failedConversionsNameTheStoredSetting has to work round this.
        QTest::newRow("empty") << TValue() << 0 << "" << 0;
        QTest::newRow("zero") << TValue(0) << 0 << "0" << 0;
        QTest::newRow("one") << TValue(1) << 1 << "1" << 1;
        QTest::newRow("other integer") << TValue(7) << 7 << "7" << 1;
        // Text that reads as a number converts like that number, also to a boolean, where anything
        // but zero is true.
        QTest::newRow("numeric text") << TValue("524") << 524 << "524" << 1;
        QTest::newRow("word") << TValue("Float") << INT_MIN << "Float" << -1;
    }
    void conversions()
    {
        QFETCH(TValue, value);
        QFETCH(int, asInteger);
        QFETCH(QString, asString);
        QFETCH(int, asBoolean);
        QCOMPARE(value.AsString(), asString);
        if (asInteger == INT_MIN) {
            QVERIFY_THROWS_EXCEPTION(EVariantTypeCastError, value.AsInteger());
        } else {
            QCOMPARE(value.AsInteger(), asInteger);
        }
        if (asBoolean < 0) {
            // Caught by hand because the message is compared too, which the macro used above does
            // not do.
            try {
                value.AsBoolean();
                QFAIL("no exception");
            } catch (const EVariantTypeCastError& e) {
                QCOMPARE(e.message(), QStringLiteral("Invalid variant type conversion"));
            }
        } else {
            QCOMPARE(value.AsBoolean(), asBoolean == 1);
        }
    }

    void strToInt_data()
    {
        QTest::addColumn<QString>("text");
        // The column is 64 bits wide so that the mark for failure lies outside anything a 32-bit
        // result can be.
        QTest::addColumn<qint64>("value"); // LLONG_MIN: raises
        QTest::newRow("decimal") << "780" << qint64(780);
        QTest::newRow("leading blanks") << "  524" << qint64(524);
        QTest::newRow("negative") << "-3" << qint64(-3);
        // 255 times 65536 is 16711680.
        QTest::newRow("hex $") << "$FF0000" << qint64(16711680);
        // Hexadecimal may use all 32 bits and then comes out negative: 0x8000000F is 2147483663,
        // less 4294967296 is -2147483633. The decimal 2147483648 further down raises instead.
        QTest::newRow("top bit hex names a system colour")
            << "0x8000000F" << qint64(qint32(0x8000000F));
        // Blanks are accepted before the number but not after it.
        QTest::newRow("trailing blank") << "780 " << LLONG_MIN;
        QTest::newRow("empty") << "" << LLONG_MIN;
        QTest::newRow("word") << "abc" << LLONG_MIN;
        QTest::newRow("too big") << "2147483648" << LLONG_MIN;
    }
    void strToInt()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        if (value == LLONG_MIN) {
            try {
                // The call has to raise. If it returns, the next line ends the test as failed.
                StrToInt(text);
                QFAIL("no exception");
            } catch (const EConvertError& e) {
                QCOMPARE(e.message(),
                         QStringLiteral("'%1' is not a valid integer value").arg(text));
            }
        } else {
            QCOMPARE(qint64(StrToInt(text)), value);
        }
    }

    // The second write changes the kind from number to text. Reading the file directly proves it,
    // as toString on a JSON number would give an empty text.
    void writeReplacesWhateverKind()
    {
        platform::JsonFileBacking backing(m_dir.path(), m_clock);
        TRegistryEnhanced reg(backing, kKey);
        reg.WriteValue("Color", TValue(16711680));
        reg.WriteValue("Color", TValue("255"));
        QCOMPARE(reg.ReadValue("Color", TValue()), TValue("255"));
        QCOMPARE(fileObject(filePath()).value("Color").toString(), QStringLiteral("255"));
    }

    // Broken content must not stop the program or be lost: reads give defaults, and once a write
    // has replaced the file the old bytes lie beside it under another name.
    void corruptFileIsKeptAndReadsEmpty()
    {
        const QByteArray junk = "{ this is : not json";
        writeFile(filePath(), junk);
        platform::JsonFileBacking backing(m_dir.path(), m_clock);
        TRegistryEnhanced reg(backing, kKey);
        QCOMPARE(reg.ReadValue("X", TValue(10)), TValue(10));
        reg.WriteValue("X", TValue(42));
        QFile kept(filePath() + ".corrupt");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), junk);
        QCOMPARE(reg.ReadValue("X", TValue(10)), TValue(42));
        // A second broken file does not overwrite the first one kept.
        writeFile(filePath(), "[1,2]");
        // "[1,2]" is valid JSON but no object, so it counts as broken too. The name .corrupt is
        // taken by then, so this one goes to .corrupt.1.
        reg.WriteValue("Y", TValue(1));
        QVERIFY(QFile::exists(filePath() + ".corrupt.1"));
        QVERIFY(!QFile::exists(filePath() + ".tmp"));
    }

    // Several values in one replacement of the file: all of them, beside what was there.
    void severalValuesInOneWrite()
    {
        platform::JsonFileBacking backing(m_dir.path(), m_clock);
        TRegistryEnhanced reg(backing, kKey);
        // Written beforehand to show that the set is merged into the file and does not replace its
        // content.
        reg.WriteValue("Addr", TValue("780"));
        QMap<QString, TValue> set;
        for (int n = 1; n <= 16; ++n) {
            set.insert(QStringLiteral("Preset%1").arg(n), TValue(FrequencyLike(n)));
            set.insert(QStringLiteral("PresetName%1").arg(n), TValue(QStringLiteral("S%1").arg(n)));
        }
        reg.WriteValues(set);
        const QJsonObject o = fileObject(filePath());
        // Sixteen presets, sixteen names and the Addr from before make 33.
        QCOMPARE(o.size(), 33);
        QCOMPARE(o.value("Addr").toString(), QStringLiteral("780"));
        QCOMPARE(o.value("Preset16").toString(), FrequencyLike(16));
        QCOMPARE(o.value("PresetName7").toString(), QStringLiteral("S7"));
        QVERIFY(!QFile::exists(filePath() + ".tmp"));
    }

    // A set that cannot be written is lost whole, never in part, and said once.
    void aLostSetLeavesTheOldOne()
    {
        platform::JsonFileBacking backing(m_dir.path(), m_clock);
        TRegistryEnhanced reg(backing, kKey);
        // Has to come before the lock is taken, as this write must succeed.
        reg.WriteValues({{"Preset1", TValue(" 90.000")}, {"Preset2", TValue(" 91.000")}});
        QStringList told;
        reg.setWriteFailureObserver([&](const QString& why) { told << why; });
        // Plays another process that holds the lock for the rest of the test. Without the check
        // below, a lock not obtained would make the test look at an ordinary write.
        const HeldLock other(filePath() + ".lock");
        QVERIFY(other.held());
        // Fails without an exception; the observer is how the caller hears of it.
        reg.WriteValues({{"Preset1", TValue(" 95.000")},
                         {"Preset2", TValue(" 96.000")},
                         {"PresetName1", TValue("Jazz")}});
        const QJsonObject o = fileObject(filePath());
        QCOMPARE(o.value("Preset1").toString(), QStringLiteral(" 90.000"));
        QCOMPARE(o.value("Preset2").toString(), QStringLiteral(" 91.000"));
        QVERIFY(!o.contains("PresetName1"));
        // One message for the whole set, though three values were lost.
        QCOMPARE(told.size(), 1);
    }

    // The count goes by calls and the log by values, so code that stores a set one by one can be
    // told from code that stores it at once.
    void memoryBackingCountsASetAsOneWrite()
    {
        platform::MemoryBacking backing;
        backing.writeValues(kKey, {{"A", TValue(1)}, {"B", TValue(2)}});
        QCOMPARE(backing.writeCount(), 1);
        QCOMPARE(backing.writeLog(), (QStringList{"A=1", "B=2"}));
    }

    // A folder that cannot be made is no error to the caller: WriteValue returns as usual, and the
    // next read gives the default, so the lost value is not kept in memory either.
    void unwritableStoreLosesTheWriteQuietly()
    {
        // A file standing where the folder should be: the key cannot be created.
        writeFile(m_dir.path() + "/ZYN", "x");
        platform::JsonFileBacking backing(m_dir.path(), m_clock);
        TRegistryEnhanced reg(backing, kKey);
        reg.WriteValue("X", TValue(1));
        QCOMPARE(reg.ReadValue("X", TValue(10)), TValue(10));
        QFile::remove(m_dir.path() + "/ZYN");
    }

    // Two failures that must stay apart: a key that opens but refuses the value raises and names
    // the setting, while a key that cannot be opened loses the write without a word.
    void memoryBackingFailureRaises()
    {
        platform::MemoryBacking backing;
        TRegistryEnhanced reg(backing, kKey);
        backing.setStoreFails(true);
        try {
            reg.WriteValue("LastFreq", TValue("101.100"));
            QFAIL("no exception");
        } catch (const ERegistryException& e) {
            QCOMPARE(e.message(), QStringLiteral("Failed to set data for 'LastFreq'"));
        }
        // Storing works again from here, so what follows is down to the key alone.
        backing.setStoreFails(false);
        backing.setOpenable(false);
        reg.WriteValue("X", TValue(1)); // lost, silently
        QCOMPARE(reg.ReadValue("X", TValue(10)), TValue(10));
    }

    // A settings file that is a symbolic link (a dotfile manager's) stays one: the write lands in
    // the file the links lead to, with its permissions, and its temporary file and lock sit
    // beside that file; the link's folder gets nothing new.
    void writesGoThroughLinksToTheirTarget_data()
    {
        QTest::addColumn<QStringList>("links"); // each link's text, the settings file's first
        QTest::addColumn<QString>("target");    // relative to the temporary folder
        QTest::newRow("absolute link into another folder")
            << QStringList{m_dir.path() + "/dotfiles/wavedeck.json"} << "dotfiles/wavedeck.json";
        // A relative link counts from the folder it stands in, so this leads from ZYN up and into
        // dotfiles.
        QTest::newRow("relative link into another folder")
            << QStringList{"../dotfiles/wavedeck.json"} << "dotfiles/wavedeck.json";
        QTest::newRow("relative link in its own folder")
            << QStringList{"WAVEDECK.real.json"} << "ZYN/WAVEDECK.real.json";
        QTest::newRow("a link to a link")
            << QStringList{"../dotfiles/current.json", "wavedeck.json"} << "dotfiles/wavedeck.json";
    }
    void writesGoThroughLinksToTheirTarget()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, target);
        const QString targetPath = m_dir.path() + QLatin1Char('/') + target;
        writeFile(targetPath, R"({"X": 20})");
        // A mode unlike the 0644 that the usual umask gives a new file, so a replacement that does
        // not take over the permissions shows.
        QVERIFY(::chmod(QFile::encodeName(targetPath).constData(), 0640) == 0);
        // The links need this folder, and a target in dotfiles does not bring it along.
        QVERIFY(QDir().mkpath(m_dir.path() + "/ZYN"));
        // The first link is the settings file; each further one stands where the one before
        // points, made the way ln -s makes them.
        QString at = filePath();
        for (const QString& text : links) {
            QVERIFY(::symlink(QFile::encodeName(text).constData(), QFile::encodeName(at)) == 0);
            // Follows the link by hand: from ZYN/WAVEDECK.json the text "../dotfiles/current.json"
            // gives ZYN/../dotfiles/current.json, where the next link is made.
            at = text.startsWith('/') ? text : QFileInfo(at).path() + '/' + text;
        }
        // Hidden and System are needed to list dot files and links that lead nowhere as well, so
        // that nothing new can slip by.
        const QStringList linkFolderBefore =
            QDir(m_dir.path() + "/ZYN").entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

        platform::JsonFileBacking backing(m_dir.path(), m_clock);
        TRegistryEnhanced reg(backing, kKey);
        // Two writes, as the second must still find the link after the first has replaced the
        // target.
        reg.WriteValue("Y", TValue(30));
        reg.WriteValue("LastFreq", TValue(" 95.800"));

        // A rename onto the link's own path would have put a plain file in its place, and linkText
        // would then be empty.
        QCOMPARE(linkText(filePath()), links.first());
        const QJsonObject obj = fileObject(targetPath);
        QCOMPARE(obj.value("X").toInt(), 20);
        QCOMPARE(obj.value("Y").toInt(), 30);
        QCOMPARE(obj.value("LastFreq").toString(), QStringLiteral(" 95.800"));
        QCOMPARE(modeOf(targetPath), 0640);
        // The lock file stays after the write; the temporary one does not.
        QVERIFY(QFile::exists(targetPath + ".lock"));
        QVERIFY(!QFile::exists(targetPath + ".tmp"));
        // With the target in ZYN itself the lock file lands there, so the folder does change and
        // cannot be compared.
        if (!target.startsWith(QLatin1String("ZYN/")))
            QCOMPARE(QDir(m_dir.path() + "/ZYN")
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::System),
                     linkFolderBefore);
        // A store that has not seen the writes has to find them through the link as well.
        platform::JsonFileBacking fresh(m_dir.path(), m_clock);
        TRegistryEnhanced again(fresh, kKey);
        QCOMPARE(again.ReadValue("Y", TValue(10)), TValue(30));
    }

    // A linked folder is the kernel's business: the file in it is written as any other.
    void aLinkedFolderIsWrittenInPlace()
    {
        QVERIFY(QDir().mkpath(m_dir.path() + "/dotfiles/ZYN"));
        QVERIFY(QFile::link(m_dir.path() + "/dotfiles/ZYN", m_dir.path() + "/ZYN"));
        platform::JsonFileBacking backing(m_dir.path(), m_clock);
        TRegistryEnhanced reg(backing, kKey);
        reg.WriteValue("X", TValue(3));
        // The file is replaced inside the folder the link leads to, so the link itself is left as
        // it was.
        QVERIFY(QFileInfo(m_dir.path() + "/ZYN").isSymLink());
        QCOMPARE(fileObject(m_dir.path() + "/dotfiles/ZYN/WAVEDECK.json").value("X").toInt(), 3);
    }

    // A value read from the store knows its setting and file, so that the conversion that fails
    // on it says which: a TValue's own conversions as they raise (the "&Floating" command shows
    // that message as it is), a text's conversion through BadValueMessage (the start-up's
    // steps), never twice. A default names nothing, as it is no stored value, also right after
    // a stored one was read. The platform's text comes first either way.
    void failedConversionsNameTheStoredSetting_data()
    {
        QTest::addColumn<QString>("before"); // a stored value read and converted first; "" none
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("conversion"); // "integer", "boolean", "text to integer"
        QTest::addColumn<bool>("inPlace");       // read with ReadStoredValue, else ReadValue
        QTest::addColumn<bool>("named");
        QTest::newRow("integer of a stored word") << ""
                                                  << "X"
                                                  << "integer" << false << true;
        QTest::newRow("boolean of a stored word") << ""
                                                  << "AutoHide"
                                                  << "boolean" << false << true;
        QTest::newRow("stored word read in place") << ""
                                                   << "X"
                                                   << "integer" << true << true;
        QTest::newRow("a stored text that is no number") << ""
                                                         << "Addr"
                                                         << "text to integer" << false << true;
        QTest::newRow("a default that does not convert") << ""
                                                         << "Y"
                                                         << "integer" << false << false;
        QTest::newRow("a default text that is no number") << ""
                                                          << "Color"
                                                          << "text to integer" << false << false;
        // Guards against a name remembered too long: after Dock was read, the failing default for
        // Color must not be blamed on Dock.
        QTest::newRow("a default after a stored value") << "Dock"
                                                        << "Color"
                                                        << "text to integer" << false << false;
        QTest::newRow("a missing value read in place after a stored one")
            << "Dock"
            << "Y"
            << "integer" << true << false;
    }
    void failedConversionsNameTheStoredSetting()
    {
        QFETCH(QString, before);
        QFETCH(QString, name);
        QFETCH(QString, conversion);
        QFETCH(bool, inPlace);
        QFETCH(bool, named);
        // Y and Color are left out on purpose, as their rows need a setting that is not stored.
        writeFile(filePath(), R"({"X": "left", "AutoHide": "yes", "Addr": "abc", "Dock": "Top"})");
        platform::JsonFileBacking backing(m_dir.path(), m_clock);
        TRegistryEnhanced reg(backing, kKey);
        // Leaves the store with Dock as the last stored value read, which the next read has to
        // clear.
        if (!before.isEmpty()) QCOMPARE(reg.ReadValue(before, "Float").AsString(), "Top");
        // Serves as the default for ReadValue and as the old content for ReadStoredValue. It
        // converts to no number either way.
        TValue v("nonsense");
        if (inPlace)
            reg.ReadStoredValue(name, v);
        else
            v = reg.ReadValue(name, v);
        // This conversion works on a plain text taken out of the TValue, which no longer knows its
        // setting. Its exception therefore has the bare message, and the name is added by
        // BadValueMessage.
        const bool text = conversion == QLatin1String("text to integer");
        // A missing value read in place is empty, which converts; "nonsense" stands for it.
        if (inPlace && v.isEmpty()) v = TValue("nonsense");
        const QString platformText =
            text ? QStringLiteral("'%1' is not a valid integer value").arg(v.AsString())
                 : QStringLiteral("Invalid variant type conversion");
        // The three arguments go in at one pass, so a percent sign in the path is not taken for a
        // place to fill. For X this ends in: (setting "X" in the file's path).
        const QString namedText =
            QStringLiteral("%1. (setting \"%2\" in %3)").arg(platformText, name, filePath());
        try {
            if (conversion == QLatin1String("integer")) v.AsInteger();
            if (conversion == QLatin1String("boolean")) v.AsBoolean();
            if (text) StrToInt(v.AsString());
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.message(), named && !text ? namedText : platformText);
            // For a TValue's own conversion the message already has the name, so this also checks
            // that BadValueMessage does not add it a second time.
            QCOMPARE(reg.BadValueMessage(e.message()), named ? namedText : platformText);
        }
        // Where it came from does not make it another value.
        QCOMPARE(v, TValue(v.AsString()));
    }

    // Two real processes write to one file at the same time. Each write reads the file, changes a
    // value and replaces it, so without a lock between processes one writer would undo what the
    // other has just stored.
    void twoWritersLoseNothing()
    {
        const QString writer = QCoreApplication::applicationDirPath() + "/settings_writer";
        QProcess a, b;
        // Both are started before either is waited for, or they would run one after the other and
        // never meet.
        a.start(writer, {m_dir.path(), "A", "500"});
        b.start(writer, {m_dir.path(), "B", "500"});
        QVERIFY(a.waitForFinished(60000));
        QVERIFY(b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const QJsonObject obj = fileObject(filePath());
        // Each writer cycles through eight names; the last value of each must be there.
        for (int i = 0; i < 8; ++i) {
            // The highest number up to 499 that leaves the remainder i when divided by eight: for
            // 0 it is 499 - 3 = 496, for 3 it is 499, for 4 it is 499 - 7 = 492.
            const int last = 499 - ((499 - i) % 8);
            // A missing name reads as -1, which no writer stores.
            QCOMPARE(obj.value(QStringLiteral("A%1").arg(i)).toInt(-1), last);
            QCOMPARE(obj.value(QStringLiteral("B%1").arg(i)).toInt(-1), last);
        }
        QVERIFY(!QFile::exists(filePath() + ".tmp"));
    }
};

// Gives a QCoreApplication without a display, which applicationDirPath above needs.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
