// The floor WAVEDECK is held against: a bare Qt Widgets program with one frameless window of the
// front panel's size and a few labels, nothing else.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("reference"));
    window.setFixedSize(770, 67);
    const QStringList texts{QStringLiteral("12:05 PM"), QStringLiteral("101.100"),
                            QStringLiteral("St"), QStringLiteral("0.100")};
    int x = 8;
    for (const QString& text : texts) {
        auto* label = new QLabel(text, &window);
        label->move(x, 24);
        x += 120;
    }
    window.show();
    return app.exec();
}
