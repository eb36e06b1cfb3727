#pragma once

#include "app/core/finestre.h"

#include <QList>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace widgets {
class mkDBLV;
} // namespace widgets

namespace warehouse {

// The warehouse lists' article filter: the look-ups "Categoria", "Subcategoria", "Fornitore"
// and "Articolo" (cboCategoria, cboSubcategoria, cboFornitore, cboDescrizione) on a grid,
// each filled by the query its list gives.
class FiltroArticoli : public QWidget
{
    Q_OBJECT

public:
    // One look-up's list: the query, its key and shown fields and the GROUP BY (may be empty).
    // perIndice: the query's table has an index on (mostrato, chiave) and the list is each
    // distinct pair of the two, found by stepping along that index.
    struct Sorgente
    {
        QString query;
        QString chiave;
        QString mostrato;
        QString gruppo;
        bool perIndice = false;
    };
    struct Sorgenti
    {
        Sorgente categoria;
        Sorgente subcategoria;
        Sorgente fornitore;
        Sorgente articolo;
    };

    // The look-ups take two grid rows from `primaRiga`; the rows above are the list's own.
    explicit FiltroArticoli(const Sorgenti &sorgenti, int primaRiga = 0, QWidget *parent = nullptr);

    widgets::mkDBLV *categoria() const { return m_categoria; }
    widgets::mkDBLV *subcategoria() const { return m_subcategoria; }
    widgets::mkDBLV *fornitore() const { return m_fornitore; }
    widgets::mkDBLV *articolo() const { return m_articolo; }
    QList<widgets::mkDBLV *> lookUps() const;
    QGridLayout *griglia() const { return m_griglia; }

    // On opening the list: says on the status bar that it is loading and opens the look-ups on
    // the program's database.
    void Apri();
    // The look-ups let go of the connection: the program may be closing it.
    void Chiudi();
    // Empties the text and the tag of every look-up.
    void azzera();
    // For a list that filters on the chosen article's key: the key holds only while the article
    // look-up shows its name, so a name typed into it and left that names no listed article gives
    // way to the last choice.
    void articoloPerChiave();
    // Before a filter on the article's key: a name typed with the focus still in the look-up is
    // taken as leaving it takes it. False when that chose an article (whose choice has filtered
    // the list already), the reading failed (its box has told it) or several articles bear the
    // name (refused in words, the focus on the box): the caller filters no more.
    bool articoloAssestato();
    // The look-ups narrow one another: the sub-categories (the query `subcategorie`) to the
    // chosen category, the articles (`articoli`) to the chosen category, sub-category and
    // supplier (their column `colonnaFornitore`), each a contains-match on the text shown.
    void FiltraCombo(const QString &subcategorie, const QString &articoli, const QString &colonnaFornitore);

signals:
    // A row was chosen in `lookUp`; `chiave` is its key.
    void scelto(widgets::mkDBLV *lookUp, const QString &chiave);
    // The choice in `lookUp` was removed: its text and tag are already empty.
    void cancellato(widgets::mkDBLV *lookUp);

private:
    widgets::mkDBLV *m_categoria = nullptr;
    widgets::mkDBLV *m_subcategoria = nullptr;
    widgets::mkDBLV *m_fornitore = nullptr;
    widgets::mkDBLV *m_articolo = nullptr;
    QGridLayout *m_griglia = nullptr;
};

// A warehouse list window with the article filter: the filter's look-ups open on the database
// as the window loads, before its list, and let go of it when the window has closed.
class ListaFiltroArticoli : public ChildForm
{
public:
    using ChildForm::ChildForm;

protected:
    void Form_Load() override;
    void closeEvent(QCloseEvent *event) override;
    // The window's list, filled for the first time.
    virtual void CaricaLista() = 0;
    // The list's heading ("Label1"), in large bold letters.
    static QLabel *titoloLista(const QString &testo);

    FiltroArticoli *filtroArticoli = nullptr;
};

} // namespace warehouse
