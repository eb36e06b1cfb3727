/*
 * Tests the printing of an active invoice into the report named by reports::NomeReport, mostly
 * once per database engine. Banco points the program at a test database, builds the Ambiente and
 * inserts head, line and deadline rows with literal SQL; imposta writes the machine settings the
 * print reads. Each test prints through reports::StampaFattura, or through the card's service
 * after RegistraStampe. It then reads the printed elements back with stampata and checks their
 * texts, positions and pictures, and whether the FakePrompter got a message. The cases cover the
 * paid stamp setting, null head parts, an invoice without lines, an unknown invoice, several
 * pages, and what uncommitted or concurrent writes do to a print.
 */
#include "support/ambiente.h"

#include "app/core/connessione.h"
#include "app/documents/frmfattureattive.h"
#include "app/documents/totali.h"
#include "app/masterdata/testsupport/programma.h"
#include "app/reports/letturareport.h"
#include "app/reports/registrastampe.h"
#include "app/reports/stampafattura.h"
#include "platform/ui/testsupport/doubles.h"

#include <QTemporaryDir>

using namespace reports;
using reportfixture::Ambiente;
using reportfixture::Riga;

namespace {

// The report name as a QString, used both to find the preview with Anteprima and to read the
// printed rows.
const QString Nome = QString::fromLatin1(reports::NomeReport);

// The program on a test database of either engine, with its main window, the report
// connection and one invoice head.
struct Banco
{
    // The program is pointed at the database before the Ambiente is built on it. The destructor
    // releases the Ambiente first, the reverse of construction.
    explicit Banco(const db::testing::TestDatabase &database)
    {
        programma.usa(database);
        ambiente = std::make_unique<Ambiente>(database);
    }
    ~Banco() { ambiente.reset(); }

    masterfixture::Programma programma;
    std::unique_ptr<Ambiente> ambiente;

    // Inserts a head with document number 12 and date 20240315, stored as a yyyymmdd integer. With
    // the defaults it prints as "12/A", "00100 Roma (RM) Italia" and "Banca Popolare Ag. 3";
    // passing empty or null variants lets testata check those parts. Returns whether esegui
    // succeeded.
    bool testata(const QString &codice, const QVariant &variante = QStringLiteral("A"),
                 const QVariant &provincia = QStringLiteral("RM"), const QVariant &filiale = QStringLiteral("Ag. 3"))
    {
        return programma.esegui(
            "INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, DOCUMENTO_DATA, "
            "DOCUMENTO_CAUSALE, DOCUMENTO_TIPO, CLI_RAGIONE_SOCIALE, CLI_INDIRIZZO, CLI_CAP, CLI_CITTA, "
            "CLI_PROVINCIA, CLI_STATO, CLI_PARTITA_IVA, CLI_CODICE_FISCALE, CLI_PAGAMENTO_DESCRIZIONE, "
            "BANCA_CLI_NOME, BANCA_CLI_FILIALE, TRASPORTO_A_CURA) "
            "VALUES (?, 12, ?, 20240315, 'Vendita', 'Fattura Immediata', 'Ferramenta Rossi S.r.l.', "
            "'Via Roma 1', '00100', 'Roma', ?, 'Italia', '01234567890', 'RSSMRA80A01H501U', "
            "'Rimessa diretta 30 gg', 'Banca Popolare', ?, 'Mittente')",
            {codice, variante, provincia, filiale});
    }

    // Amounts in ten-thousandths; a descriptive line leaves them Null.
    bool riga(const QString &codice, int nr, const QString &nome, const QVariant &um = {}, const QVariant &qta = {},
              const QVariant &prezzo = {}, const QVariant &prezzoRiga = {}, const QVariant &aliquota = {},
              const QString &fattura = QStringLiteral("F1"))
    {
        // Without a rate, the VAT code and description are bound as Null, as for a descriptive
        // line. Rate 22 gives the code "22" and the description "Iva 22%". Example: qta 100000 and
        // prezzo 12500 print as 10 and € 1,25.
        const bool iva = aliquota.isValid();
        return programma.esegui(
            "INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, NR_RIGA, ARTICOLO_NOME, ARTICOLO_UM, "
            "QTA, PREZZO_UNITARIO, PREZZO_RIGA, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {codice, fattura, nr, nome, um, qta, prezzo, prezzoRiga,
             iva ? QVariant(aliquota.toString()) : QVariant(),
             iva ? QVariant(QStringLiteral("Iva %1%").arg(aliquota.toInt())) : QVariant(), aliquota});
    }

