/*
 * Builds the article filter of the warehouse lists: four look-up boxes made alike from their query
 * sources, laid on two grid rows, whose choices and clearings are passed on as the widget's own
 * signals together with the box they came from. Apri gives every box the program's database
 * connection and Chiudi takes it away; ListaFiltroArticoli calls Apri before its list first loads
 * and Chiudi only once its close has been accepted. FiltraCombo rebuilds the lists of the
 * sub-category and article boxes from the texts in the boxes above them, so a choice higher up
 * narrows the lists below it.
 */
#include "app/warehouse/filtroarticoli.h"

#include "app/core/controlli.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/modricerca.h"
#include "app/warehouse/registralistemagazzino.h"
#include "platform/ui/cursoreattesa.h"
#include "platform/widgets/mkdblv.h"

#include <QCloseEvent>

#include <QGridLayout>
#include <QLabel>

namespace warehouse {

namespace {

// Each box lists its source's shown field in order, with `righe` going to setNrresult (200 for
// category, sub-category and supplier, 400 for articles), and is passed to
// core::SegnalaLettureFallite before it is returned.
widgets::mkDBLV *lookUp(const QString &nome, const FiltroArticoli::Sorgente &s, int righe)
{
    auto *c = new widgets::mkDBLV;
    c->setObjectName(nome);
    c->setNomequery(s.query);
    c->setNomechiave(s.chiave);
    c->setNomecampo(s.mostrato);
    c->setGroupby(s.gruppo);
    c->setDistinctByIndex(s.perIndice);
    c->setOrderby(s.mostrato);
    c->setNrresult(righe);
    c->setMaxlength(50);
    core::SegnalaLettureFallite(c);
    return c;
}

} // namespace

FiltroArticoli::FiltroArticoli(const Sorgenti &sorgenti, int primaRiga, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FiltroArticoli"));
    m_categoria = lookUp(QStringLiteral("cboCategoria"), sorgenti.categoria, 200);
    m_subcategoria = lookUp(QStringLiteral("cboSubcategoria"), sorgenti.subcategoria, 200);
    m_fornitore = lookUp(QStringLiteral("cboFornitore"), sorgenti.fornitore, 200);
    m_articolo = lookUp(QStringLiteral("cboDescrizione"), sorgenti.articolo, 400);
    // Only the supplier and article boxes show names, so only they get the NameLength visible
    // width.
    for (widgets::mkDBLV *nomi : {m_fornitore, m_articolo})
        nomi->setVisibleLength(widgets::mkDBLV::NameLength);

    // Columns 0 and 2 hold captions and columns 1 and 3 the boxes: with primaRiga 2, category and
    // sub-category go on row 2 and supplier and article on row 3.
    m_griglia = new QGridLayout(this);
    m_griglia->setContentsMargins(0, 0, 0, 0);
    m_griglia->addWidget(new QLabel(QStringLiteral("Categoria:")), primaRiga, 0);
    m_griglia->addWidget(m_categoria, primaRiga, 1);
    m_griglia->addWidget(new QLabel(QStringLiteral("Subcategoria:")), primaRiga, 2);
    m_griglia->addWidget(m_subcategoria, primaRiga, 3);
    m_griglia->addWidget(new QLabel(QStringLiteral("Fornitore:")), primaRiga + 1, 0);
    m_griglia->addWidget(m_fornitore, primaRiga + 1, 1);
    m_griglia->addWidget(new QLabel(QStringLiteral("Articolo:")), primaRiga + 1, 2);
    m_griglia->addWidget(m_articolo, primaRiga + 1, 3);

    using widgets::mkDBLV;
    // Each relay captures its own box, so a single slot on scelto or cancellato can tell which
    // filter changed.
    for (mkDBLV *c : lookUps()) {
        connect(c, &mkDBLV::rowChosen, this,
                [this, c](QString *key, widgets::ListItem *) { emit scelto(c, *key); });
        // Text and tag are emptied before cancellato is emitted, so a listener that rebuilds the
        // filter already reads the box as empty.
        connect(c, &mkDBLV::selectionCleared, this, [this, c] {
            c->setText(QString());
            c->setTag(QString());
            emit cancellato(c);
        });
    }
}

QList<widgets::mkDBLV *> FiltroArticoli::lookUps() const
{
    return {m_categoria, m_subcategoria, m_fornitore, m_articolo};
}

void FiltroArticoli::Apri()
{
    // Without a main window only the connection is set.
    if (frmMain *main = frmMain::instance())
        main->ImpostaPannello(1, QString::fromUtf8(warehouse::TestoCaricamento));
    // Every box gets the same connection; Chiudi later hands each a default-constructed
    // QSqlDatabase.
    const QSqlDatabase cnn = core::vars().cnnDatabase;
    for (widgets::mkDBLV *c : lookUps())
        c->setConnessione(cnn);
}

void FiltroArticoli::Chiudi()
{
    for (widgets::mkDBLV *c : lookUps())
        c->setConnessione(QSqlDatabase());
}

void FiltroArticoli::azzera()
{
    // Only the boxes' text and tag change here: no cancellato is emitted.
    for (widgets::mkDBLV *c : lookUps()) {
        c->setText(QString());
        c->setTag(QString());
    }
}

void FiltroArticoli::articoloPerChiave()
{
    m_articolo->setCombolocked(true);
    m_articolo->setRestoresChoice(true);
}

bool FiltroArticoli::articoloAssestato()
{
    return core::AssestaFiltro(m_articolo,
                               QStringLiteral("Più articoli hanno questo nome: sceglierlo dall'elenco!"));
}

void FiltroArticoli::FiltraCombo(const QString &subcategorie, const QString &articoli,
                                 const QString &colonnaFornitore)
{
    // The conditions follow the list's own WHERE, when its query has one.
    const auto ristretta = [](const QString &query, const QList<SqlFragment> &condizioni) {
        SqlFragment sql{query, {}};
        bool where = query.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive);
        for (const SqlFragment &c : condizioni) {
            sql.append(where ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")).append(c);
            where = true;
        }
        return sql;
    };
    const auto contiene = [](const QString &campo, const QString &testo) {
        return core::CondizioneTesto(QStringLiteral("Simile a"), campo, testo);
    };
    const QString categoria = m_categoria->text();
    const QString subcategoria = m_subcategoria->text();
    const QString fornitore = m_fornitore->text();

    // Order matters: the sub-category list is set while the list holds only the category
    // condition, then the sub-category and supplier conditions are added for the articles. With
    // only a category and a supplier typed, sub-categories get WHERE category and articles WHERE
    // category AND supplier.
    QList<SqlFragment> condizioni;
    if (!categoria.isEmpty())
        condizioni.append(contiene(QStringLiteral("NOME_CATEGORIA"), categoria));
    m_subcategoria->setListQuery(ristretta(subcategorie, condizioni));

    if (!subcategoria.isEmpty())
        condizioni.append(contiene(QStringLiteral("NOME_SUBCATEGORIA"), subcategoria));
    if (!fornitore.isEmpty())
        condizioni.append(contiene(colonnaFornitore, fornitore));
    m_articolo->setListQuery(ristretta(articoli, condizioni));
}

QLabel *ListaFiltroArticoli::titoloLista(const QString &testo)
{
    // The heading's point size is 1.4 times the label's default font.
    auto *titolo = new QLabel(testo);
    titolo->setObjectName(QStringLiteral("Label1"));
    QFont f = titolo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    titolo->setFont(f);
    return titolo;
}

void ListaFiltroArticoli::Form_Load()
{
    // The wait cursor stays for the whole load; Apri runs before ChildForm::Form_Load and
    // CaricaLista, so the boxes have their connection when the list is filled.
    const platform::CursoreAttesa attesa;
    filtroArticoli->Apri();
    ChildForm::Form_Load();
    CaricaLista();
}

void ListaFiltroArticoli::closeEvent(QCloseEvent *event)
{
    ChildForm::closeEvent(event);
    // A refused close keeps the connection, since the window stays open.
    if (event->isAccepted())
        filtroArticoli->Chiudi();
}

} // namespace warehouse
