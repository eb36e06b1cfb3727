#include "app/masterdata/testsupport/programma.h"

// The payment tables as the program creates them: the new database of the window tests
// holds them, with the defaults the payment-terms panel relies on.
class tst_TabellePagamenti : public QObject
{
    Q_OBJECT

private slots:
    void panelColumnsTakeTheirDefaults()
    {
        masterfixture::Programma programma;
        QVERIFY(programma.esegui(QStringLiteral("INSERT INTO CAT_PAGA (CAT, CODICE) VALUES (?, ?)"),
                                 {"RIMESSA", "RIMESSA"}));
        QCOMPARE(programma.colonna(QStringLiteral("SELECT RIBA FROM CAT_PAGA")), QStringList{"NO"});
    }
};

QTEST_MAIN(tst_TabellePagamenti)
#include "tst_tabellepagamenti.moc"
