// Which ALSA capture device plays a V4L2 radio's sound: one table of sysfs trees.
#include "fakes/SysfsTreeScript.h"
#include "platform/audio/SoundRoute.h"

#include <QTest>
#include <functional>

using platform::SysfsTreeScript;

namespace
{

const QString kHub = QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1");

// A radio node under the sysfs device at device (a USB interface, a PCI or platform device).
void radioAt(SysfsTreeScript& sys, const QString& node, const QString& device)
{
    const QString dir = device + QStringLiteral("/video4linux/") + node;
    sys.add(dir + QStringLiteral("/name"));
    sys.link(dir + QStringLiteral("/device"), device);
    sys.link(QStringLiteral("/sys/class/video4linux/") + node, dir);
}

// A sound card under device with the given PCM entries ("pcmC1D0c", "pcmC1D0p").
void cardAt(SysfsTreeScript& sys, int number, const QString& device, const QStringList& pcms)
{
    const QString card = QStringLiteral("card%1").arg(number);
    const QString dir = device + QStringLiteral("/sound/") + card;
    sys.add(dir + QStringLiteral("/controlC%1").arg(number));
    for (const QString& pcm : pcms)
        sys.add(dir + QLatin1Char('/') + pcm);
    sys.link(dir + QStringLiteral("/device"), device);
    sys.link(QStringLiteral("/sys/class/sound/") + card, dir);
}

// An si470x stick at a USB port: the radio on interface 2, its audio on interfaces 0 and 1.
void stick(SysfsTreeScript& sys, const QString& port, const QString& node, int card)
{
    const QString usb = kHub + QLatin1Char('/') + port;
    radioAt(sys, node, usb + QLatin1Char('/') + port + QStringLiteral(":1.2"));
    cardAt(sys, card, usb + QLatin1Char('/') + port + QStringLiteral(":1.1"),
           {QStringLiteral("pcmC%1D0c").arg(card)});
}

// The machine's own sound: a PCI card that can capture, which belongs to no radio.
void onboard(SysfsTreeScript& sys)
{
    cardAt(sys, 0, QStringLiteral("/sys/devices/pci0000:00/0000:00:1f.3"),
           {QStringLiteral("pcmC0D0c"), QStringLiteral("pcmC0D0p")});
}

struct Row {
    const char* name;
    std::function<void(SysfsTreeScript&)> tree;
    QString radio;
    std::vector<std::pair<QString, QString>> env;
    QString input; // "" when nothing is looped
    QString output;
    QString note; // a part of the line said when nothing is looped
};

std::vector<Row> rows()
{
    const auto twoSticks = [](SysfsTreeScript& sys) {
        onboard(sys);
        stick(sys, QStringLiteral("1-2"), QStringLiteral("radio0"), 1);
        // Behind a hub, found and numbered after the first.
        stick(sys, QStringLiteral("1-1.4"), QStringLiteral("radio1"), 2);
    };
    const QString noUsb = QStringLiteral("it is no USB device");
    return {
        {"stick with its sound card",
         [](SysfsTreeScript& sys) {
             onboard(sys);
             stick(sys, QStringLiteral("1-2"), QStringLiteral("radio0"), 1);
         },
         QStringLiteral("/dev/radio0"),
         {},
         QStringLiteral("hw:1,0"),
         QStringLiteral("default"),
         {}},
        {"two sticks, the first",
         twoSticks,
         QStringLiteral("/dev/radio0"),
         {},
         QStringLiteral("hw:1,0"),
         QStringLiteral("default"),
         {}},
        {"two sticks, the second",
         twoSticks,
         QStringLiteral("/dev/radio1"),
         {},
         QStringLiteral("hw:2,0"),
         QStringLiteral("default"),
         {}},
        {"USB TV card whose sound card only plays",
         [](SysfsTreeScript& sys) {
             onboard(sys);
             const QString usb = kHub + QStringLiteral("/1-3");
             radioAt(sys, QStringLiteral("radio0"), usb + QStringLiteral("/1-3:1.0"));
             cardAt(sys, 1, usb + QStringLiteral("/1-3:1.1"), {QStringLiteral("pcmC1D0p")});
         },
         QStringLiteral("/dev/radio0"),
         {},
         {},
         QStringLiteral("default"),
         QStringLiteral("its USB device has no sound capture")},
        {"PCI radio card",
         [](SysfsTreeScript& sys) {
             onboard(sys);
             radioAt(sys, QStringLiteral("radio0"),
                     QStringLiteral("/sys/devices/pci0000:00/0000:00:1e.0/0000:05:02.0"));
         },
         QStringLiteral("/dev/radio0"),
         {},
         {},
         QStringLiteral("default"),
         noUsb},
        {"platform device (vivid)",
         [](SysfsTreeScript& sys) {
             onboard(sys);
             radioAt(sys, QStringLiteral("radio0"),
                     QStringLiteral("/sys/devices/platform/vivid.0"));
         },
         QStringLiteral("/dev/radio0"),
         {},
         {},
         QStringLiteral("default"),
         noUsb},
        {"node unknown to sysfs",
         [](SysfsTreeScript& sys) { onboard(sys); },
         QStringLiteral("/dev/radio3"),
         {},
         {},
         QStringLiteral("default"),
         noUsb},
        {"input and output named",
         [](SysfsTreeScript& sys) {
             onboard(sys);
             radioAt(sys, QStringLiteral("radio0"),
                     QStringLiteral("/sys/devices/platform/vivid.0"));
         },
         QStringLiteral("/dev/radio0"),
         {{QStringLiteral("WAVEDECK_AUDIO_IN"), QStringLiteral("hw:Loopback,1,0")},
          {QStringLiteral("WAVEDECK_AUDIO_OUT"), QStringLiteral("hw:Loopback,0,1")}},
         QStringLiteral("hw:Loopback,1,0"),
         QStringLiteral("hw:Loopback,0,1"),
         {}},
        {"input named over the stick's own",
         [](SysfsTreeScript& sys) {
             stick(sys, QStringLiteral("1-2"), QStringLiteral("radio0"), 1);
         },
         QStringLiteral("/dev/radio0"),
         {{QStringLiteral("WAVEDECK_AUDIO_IN"), QStringLiteral("plughw:CARD=Fm,DEV=0")}},
         QStringLiteral("plughw:CARD=Fm,DEV=0"),
         QStringLiteral("default"),
         {}},
        {"output named, input found",
         [](SysfsTreeScript& sys) {
             stick(sys, QStringLiteral("1-2"), QStringLiteral("radio0"), 1);
         },
         QStringLiteral("/dev/radio0"),
         {{QStringLiteral("WAVEDECK_AUDIO_OUT"), QStringLiteral("pulse")}},
         QStringLiteral("hw:1,0"),
         QStringLiteral("pulse"),
         {}},
    };
}

} // namespace

class TestSoundRoute : public QObject
{
    Q_OBJECT
private slots:
    void route_data()
    {
        QTest::addColumn<int>("row");
        const auto all = rows();
        for (int i = 0; i < int(all.size()); ++i)
            QTest::newRow(all[i].name) << i;
    }
    void route()
    {
        QFETCH(int, row);
        const Row r = rows()[row];
        SysfsTreeScript sys;
        r.tree(sys);
        QProcessEnvironment env;
        for (const auto& [k, v] : r.env)
            env.insert(k, v);
        const platform::SoundRoute route = platform::findSoundRoute(sys, r.radio, env);
        QCOMPARE(route.input, r.input);
        QCOMPARE(route.output, r.output);
        if (r.input.isEmpty()) {
            QVERIFY2(route.note.contains(r.note), qPrintable(route.note));
            QVERIFY2(route.note.contains(r.radio), qPrintable(route.note));
        } else {
            QVERIFY(route.note.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestSoundRoute)
#include "tst_soundroute.moc"
