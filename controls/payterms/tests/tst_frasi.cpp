/*
 * Checks, without any database, the words and sentences the panel writes into its value labels
 * when the payment-term setters run. Each data row is a Termini set through imposta in one fixed
 * order. letti then reads the fourteen labels named in Etichette, and the list is compared with
 * the expected texts. The other tests follow one setter at a time, because a label's text depends
 * on which setter ran last, and they also check the VAT range and the two description labels.
 */
#include "controls/payterms/ucmarnokpagamenti.h"

#include <QLabel>
#include <QTest>

using mkMarnokPagamenti::ucMarnokPagamenti;

namespace {

// A payment type as a host or a look-up hands it to the panel.
struct Termini
{
    // The field order is the order of the braced initialisers in the data rows: instalments,
    // start, start unit, due day, frequency, frequency unit, Saturday, Sunday, the two months,
    // their day, the slide flag, VAT and the Ri.Ba. text.
    qint16 nrRate;
    qint16 inizio;
    qint16 inizioGoM;
    QString giorno;
    qint16 frequenza;
    qint16 frequenzaGoM;
    bool noSabato;
    bool noDomenica;
    QString primoMese;
    QString secondoMese;
    QString giornoMesi;
    bool slitta;
    qint16 iva;
    // Compared as given: the rows below show that lower-case si and an empty text both leave the
    // Ri.Ba. label empty, while SI and NO give their sentences.
    QString riba;
};

// Set as the loaders set them: alphabetical order, so each number comes before its unit and
// Sunday's flag before Saturday's.
void imposta(ucMarnokPagamenti &p, const Termini &t)
{
    // Changing this order changes the expected texts. The unit words follow the unit setters, so
    // each number must be set first, and the week-end sentence follows the last flag set, so
    // Saturday comes after Sunday.
    p.setCategoriaRiba(t.riba);
    p.setFrequenzaScadenza(t.frequenza);
    p.setFrequenzaScadenzaGoM(t.frequenzaGoM);
    p.setGiornoMesiSlittati(t.giornoMesi);
    p.setGiornoScadenza(t.giorno);
    p.setInizioScadenza(t.inizio);
    p.setInizioScadenzaGoM(t.inizioGoM);
    p.setIVA(t.iva);
    p.setNO_Domenica(t.noDomenica);
    p.setNO_Sabato(t.noSabato);
    p.setNrRate(t.nrRate);
    p.setPrimoMeseSlittato(t.primoMese);
    p.setSecondoMeseSlittato(t.secondoMese);
    p.setSlittaScadenzeSuSlittate(t.slitta);
}

// The value labels, in the order the panel reads.
const QStringList Etichette = {
    "lblRiBa", "lblNrRate", "lblInizio", "lblPagamentoEtichettaPrimaScadenza", "lblGiornoScad",
    "lblGiornoScadDesc", "lblPagamentoFrequenza", "lblPagamentoEtichettaFrequenzaScadenza", "lblWeekEnd",
    "lblPagamento_I_Mese", "lblPagamento_II_Mese", "lblPagamentoGiornoScadEsclusione", "lblSlittaSlittate",
    "lblIVA"};

QStringList letti(ucMarnokPagamenti &p)
{
    // Each name must be a QLabel child of the panel, since findChild returns null otherwise.
    QStringList texts;
    for (const QString &name : Etichette)
        texts << p.findChild<QLabel *>(name)->text();
    return texts;
}

QString label(ucMarnokPagamenti &p, const char *name)
{
    return p.findChild<QLabel *>(QLatin1String(name))->text();
}

// Sentences that several rows expect, kept once here.
const QString RibaSi = "Le scadenze create con questo pagamento movimenteranno il flusso Ri.Ba.";
const QString RibaNo = "Le scadenze create con questo pagamento Non creeranno effetti Ri.Ba.";
const QString NonSlittate = "Le scadenze del week-end non verranno slittate";
const QString Sovrapposte = "Le scadenze successive a quelle slittate saranno sovrapposte";
const QString Spostate = "Le scadenze successive a quelle slittate verranno spostate al mese successivo";
const QString Iva0 = "L'importo relativo all'I.V.A sarà aggiunto nella prima rata";

} // namespace

// Needed so that Termini can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Termini)