    // The deadline is tied to the invoice through TABELLA_ORIGINE and CODICE_TABELLA_ORIGINE, so a
    // deadline of "F2" never belongs to "F1". The amount is in ten-thousandths (5000000 prints
    // 500,00), and SALDATA is stored as 1 or 0.
    bool scadenza(const QString &codice, int data, qint64 importo, bool saldata,
                  const QString &fattura = QStringLiteral("F1"))
    {
        return programma.esegui("INSERT INTO SCADENZE (CODICE, SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, SALDATA, "
                                "TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE) "
                                "VALUES (?, ?, ?, ?, 'FATTURE_ATTIVE_TESTA', ?)",
                                {codice, data, importo, saldata ? 1 : 0, fattura});
    }
};

// Writes a machine-level setting under core::ChiaveProgramma. The tests set Riga1 to Riga3, Logo
// and StampaPagato this way before printing.
void imposta(const QString &nome, const QString &valore)
{
    fixture::scriviMacchina(QString::fromLatin1(core::ChiaveProgramma), nome, valore);
}

QList<Riga> stampata()
{
    return reportfixture::stampato(Nome);
}

// Keeps the printed rows of one element in their printed order, so at(i) is the i-th occurrence
// across the pages.
QList<Riga> di(const QList<Riga> &righe, const QString &elemento)
{
    QList<Riga> out;
    for (const Riga &r : righe) {
        if (r.elemento == elemento)
            out.append(r);
    }
    return out;
}

// Returns the picture of the first item with that name on a 0-based page of the current preview,
// or a null QImage if the page has none.
QImage figura(int pagina, const QString &nome)
{
    for (const PlacedItem &p : Anteprima(Nome)->layout().page(pagina).items) {
        if (p.item->name == nome)
            return p.item->picture;
    }
    return {};
}

// Text that does not parse adds -999999, so a bad amount makes the comparison fail instead of
// being skipped.
Money somma(const QStringList &importi)
{
    Money m;
    for (const QString &t : importi)
        m += Money::parse(t).value_or(Money::fromWhole(-999999));
    return m;
}

} // namespace

// The printed invoice: head, lines in their order, VAT summary and totals from the card's VAT
// rule, deadlines, footer lines, logo and the paid stamp, on one or more pages.
class tst_StampaFattura : public QObject
{
    Q_OBJECT

private slots:
    // Puts a default ServiziFattureAttive back after every test, so whatever RegistraStampe set on
    // the card's service does not reach the next test.
    void cleanup()
    {
        documents::serviziFattureAttive() = documents::ServiziFattureAttive();
    }

    // One row per engine; the test reads it from the "engine" column.
    void fattura_data() { db::testing::addEngineRows(); }

    // Two VAT rates and a descriptive line, printed through the card's hook.
    void fattura()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        Banco banco(database);
        platform::FakePrompter prompter;
        QVERIFY(banco.testata("F1"));
        // Keys out of NR_RIGA order.
        QVERIFY(banco.riga("R9", 1, "Bulloni M8", "pz", 100000, 12500, 125000, 22));
        QVERIFY(banco.riga("R1", 2, "Vernice bianca", "lt", 25000, 101010, 252525, 22));
        QVERIFY(banco.riga("R5", 3, "Consegna al piano"));
        QVERIFY(banco.riga("R2", 4, "Trasporto", "nr", 10000, 10000000, 10000000, 10));
        // Line R0 belongs to F2, so none of its values may appear in F1's print.
        QVERIFY(banco.riga("R0", 1, "Altra fattura", "pz", 10000, 10000, 10000, 22, "F2"));
        // Amounts: S2 is 46,06, S1 is 500,00 and S0 is 600,00. S1 and S2 share a date, so S1 must
        // print first by key. S0 is settled, but S1 and S2 stay open.
        QVERIFY(banco.scadenza("S2", 20240430, 460600, false));
        QVERIFY(banco.scadenza("S1", 20240430, 5000000, false));
        QVERIFY(banco.scadenza("S0", 20240531, 6000000, true));
        imposta("Riga1", "Ferramenta Bianchi - Via Po 2 - Torino");
        imposta("Riga2", "P.IVA 09876543210");

