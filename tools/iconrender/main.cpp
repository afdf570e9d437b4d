// Renders the program's icon: into a hicolor theme tree (OUTDIR/<n>x<n>/apps/wavedeck.png), or
// with --pixels into a C++ source holding the window icon's pixels (MainIconPixels()).
#include "app/MainIcon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

namespace
{

bool writeThemeTree(const QString& out)
{
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        const QString file = dir + QStringLiteral("/wavedeck.png");
        if (!QDir().mkpath(dir) || !MainIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return false;
        }
    }
    return true;
}

// The sizes a task bar, a window list and the tray pick from.
bool writePixels(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    QTextStream s(&f);
    const int sizes[] = {16, 22, 32, 48, 64};
    s << "// Drawn by MainIconImage() at build time (tools/iconrender --pixels).\n"
         "#include \"app/MainIconPixels.h\"\n\nnamespace\n{\n";
    for (int size : sizes) {
        const QImage img = MainIconImage(size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        s << "\nconst quint32 k" << size << "[] = {";
        for (int y = 0; y < size; ++y) {
            const auto* row = reinterpret_cast<const quint32*>(img.constScanLine(y));
            for (int x = 0; x < size; ++x)
                s << ((x % 8) ? " " : "\n    ") << "0x" << QString::number(row[x], 16) << "u,";
        }
        s << "\n};\n";
    }
    s << "\nconst TIconPixels kAll[] = {";
    for (int size : sizes)
        s << "{" << size << ", k" << size << "}, ";
    s << "};\n\n} // namespace\n\nstd::span<const TIconPixels> MainIconPixels()\n{\n"
         "    return kAll;\n}\n";
    s.flush();
    return f.error() == QFileDevice::NoError;
}

} // namespace

int main(int argc, char** argv)
{
    const bool pixels = argc == 3 && QByteArray(argv[1]) == "--pixels";
    if (argc != 2 && !pixels) {
        std::fprintf(stderr, "Usage: %s OUTDIR\n       %s --pixels FILE.cpp\n", argv[0], argv[0]);
        return 2;
    }
    // Drawing needs no display; a build machine often has none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[argc - 1]);
    return (pixels ? writePixels(out) : writeThemeTree(out)) ? 0 : 1;
}
