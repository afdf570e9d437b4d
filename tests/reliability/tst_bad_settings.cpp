// The start-up on a settings file that holds anything at all: for every value name a wrong kind,
// an empty text, numbers out of range, a megabyte text and non-ASCII text; and files that are
// no settings object. The window starts, shows only the error boxes of the mended start-up
// (with readable texts), uses the defaults, keeps running and stores its exit values, keeping an
// unreadable file beside the new one.
#include "FileMainFixture.h"
#include "HeldLock.h"
#include "StderrCapture.h"

#include "alarm/DateTime.h"
#include "controls/LCD_Lab.h"
#include "controls/MenuItem.h"
#include "controls/Stereo.h"
#include "platform/settings/JsonFileBacking.h"
#include "tuner/Tuner.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

namespace
{

// The box must carry this text word for word when a stored text cannot be cast to a boolean or an
// integer. The rows for the three switches and for X and Y expect it.
const QString kInvalidCast = QStringLiteral("Invalid variant type conversion.");
// 1 << 20 is 1048576 bytes, a size the Preset rows also spell out in their expected effect, so
// both change together. The letter x needs no escape in JSON.
const QByteArray kMegabyte(1 << 20, 'x');
// An error box quotes at most 80 characters of a text and then three dots. This must follow the
// cut made by the conversion messages.
const QString kMegabyteQuoted = QString(80, QLatin1Char('x')) + QStringLiteral("...");

using FileFixture = FileMainFixture;

// Every edge other than top and bottom reads as "Float", which is also the default the Dock rows
// expect.
QString edgeName(TAppBarEdge e)
{
    switch (e) {
    case TAppBarEdge::abeTop:
        return QStringLiteral("Top");
    case TAppBarEdge::abeBottom:
        return QStringLiteral("Bottom");
    default:
        return QStringLiteral("Float");
    }
}

// Keeps a megabyte out of the expected values and the failure output. Up to 20 characters pass
// unchanged; the megabyte text becomes "1048576 chars".
QString shortened(const QString& text)
{
    return text.size() <= 20 ? text : QStringLiteral("%1 chars").arg(text.size());
}

// What the window made of the value of one name, as a text.
QString effect(const QString& name, const TfrmMain& w)
{
    const auto flag = [](bool b) { return b ? QStringLiteral("on") : QStringLiteral("off"); };
    // Switches give two halves, the menu's check mark and the state behind it, so a value that
    // reached only one of them shows as "on/off" and fails the row.
    if (name == QLatin1String("AlwaysOnTop"))
        return flag(w.mnuAlwaysOnTop->Checked()) + QLatin1Char('/') + flag(w.AlwaysOnTop());
    if (name == QLatin1String("AutoHide"))
        return flag(w.mnuAutoHide->Checked()) + QLatin1Char('/') + flag(w.AutoHide());
    if (name == QLatin1String("AlarmActive"))
        return flag(w.mnuAlarmActive->Checked()) + QLatin1Char('/') +
               flag(w.AlarmState.FAlarmActive);
    if (name == QLatin1String("Addr")) return QString::number(w.Tuner->port());
    if (name == QLatin1String("AlarmTime")) return TimeFieldText(w.AlarmState.FAlarmTime);
    // Six hexadecimal digits padded with zeros, so a stored 255 reads "0000ff".
    if (name == QLatin1String("Color"))
        return QStringLiteral("%1").arg(w.LEDClock->PixelOn(), 6, 16, QLatin1Char('0'));
    // Twelve significant digits keep 2147483648 written out; the usual six would turn it into an
    // exponent form. The second half is what the display shows of the same frequency.
    if (name == QLatin1String("LastFreq"))
        return QString::number(w.Tuner->frequency(), 'g', 12) + QLatin1Char('/') +
               w.LEDFreq->Caption();
    // The number follows the six letters of "Preset", so "Preset12" gives 12. It serves both the
    // button and the Presets entry, which must agree on counting from 1.
    if (name.startsWith(QLatin1String("Preset"))) {
        const int n = name.mid(6).toInt();
        return shortened(w.StereoButton(n)->Hint()) + QLatin1Char('/') + w.Radio.Presets[size_t(n)];
    }
    if (name == QLatin1String("AlarmFreq"))
        return QString::number(w.AlarmState.FAlarmFreq, 'g', 12);
    if (name == QLatin1String("Dock")) return edgeName(w.Edge());
    if (name == QLatin1String("X")) return QString::number(w.Left());
    if (name == QLatin1String("Y")) return QString::number(w.Top());
    // No row expects "?", so a name added to the rows without a branch here fails instead of
    // passing unnoticed.
    return QStringLiteral("?");
}

// One bad value and its outcome. The json bytes go into the file as they are, so a text must bring
// its own quotes; effect is what effect() must return; messages hold the box texts without the
// setting note, and an empty list means that no box may appear.
struct Case {
    const char* what;
    QByteArray json;
    QString effect;
    QStringList messages;
};

// The values are streamed in the order of the four columns, which the calling data function must
// have added before. The row is named after both parts, as in "X: word".
void addRows(const QString& name, const QList<Case>& cases)
{
    for (const Case& c : cases)
        QTest::addRow("%s: %s", qPrintable(name), c.what)
            << name << c.json << c.effect << c.messages;
}

// Makes a JSON text out of raw bytes: 2147483648 is a number in the file, quoted("2147483648") a
// text, and the two take different paths at start-up. Nothing is escaped, so the bytes must hold
// no quote or backslash.
QByteArray quoted(const QByteArray& text)
{
    return '"' + text + '"';
}

// What the box says after the platform's text: which setting, in which file.
QString settingNote(const QString& name, const FileFixture& f)
{
    return QStringLiteral(" (setting \"%1\" in %2)").arg(name, f.file());
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// fills the rows for the test of the same name. Each test builds its own fixture, so no file or
// window carries over from one row to the next.
class TestBadSettings : public QObject
{
    Q_OBJECT
private slots:
    void everyNameWithBadValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<QStringList>("messages");

        // The three switches default to off and share their rows. Only a text raises a box; an
        // array and a number one above the largest 32-bit integer fall back silently, while any
        // other non-zero number such as -1 counts as on.
        for (const char* name : {"AlwaysOnTop", "AutoHide", "AlarmActive"}) {
            addRows(name, {
                              {"text", quoted("yes"), "off/off", {kInvalidCast}},
                              {"array", "[1]", "off/off", {}},
                              {"empty text", quoted(""), "off/off", {kInvalidCast}},
                              {"2^31", "2147483648", "off/off", {}},
                              {"-1 is true", "-1", "on/on", {}},
                              {"megabyte", quoted(kMegabyte), "off/off", {kInvalidCast}},
                              {"non-ASCII", quoted("ja \xE2\x9C\x93"), "off/off", {kInvalidCast}},
                          });
        }
        // The argument is the text as the box quotes it, so the megabyte row passes the shortened
        // form. The full stop belongs to the box: the message of the conversion itself ends
        // without one.
        const auto notInteger = [](const QString& quotedText) {
            return QStringList{
                QStringLiteral("'%1' is not a valid integer value.").arg(quotedText)};
        };
        // The default port is 780. A text that is no integer raises a box, whereas a boolean or a
        // number too large for 32 bits gives the default silently. The digits of the last row
        // spell 524 in another script and must come back readable in the box, not as raw bytes.
        addRows("Addr", {
                            {"integer", "524", "524", {}},
                            {"boolean", "true", "780", {}},
                            {"empty text", quoted(""), "780", notInteger("")},
                            {"2^31 as text", quoted("2147483648"), "780", notInteger("2147483648")},
                            {"2^31 as number", "2147483648", "780", {}},
                            {"megabyte", quoted(kMegabyte), "780", notInteger(kMegabyteQuoted)},
                            {"Arabic-Indic digits", quoted("\xD9\xA5\xD9\xA2\xD9\xA4"), "780",
                             notInteger(QStringLiteral("\u0665\u0662\u0664"))},
                        });
        // These rows follow the same rules as those for Addr, with ff0000 as the default.
        addRows("Color",
                {
                    {"integer", "255", "0000ff", {}},
                    {"boolean", "true", "ff0000", {}},
                    {"empty text", quoted(""), "ff0000", notInteger("")},
                    {"2^31 as text", quoted("2147483648"), "ff0000", notInteger("2147483648")},
                    {"2^31 as number", "2147483648", "ff0000", {}},
                    {"megabyte", quoted(kMegabyte), "ff0000", notInteger(kMegabyteQuoted)},
                    {"full-width digits", quoted("\xEF\xBC\x95"), "ff0000",
                     notInteger(QStringLiteral("\uFF15"))},
                });
        const auto notTime = [](const QString& quotedText) {
            return QStringList{QStringLiteral("'%1' is not a valid time.").arg(quotedText)};
        };
        // A time may be stored in 24-hour form, so "20:30" shows as 08:30 PM. A JSON number is
        // quoted in the box like a text. Since 800 is refused and the default is 08:00 AM, the box
        // is what tells a refusal from a conversion.
        addRows("AlarmTime",
                {
                    {"24-hour text", quoted("20:30"), "08:30 PM", {}},
                    {"integer", "800", "08:00 AM", notTime("800")},
                    {"empty text", quoted(""), "08:00 AM", notTime("")},
                    {"-1", "-1", "08:00 AM", notTime("-1")},
                    {"megabyte", quoted(kMegabyte), "08:00 AM", notTime(kMegabyteQuoted)},
                    {"full-width digits", quoted("\xEF\xBC\x98:00 AM"), "08:00 AM",
                     notTime(QStringLiteral("\uFF18:00 AM"))},
                });
        // A bad frequency raises no box. Any finite number is taken, even an absurd one, and the
        // display keeps seven characters of it: 2147483648 shows as "2147483", and -1 is padded in
        // front to " -1.000". What is no number gives 101.1.
        addRows(
            "LastFreq",
            {
                {"integer", "101", "101/101.000", {}},
                {"boolean", "true", "101.1/101.100", {}},
                {"empty text", quoted(""), "101.1/101.100", {}},
                {"2^31 as text", quoted("2147483648"), "2147483648/2147483", {}},
                {"-1 as text", quoted("-1"), "-1/ -1.000", {}},
                {"megabyte", quoted(kMegabyte), "101.1/101.100", {}},
                {"Arabic-Indic digits", quoted("\xD9\xA1\xD9\xA0\xD9\xA1"), "101.1/101.100", {}},
            });
        // A preset is free text, so nothing here raises a box: a number becomes its text, an empty
        // text stays empty and only the boolean gives the default. The hint keeps the full length
        // while the Presets entry is cut to seven characters, which the six of the snowman row do
        // not reach.
        for (int n = 1; n <= 16; ++n) {
            addRows(QStringLiteral("Preset%1").arg(n),
                    {
                        {"integer", "5", "5/5", {}},
                        {"boolean", "true", "101.100/101.100", {}},
                        {"empty text", quoted(""), "/", {}},
                        {"-1", "-1", "-1/-1", {}},
                        {"megabyte", quoted(kMegabyte), "1048576 chars/xxxxxxx", {}},
                        {"non-ASCII",
                         quoted("\xE2\x98\x83 95.8"),
                         QStringLiteral("\u2603 95.8/\u2603 95.8"),
                         {}},
                    });
        }
        // Only the exact spelling of an edge counts, capital included; everything else leaves the
        // window floating without a box.
        addRows("Dock", {
                            {"integer", "1", "Float", {}},
                            {"lower case", quoted("top"), "Float", {}},
                            {"empty text", quoted(""), "Float", {}},
                            {"megabyte", quoted(kMegabyte), "Float", {}},
                            {"non-ASCII", quoted("T\xC3\xB6p"), "Float", {}},
                        });
        // The default position is 10. Decimal text converts as well as a number does, and -1 is a
        // valid position, so neither may fall back.
        for (const char* name : {"X", "Y"}) {
            addRows(name,
                    {
                        {"decimal text", quoted("20"), "20", {}},
                        {"word", quoted("left"), "10", {kInvalidCast}},
                        {"empty text", quoted(""), "10", {kInvalidCast}},
                        {"2^31", "2147483648", "10", {}},
                        {"-1", "-1", "-1", {}},
                        {"megabyte", quoted(kMegabyte), "10", {kInvalidCast}},
                        {"Arabic-Indic digits", quoted("\xD9\xA2\xD9\xA0"), "10", {kInvalidCast}},
                    });
        }
    }
    void everyNameWithBadValues()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, json);
        QFETCH(QString, effect);
        QFETCH(QStringList, messages);
        FileFixture f;
        // The object is joined from bytes, not built with QJsonDocument, so the value reaches the
        // file exactly as the row wrote it.
        f.writeFile("{\"" + name.toUtf8() + "\": " + json + "}");
        // The capture must begin before the start, because the boxes are echoed on standard error
        // while the settings are being read.
        StderrCapture err;
        TfrmMain& w = f.startOnFile();
        const QString said = err.text();
        QVERIFY(!w.Loading);
        // The rows know only the platform's text, since the path of the file differs from run to
        // run; the note is added here.
        QStringList named;
        for (const QString& m : messages)
            named << m + settingNote(name, f);
        // Comparing the whole lists also catches a box too many.
        QCOMPARE(f.dialogs.texts(), named);
        // Each box once on standard error too.
        for (const QString& text : named)
            QCOMPARE(said.count(QStringLiteral("WAVEDECK: ") + text + QLatin1Char('\n')), 1);
        // Counts every mention of a setting, so an unexpected complaint on standard error fails
        // the row even when the expected ones are there.
        QCOMPARE(said.count(QStringLiteral("(setting ")), named.size());
        // The fetched variable effect hides the function of that name, hence the leading colons.
        QCOMPARE(::effect(name, w), effect);
        // Comes last because it closes the window and rewrites the settings file.
        keepsRunningAndStoresItsExit(f, w);
    }

    // Values that convert, but to nothing the program can use: a port beyond 16 bits would be
    // cut to another port, a frequency that is no number would tune the alarm to 0 MHz, and a
    // position beyond the 16-bit coordinates of the window system overflows the window's
    // geometry (the sanitizer build shows it) and places it where no screen can be.
    void convertibleButUnusableValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<int>("boxes");
        // Cut to 16 bits, 65536 would become port 0 and -1 would become 65535. Both must give the
        // default and one box, while 65535 itself, two rows on, is the largest port and must be
        // kept.
        QTest::newRow("Addr 65536") << "Addr" << quoted("65536") << "780" << 1;
        QTest::newRow("Addr -1") << "Addr" << quoted("-1") << "780" << 1;
        QTest::newRow("Addr 65535 is a port") << "Addr" << quoted("65535") << "65535" << 0;
        // An alarm frequency that is no number gives 101.1 without a box. The last row shows that
        // no band is enforced: 150 is a number and stays.
        QTest::newRow("AlarmFreq empty") << "AlarmFreq" << quoted("") << "101.1" << 0;
        QTest::newRow("AlarmFreq word") << "AlarmFreq" << quoted("radio") << "101.1" << 0;
        QTest::newRow("AlarmFreq megabyte") << "AlarmFreq" << quoted(kMegabyte) << "101.1" << 0;
        // A position beyond the range is moved to its nearest end, 32767 or -32768, and does not
        // return to the default 10. The row with 5000 makes sure that large but possible positions
        // are left alone.
        QTest::newRow("X at the end of the integers")
            << "X" << QByteArray("2147483647") << "32767" << 0;
        QTest::newRow("Y at the start of the integers")
            << "Y" << QByteArray("-2147483648") << "-32768" << 0;
        QTest::newRow("X on a large desktop") << "X" << QByteArray("5000") << "5000" << 0;
        QTest::newRow("AlarmFreq out of the band") << "AlarmFreq" << quoted("150") << "150" << 0;
    }
    void convertibleButUnusableValues()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, json);
        QFETCH(QString, effect);
        QFETCH(int, boxes);
        FileFixture f;
        f.writeFile("{\"" + name.toUtf8() + "\": " + json + "}");
        TfrmMain& w = f.startOnFile();
        QVERIFY(!w.Loading);
        QCOMPARE(f.dialogs.messages.size(), boxes);
        // The box names the stored text, then the setting and the file.
        if (boxes) {
            // Takes off the surrounding quotes, so "65536" is looked for as 65536. This holds only
            // while every row that expects a box stores a quoted text.
            QVERIFY(f.dialogs.messages.first().text.contains(
                QString::fromUtf8(json.mid(1, json.size() - 2))));
            QVERIFY(f.dialogs.messages.first().text.endsWith(settingNote(name, f)));
        }
        QCOMPARE(::effect(name, w), effect);
        keepsRunningAndStoresItsExit(f, w);
    }

    // A megabyte text that does not convert is quoted in its error box only in part.
    void megabyteTextsMakeShortMessages()
    {
        FileFixture f;
        // The three names fail in three different conversions: integer, time and the cast of a
        // stored value.
        f.writeFile("{\"Addr\": \"" + kMegabyte + "\", \"AlarmTime\": \"" + kMegabyte +
                    "\", \"X\": \"" + kMegabyte + "\"}");
        TfrmMain& w = f.startOnFile();
        QVERIFY(!w.Loading);
        QCOMPARE(f.dialogs.messages.size(), 3);
        // The names stand in the order in which the boxes appear at start-up, as each is compared
        // by position.
        const QStringList names{"Addr", "AlarmTime", "X"};
        for (int i = 0; i < 3; ++i) {
            const QString& text = f.dialogs.messages[i].text;
            const QString note = settingNote(names[i], f);
            QVERIFY2(text.endsWith(note), qPrintable(text.left(200)));
            // The note is left out of the length because the path in it varies. The Addr message
            // comes to 115 characters: 83 of quoted text, two quote marks and 30 of wording.
            QVERIFY2(text.size() - note.size() < 200, qPrintable(text.left(200)));
        }
    }

    // Files that are no settings object: every default, no box, and the file kept aside whole
    // when the exit writes replace it.
    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << QByteArray("AlwaysOnTop=1\nAddr=524\n");
        // The text breaks off after a complete Addr entry, so a reader that kept what it had
        // parsed would show port 524 instead of 780.
        QTest::newRow("truncated JSON") << QByteArray("{\"Addr\": \"524\", \"X\": 3");
        QTest::newRow("array") << QByteArray("[{\"Addr\": \"524\"}]");
        QTest::newRow("a bare text") << QByteArray("\"524\"");
        // The length is given because the first byte is NUL; without it the array would end there
        // and be empty.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe{\x01", 5);
        // This one is a well-formed object with a usable Addr, and still the defaults are
        // expected: its size alone, 52428800 bytes, makes it count as unreadable.
        QTest::newRow("50 MB of JSON")
            << "{\"Addr\": \"524\", \"Junk\": \"" + QByteArray(50 << 20, 'j') + "\"}";
        QTest::newRow("50 MB of nothing") << QByteArray(50 << 20, '\n');
    }
    void unreadableFiles()
    {
        QFETCH(QByteArray, bytes);
        FileFixture f;
        f.writeFile(bytes);
        TfrmMain& w = f.startOnFile();
        QVERIFY(!w.Loading);
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(w.Tuner->port(), quint16(780));
        QCOMPARE(w.Left(), 10);
        QCOMPARE(w.Tuner->frequency(), 101.1);
        keepsRunningAndStoresItsExit(f, w);
        // The copy is looked for only after the exit, since it is the exit writes that replace the
        // settings file. It must equal the original byte for byte.
        QFile kept(f.file() + QStringLiteral(".corrupt"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == bytes);
    }

    // A write that is lost is told once in the window too, by a notice that waits for nobody
    // (no error box); later lost writes and the exit writes tell nothing more.
    void lostWritesAreToldOnceByANotice_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why"); // %1 the settings file, %2 its configuration folder
        QTest::newRow("read-only file") << "read-only"
                                        << "%1 is read-only";
        QTest::newRow("dangling link")
            << "dangling"
            << "%1 is a link to %2/dotfiles/wavedeck.json, which does not exist";
        QTest::newRow("lock held by another process") << "lock held"
                                                      << "%1.lock is held by another process";
    }
    void lostWritesAreToldOnceByANotice()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        FileFixture f;
        // Filled for one kind only and kept to the end of the test, so the lock is held during the
        // start, the clicks and the close. Being declared after the fixture, it is destroyed
        // first, while the fixture still exists.
        std::optional<HeldLock> held;
        if (kind == QLatin1String("dangling")) {
            // No file is written for this kind, so the folder has to be made before the link can
            // be placed in it.
            QVERIFY(QDir().mkpath(QFileInfo(f.file()).path()));
            QVERIFY(
                QFile::link(f.dir.path() + QStringLiteral("/dotfiles/wavedeck.json"), f.file()));
        } else {
            f.writeFile("{\"Dock\": \"Top\"}");
        }
        if (kind == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(f.file(), QFileDevice::ReadOwner));
        if (kind == QLatin1String("lock held")) {
            held.emplace(f.file() + QStringLiteral(".lock"));
            QVERIFY(held->held());
        }
        StderrCapture err;
        TfrmMain& w = f.startOnFile();
        // Several changes are needed, as a single lost write could not show that the notice comes
        // only once.
        for (int i = 0; i < 3; ++i)
            w.mnuAlwaysOnTop->Click();
        w.close();
        const QString said = err.text();
        // Runs before the first check, because a failed check leaves the function at once and the
        // file would stay read-only. For the dangling link there is nothing to change, and the
        // result is ignored.
        QFile::setPermissions(f.file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        // Replaces the marks one by one because only one row has a %2, and arg() with two values
        // warns when a mark is absent. The copy is needed since replace() changes the string it is
        // called on.
        const QString expected = QString(why)
                                     .replace(QLatin1String("%1"), f.file())
                                     .replace(QLatin1String("%2"), f.dir.path());
        QCOMPARE(f.dialogs.notices,
                 QStringList{QStringLiteral("Settings cannot be saved: %1. Changes are kept "
                                            "only until WAVEDECK ends.")
                                 .arg(expected)});
        QVERIFY(f.dialogs.messages.isEmpty());
        // The count is case-sensitive, so it matches the lower-case line on standard error and not
        // the wording of the notice, which begins with a capital.
        QCOMPARE(said.count(QStringLiteral("settings cannot be saved")), 1);
    }

    // A first loss at exit is not told in the closing window: the notice would outlive it.
    void aLossFirstAtExitIsOnlySaid()
    {
        FileFixture f;
        f.writeFile("{}");
        TfrmMain& w = f.startOnFile();
        // The file turns read-only only after the start, so that the first write to be lost is one
        // made by close().
        QVERIFY(QFile::setPermissions(f.file(), QFileDevice::ReadOwner));
        StderrCapture err;
        w.close();
        const QString said = err.text();
        QFile::setPermissions(f.file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(said.count(QStringLiteral("settings cannot be saved")), 1);
        QVERIFY(f.dialogs.notices.isEmpty());
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // The store failing while the window is destroyed without having been closed (the
    // application object going away first, say): the exit writes raise, and a destructor must
    // not let that end the process. Last here, since without the mend it aborts the program.
    void storeFailingAsTheWindowGoesEndsNothing()
    {
        MainFixture f;
        f.start();
        // Set after the start, so the window comes up normally and only its last writes fail.
        f.settings.setStoreFails(true);
        // Destroys the window without close(), which leaves the exit writes to the destructor; an
        // exception escaping from there would terminate the process.
        f.form.reset();
        // Shows that the store really refused the write; otherwise the test would pass without
        // having met the failure.
        QVERIFY(!f.hasStored("LastFreq"));
    }

private:
    // A few ticks and a step later it closes and stores its exit values in a file that parses.
    void keepsRunningAndStoresItsExit(FileFixture& f, TfrmMain& w)
    {
        // The clock is moved and the timer handler called by hand, so the ticks need no real
        // waiting. A failed check in this method returns only from here, and the calling test goes
        // on.
        for (int i = 0; i < 4; ++i) {
            f.clock.advance(500);
            w.TimerTimer();
        }
        w.btnTuneUpClick();
        // Read before the close, since the file must hold exactly the text last shown. The step up
        // before it makes that text differ from the one loaded.
        const QString shown = w.LEDFreq->Caption();
        w.close();
        const QJsonObject stored = f.stored();
        // toString() gives an empty text for a number, so this also checks that the frequency is
        // stored as text.
        QCOMPARE(stored.value(QStringLiteral("LastFreq")).toString(), shown);
        // Only the presence of these two is checked: they must be written even if the file held a
        // bad value for them or none.
        QVERIFY(stored.contains(QStringLiteral("Addr")));
        QVERIFY(stored.contains(QStringLiteral("Color")));
    }
};

// Creates the full application object, which the window needs, before the tests run.
QTEST_MAIN(TestBadSettings)
#include "tst_bad_settings.moc"