class TestFrasi : public QObject
{
    Q_OBJECT

private slots:
    void paymentTypeReadsAsSentences_data()
    {
        QTest::addColumn<Termini>("termini");
        QTest::addColumn<QStringList>("attesi");

        // All zeros. 0 with unit 0 reads giorni, and the due day Nessuno adds (data fattura).
        // Nessuno as the day of the slid months reads Data fattura, and VAT 0 gives the
        // first-instalment sentence.
        QTest::newRow("rimessa diretta")
                << Termini {1, 0, 0, "Nessuno", 0, 0, false, false, "", "", "Nessuno", false, 0, "NO"}
                << QStringList {RibaNo,      "1",      "0",         "giorni", "Nessuno", " (data fattura)",
                                "0",         "giorni", NonSlittate, "",       "",        "Data fattura",
                                Sovrapposte, Iva0};
        // Both week-end flags give the week-end sentence, and slitta true gives the
        // moved-to-next-month sentence. The due day Fine Mese leaves the due-day description
        // empty.
        QTest::newRow("ri.ba. 30 60 90 fine mese")
                << Termini {3,    30,       0,          "Fine Mese", 1,    1, true,
                            true, "Agosto", "Dicembre", "10",        true, 1, "SI"}
                << QStringList {RibaSi,
                                "3",
                                "30",
                                "giorni",
                                "Fine Mese",
                                "",
                                "1",
                                "mese",
                                "Le scadenze che cadranno nel week-end saranno slittate a lunedì",
                                "Agosto",
                                "Dicembre",
                                "10",
                                Spostate,
                                "L'importo relativo all'I.V.A sarà inserito in una nuova scadenza con data "
                                "fattura"};
        // Lower-case si leaves the Ri.Ba. label empty. Start 1 with unit 1 reads mese, frequency 2
        // reads mesi, and an empty day for the slid months stays empty. Sunday is set before
        // Saturday, so the last flag set is Saturday's false, and the sentence says Saturday's
        // dates stay while Sunday's go to Monday.
        QTest::newRow("bonifico, solo domenica")
                << Termini {2, 1, 1, "15", 2, 1, false, true, "", "", "", false, 2, "si"}
                << QStringList {"",
                                "2",
                                "1",
                                "mese",
                                "15",
                                "del mese",
                                "2",
                                "mesi",
                                "Le scadenze del sabato non saranno spostate, quelle di domenica andranno "
                                "al lunedì",
                                "",
                                "",
                                "",
                                Sovrapposte,
                                "L'importo relativo all'I.V.A sarà suddiviso in parti uguali sulle rate"};
        // Start 1 with unit 0 is the singular giorno, and frequency unit 5 reads mesi just as 1
        // does. Fine mese in lower case is not Fine Mese, so its description is del mese. An empty
        // Ri.Ba. text leaves that label empty.
        QTest::newRow("solo sabato, fine mese minuscolo")
                << Termini {1, 1, 0, "Fine mese", 3, 5, true, false, "", "", "Nessuno", false, 3, ""}
                << QStringList {
                           "",
                           "1",
                           "1",
                           "giorno",
                           "Fine mese",
                           "del mese",
                           "3",
                           "mesi",
                           "Le scadenze del sabato saranno slittate a domenica",
                           "",
                           "",
                           "Data fattura",
                           Sovrapposte,
                           "L'importo relativo all'I.V.A sarà inserito in una nuova scadenza a fine mese"};
        // An empty due day reads del mese, and start unit 7 reads mesi. Frequency 1 with unit 0 is
        // giorno, and VAT 4 gives the following-month-end sentence.
        QTest::newRow("iva a fine mese successivo")
                << Termini {0, 2, 7, "", 1, 0, false, false, "", "", "", false, 4, "NO"}
                << QStringList {
                           RibaNo,
                           "0",
                           "2",
                           "mesi",
                           "",
                           "del mese",
                           "1",
                           "giorno",
                           NonSlittate,
                           "",
                           "",
                           "",
                           Sovrapposte,
                           "L'importo relativo all'I.V.A sarà inserito in una nuova scadenza a fine mese "
                           "successivo"};
        // VAT 9 is stored as 0, so this row reads exactly like rimessa diretta.
        QTest::newRow("iva fuori misura")
                << Termini {1, 0, 0, "Nessuno", 0, 0, false, false, "", "", "Nessuno", false, 9, "NO"}
                << QStringList {RibaNo,      "1",      "0",         "giorni", "Nessuno", " (data fattura)",
                                "0",         "giorni", NonSlittate, "",       "",        "Data fattura",
                                Sovrapposte, Iva0};
    }

