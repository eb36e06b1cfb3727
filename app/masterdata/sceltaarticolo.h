#pragma once

#include "platform/db/money.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QSqlDatabase;

namespace widgets {
class mkDBLV;
struct ListItem;
} // namespace widgets

namespace masterdata {

// The pickers of a window that takes one article from the registry: the look-ups "Categoria",
// "Subcategoria" and "Fornitore" narrow the article look-up, the category narrows the
// sub-categories too; the VAT look-up stands beside them.
struct SceltaArticolo
{
    widgets::mkDBLV *categoria = nullptr;
    widgets::mkDBLV *subcategoria = nullptr;
    widgets::mkDBLV *fornitore = nullptr;
    widgets::mkDBLV *articolo = nullptr;
    widgets::mkDBLV *iva = nullptr;

    // The five look-ups with their lists; `queryArticoli` lists the articles until a filter
    // narrows them.
    static SceltaArticolo crea(const QString &queryArticoli);

    // The three filters and the article look-up.
    QList<widgets::mkDBLV *> filtri() const;
    // Every look-up, the VAT one last.
    QList<widgets::mkDBLV *> tutti() const;
    void setConnessione(const QSqlDatabase &cnn) const;

    // A filter's choice keeps its key; a cleared filter or article empties its text and key;
    // each calls `aggiorna`. A chosen article calls `scelto` with its key; a chosen VAT code
    // `ivaScelta` with its row, a cleared one `ivaCancellata`. `contesto` owns the connections.
    void collega(QObject *contesto, const std::function<void()> &aggiorna,
                 const std::function<void(const QString &)> &scelto,
                 const std::function<void(const widgets::ListItem &)> &ivaScelta,
                 const std::function<void()> &ivaCancellata) const;

    // The confirm's check of the article, before anything is asked: the key a save takes always
    // belongs to the description shown. A typed description that names a listed article chooses
    // it (as if the user had); none, or one that names no article, is refused with "Selezionare
    // un articolo!" and the focus on the box, one that several articles bear (none of them the
    // chosen one) with "Più articoli hanno questo nome: sceglierlo dall'elenco!". A failed
    // reading is told by its error box alone.
    bool controllaArticolo() const;

    // Narrows the lists to the names shown in the filters, each a containment match: the
    // articles' list is `baseArticoli` with an " AND" term a filter. With `letterale` '%', '_'
    // and '!' in a name stand for themselves.
    void filtra(const QString &baseArticoli, bool letterale) const;
};

// Whether the amount and VAT code typed for an article differ from its register's, so that the
// user is asked whether to copy them there. The register's amount counts rounded to cents,
// halves to even; an article without one differs from any amount. Without a typed VAT code there
// is nothing to copy, so nothing differs.
bool diversoDaAnagrafica(std::optional<Money> importoAnagrafica, const QString &ivaAnagrafica,
                         Money importo, const QString &iva);

} // namespace masterdata
