// The installed SVG icon and the program's own drawing (from which the PNGs are rendered) must
// show the same picture, and the window icon built into the program must be that drawing.
#include "app/MainIcon.h"
#include "app/MainIconPixels.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace
{

// Share of pixels whose colour or coverage differs visibly; antialiasing alone stays far below.
double differingShare(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size()) return 1.0;
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::max({std::abs(qRed(p[col]) - qRed(q[col])),
                                    std::abs(qGreen(p[col]) - qGreen(q[col])),
                                    std::abs(qBlue(p[col]) - qBlue(q[col])),
                                    std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
            if (d > 64) ++differing;
        }
    }
    return double(differing) / (double(x.width()) * x.height());
}

QImage renderSvg(int size)
{
    QImageReader reader(QStringLiteral(WAVEDECK_ICON_SVG));
    reader.setScaledSize(QSize(size, size));
    QImage img = reader.read();
    if (img.isNull()) qWarning("cannot read the SVG icon: %s", qPrintable(reader.errorString()));
    return img;
}

} // namespace

class TestMainIcon : public QObject
{
    Q_OBJECT
private slots:
    void svgMatchesDrawing_data();
    void svgMatchesDrawing();
    void comparisonSeesAChangedDetail();
    void builtInPixelsAreTheDrawing();
};

void TestMainIcon::svgMatchesDrawing_data()
{
    QTest::addColumn<int>("size");
    // 16 is drawn without antialiasing on purpose, so it is no pixel match for the SVG.
    for (int size : {32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void TestMainIcon::svgMatchesDrawing()
{
    QFETCH(int, size);
    const QImage svg = renderSvg(size);
    QVERIFY(!svg.isNull());
    const QImage drawn = MainIconImage(size);
    QCOMPARE(drawn.size(), QSize(size, size));
    const double share = differingShare(drawn, svg);
    QVERIFY2(share < 0.002,
             qPrintable(QStringLiteral("%1% of the pixels differ").arg(share * 100)));
}

void TestMainIcon::comparisonSeesAChangedDetail()
{
    // One of the two green lamps turned red is about the smallest change worth noticing.
    QImage changed = MainIconImage(256);
    for (int y = 168; y < 192; ++y)
        for (int x = 152; x < 176; ++x)
            if (qGreen(changed.pixel(x, y)) > 150) changed.setPixel(x, y, qRgb(0xC0, 0, 0));
    QVERIFY(differingShare(MainIconImage(256), changed) >= 0.002);
    QVERIFY(differingShare(MainIconImage(256), MainIconImage(256).mirrored(true, false)) >= 0.002);
}

void TestMainIcon::builtInPixelsAreTheDrawing()
{
    // Every size a window list or a tray asks for, with the 16 pixels' crisp drawing.
    QList<QSize> sizes;
    for (const TIconPixels& p : MainIconPixels()) {
        const QImage built(reinterpret_cast<const uchar*>(p.argb), p.size, p.size,
                           QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(built, MainIconImage(p.size));
        sizes << QSize(p.size, p.size);
    }
    QCOMPARE(sizes, (QList<QSize>{{16, 16}, {22, 22}, {32, 32}, {48, 48}, {64, 64}}));
    const QIcon icon = MainIcon();
    QCOMPARE(icon.availableSizes(), sizes);
    QCOMPARE(icon.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             MainIconImage(32));
}

QTEST_MAIN(TestMainIcon)
#include "tst_mainicon.moc"
