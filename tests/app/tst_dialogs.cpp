#include "app/Dialogs.h"
#include "controls/Fonts.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    // The start gives the program its font once the start-up tuning is over; a box of the
    // start-up (a stored value that does not convert, a dock that is refused) comes before that
    // and must not show in the toolkit's default font.
    void aBoxBeforeTheStartHasGivenTheFontHasTheProgramsFont()
    {
        QCOMPARE(QApplication::font().pixelSize(), -1); // the toolkit's, given in points
        systemDialogs().Notice(nullptr, QStringLiteral("WAVEDECK"), QStringLiteral("A notice"));
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("A notice"));
        QCOMPARE(box->font().family(), SansSerifFamily());
        QCOMPARE(box->font().pixelSize(), 11);
        box->close();
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
