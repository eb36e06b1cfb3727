// FotoFinestre <cartella delle immagini>
//
// Starts the program as its executable does (program folder, database and settings from the
// environment), fills the screen with the main window, then opens the subject card, the stock
// situation, the deadline register and the stock load and unload through their menu items, one
// after the other, and saves the whole screen after each as <nome finestra>.png; then the VAT
// look-ups opened in the stock load and the article line dialog, and the document search with
// its payment look-up open and each of its pages; then, with a few rows of one name added, the
// lists that tell them apart, those of the article search and of the document search's article
// page among them. The start-up picture is closed as a user would close it.

#include "app/core/avvio.h"
#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/recordtoolbar.h"
#include "app/documents/frmdocumenticerca.h"
#include "app/documents/frmdocumentiinserisciarticolo.h"
#include "app/masterdata/frmarticolicerca.h"
#include "app/payments/frmscadenzadettaglio.h"
#include "app/warehouse/registrafinestre.h"
#include "app/core/tabelle/warehouse.h"
#include "platform/db/schema.h"
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/widgets/mkdblv.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>

namespace {

void attendi(int millisecondi)
{
    QEventLoop loop;
    QTimer::singleShot(millisecondi, &loop, &QEventLoop::quit);
    loop.exec();
}

bool salva(const QString &file)
{
    const QPixmap schermo = QGuiApplication::primaryScreen()->grabWindow(0);
    if (schermo.isNull() || !schermo.save(file)) {
        std::fprintf(stderr, "Impossibile salvare %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vendaro_T11"));
    QApplication::setOrganizationName(QStringLiteral("Marnok"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.4"));
    if (argc < 2) {
        std::fprintf(stderr, "Uso: FotoFinestre <cartella delle immagini>\n");
        return 1;
    }
    const QString cartella = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    registerSqlCipherDriver();
    warehouse::RegistraTutteLeTabelle(db::registry());
    warehouse::RegistraTutteLeFinestre();

    // The start-up picture waits for the user: close it once it has been seen.
    QTimer chiudiAvvio;
    QObject::connect(&chiudiAvvio, &QTimer::timeout, [] {
        if (QWidget *modale = QApplication::activeModalWidget())
            modale->close();
    });
    chiudiAvvio.start(1500);
    frmMain *principale = core::avvia();
    chiudiAvvio.stop();
    if (!principale) {
        std::fprintf(stderr, "Il programma non si è avviato\n");
        return 1;
    }
    principale->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    attendi(1000);
    if (!salva(cartella + QStringLiteral("/frmMain.png")))
        return 1;

    const struct
    {
        const char *menu;
        const char *finestra;
    } voci[] = {
        {"mnuFinestreSoggetti", "frmSoggetti"},
        {"mnuFinestraSituazioneMagazzino", "frmMagazzinoSituazione"},
        {"mnuDocumentiScadenziario", "frmScadenziario"},
        {"mnuFinestreCaricoMagazzino", "frmMagazzinoAggiungi"},
        {"mnuFinestreScaricoMagazzino", "frmMagazzinoSottrai"},
    };
    for (const auto &voce : voci) {
        auto *azione = principale->findChild<QAction *>(QString::fromLatin1(voce.menu));
        if (!azione) {
            std::fprintf(stderr, "Voce di menu %s non trovata\n", voce.menu);
            return 1;
        }
        azione->trigger();
        attendi(1500);
        if (!salva(cartella + u'/' + QString::fromLatin1(voce.finestra) + QStringLiteral(".png")))
            return 1;
    }
    // The look-ups as the user opens them: in the stock load, the article line dialog and the
    // document search, whose second and third pages are reached by their tab headers.
    auto tendina = [](widgets::mkDBLV *box, const QString &file) {
        box->setFocus();
        box->openDropDown();
        attendi(800);
        const bool fatto = salva(file);
        box->dropDown()->hide();
        return fatto;
    };
    auto *carico = core::loaded(QStringLiteral("frmMagazzinoAggiungi"));
    if (auto *iva = carico ? carico->findChild<widgets::mkDBLV *>(QStringLiteral("cboIva")) : nullptr) {
        core::ApriFinestra(QStringLiteral("Carico magazzino"), carico);
        attendi(500);
        if (!tendina(iva, cartella + QStringLiteral("/frmMagazzinoAggiungi-iva.png")))
            return 1;
    }
    // The lists where two rows bear one name, with what tells them apart: the categories of the
    // article and sub-category cards, the movement list's articles, the invoice's customers.
    {
        QSqlQuery q(core::vars().cnnDatabase);
        const char *righe[] = {
            "INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES "
            "('3F2A91C0-20261216-101500-123', 'Ferramenta'), ('3F2A91C0-20261216-101502-456', 'Ferramenta')",
            "INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, INDIRIZZO, Citta, "
            "TipoSoggetto) VALUES ('S1', 'Rossi Mario srl', 'Via Garibaldi 12', 'Reggio nell''Emilia', "
            "'CLIENTE'), ('S2', 'Rossi Mario srl', 'Corso Vittorio Emanuele II 148', 'Milano', 'CLIENTE')",
            "INSERT INTO MAGAZZINO (DATA, ldata, ORA, lORA, TIPO_MOVIMENTO, CODICE_ARTICOLO, "
            "DESCRIZIONE_ARTICOLO, RAGIONE_SOCIALE, QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, "
            "QUANTITA_ATTUALE) VALUES ('16/12/2026', 20261216, '10:00:00', 100000, 'CARICO', 'A1', "
            "'Tassello 8mm', 'Ferramenta Rossi', 0, 10000, 10000), ('16/12/2026', 20261216, '10:05:00', "
            "100500, 'CARICO', 'A2', 'Tassello 8mm', 'Utensili Bianchi & Figli', 0, 10000, 10000)",
            "INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, NOME_SUBCATEGORIA) "
            "VALUES ('3F2A91C0-20261216-101600-789', '3F2A91C0-20261216-101500-123', 'Ferramenta', 'Viteria'), "
            "('3F2A91C0-20261216-101602-012', '3F2A91C0-20261216-101502-456', 'Ferramenta', 'Viteria')",
            "INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, INDIRIZZO, Citta, "
            "TipoSoggetto, TipoSoggettoAction, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, Inattivo) VALUES "
            "('F1', 'Ferramenta Rossi', 'Via Emilia Ovest 101', 'Modena', 'FORNITORE', 'P', '22', "
            "'Aliquota ordinaria', 22, 0), ('F2', 'Ferramenta Rossi', 'Via Roma 3', 'Sassuolo', 'FORNITORE', "
            "'P', '22', 'Aliquota ordinaria', 22, 0), ('F3', 'Utensili Bianchi & Figli', 'Via Torino 45', "
            "'Milano', 'FORNITORE', 'P', '22', 'Aliquota ordinaria', 22, 0)",
            "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, CODICE_CATEGORIA, NOME_CATEGORIA, "
            "CODICE_FORNITORE, NOME_FORNITORE, SCORTA_MINIMA, QUANTITA_DISPONIBILE) VALUES "
            "('A1', 'Tassello 8mm', '3F2A91C0-20261216-101500-123', 'Ferramenta', 'F1', 'Ferramenta Rossi', "
            "50000, 10000), ('A2', 'Tassello 8mm', '3F2A91C0-20261216-101502-456', 'Ferramenta', 'F3', "
            "'Utensili Bianchi & Figli', 50000, 10000), ('A3', 'Vite 4x40', '3F2A91C0-20261216-101500-123', "
            "'Ferramenta', 'F2', 'Ferramenta Rossi', 0, 0)"};
        for (const char *riga : righe) {
            if (!q.exec(QString::fromUtf8(riga))) {
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                return 1;
            }
        }
        const struct
        {
            const char *titolo, *finestra, *aggiungi, *casella;
        } elenchi[] = {
            {"elenco Articoli", "frmArticoli", "Aggiungi", "cboCategoria"},
            {"elenco Articoli", "frmArticoli", nullptr, "cboSubcategoria"},
            {"elenco Articoli", "frmArticoli", nullptr, "cboFornitore"},
            {"Subcategorie Articoli", "frmArticoliSubCategoria", "Aggiungi", "cboCategoria"},
            {"Movimenti magazzino", "frmMagazzinoMovimenti", nullptr, "cboDescrizione"},
            {"Sottoscorta", "frmMagazzinoSottoscorta", nullptr, "cboDescrizione"},
            {"Fatture attive", "frmFattureAttive", "Aggiungi", "cboRagioneSociale"},
        };
        // The invoice card opens on no invoice and says so in a box, which waits for the user.
        chiudiAvvio.start(1500);
        for (const auto &e : elenchi) {
            const QString nome = QString::fromLatin1(e.finestra);
            core::ApriFinestra(QString::fromLatin1(e.titolo), nome);
            attendi(1000);
            QWidget *finestra = core::loaded(nome);
            if (finestra && e.aggiungi) {
                if (auto *barra = finestra->findChild<RecordToolbar *>(QStringLiteral("tlbBase")))
                    barra->clickButton(barra->button(QString::fromLatin1(e.aggiungi)));
                attendi(500);
            }
            auto *box = finestra ? finestra->findChild<widgets::mkDBLV *>(QString::fromLatin1(e.casella))
                                 : nullptr;
            if (!box || !tendina(box, cartella + u'/' + nome + QStringLiteral("-") + QString::fromLatin1(e.casella)
                                              + QStringLiteral(".png"))) {
                std::fprintf(stderr, "Elenco %s di %s non fotografato\n", e.casella, e.finestra);
                return 1;
            }
        }
        chiudiAvvio.stop();
    }
    // The article search, a dialog that waits for the user: its category and supplier lists.
    bool articoliFotografati = false;
    QTimer::singleShot(1000, [&] {
        frmArticoliCerca *cerca = frmArticoliCerca::corrente();
        if (!cerca)
            return;
        articoliFotografati
                = tendina(cerca->cboCategoria, cartella + QStringLiteral("/frmArticoliCerca-cboCategoria.png"))
                  && tendina(cerca->cboFornitore, cartella + QStringLiteral("/frmArticoliCerca-cboFornitore.png"));
        cerca->Toolbar1_ButtonClick(cerca->pulsante(QStringLiteral("Chiudi")));
    });
    frmArticoliCerca::Display(SqlFragment());
    if (!articoliFotografati) {
        std::fprintf(stderr, "Elenchi della ricerca articoli non fotografati\n");
        return 1;
    }

    frmDocumentiInserisciArticolo *riga = frmDocumentiInserisciArticolo::Avvia(
            QStringLiteral("22"), QString(), QDate::currentDate(), QString());
    attendi(1000);
    if (!salva(cartella + QStringLiteral("/frmDocumentiInserisciArticolo.png"))
        || !tendina(riga->cboIva, cartella + QStringLiteral("/frmDocumentiInserisciArticolo-iva.png")))
        return 1;
    riga->close();

    bool cercaFotografata = false;
    QTimer::singleShot(1000, [&] {
        frmDocumentiCerca *cerca = frmDocumentiCerca::caricata();
        if (!cerca)
            return;
        cercaFotografata = salva(cartella + QStringLiteral("/frmDocumentiCerca.png"))
                           && tendina(cerca->cboPagamento,
                                      cartella + QStringLiteral("/frmDocumentiCerca-pagamento.png"));
        for (int pagina = 1; pagina < cerca->sstCerca->count() && cercaFotografata; ++pagina) {
            cerca->sstCerca->tabBar()->setCurrentIndex(pagina);
            attendi(500);
            cercaFotografata = salva(cartella + QStringLiteral("/frmDocumentiCerca-%1.png").arg(pagina + 1));
        }
        // The article page's categories and sub-categories, two of one name each.
        cercaFotografata = cercaFotografata
                && tendina(cerca->cboCategoria, cartella + QStringLiteral("/frmDocumentiCerca-cboCategoria.png"))
                && tendina(cerca->cboSubCategoria,
                           cartella + QStringLiteral("/frmDocumentiCerca-cboSubCategoria.png"));
        cerca->Annulla();
    });
    frmDocumentiCerca::istanza()->Display(QStringLiteral("FATTURE attive"), SqlFragment());
    if (!cercaFotografata)
        return 1;

    // The deadline dialog on a subject whose name another bears: the code of the subject taken,
    // and the subject list with what tells the two apart.
    bool scadenzaFotografata = false;
    QTimer::singleShot(1000, [&] {
        frmScadenzaDettaglio *scadenza = frmScadenzaDettaglio::caricata();
        if (!scadenza)
            return;
        scadenzaFotografata = salva(cartella + QStringLiteral("/frmScadenzaDettaglio.png"));
        scadenza->cmdAnnulla_Click();
    });
    frmScadenzaDettaglio::istanza()->DisplayAggiungiDaDocumento(
            QStringLiteral("MANUALE"), QString(), QString(), QStringLiteral("S1"),
            QStringLiteral("Rossi Mario srl"), true, QStringLiteral("1"), QDate::currentDate(),
            QStringLiteral("Fattura"));
    if (!scadenzaFotografata)
        return 1;
    scadenzaFotografata = false;
    QTimer::singleShot(1000, [&] {
        frmScadenzaDettaglio *scadenza = frmScadenzaDettaglio::caricata();
        if (!scadenza)
            return;
        scadenzaFotografata = tendina(scadenza->cboRagioneSociale,
                                      cartella + QStringLiteral("/frmScadenzaDettaglio-cboRagioneSociale.png"));
        scadenza->cmdAnnulla_Click();
    });
    frmScadenzaDettaglio::istanza()->DisplayAggiungiManuale();
    if (!scadenzaFotografata)
        return 1;

    // The pictures are all that was wanted: the program ends without its closing questions.
    std::fflush(stdout);
    std::_Exit(0);
}