    void paymentTypeReadsAsSentences()
    {
        QFETCH(Termini, termini);
        QFETCH(QStringList, attesi);
        ucMarnokPagamenti p;
        imposta(p, termini);
        QCOMPARE(letti(p), attesi);
    }

    void outOfRangeVatIsStoredAsZero()
    {
        ucMarnokPagamenti p;
        p.setIVA(9);
        // 9 and -1 both store 0, while 4 is kept.
        QCOMPARE(p.IVA(), qint16(0));
        p.setIVA(-1);
        QCOMPARE(p.IVA(), qint16(0));
        p.setIVA(4);
        QCOMPARE(p.IVA(), qint16(4));
    }

    // The week-end sentence is looked up in the table of the flag being set.
    void weekEndSentenceFollowsTheFlagJustSet()
    {
        ucMarnokPagamenti p;
        // Saturday is set while Sunday is still false, so Saturday's dates are slid to Sunday.
        p.setNO_Sabato(true);
        QCOMPARE(label(p, "lblWeekEnd"), QString("Le scadenze del sabato saranno slittate a domenica"));
        // The flags are unchanged, yet setting Sunday's false picks Sunday's table and gives a
        // different sentence for the same Saturday case.
        p.setNO_Domenica(false);
        QCOMPARE(label(p, "lblWeekEnd"), QString("Le scadenze del sabato saranno spostate a domenica"));
        p.setNO_Sabato(false);
        p.setNO_Domenica(true);
        // Compare the bonifico row: the same two flags set in the other order give a Saturday
        // sentence there.
        QCOMPARE(label(p, "lblWeekEnd"), QString("Le scadenze della domenica saranno slittate a lunedì"));
        p.setNO_Sabato(true);
        // With both flags true, the whole week-end is slid to Monday.
        QCOMPARE(label(p, "lblWeekEnd"),
                 QString("Le scadenze che cadranno nel week-end saranno slittate a lunedì"));
    }

    // A unit word is worked out only when its unit is set.
    void unitWordIsWrittenOnlyWithItsUnit()
    {
        ucMarnokPagamenti p;
        p.setInizioScadenza(1);
        p.setInizioScadenzaGoM(0);
        // Start 1 with unit 0 gives the singular giorno.
        QCOMPARE(label(p, "lblPagamentoEtichettaPrimaScadenza"), QString("giorno"));
        p.setInizioScadenza(5);
        QCOMPARE(label(p, "lblInizio"), QString("5"));
        // Changing the start to 5 changes lblInizio only. The word stays giorno because no unit
        // setter ran.
        QCOMPARE(label(p, "lblPagamentoEtichettaPrimaScadenza"), QString("giorno"));

        p.setFrequenzaScadenzaGoM(1); // counted on the stored 0
        // Unit 1 with the stored frequency 0 is counted as the plural mesi.
        QCOMPARE(label(p, "lblPagamentoEtichettaFrequenzaScadenza"), QString("mesi"));
        p.setFrequenzaScadenza(1);
        QCOMPARE(label(p, "lblPagamentoEtichettaFrequenzaScadenza"), QString("mesi"));
        p.setFrequenzaScadenzaGoM(1);
        // Setting the same unit again recounts with the stored frequency 1 and gives mese.
        QCOMPARE(label(p, "lblPagamentoEtichettaFrequenzaScadenza"), QString("mese"));
    }

    void descriptionsShowAsGiven()
    {
        ucMarnokPagamenti p;
        p.setDescrizione("Ri.Ba. 30/60 gg d.f.f.m.");
        p.setCategoriaDescrizione("Ricevute bancarie");
        // The descriptions are shown unchanged, abbreviations and dots included.
        QCOMPARE(label(p, "lblPagamentoDESC"), QString("Ri.Ba. 30/60 gg d.f.f.m."));
        QCOMPARE(label(p, "lblPagamentoCatDesc"), QString("Ricevute bancarie"));
    }
};

QTEST_MAIN(TestFrasi)
#include "tst_frasi.moc"
