/*
 * Builds the combos a window uses to choose an article (category, subcategory, supplier, article
 * and VAT code) and ties them together. crea builds them, and setConnessione and collega attach a
 * connection and the caller's callbacks. filtra rebuilds the subcategory and article lists from
 * the names the first three combos show, and controllaArticolo checks the typed article.
 * diversoDaAnagrafica tells whether an amount or VAT code differs from the article's registry
 * values.
 */
#include "app/masterdata/sceltaarticolo.h"

#include "app/core/caldeno.h"
#include "app/core/controlli.h"
#include "app/core/tabelle/masterdata.h"
#include "platform/widgets/mkdblv.h"

#include <QSqlDatabase>

#include <utility>

namespace masterdata {

namespace {

// This is the subcategory combo's unfiltered query. filtra appends a WHERE on the category name to
// it, so it must stay without a WHERE clause.
const QString BaseSubcategorie = QStringLiteral("SELECT CODICE,NOME_SUBCATEGORIA FROM ARTICOLI_SUBCATEGORIE");

// `larghezza`: the width of the column the shown text comes from, so that a chosen text is
// held whole.
widgets::mkDBLV *combo(const QString &name, const QString &query, const QString &shown, const QString &key,
                       int nrresult, int larghezza)
{
    auto *c = new widgets::mkDBLV;
    c->setObjectName(name);
    c->setNomequery(query);
    c->setNomecampo(shown);
    c->setNomechiave(key);
    c->setNrresult(nrresult);
    c->setMaxlength(larghezza);
    // Every combo built here is hooked to core's reporting of failed reads.
    core::SegnalaLettureFallite(c);
    return c;
}

// Wraps testo in % on both sides so LIKE matches it anywhere. When letterale is set, each %, _ and
// ! gets a ! before it so that it matches itself under ESCAPE '!'. For example, "50%" gives
// "%50!%%" when literal and "%50%%" otherwise.
QString contiene(const QString &testo, bool letterale)
{
    QString pattern = QStringLiteral("%");
    for (const QChar c : testo) {
        if (letterale && (c == u'%' || c == u'_' || c == u'!'))
            pattern += u'!';
        pattern += c;
    }
    return pattern + u'%';
}

} // namespace

// All five combos are created with no parent. queryArticoli becomes the article combo's query and
// is also the base that filtra extends.
SceltaArticolo SceltaArticolo::crea(const QString &queryArticoli)
{
    SceltaArticolo s;
    s.categoria = combo(QStringLiteral("cboCategoria"),
                        QStringLiteral("SELECT CODICE,NOME_CATEGORIA FROM ARTICOLI_CATEGORIE"),
                        QStringLiteral("NOME_CATEGORIA"), QStringLiteral("CODICE"), 200,
                        width::CategoryName);
    s.categoria->setOrderby(QStringLiteral("NOME_CATEGORIA"));
    s.subcategoria = combo(QStringLiteral("cboSubcategoria"), BaseSubcategorie,
                           QStringLiteral("NOME_SUBCATEGORIA"), QStringLiteral("CODICE"), 200,
                           width::CategoryName);
    s.subcategoria->setOrderby(QStringLiteral("NOME_SUBCATEGORIA"));
    s.fornitore = combo(QStringLiteral("cboFornitore"),
                        QStringLiteral("SELECT CODICE_FORNITORE,NOME_FORNITORE FROM ARTICOLI_ANAGRAFICA"),
                        QStringLiteral("NOME_FORNITORE"), QStringLiteral("CODICE_FORNITORE"), 200,
                        width::SubjectName);
    // Supplier names come from the article registry, so grouping on code and name lists each
    // supplier once, however many articles it has.
    s.fornitore->setGroupby(QStringLiteral("CODICE_FORNITORE,NOME_FORNITORE"));
    s.fornitore->setVisibleLength(widgets::mkDBLV::NameLength);
    s.articolo = combo(QStringLiteral("cboDescrizione"), queryArticoli, QStringLiteral("DESCRIZIONE"),
                       QStringLiteral("CODICE"), 20, width::ArticleDescription);
    // The article list shows the supplier beside the description, each taking half the width.
    s.articolo->setElencocampi(QStringLiteral("NOME_FORNITORE"));
    s.articolo->setOrderby(QStringLiteral("DESCRIZIONE"));
    s.articolo->setWidthpercent(QStringLiteral("50,50"));
    s.articolo->setVisibleLength(widgets::mkDBLV::NameLength);
    // A description typed and left chooses the article it names, whose data then shows.
    s.articolo->setListOnly(true);
    // The VAT combo both shows and stores the code itself; its list adds the description and rate
    // at 30/50/20 percent.
    s.iva = combo(QStringLiteral("cboIva"),
                  QStringLiteral("SELECT CODICE,DESCRIZIONE,ALIQUOTA FROM CODICI_IVA"),
                  QStringLiteral("CODICE"), QStringLiteral("CODICE"), 20, width::VatCode);
    s.iva->setElencocampi(QStringLiteral("DESCRIZIONE,ALIQUOTA"));
    s.iva->setOrderby(QStringLiteral("CODICE"));
    s.iva->setWidthpercent(QStringLiteral("30,50,20"));
    return s;
}

// These are the four combos that narrow the article choice; filtra never reads the VAT combo.
QList<widgets::mkDBLV *> SceltaArticolo::filtri() const
{
    return {categoria, subcategoria, fornitore, articolo};
}

QList<widgets::mkDBLV *> SceltaArticolo::tutti() const
{
    return {categoria, subcategoria, fornitore, articolo, iva};
}

// Points all five combos at the same database connection.
void SceltaArticolo::setConnessione(const QSqlDatabase &cnn) const
{
    for (widgets::mkDBLV *c : tutti())
        c->setConnessione(cnn);
}

// The caller's callbacks are connected with contesto as receiver, so the connections end when
// contesto is destroyed.
void SceltaArticolo::collega(QObject *contesto, const std::function<void()> &aggiorna,
                             const std::function<void(const QString &)> &scelto,
                             const std::function<void(const widgets::ListItem &)> &ivaScelta,
                             const std::function<void()> &ivaCancellata) const
{
    for (widgets::mkDBLV *c : {categoria, subcategoria, fornitore}) {
        // Choosing a category, subcategory or supplier stores its key in that combo's tag before
        // aggiorna runs, so the caller can read the keys from the tags.
        QObject::connect(c, &widgets::mkDBLV::rowChosen, contesto,
                         [c, aggiorna](QString *Key, widgets::ListItem *) {
                             c->setTag(*Key);
                             aggiorna();
                         });
    }
    // Choosing an article passes only its key to scelto.
    QObject::connect(articolo, &widgets::mkDBLV::rowChosen, contesto,
                     [scelto](QString *Key, widgets::ListItem *) { scelto(*Key); });
    // A cleared article leaves the labels with the last one's data.
    for (widgets::mkDBLV *c : {categoria, subcategoria, fornitore, articolo}) {
        // Clearing empties both the text and the tag before aggiorna runs, so a following filtra
        // sees the empty name and drops that condition.
        QObject::connect(c, &widgets::mkDBLV::selectionCleared, contesto, [c, aggiorna] {
            c->setText(QString());
            c->setTag(QString());
            aggiorna();
        });
    }
    // The VAT combo hands the whole chosen row to ivaScelta, and clearing it calls ivaCancellata
    // without calling aggiorna.
    QObject::connect(iva, &widgets::mkDBLV::rowChosen, contesto,
                     [ivaScelta](QString *, widgets::ListItem *Item) { ivaScelta(*Item); });
    QObject::connect(iva, &widgets::mkDBLV::selectionCleared, contesto, ivaCancellata);
}

// Returns true only for Valida. Vuota and Sconosciuta show one message and move the focus to the
// combo. The ambiguity text is handed to ControllaVoce, and Ambigua and Fallita return false with
// no message here.
bool SceltaArticolo::controllaArticolo() const
{
    // Told as the window tells a missing article.
    switch (core::ControllaVoce(articolo, core::Verifica::Digitata, {}, platform::MsgIcon::None,
                                QStringLiteral("Più articoli hanno questo nome: sceglierlo dall'elenco!"))) {
    case core::Voce::Valida:
        return true;
    case core::Voce::Vuota:
    case core::Voce::Sconosciuta:
        platform::MsgBox(QStringLiteral("Selezionare un articolo!"));
        core::SetFocusSicuro(articolo);
        return false;
    case core::Voce::Ambigua:
    case core::Voce::Fallita:
        break;
    }
    // This is reached for Ambigua and Fallita.
    return false;
}

// baseArticoli must already hold a WHERE condition, because each name is appended with AND. For
// example, with category "Viti" and the other combos empty, subcategories get " WHERE
// NOME_CATEGORIA LIKE ?" with "%Viti%", and articles get " AND NOME_CATEGORIA LIKE ?" with the
// same value.
void SceltaArticolo::filtra(const QString &baseArticoli, bool letterale) const
{
    // ESCAPE is added exactly when contiene escapes the wildcards, so the two agree.
    const QString like = letterale ? QStringLiteral(" LIKE ? ESCAPE '!'") : QStringLiteral(" LIKE ?");
    const QString nomeCategoria = categoria->text();
    // The subcategory query restarts from its base on each call, so earlier filters never pile up.
    SqlFragment subcategorie{BaseSubcategorie, {}};
    if (!nomeCategoria.isEmpty()) {
        subcategorie.text += QStringLiteral(" WHERE NOME_CATEGORIA") + like;
        subcategorie.values.append(contiene(nomeCategoria, letterale));
    }
    SqlFragment articoli{baseArticoli, {}};
    const std::pair<QString, QString> nomi[] = {
            {QStringLiteral("NOME_CATEGORIA"), nomeCategoria},
            {QStringLiteral("NOME_SUBCATEGORIA"), subcategoria->text()},
            {QStringLiteral("NOME_FORNITORE"), fornitore->text()},
    };
    // Empty names are skipped, so a cleared combo widens the article list again.
    for (const auto &[colonna, valore] : nomi) {
        if (valore.isEmpty())
            continue;
        articoli.text += QStringLiteral(" AND ") + colonna + like;
        articoli.values.append(contiene(valore, letterale));
    }
    // The subcategory list is narrowed by category only, while the article list is narrowed by all
    // three names.
    subcategoria->setListQuery(subcategorie);
    articolo->setListQuery(articoli);
}

// Returns true when the VAT code or the amount differs from the registry's. The registry price is
// first rounded half-even to two decimals, so 12,3450 matches 12,34 and 12,3550 matches 12,36. A
// missing registry price counts as different.
bool diversoDaAnagrafica(std::optional<Money> importoAnagrafica, const QString &ivaAnagrafica,
                         Money importo, const QString &iva)
{
    // With no VAT code, no difference is reported, whatever the amount.
    if (iva.isEmpty())
        return false;
    return !importoAnagrafica || importoAnagrafica->rounded(2, Money::Rounding::HalfEven) != importo
            || iva != ivaAnagrafica;
}

} // namespace masterdata
