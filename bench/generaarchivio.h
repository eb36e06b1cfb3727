/*
 * Dimensioni sets the sizes that genera works to. genera builds the schema from the program's
 * table registrations and then writes every row through Inserimento objects, each one prepared
 * INSERT reused row after row. Articles are held in memory as Articolo records whose quantita
 * changes with each generated movement, so the article table is written only after the movement
 * loop has settled every stock. Every failed insert goes through one lambda that rolls the
 * transaction back and returns the driver's error text. generaFile opens an encrypted connection
 * under a fixed name around a single call to genera.
 */
#pragma once

// Makes the database of a firm that has used the program for years: articles, subjects,
// stock movements with consistent running quantities, sales invoices with their lines and
// deadlines, and the payments of the deadlines already due. It writes through the program's
// own driver and table definitions, in one transaction with one prepared statement per
// table, so that two hundred thousand movements take seconds.
//
// The movements follow one another through the years, ten working hours a day; one article
// (ART00001) carries `movimentiArticoloPrincipale` of them, the others share the rest. Of
// every ten movements the first three are the lines of one invoice (same moment, so that
// the list's order meets ties) while there are invoices left, three are loads and four
// unloads. Each article's stock on hand is its last running quantity.

#include "app/core/tabelle/warehouse.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <iterator>
#include <vector>

namespace archivio {

// The row counts genera aims for. Deadlines beyond the invoice count become second instalments,
// and movimentiArticoloPrincipale is capped at movimenti.
struct Dimensioni
{
    int articoli = 5000;
    int soggetti = 2000;
    int movimenti = 200000;
    int fatture = 20000;
    int scadenze = 30000;
    int movimentiArticoloPrincipale = 100000;

