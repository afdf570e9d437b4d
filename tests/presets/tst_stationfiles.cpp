// The station-list readers on small files of each format, whole and broken, and the round trip
// of WAVEDECK's own CSV.
#include "presets/StationFile.h"

#include <QFile>
#include <QTest>

namespace
{

// Feeds station lists to ReadStationFile as raw bytes and compares what comes back as text.
// Fixture fetches bytes from the fixture directory, other rows carry theirs inline, and Listed
// turns the slots into one string, so that a whole list with its gaps is checked in one
// comparison. Errors are compared by their beginning. The last two tests need no table: one sends
// buttons through WriteWavedeckCsv and back, the other varies the line ends and the leading bytes.
QByteArray Fixture(const QString& name)
{
    // WD_PRESETS_FIXTURES has to be a string literal from the build, because it is joined to "/"
    // at compile time.
    QFile f(QStringLiteral(WD_PRESETS_FIXTURES "/") + name);
    // Stops the whole run: empty bytes from a missing file would otherwise look like a reader's
    // error.
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// "88.300 Radio One | - | ..." with "-" for an empty slot.
QString Listed(const TStationSlots& entries)
{
    QStringList out;
    // Three decimals give 88.3 and 88.300 the same text. Signal and line are left out, so two
    // lists that differ only there compare equal.
    for (const auto& s : entries)
        out << (s ? QString::number(s->mhz, 'f', 3) + QLatin1Char(' ') + s->name
                  : QStringLiteral("-"));
    return out.join(QStringLiteral(" | "));
}

} // namespace

class TestStationFiles : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the slot with the _data suffix first and then the plain slot once per row.
    // QFETCH finds a column by name, so names and types must agree in both.
    void readsEachFormat_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<TStationFormat>("format");
        QTest::addColumn<QString>("stations");
        // Two blanks follow 101.100 because Listed puts one before the empty name and the
        // separator opens with another. The two after 107.300 show that a name keeps its leading
        // blank.
        QTest::newRow("own csv, quotes and an empty button")
            << "wavedeck.csv" << TStationFormat::WavedeckCsv
            << "88.300 Radio One | 95.800 Jazz, Blues and \"More\" | - | 101.100  | "
               "107.300  Leading blank";
        // The hot keys first, in their order and named by their stations, then the others.
        QTest::newRow("xawtv radio") << "xawtv.radio" << TStationFormat::XawtvRadio
                                     << "95.800 Radio eins | 91.400 Berliner Rundfunk | "
                                        "100.600 Hundert,6 | 102.600 Fritz | 94.300 r.s.2";
        QTest::newRow("gnomeradio, either decimal mark")
            << "gnomeradio.xml" << TStationFormat::Gnomeradio
            << "87.600 NDR 2 | 97.700 Deutschlandfunk | 101.200 Bremen Vier & Eins";
        // Wide FM only: the calling channel and the medium wave bookmark are not broadcasts.
        QTest::newRow("gqrx bookmarks") << "bookmarks.csv" << TStationFormat::GqrxBookmarks
                                        << "88.500 NRK P1 | 93.000 P4 Lyden av Norge | "
                                           "99.950 Off raster";
    }
    void readsEachFormat()
    {
        QFETCH(QString, file);
        QFETCH(TStationFormat, format);
        QFETCH(QString, stations);
        // Only the bytes go in, not the file name, so the format compared below is the one found
        // from the content.
        const TStationFileRead r = ReadStationFile(Fixture(file));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.format, format);
        QCOMPARE(Listed(r.entries), stations);
        // Bookmarks left out are reported in skipped, and the read still counts as ok.
        if (format == TStationFormat::GqrxBookmarks)
            QCOMPARE(r.skipped, (QStringList{"Calling channel (line 8, Narrow FM): not wide FM",
                                             "Medium wave (line 9, AM): not wide FM"}));
    }

    // A broken file says where, and gives nothing to import.
    void brokenFilesNameTheLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("own csv, no frequency") << "wavedeck-broken.csv"
                                               << "line 3: \"9x.800\" is not a frequency in MHz";
        QTest::newRow("xawtv, a station in MHz") << "xawtv-broken.radio"
                                                 << "line 3:";
        QTest::newRow("gnomeradio, freq not a number")
            << "gnomeradio-broken.xml"
            << "line 4: freq=\"eighty-nine\" is not a frequency";
        QTest::newRow("gnomeradio, not well-formed") << "gnomeradio-unclosed.xml"
                                                     << "line 4:";
        QTest::newRow("gqrx, a short bookmark") << "bookmarks-broken.csv"
                                                << "line 6:";
        QTest::newRow("unknown") << "unknown.txt"
                                 << "line 1: \"Station list of my own\"";
    }
    void brokenFilesNameTheLine()
    {
        QFETCH(QString, file);
        QFETCH(QString, error);
        const TStationFileRead r = ReadStationFile(Fixture(file));
        QVERIFY(!r.ok());
        QVERIFY2(r.error.startsWith(error), qPrintable(r.error));
        QVERIFY(r.entries.empty());
    }

    void emptyAndStationlessFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing") << QByteArray() << "the file is empty";
        QTest::newRow("blanks") << QByteArray(" \n\r\n") << "the file is empty";
        QTest::newRow("xawtv without stations")
            << QByteArray("[Stations]\n# none yet\n") << "it holds no station";
        QTest::newRow("gnomeradio without stations")
            << QByteArray("<gnomeradio/>") << "it holds no station";
        QTest::newRow("another XML") << QByteArray("<playlist><station/></playlist>")
                                     << "line 1: <playlist> is not gnomeradio's";
        QTest::newRow("gqrx without FM")
            << QByteArray("# Frequency ; Name ; Modulation ; Bandwidth; Tags\n"
                          "1008000; MW; AM; 10000; Untagged\n")
            << "none of its 1 bookmarks is wide FM";
        // A name without a frequency is an error, while a bare "," is an empty button, as the
        // round trip below shows.
        QTest::newRow("own csv, a name without frequency")
            << QByteArray("Frequency,Name\n,Lost\n") << "line 2: \"Lost\" has no frequency";
        // The unquoted comma in the name makes a third field.
        QTest::newRow("own csv, three fields")
            << QByteArray("Frequency,Name\n95.5,Jazz,Blues\n") << "line 2:";
        QTest::newRow("own csv, open quote")
            << QByteArray("Frequency,Name\n95.5,\"Jazz\n") << "line 2: a quote is not closed";
    }
    void emptyAndStationlessFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const TStationFileRead r = ReadStationFile(bytes);
        QVERIFY2(r.error.startsWith(error), qPrintable(r.error));
    }

    void ownCsvRoundTrip()
    {
        // Sixteen empty slots; those at 2, 3 and 5 to 14 stay empty.
        TStationSlots buttons(16);
        buttons[0] = TStationEntry{88.3, QStringLiteral("Radio One"), -1, 0};
        buttons[1] = TStationEntry{95.5, QStringLiteral("Jazz, \"Blues\""), -1, 0};
        buttons[4] = TStationEntry{101.125, QString(), -1, 0};
        buttons[15] = TStationEntry{107.9, QStringLiteral(" spaced "), -1, 0};
        const QByteArray text = WriteWavedeckCsv(buttons);
        // Each slot writes one line, so slots 2 and 3 appear as bare commas and keep later buttons
        // in place. A name with a comma or quote is quoted, with inner quotes doubled.
        QVERIFY(text.startsWith("Frequency,Name\n88.300,Radio One\n95.500,\"Jazz, "
                                "\"\"Blues\"\"\"\n,\n,\n101.125,\n"));
        const TStationFileRead r = ReadStationFile(text);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.entries.size(), size_t(16));
        QCOMPARE(Listed(r.entries), Listed(buttons));
        // Writing again compares every byte, where Listed sees only rounded frequencies and names.
        QCOMPARE(WriteWavedeckCsv(r.entries), text);
    }

    void crlfAndByteOrderMark()
    {
        // The mark is a literal of its own because F is a hex digit: written together, \xBF would
        // swallow the F of Frequency.
        const TStationFileRead r = ReadStationFile("\xEF\xBB\xBF"
                                                   "Frequency,Name\r\n95.500,Jazz\r\n");
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(Listed(r.entries), QStringLiteral("95.500 Jazz"));
    }
};

QTEST_GUILESS_MAIN(TestStationFiles)
#include "tst_stationfiles.moc"