        // Here the print goes through the card's service, not reports::StampaFattura, so this test
        // also checks that registration links the card to the report.
        RegistraStampe();
        documents::serviziFattureAttive().StampaFattura(QStringLiteral("F1"));
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.texts().join(u'\n')));
        ReportPreview *p = Anteprima(Nome);
        QVERIFY(p && p->isVisible());
        QCOMPARE(p->windowTitle(), QStringLiteral("Anteprima di stampa  Fatture accompagnatorie emesse "));
        QCOMPARE(p->layout().pageCount(), 1);
        const QList<Riga> r = stampata();

        // Joins every occurrence of an element with '|'. A line without that field leaves an empty
        // slot, as in "pz|lt||nr".
        const auto testo = [&](const char *elemento) { return reportfixture::testi(r, elemento).join(u'|'); };
        QCOMPARE(testo("lblNrDocumento"), QStringLiteral("12/A"));
        QCOMPARE(testo("lblDataDocumento"), QStringLiteral("15/03/2024"));
        QCOMPARE(testo("lblPagina"), QStringLiteral("1 di 1"));
        QCOMPARE(testo("lblRagioneSociale"), QStringLiteral("Ferramenta Rossi S.r.l."));
        QCOMPARE(testo("lblCITTA"), QStringLiteral("00100 Roma (RM) Italia"));
        QCOMPARE(testo("lblBanca"), QStringLiteral("Banca Popolare Ag. 3"));
        QCOMPARE(testo("lblModalitaPagamento"), QStringLiteral("Rimessa diretta 30 gg"));
        QCOMPARE(testo("lblCausale"), QStringLiteral("Vendita"));
        QCOMPARE(testo("lblDocumentoTipo"), QStringLiteral("Fattura Immediata"));
        QCOMPARE(testo("lblTrasportoACura"), QStringLiteral("Mittente"));

        // Lines in the card's order; a descriptive line prints its description only.
        QCOMPARE(testo("txtDescrizioneArticolo"),
                 QStringLiteral("Bulloni M8|Vernice bianca|Consegna al piano|Trasporto"));
        QCOMPARE(testo("txtUM"), QStringLiteral("pz|lt||nr"));
        // Quantities drop trailing zeros: 25000 is 2,5 and 10000 is 1. Prices are cut to two
        // decimals for printing: 101010 is € 10,10.
        QCOMPARE(testo("txtQuantitaSpediti"), QStringLiteral("10|2,5||1"));
        QCOMPARE(testo("TextBox1"), QStringLiteral("€ 1,25|€ 10,10||€ 1.000,00"));
        QCOMPARE(testo("TextBox3"), QStringLiteral("€ 12,50|€ 25,25||€ 1.000,00"));
        QCOMPARE(testo("TextBox2"), QStringLiteral("22%|22%||10%"));

        // One row per VAT group in each of the five boxes, side by side; 37,7525 at 22 % is
        // 8,30555, printed 8,31.
        QCOMPARE(testo("lblIvaCodice"), QStringLiteral("10|22"));
        QCOMPARE(testo("lblIvaDescrizione"), QStringLiteral("Iva 10%|Iva 22%"));
        QCOMPARE(testo("lblIvaImponibile"), QStringLiteral("1.000,00|37,75"));
        QCOMPARE(testo("lblIvaAliquota"), QStringLiteral("10 %|22 %"));
        QCOMPARE(testo("lblIvaImporto"), QStringLiteral("100,00|8,31"));
        // For both groups, each box's row must start at the same top as the lblIvaCodice row.
        for (int i = 0; i < 2; ++i) {
            const int top = di(r, "lblIvaCodice").at(i).rect.top();
            for (const char *colonna : {"lblIvaDescrizione", "lblIvaImponibile", "lblIvaAliquota", "lblIvaImporto"})
                QCOMPARE(di(r, colonna).at(i).rect.top(), top);
        }
        QCOMPARE(testo("lblTotaleMerce"), QStringLiteral("0,00"));
        // Example: 1.000,00 + 37,7525 = 1.037,7525, printed 1.037,75. VAT is 100,00 + 8,31 =
        // 108,31, and the total is 1.146,06.
        QCOMPARE(testo("lblTotaleNetto"), QStringLiteral("1.037,75"));
        QCOMPARE(testo("lblTotaleImponibile"), QStringLiteral("1.037,75"));
        QCOMPARE(testo("lblTotaleIva"), QStringLiteral("108,31"));
        QCOMPARE(testo("lblTotaleFattura"), QStringLiteral("1.146,06"));
        // The VAT rows (100,00 and 8,31) must add up exactly to the printed VAT total.
        QCOMPARE(somma(reportfixture::testi(r, "lblIvaImporto")), somma({testo("lblTotaleIva")}));
        // The card's figures.
        const Esito<documents::TotaliDocumento> card = documents::CalcolaTotaliDocumento(
            "F1", "FATTURE_ATTIVE_CORPO", "CODICE_FATTURA_TESTA");
        QVERIFY(card);
        QCOMPARE(testo("lblTotaleIva"), card->testoTotaleIva());
        QCOMPARE(testo("lblTotaleFattura"), card->testoTotaleDocumento());

        // Deadlines by date, then by key.
        QCOMPARE(testo("lblScadenzaData"), QStringLiteral("30/04/2024|30/04/2024|31/05/2024"));
        QCOMPARE(testo("lblScadenzaImporto"), QStringLiteral("500,00|46,06|600,00"));
        QCOMPARE(testo("lblRiga1"), QStringLiteral("Ferramenta Bianchi - Via Po 2 - Torino"));
        QCOMPARE(testo("lblRiga2"), QStringLiteral("P.IVA 09876543210"));
        QCOMPARE(testo("lblRiga3"), QString());
        // One deadline is open: no stamp.
        QVERIFY(di(r, "imgPagata").isEmpty());
        QVERIFY(!figura(0, "imgBanner").isNull());

        // The preview is written to a PDF in a temporary folder, and poppler's pdftotext reads it
        // back with -layout. simplified() turns each run of whitespace into one space, so each
        // expected phrase must appear in layout order with single spaces.
        QTemporaryDir cartella;
        const QString pdf = cartella.filePath("fattura.pdf");
        QString motivo;
        QVERIFY2(p->layout().writePdf(pdf, &motivo), qPrintable(motivo));
        const QString pagina = reportfixture::poppler("pdftotext", {"-layout", pdf, "-"}).simplified();
        for (const char *atteso : {"DESTINATARIO", "Ferramenta Rossi S.r.l.", "00100 Roma (RM) Italia", "12/A",
                                   "15/03/2024", "1 di 1", "Vernice bianca lt 2,5 € 10,10 € 25,25 22%",
                                   "Consegna al piano", "10 Iva 10% 1.000,00 10 % 100,00",
                                   "22 Iva 22% 37,75 22 % 8,31", "1.037,75 108,31 1.146,06",
                                   "Ferramenta Bianchi - Via Po 2 - Torino"}) {
            QVERIFY2(pagina.contains(QString::fromUtf8(atteso)), atteso);
        }
        // Only the SqlCipher run renders page 1 at 110 dpi into VENDARO_TEST_ROOT. With
        // -singlefile, pdftoppm adds ".png" to the given name.
        if (engine == db::testing::SqlCipher) {
            // The first page as a picture, for a person to look at.
            const QString png = qEnvironmentVariable("VENDARO_TEST_ROOT") + QStringLiteral("/fattura");
            reportfixture::poppler("pdftoppm", {"-png", "-r", "110", "-f", "1", "-l", "1", "-singlefile", pdf, png});
            QVERIFY(QFile::exists(png + QStringLiteral(".png")));
        }
    }

    // Each engine gets an empty-string row and a null row. Compared with fattura's defaults, the
    // number loses "/A", the city loses "(RM)" and the bank loses "Ag. 3".
    void testata_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariant>("variante");
        QTest::addColumn<QVariant>("provinciaEFiliale");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("citta");
        QTest::addColumn<QString>("banca");
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + "-vuoti")) << engine << QVariant(QString("")) << QVariant(QString(""))
                                                         << "12" << "00100 Roma Italia" << "Banca Popolare";
            QTest::newRow(qPrintable(engine + "-nulli")) << engine << QVariant() << QVariant() << "12"
                                                         << "00100 Roma Italia" << "Banca Popolare";
        }
    }

    // Null and empty parts of the head count as empty.
    void testata()
    {
        QFETCH(QString, engine);
        QFETCH(QVariant, variante);
        QFETCH(QVariant, provinciaEFiliale);
        QFETCH(QString, numero);
        QFETCH(QString, citta);
        QFETCH(QString, banca);
        VENDARO_TEST_DATABASE(database, engine);
        Banco banco(database);
        platform::FakePrompter prompter;
        // One column feeds both the province and the branch.
        QVERIFY(banco.testata("F1", variante, provinciaEFiliale, provinciaEFiliale));
        reports::StampaFattura("F1");
        QVERIFY(prompter.messages.isEmpty());
        const QList<Riga> r = stampata();
        QCOMPARE(reportfixture::testi(r, "lblNrDocumento"), QStringList{numero});
        QCOMPARE(reportfixture::testi(r, "lblCITTA"), QStringList{citta});
        QCOMPARE(reportfixture::testi(r, "lblBanca"), QStringList{banca});
    }

    // With "0": all settled, or no deadlines at all, gives the stamp; one open deadline gives
    // none. On SqlCipher, a missing setting and "x" behave like "0". Further rows: "1" and "7"
    // with all settled give no stamp; "2" with one open gives the stamp.
    void timbro_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariant>("impostazione"); // invalid: missing
        QTest::addColumn<int>("aperte");            // -1: no deadlines
        QTest::addColumn<bool>("pagata");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow((e + "-0 saldate").constData()) << engine << QVariant("0") << 0 << true;
            QTest::newRow((e + "-0 una aperta").constData()) << engine << QVariant("0") << 1 << false;
            QTest::newRow((e + "-0 nessuna").constData()) << engine << QVariant("0") << -1 << true;
        }
        const QString e = db::testing::SqlCipher;
        QTest::newRow("mancante saldate") << e << QVariant() << 0 << true;
        QTest::newRow("mancante una aperta") << e << QVariant() << 1 << false;
        QTest::newRow("x saldate") << e << QVariant("x") << 0 << true;
        QTest::newRow("x una aperta") << e << QVariant("x") << 1 << false;
        QTest::newRow("1 saldate") << e << QVariant("1") << 0 << false;
        QTest::newRow("2 una aperta") << e << QVariant("2") << 1 << true;
        QTest::newRow("7 saldate") << e << QVariant("7") << 0 << false;
    }

    // The paid stamp, after the last line, by the setting "StampaPagato".
    void timbro()
    {
        QFETCH(QString, engine);
        QFETCH(QVariant, impostazione);
        QFETCH(int, aperte);
        QFETCH(bool, pagata);
        VENDARO_TEST_DATABASE(database, engine);
        Banco banco(database);
        platform::FakePrompter prompter;
        QVERIFY(banco.testata("F1"));
        QVERIFY(banco.riga("R1", 1, "Bulloni", "pz", 10000, 10000, 10000, 22));
        if (aperte >= 0) {
            // aperte 0 leaves both deadlines settled; aperte 1 leaves S2 open.
            QVERIFY(banco.scadenza("S1", 20240430, 6100, true));
            QVERIFY(banco.scadenza("S2", 20240530, 6100, aperte == 0));
        }
        // Another invoice's open deadline does not count.
        QVERIFY(banco.scadenza("S3", 20240430, 6100, false, "F2"));
        if (impostazione.isValid())
            imposta("StampaPagato", impostazione.toString());

        // The check is called on its own and must match both the expected value and what the print
        // then shows.
        const Esito<bool> verifica = reports::VerificaTimbroPagato("F1");
        QVERIFY(verifica);
        QCOMPARE(*verifica, pagata);
        reports::StampaFattura("F1");
        QVERIFY(prompter.messages.isEmpty());
        const QList<Riga> r = stampata();
        // Exactly one stamp when paid, none otherwise.
        QCOMPARE(di(r, "imgPagata").size(), pagata ? 1 : 0);
        if (pagata) {
            QVERIFY(!figura(0, "imgPagata").isNull());
            // Under the last line.
            QCOMPARE(di(r, "imgPagata").first().rect.top(), di(r, "filettoSotto").last().rect.top());
        }
    }

    void senzaRighe_data() { db::testing::addEngineRows(); }

    void senzaRighe()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        Banco banco(database);
        platform::FakePrompter prompter;
        // A head with no lines or deadlines: every total prints 0,00, and no line, VAT or deadline
        // row appears, but the head still prints.
        QVERIFY(banco.testata("F1"));
        reports::StampaFattura("F1");
        QVERIFY(prompter.messages.isEmpty());
        const QList<Riga> r = stampata();
        for (const char *totale : {"lblTotaleMerce", "lblTotaleNetto", "lblTotaleImponibile", "lblTotaleIva",
                                   "lblTotaleFattura"})
            QCOMPARE(reportfixture::testi(r, totale), QStringList{"0,00"});
        for (const char *assente : {"txtDescrizioneArticolo", "lblIvaCodice", "lblIvaImporto", "lblScadenzaData"})
            QVERIFY2(di(r, assente).isEmpty(), assente);
        QCOMPARE(reportfixture::testi(r, "lblNrDocumento"), QStringList{"12/A"});
    }

    // An unknown invoice: the update-error box and no preview; the earlier preview stays and the
    // next print works.
    void fatturaMancante()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Banco banco(database);
        platform::FakePrompter prompter;
        QVERIFY(banco.testata("F1"));
        reports::StampaFattura("F1");
        // QPointer turns null if that preview is destroyed, so the comparison below shows whether
        // the failed print replaced or deleted it.
        QPointer<ReportPreview> prima = Anteprima(Nome);
        QVERIFY(prima);

        // The unknown code yields exactly one Information message with this title. Only its first
        // two text lines are compared.
        reports::StampaFattura("NESSUNA");
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QStringLiteral("Errore di aggiornamento"));
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Information);
        QCOMPARE(prompter.last().text.section(u'\n', 0, 1),
                 QStringLiteral("Errore Nr. 0:  - \nErrore nell'aggiornamento automatico!"));
        // After reportfixture::eliminaChiuse, the preview found by name is still the earlier
        // object and the only visible one.
        reportfixture::eliminaChiuse();
        QCOMPARE(Anteprima(Nome), prima.data());
        QCOMPARE(reportfixture::anteprimeVisibili().size(), 1);

        // The message count stays 1, so the print after the failure raises no new message and
        // shows its preview.
        reports::StampaFattura("F1");
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(Anteprima(Nome) && Anteprima(Nome)->isVisible());
    }

    // The footer lines and the logo are read at every print; a logo file replaces the default
    // picture, a missing or empty path keeps it.
    void impostazioni()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Banco banco(database);
        platform::FakePrompter prompter;
        QVERIFY(banco.testata("F1"));
        QTemporaryDir cartella;
        const QString file = cartella.filePath("logo.png");
        // A one-colour 360×172 PNG in a temporary folder. centro samples the middle pixel to tell
        // this file from the default picture.
        QImage logo(360, 172, QImage::Format_RGB32);
        logo.fill(QColor(0x12, 0x34, 0x56));
        QVERIFY(logo.save(file));
        const auto centro = [](const QImage &i) { return QColor(i.pixel(i.width() / 2, i.height() / 2)); };

        // With no Logo setting, the print uses the default picture, whose centre is not the file's
        // colour.
        imposta("Riga1", "Prima");
        reports::StampaFattura("F1");
        const QImage predefinito = figura(0, "imgLogo");
        QVERIFY(!predefinito.isNull());
        QVERIFY(centro(predefinito) != QColor(0x12, 0x34, 0x56));
        QCOMPARE(reportfixture::testi(stampata(), "lblRiga1"), QStringList{"Prima"});

        // Settings changed between prints are used by the next print.
        imposta("Riga1", "Seconda");
        imposta("Riga3", "Terza");
        imposta("Logo", file);
        reports::StampaFattura("F1");
        QCOMPARE(centro(figura(0, "imgLogo")), QColor(0x12, 0x34, 0x56));
        QCOMPARE(reportfixture::testi(stampata(), "lblRiga1"), QStringList{"Seconda"});
        QCOMPARE(reportfixture::testi(stampata(), "lblRiga3"), QStringList{"Terza"});

        // A path to a missing file and an empty path both give back exactly the default picture.
        for (const QString &percorso : {cartella.filePath("manca.png"), QString()}) {
            imposta("Logo", percorso);
            reports::StampaFattura("F1");
            QCOMPARE(figura(0, "imgLogo"), predefinito);
        }
        QVERIFY(prompter.messages.isEmpty());
    }

    // More lines than a page holds: every page repeats the head and the totals, counted
    // "n di 3"; the stamp follows the last line. Many deadlines make their box and the VAT box
    // taller, pushing the totals down, all inside the page.
    void piuPagine()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Banco banco(database);
        platform::FakePrompter prompter;
        QVERIFY(banco.testata("F1"));
        QStringList attese;
        // 40 lines with keys K99 down to K60 and zero-padded descriptions "Riga 01" to "Riga 40",
        // so the expected list is in line order. Each line is 1 × 1,00 at 22 %: 40,00 + 8,80 =
        // 48,80 on every page.
        for (int i = 1; i <= 40; ++i) {
            attese << QStringLiteral("Riga %1").arg(i, 2, 10, QChar(u'0'));
            // Keys in the reverse of the line order.
            QVERIFY(banco.riga(QStringLiteral("K%1").arg(100 - i), i, attese.last(), "pz", 10000, 10000, 10000, 22));
        }
        // Eight settled deadlines, dated 20240101 to 20240108.
        for (int i = 1; i <= 8; ++i)
            QVERIFY(banco.scadenza(QStringLiteral("S%1").arg(i), 20240100 + i, 6100, true));
        imposta("StampaPagato", "2");
        reports::StampaFattura("F1");
        QVERIFY(prompter.messages.isEmpty());
        ReportPreview *p = Anteprima(Nome);
        QCOMPARE(p->layout().pageCount(), 3);
        const QList<Riga> r = stampata();
        QCOMPARE(reportfixture::testi(r, "lblPagina"), (QStringList{"1 di 3", "2 di 3", "3 di 3"}));
        QCOMPARE(reportfixture::testi(r, "lblTotaleFattura"), (QStringList{"48,80", "48,80", "48,80"}));
        QCOMPARE(reportfixture::testi(r, "lblNrDocumento"), (QStringList{"12/A", "12/A", "12/A"}));
        QCOMPARE(reportfixture::testi(r, "txtDescrizioneArticolo"), attese);
        QCOMPARE(di(r, "imgPagata").size(), 1);
        QCOMPARE(di(r, "imgPagata").first().pagina, 3);
        // 24 = 8 deadlines × 3 pages, since each page repeats the deadline box.
        QCOMPARE(reportfixture::testi(r, "lblScadenzaData").size(), 24);

        // The page height less the bottom margin, rounded: the lowest y any printed element may
        // reach.
        const int fondo = qRound(p->layout().pageSize().height() - p->layout().design().marginBottom);
        const QRect scadenze = di(r, "riquadroScadenze").first().rect;
        const QRect iva = di(r, "riquadroIva").first().rect;
        // at(7) is the eighth deadline on the first page; it must end inside the deadline box.
        QVERIFY(di(r, "lblScadenzaImporto").at(7).rect.bottom() < scadenze.bottom());
        // The totals band starts 31 units under the bottom of the VAT box.
        QCOMPARE(di(r, "fasciaTotali").first().rect.top(), iva.bottom() + 31);
        QVERIFY(di(r, "lblRiga3").first().rect.bottom() < fondo);
        QVERIFY(di(r, "txtDescrizioneArticolo").at(17).rect.bottom() < di(r, "lblConai").first().rect.top());
        // The last page with the stamp, for a person to look at.
        QVERIFY(p->layout().pageImage(2, 80).save(qEnvironmentVariable("VENDARO_TEST_ROOT")
                                                 + QStringLiteral("/fattura-pagata.png")));
    }

    void dueFinestre_data() { db::testing::addEngineRows(); }

    // Another window saves a line, changes the head and settles the deadline inside its open
    // transaction: the print holds none of it, neither in the lines nor in the head, totals,
    // deadlines or stamp; once that transaction commits, it holds all of it everywhere.
    void dueFinestre()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        Banco banco(database);
        platform::FakePrompter prompter;
        QVERIFY(banco.testata("F1"));
        // Committed base: 10 × 10,00 = 100,00, VAT 22,00, total 122,00, and one open deadline of
        // 122,00.
        QVERIFY(banco.riga("R1", 1, "Bulloni M8", "pz", 100000, 100000, 1000000, 22));
        QVERIFY(banco.scadenza("S1", 20240430, 1220000, false));
        ADOjet_Conn *ado = core::ado();
        // Opens a transaction on core::ado(). The insert and the two updates after it stay
        // uncommitted until CommitTransaction below.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        QVERIFY(banco.riga("R2", 2, "Viti", "pz", 10000, 100000, 100000, 22));
        QVERIFY(banco.programma.esegui("UPDATE FATTURE_ATTIVE_TESTA SET DOCUMENTO_CAUSALE = 'Reso' "
                                       "WHERE CODICE = 'F1'"));
        QVERIFY(banco.programma.esegui("UPDATE SCADENZE SET SCADENZA_IMPORTO_ATTIVO = 1342000, SALDATA = 1 "
                                       "WHERE CODICE = 'S1'"));

        // Prints again and collects element=texts pairs plus the stamp count, so one comparison
        // covers head, lines, totals, deadlines and stamp.
        const auto stampa = [] {
            reports::StampaFattura("F1");
            QStringList out;
            const QList<Riga> r = stampata();
            for (const char *elemento : {"lblCausale", "txtDescrizioneArticolo", "TextBox3",
                                         "lblTotaleNetto", "lblTotaleImponibile", "lblIvaImponibile",
                                         "lblIvaImporto", "lblTotaleIva", "lblTotaleFattura",
                                         "lblScadenzaImporto"})
                out << QString::fromLatin1(elemento) + u'=' + reportfixture::testi(r, elemento).join(u'|');
            out << QStringLiteral("imgPagata=%1").arg(di(r, "imgPagata").size());
            return out;
        };
        QCOMPARE(stampa(), (QStringList{"lblCausale=Vendita", "txtDescrizioneArticolo=Bulloni M8",
                                        "TextBox3=€ 100,00", "lblTotaleNetto=100,00",
                                        "lblTotaleImponibile=100,00", "lblIvaImponibile=100,00",
                                        "lblIvaImporto=22,00", "lblTotaleIva=22,00",
                                        "lblTotaleFattura=122,00", "lblScadenzaImporto=122,00",
                                        "imgPagata=0"}));

        // After the commit: Viti adds 10,00 for a base of 110,00, VAT 24,20 and total 134,20. The
        // settled deadline of 1342000 (134,20) brings the stamp even without a StampaPagato
        // setting.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::CommitTransaction));
        QCOMPARE(stampa(), (QStringList{"lblCausale=Reso", "txtDescrizioneArticolo=Bulloni M8|Viti",
                                        "TextBox3=€ 100,00|€ 10,00", "lblTotaleNetto=110,00",
                                        "lblTotaleImponibile=110,00", "lblIvaImponibile=110,00",
                                        "lblIvaImporto=24,20", "lblTotaleIva=24,20",
                                        "lblTotaleFattura=134,20", "lblScadenzaImporto=134,20",
                                        "imgPagata=1"}));
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.texts().join(u'\n')));
    }

    void unaLettura_data() { db::testing::addEngineRows(); }

    // A read transaction on the report connection keeps the state it first read: a line
    // committed meanwhile shows only to the next one.
    void unaLettura()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        Banco banco(database);
        QVERIFY(banco.testata("F1"));
        QVERIFY(banco.riga("R1", 1, "Bulloni M8"));
        // Counts every row of the lines table through the given connection, or returns -1 if the
        // query fails.
        const auto righe = [](const QSqlDatabase &cnn) {
            QSqlQuery q(cnn);
            return q.exec(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO")) && q.next()
                ? q.value(0).toInt() : -1;
        };
        {
            // An invalid errore() means the read started without error. The count stays 1 after R2
            // is committed while this reader is alive.
            const reports::LetturaReport lettura;
            QVERIFY2(!lettura.errore().isValid(), qPrintable(lettura.errore().text()));
            QCOMPARE(righe(lettura.cnn()), 1);
            QVERIFY(banco.riga("R2", 2, "Viti"));
            QCOMPARE(righe(lettura.cnn()), 1);
        }
        // A new reader, made after the first one's scope ends, sees both lines.
        const reports::LetturaReport seguente;
        QVERIFY2(!seguente.errore().isValid(), qPrintable(seguente.errore().text()));
        QCOMPARE(righe(seguente.cnn()), 2);
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(tst_StampaFattura)
#include "tst_stampafattura.moc"