    // Halves every count with integer division, so 5000 articles become 2500 and an odd count
    // drops its half.
    Dimensioni meta() const
    {
        return {articoli / 2, soggetti / 2, movimenti / 2, fatture / 2, scadenze / 2,
                movimentiArticoloPrincipale / 2};
    }
};

// The first and last day of the history.
inline QDate primoGiorno() { return QDate(2016, 12, 1); }
// Deadlines falling before the day sixty days earlier than this one are the ones marked paid.
inline QDate ultimoGiorno() { return QDate(2026, 11, 30); }

// Turns a zero-based index into a five-digit one-based code: index 0 gives ART00001 and index 41
// gives ART00042.
inline QString codiceArticolo(int a) { return QStringLiteral("ART%1").arg(a + 1, 5, 10, QLatin1Char('0')); }

namespace detail {

// Money and quantities are kept in ten-thousandths, so unita(2) is 20000.
constexpr qint64 unita(qint64 intere) { return intere * 10000; }

inline qint64 arrotondaCentesimi(qint64 v) // ten-thousandths to whole cents, halves away from zero
{
    // A cent is 100 ten-thousandths. C++ keeps the sign of the remainder, so 12350 gives 12400,
    // -12350 gives -12400 and 12349 gives 12300.
    const qint64 r = v % 100;
    qint64 c = v - r;
    if (2 * (r < 0 ? -r : r) >= 100)
        c += v < 0 ? -100 : 100;
    return c;
}

// The day as a YYYYMMDD integer, so 1 December 2016 gives 20161201 and numeric order matches date
// order.
inline qint32 numeroData(const QDate &d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

// Wraps one prepared INSERT whose values are bound by position. A failure sticks: after a failed
// prepare or exec, every later call returns false without touching the database, and errore keeps
// reporting that failure.
class Inserimento
{
public:
    Inserimento(QSqlDatabase db, const QString &tabella, const QStringList &colonne)
        : m_query(db)
    {
        // There is one placeholder per column, so the values passed to operator() must follow the
        // order of the column list.
        QStringList segnaposti;
        for (qsizetype i = 0; i < colonne.size(); ++i)
            segnaposti << QStringLiteral("?");
        m_ok = m_query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(tabella, colonne.join(u','), segnaposti.join(u',')));
    }
    // Binds each value at its index, executes, and returns whether the row went in.
    bool operator()(const QVariantList &valori)
    {
        if (!m_ok)
            return false;
        for (qsizetype i = 0; i < valori.size(); ++i)
            m_query.bindValue(int(i), valori.at(i));
        m_ok = m_query.exec();
        return m_ok;
    }
    QString errore() const { return m_query.lastError().text(); }

private:
    QSqlQuery m_query;
    bool m_ok = false;
};

// An article in memory. Its descriptive fields are copied into every movement and invoice line.
// quantita is the running stock: it starts at zero and each movement changes it.
struct Articolo
{
    QString codice, descrizione, categoria, nomeCategoria, subcategoria, nomeSubcategoria;
    QString fornitore, nomeFornitore;
    // All amounts and quantities here are in ten-thousandths.
    qint64 costo = 0, costoIva = 0, prezzo = 0, prezzoIva = 0, scorta = 0, quantita = 0;
};

struct Soggetto
{
    QString codice, nome;
};

} // namespace detail

// Fills an empty database (opened on `db`) with the whole schema and the rows. Empty on
// success, else what went wrong.
inline QString genera(QSqlDatabase db, const Dimensioni &d)
{
    using namespace detail;
    // Every table the program registers is created before any row is written.
    db::Schema schema;
    warehouse::RegistraTutteLeTabelle(schema);
    if (const QSqlError e = db::createSchema(db, schema); e.isValid())
        return e.text();
    // All inserts share this transaction, so a failure anywhere leaves the database holding only
    // the schema.
    if (!db.transaction())
        return db.lastError().text();
    QString errore;
    // Keeps the failing statement's error, rolls back and returns the text, so each failure exit
    // is a single return.
    const auto fallito = [&](const Inserimento &ins) {
        errore = ins.errore();
        db.rollback();
        return errore;
    };

    static const char *const nomiCategorie[] = {"FERRAMENTA", "ELETTRICO", "IDRAULICA", "VERNICI",
                                                "GIARDINO", "UTENSILI", "EDILIZIA", "CASALINGHI",
                                                "ILLUMINAZIONE", "SICUREZZA", "AUTO", "UFFICIO"};
    static const char *const prodotti[] = {"Bullone", "Vite", "Dado", "Rondella", "Tassello", "Chiodo",
                                           "Cavo", "Presa", "Interruttore", "Lampada", "Rubinetto",
                                           "Raccordo", "Tubo", "Guarnizione", "Pennello", "Smalto",
                                           "Rullo", "Cesoia", "Rastrello", "Pinza", "Martello",
                                           "Cacciavite", "Chiave", "Sega", "Trapano", "Colla",
                                           "Silicone", "Secchio", "Scopa", "Lucchetto", "Catena",
                                           "Faro", "Olio", "Quaderno", "Penna", "Nastro", "Guanto",
                                           "Occhiale", "Casco", "Scala"};
    static const char *const cognomi[] = {"Rossi", "Bianchi", "Verdi", "Ferrari", "Russo", "Esposito",
                                          "Romano", "Colombo", "Ricci", "Marino", "Greco", "Bruno",
                                          "Gallo", "Conti", "De Luca", "Costa", "Giordano", "Mancini",
                                          "Rizzo", "Lombardi", "Moretti", "Barbieri", "Fontana", "D'Angelo"};
    static const char *const citta[] = {"Bologna", "Modena", "Parma", "Ferrara", "Ravenna", "Rimini",
                                        "Forlì", "Piacenza", "Reggio Emilia", "Cesena"};
    // Twelve names give twelve category rows and, with four each, 48 subcategory rows.
    constexpr int categorie = int(std::size(nomiCategorie));
    constexpr int subPerCategoria = 4;

    // VAT, payment terms, categories.
    {
        Inserimento iva(db, QStringLiteral("CODICI_IVA"), {"CODICE", "DESCRIZIONE", "ALIQUOTA"});
        if (!iva({QStringLiteral("22"), QStringLiteral("IVA ORDINARIA"), 22}))
            return fallito(iva);
        Inserimento pagamenti(db, QStringLiteral("TipiPagamenti"),
                              {"Codice", "Descrizione", "NrRate", "INIZIO_SCAD", "GoM_INIZIO_SCAD", "FREQ_SCAD",
                               "GoM_FREQ_SCAD", "GiornoScad"});
        if (!pagamenti({QStringLiteral("RD30"), QStringLiteral("Rimessa diretta 30 gg"), 1, 30, 0, 0, 0,
                        QStringLiteral("Nessuno")})
            || !pagamenti({QStringLiteral("BB3060"), QStringLiteral("Bonifico 30-60 gg"), 2, 30, 0, 30, 0,
                           QStringLiteral("Nessuno")}))
            return fallito(pagamenti);
        Inserimento cat(db, QStringLiteral("ARTICOLI_CATEGORIE"), {"CODICE", "NOME_CATEGORIA"});
        Inserimento sub(db, QStringLiteral("ARTICOLI_SUBCATEGORIE"),
                        {"CODICE", "CODICE_CATEGORIA", "NOME_CATEGORIA", "NOME_SUBCATEGORIA"});
        // Codes run CAT01 to CAT12, with subcategories like CAT01-1. They are built the same way
        // as the article fields below, so articles point at rows that exist.
        for (int c = 0; c < categorie; ++c) {
            const QString codice = QStringLiteral("CAT%1").arg(c + 1, 2, 10, QLatin1Char('0'));
            if (!cat({codice, QString::fromLatin1(nomiCategorie[c])}))
                return fallito(cat);
            for (int s = 0; s < subPerCategoria; ++s) {
                if (!sub({QStringLiteral("%1-%2").arg(codice).arg(s + 1), codice,
                          QString::fromLatin1(nomiCategorie[c]),
                          QStringLiteral("%1 %2").arg(QString::fromLatin1(nomiCategorie[c])).arg(s + 1)}))
                    return fallito(sub);
            }
        }
    }

    // Subjects: three customers for every supplier.
    std::vector<Soggetto> clienti, fornitori;
    {
        Inserimento ins(db, QStringLiteral("SOGGETTI_ANAGRAFICA"),
                        {"CODICE_SOGGETTO", "RAGIONE_SOCIALE", "TipoSoggetto", "TipoSoggettoAction", "INDIRIZZO",
                         "Citta", "Cap", "Provincia", "Stato", "PIVA", "IVA_CODICE", "IVA_DESCRIZIONE",
                         "IVA_ALIQUOTA", "CodicePagamento", "DescPagamento", "Inattivo"});
        for (int s = 0; s < d.soggetti; ++s) {
            // Subjects s = 3, 7, 11 and so on are suppliers, one in four; the rest are customers.
            const bool fornitore = s % 4 == 3;
            Soggetto sg{QStringLiteral("SOG%1").arg(s + 1, 5, 10, QLatin1Char('0')),
                        QStringLiteral("%1 %2 %3 Srl")
                                .arg(QString::fromUtf8(cognomi[s % std::size(cognomi)]),
                                     fornitore ? QStringLiteral("Forniture") : QStringLiteral("Commerciale"))
                                .arg(s + 1)};
            // Odd subjects get the two-instalment transfer terms and even ones direct remittance.
            // Both codes were inserted above.
            const bool bonifico = s % 2 == 1;
            if (!ins({sg.codice, sg.nome, fornitore ? QStringLiteral("FORNITORE") : QStringLiteral("CLIENTE"),
                      fornitore ? QStringLiteral("P") : QStringLiteral("A"),
                      QStringLiteral("Via Emilia %1").arg(s + 1), QString::fromUtf8(citta[s % std::size(citta)]),
                      QStringLiteral("40100"), QStringLiteral("BO"), QStringLiteral("Italia"),
                      QStringLiteral("%1").arg(10000000000LL + s, 11, 10, QLatin1Char('0')), QStringLiteral("22"),
                      QStringLiteral("IVA ORDINARIA"), 22,
                      bonifico ? QStringLiteral("BB3060") : QStringLiteral("RD30"),
                      bonifico ? QStringLiteral("Bonifico 30-60 gg") : QStringLiteral("Rimessa diretta 30 gg"), 0}))
                return fallito(ins);
            (fornitore ? fornitori : clienti).push_back(sg);
        }
        // Without a customer no invoice could be assigned, and without a supplier the article loop
        // would take a modulo by zero. So fewer than four subjects is refused.
        if (clienti.empty() || fornitori.empty()) {
            db.rollback();
            return QStringLiteral("servono almeno quattro soggetti");
        }
    }

    // Articles: written after their movements, with the stock those leave.
    std::vector<Articolo> articoli(size_t(std::max(d.articoli, 2)));
    // At least two articles are made so that altri below is never zero, since the movement loop
    // takes a modulo by it.
    for (int a = 0; a < int(articoli.size()); ++a) {
        Articolo &ar = articoli[size_t(a)];
        // The category follows the index and the subcategory changes every twelve articles. For a
        // = 13, c = 1 and s = 1, giving CAT02 and CAT02-2.
        const int c = a % categorie, s = (a / categorie) % subPerCategoria;
        ar.codice = codiceArticolo(a);
        ar.descrizione = QStringLiteral("%1 %2 mod. %3")
                                 .arg(QString::fromLatin1(prodotti[a % std::size(prodotti)]),
                                      QString::fromLatin1(nomiCategorie[c]).toLower())
                                 .arg(a + 1, 5, 10, QLatin1Char('0'));
        ar.categoria = QStringLiteral("CAT%1").arg(c + 1, 2, 10, QLatin1Char('0'));
        ar.nomeCategoria = QString::fromLatin1(nomiCategorie[c]);
        ar.subcategoria = QStringLiteral("%1-%2").arg(ar.categoria).arg(s + 1);
        ar.nomeSubcategoria = QStringLiteral("%1 %2").arg(ar.nomeCategoria).arg(s + 1);
        // Suppliers are assigned in turn.
        const Soggetto &f = fornitori[size_t(a) % fornitori.size()];
        ar.fornitore = f.codice;
        ar.nomeFornitore = f.nome;
        // Cost rises by 1300 over 500 steps and then repeats. For a = 1: cost 11300, VAT 2486
        // rounded to 2500, price 18080 rounded to 18100, and price VAT 3982 rounded to 4000.
        ar.costo = 10000 + (a % 500) * 1300;
        ar.costoIva = arrotondaCentesimi(ar.costo * 22 / 100);
        ar.prezzo = arrotondaCentesimi(ar.costo * 16 / 10);
        ar.prezzoIva = arrotondaCentesimi(ar.prezzo * 22 / 100);
        // Every tenth article keeps a minimum stock of 60 units; the others keep 2.
        ar.scorta = a % 10 == 0 ? unita(60) : unita(2);
    }

    Inserimento movimento(
            db, QStringLiteral("MAGAZZINO"),
            {"DATA", "ldata", "ORA", "lORA", "TIPO_MOVIMENTO", "CODICE_ARTICOLO", "DESCRIZIONE_ARTICOLO",
             "ARTICOLO_UM", "CODICE_CATEGORIA", "NOME_CATEGORIA", "CODICE_SUBCATEGORIA", "NOME_SUBCATEGORIA",
             "CODICE_SOGGETTO", "RAGIONE_SOCIALE", "COSTO_ARTICOLO", "COSTO_IVA", "COSTO_IVATO",
             "PREZZO_ARTICOLO", "PREZZO_IVA", "PREZZO_IVATO", "IVA_CODICE", "IVA_DESCRIZIONE", "IVA_ALIQUOTA",
             "SCORTA_MINIMA", "QUANTITA_PRECEDENTE", "QUANTITA_MOVIMENTO", "QUANTITA_ATTUALE",
             "CODICE_ORIGINE_TESTA", "CODICE_ORIGINE_CORPO"});
    Inserimento testa(db, QStringLiteral("FATTURE_ATTIVE_TESTA"),
                      {"CODICE", "DOCUMENTO_NR", "DOCUMENTO_NR_VAR", "DOCUMENTO_DATA", "DOCUMENTO_CAUSALE",
                       "DOCUMENTO_TIPO", "DOCUMENTO_SPEDITO", "CLI_CODICE_SOGGETTO", "CLI_RAGIONE_SOCIALE",
                       "CLI_INDIRIZZO", "CLI_CITTA", "CLI_CAP", "CLI_PROVINCIA", "CLI_IVA_CODICE",
                       "CLI_IVA_DESCRIZIONE", "CLI_IVA_ALIQUOTA", "CLI_PARTITA_IVA", "CLI_PAGAMENTO_CODICE",
                       "CLI_PAGAMENTO_DESCRIZIONE", "SCADENZE_MANUALI"});
    Inserimento corpo(db, QStringLiteral("FATTURE_ATTIVE_CORPO"),
                      {"CODICE", "CODICE_FATTURA_TESTA", "NR_RIGA", "ORIGINE", "ARTICOLO_CATEGORIA_CODICE",
                       "ARTICOLO_CATEGORIA_NOME", "ARTICOLO_SUBCATEGORIA_CODICE", "ARTICOLO_SUBCATEGORIA_NOME",
                       "ARTICOLO_CODICE_FORNITORE", "ARTICOLO_NOME_FORNITORE", "ARTICOLO_CODICE", "ARTICOLO_NOME",
                       "ARTICOLO_UM", "IVA_CODICE", "IVA_DESCRIZIONE", "IVA_ALIQUOTA", "QTA", "COSTO_UNITARIO",
                       "COSTO_RIGA", "PREZZO_UNITARIO", "PREZZO_RIGA"});
    Inserimento scadenza(db, QStringLiteral("SCADENZE"),
                         {"CODICE", "SCADENZA_DATA", "SCADENZA_IMPORTO_ATTIVO", "SCADENZA_IMPORTO_PAGATO",
                          "SALDATA", "ENTRATA", "RIBA", "CODICE_SOGGETTO", "RAGIONE_SOCIALE", "ORIGINE",
                          "TABELLA_ORIGINE", "CODICE_TABELLA_ORIGINE", "DESCRIZIONE"});
    Inserimento pagamento(db, QStringLiteral("SCADENZE_PAGAMENTI"),
                          {"CODICE", "CODICE_SCADENZA", "DESCRIZIONE", "CODICE_SOGGETTO", "RAGIONE_SOCIALE",
                           "MOVIMENTO_DATA", "MOVIMENTO_IMPORTO", "ENTRATA", "ABBUONO"});

    const QDate inizio = primoGiorno();
    // Both end days are counted.
    const qint64 giorni = inizio.daysTo(ultimoGiorno()) + 1;
    // Ten working hours in seconds, so every movement falls between 08:00 and 17:59:59.
    const qint64 secondiLavoro = 10 * 3600;
    // Deadlines due before this day are paid, but for one in ten.
    const QDate limitePagate = ultimoGiorno().addDays(-60);
    // Capped so the main article never asks for more movements than exist.
    const int principale = std::min(d.movimentiArticoloPrincipale, d.movimenti);
    // The articles other than ART00001. There is at least one, because of the minimum of two
    // above.
    const int altri = int(articoli.size()) - 1;
    // The number of invoices that get a second instalment, so fatture + dueRate deadlines are
    // written. The defaults give 30000 − 20000 = 10000. A scadenze below fatture still leaves one
    // deadline per invoice.
    const int dueRate = std::clamp(d.scadenze - d.fatture, 0, d.fatture);
    // Invoice numbers restart at 1 with each new calendar year of the invoice date.
    int numeroFattura = 0, annoFattura = 0;

    // State of the invoice being written. It is set on the invoice's first line and read by its
    // later lines and its deadlines.
    QString chiaveFattura;
    qint64 imponibileFattura = 0;
    QDate dataFattura;
    const Soggetto *cliente = nullptr;
    for (int i = 0; i < d.movimenti; ++i) {
        const int fattura = i / 10, riga = i % 10;
        const bool inFattura = riga < 3 && fattura < d.fatture;
        // The main article takes an even share of every stretch of movements.
        const bool delPrincipale = qint64(i + 1) * principale / d.movimenti != qint64(i) * principale / d.movimenti;
        // With the defaults the ratio is one half. For i = 0 both quotients are 0, so it is not
        // the main article; for i = 1 they are 1 and 0, so it is. Odd movements therefore go to
        // ART00001. The rest take i minus the main movements so far, modulo altri, plus one, so i
        // = 0, 2 and 4 reach articles 1, 2 and 3 in turn.
        const int a = delPrincipale ? 0 : 1 + int((i - qint64(i) * principale / d.movimenti) % altri);
        Articolo &ar = articoli[size_t(a)];

        // The moment: the invoice's lines share their invoice's.
        const qint64 secondo = qint64(inFattura ? i - riga : i) * giorni * secondiLavoro / d.movimenti;
        const QDate giorno = inizio.addDays(secondo / secondiLavoro);
        const QTime ora = QTime(8, 0).addSecs(int(secondo % secondiLavoro));

        QString tipo;
        qint64 quantita;
        // Invoice lines and unloads take away 1 to 3 units; loads add 10 to 16. Once invoices run
        // out, rows 0 to 5 are all loads, giving six loads and four unloads in every ten.
        if (inFattura) {
            tipo = QStringLiteral("FATTURA");
            quantita = -unita(1 + i % 3);
        } else if (riga < 6) {
            tipo = QStringLiteral("CARICO");
            quantita = unita(10 + i % 7);
        } else {
            tipo = QStringLiteral("SCARICO");
            quantita = -unita(1 + i % 3);
        }

        QString chiaveRiga;
        if (inFattura) {
            // The first line opens the invoice: it writes the header and resets the running
            // taxable amount.
            if (riga == 0) {
                chiaveFattura = QStringLiteral("FT-%1").arg(fattura + 1, 7, 10, QLatin1Char('0'));
                // A new year resets the counter, so the first invoice of each year is number 1.
                if (giorno.year() != annoFattura) {
                    annoFattura = giorno.year();
                    numeroFattura = 0;
                }
                ++numeroFattura;
                dataFattura = giorno;
                imponibileFattura = 0;
                cliente = &clienti[size_t(fattura) % clienti.size()];
                // Spreads the dueRate two-instalment invoices evenly over all invoices, using the
                // same step test as the main article; with the defaults that means the odd
                // invoices. The test is repeated when the deadlines are written, so the header's
                // payment terms match the number of instalments.
                const bool bonifico = qint64(fattura + 1) * dueRate / d.fatture != qint64(fattura) * dueRate / d.fatture;
                if (!testa({chiaveFattura, numeroFattura, QString(), numeroData(giorno), QStringLiteral("Vendita"),
                            QStringLiteral("Fattura Immediata"), 1, cliente->codice, cliente->nome,
                            QStringLiteral("Via Emilia 1"), QStringLiteral("Bologna"), QStringLiteral("40100"),
                            QStringLiteral("BO"), QStringLiteral("22"), QStringLiteral("IVA ORDINARIA"), 22,
                            QStringLiteral("01234567890"),
                            bonifico ? QStringLiteral("BB3060") : QStringLiteral("RD30"),
                            bonifico ? QStringLiteral("Bonifico 30-60 gg") : QStringLiteral("Rimessa diretta 30 gg"),
                            0}))
                    return fallito(testa);
            }
            chiaveRiga = QStringLiteral("FR-%1-%2").arg(fattura + 1, 7, 10, QLatin1Char('0')).arg(riga + 1);
            const qint64 q = -quantita;
            // q is in ten-thousandths of a unit, so dividing by 10000 keeps the amount in
            // ten-thousandths: two units at 16000 give 32000.
            const qint64 importo = q * ar.prezzo / 10000, costo = q * ar.costo / 10000;
            imponibileFattura += importo;
            if (!corpo({chiaveRiga, chiaveFattura, riga + 1, QStringLiteral("ANAGRAFICA"), ar.categoria,
                        ar.nomeCategoria, ar.subcategoria, ar.nomeSubcategoria, ar.fornitore, ar.nomeFornitore,
                        ar.codice, ar.descrizione, QStringLiteral("Nr"), QStringLiteral("22"),
                        QStringLiteral("IVA ORDINARIA"), 22, q, ar.costo, costo, ar.prezzo, importo}))
                return fallito(corpo);
        }

        // The stock before and after is stored with each movement. So each row's QUANTITA_ATTUALE
        // equals the QUANTITA_PRECEDENTE of the same article's next row.
        const qint64 precedente = ar.quantita;
        ar.quantita += quantita;
        // Outside invoices, the two origin columns get a typed null string rather than a value.
        if (!movimento({giorno.toString(QStringLiteral("dd/MM/yyyy")), numeroData(giorno),
                        ora.toString(QStringLiteral("HH:mm:ss")), ora.hour() * 10000 + ora.minute() * 100 + ora.second(),
                        tipo, ar.codice, ar.descrizione, QStringLiteral("Nr"), ar.categoria, ar.nomeCategoria,
                        ar.subcategoria, ar.nomeSubcategoria, ar.fornitore, ar.nomeFornitore, ar.costo, ar.costoIva,
                        ar.costo + ar.costoIva, ar.prezzo, ar.prezzoIva, ar.prezzo + ar.prezzoIva,
                        QStringLiteral("22"), QStringLiteral("IVA ORDINARIA"), 22, ar.scorta, precedente, quantita,
                        ar.quantita, inFattura ? QVariant(chiaveFattura) : QVariant(QMetaType(QMetaType::QString)),
                        inFattura ? QVariant(chiaveRiga) : QVariant(QMetaType(QMetaType::QString))}))
            return fallito(movimento);

        // The invoice's last line: its deadlines, and the payments of those already due.
        if (inFattura && riga == 2) {
            // The total is the summed line amounts plus 22% VAT rounded to cents; the taxable sum
            // itself is not rounded.
            const qint64 totale = imponibileFattura + arrotondaCentesimi(imponibileFattura * 22 / 100);
            const bool bonifico = qint64(fattura + 1) * dueRate / d.fatture != qint64(fattura) * dueRate / d.fatture;
            const int rate = bonifico ? 2 : 1;
            // The last instalment takes the remainder so the parts add up exactly. For a total of
            // 123457 in two instalments, 61728 rounds to 61700 and the second is 61757.
            const qint64 quota = arrotondaCentesimi(totale / rate);
            for (int r = 0; r < rate; ++r) {
                const qint64 importo = r + 1 < rate ? quota : totale - quota * (rate - 1);
                // Instalments fall due 30 and 60 days after the invoice date.
                const QDate scade = dataFattura.addDays(30 * (r + 1));
                // Invoices whose zero-based index ends in 7 stay unpaid even when due, which is
                // the one in ten left open.
                const bool pagata = scade < limitePagate && fattura % 10 != 7;
                const QString chiave = QStringLiteral("SC-%1-%2").arg(fattura + 1, 7, 10, QLatin1Char('0')).arg(r + 1);
                const QString descrizione = QStringLiteral("(%1/%2) Fattura Immediata Nr %3, del %4")
                                                    .arg(r + 1)
                                                    .arg(rate)
                                                    .arg(numeroFattura)
                                                    .arg(dataFattura.toString(QStringLiteral("dd/MM/yyyy")));
                // A paid deadline records its full amount as paid and is marked settled; an unpaid
                // one records zero.
                if (!scadenza({chiave, numeroData(scade), importo, pagata ? importo : 0, pagata ? 1 : 0, 1, 0,
                               cliente->codice, cliente->nome, QStringLiteral("FATTURA ATTIVA"),
                               QStringLiteral("FATTURE_ATTIVE_TESTA"), chiaveFattura, descrizione}))
                    return fallito(scadenza);
                // Each paid deadline gets a payment of its whole amount, dated on the due day and
                // linked by the deadline's key.
                if (pagata
                    && !pagamento({QStringLiteral("PG-%1-%2").arg(fattura + 1, 7, 10, QLatin1Char('0')).arg(r + 1),
                                   chiave, QStringLiteral("Incasso ") + descrizione, cliente->codice,
                                   cliente->nome, numeroData(scade), importo, 1, 0}))
                    return fallito(pagamento);
            }
        }
    }

    // Article rows are written only now, so QUANTITA_DISPONIBILE carries the stock that all their
    // movements left.
    Inserimento articolo(db, QStringLiteral("ARTICOLI_ANAGRAFICA"),
                         {"CODICE", "INATTIVO", "DESCRIZIONE", "CODICE_CATEGORIA", "NOME_CATEGORIA",
                          "CODICE_SUBCATEGORIA", "NOME_SUBCATEGORIA", "UM", "CODICE_FORNITORE", "NOME_FORNITORE",
                          "COSTO_IMPONIBILE", "COSTO_IVA", "COSTO_IVATO", "PREZZO_IMPONIBILE", "PREZZO_IVA",
                          "PREZZO_IVATO", "IVA_CODICE", "IVA_DESCRIZIONE", "IVA_ALIQUOTA", "SCORTA_MINIMA",
                          "QUANTITA_DISPONIBILE"});
    for (const Articolo &ar : articoli) {
        if (!articolo({ar.codice, QStringLiteral("NO"), ar.descrizione, ar.categoria, ar.nomeCategoria,
                       ar.subcategoria, ar.nomeSubcategoria, QStringLiteral("Nr"), ar.fornitore, ar.nomeFornitore,
                       ar.costo, ar.costoIva, ar.costo + ar.costoIva, ar.prezzo, ar.prezzoIva,
                       ar.prezzo + ar.prezzoIva, QStringLiteral("22"), QStringLiteral("IVA ORDINARIA"), 22,
                       ar.scorta, ar.quantita}))
            return fallito(articolo);
    }
    // Nothing is stored until this commit; a failed commit returns the driver's text.
    if (!db.commit())
        return db.lastError().text();
    return {};
}

// Makes the encrypted database file `percorso` (which must not exist) with `password`.
inline QString generaFile(const QString &percorso, const QString &password, const Dimensioni &d)
{
    // The connection uses the encrypted SQLite driver, with the file and password given by the
    // caller.
    db::ConnectionText conn;
    conn.driver = QStringLiteral("QSQLCIPHER");
    conn.file = percorso;
    conn.password = password;
    const QString nome = QStringLiteral("genera_archivio");
    if (const QSqlError e = db::openDatabase(conn, nome); e.isValid())
        return e.text();
    // The connection opened just above is fetched without asking for it to be opened again.
    QString esito = genera(QSqlDatabase::database(nome, false), d);
    // The named connection is closed whatever genera returned, before its text is passed on.
    db::closeDatabase(nome);
    return esito;
}

} // namespace archivio
