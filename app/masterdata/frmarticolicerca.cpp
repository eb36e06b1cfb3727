/*
 * Shows a modal article search through the static Display, which builds a fresh dialog, records it
 * as s_corrente while exec runs, and resets its criteria. Each criterion change calls
 * ApplicaFiltro: a look-up choice or clearing, Enter in a text box, or a new comparison or
 * inactive choice. ApplicaFiltro settles the look-ups, has ComponiFiltro build m_filtro and count
 * the matching articles, and then lists up to 100 of them. Confirming, double-clicking or pressing
 * Enter on the list stores the chosen key in strArticoloScelto and accepts the dialog. The toolbar
 * and the Ctrl+Alt letters share one dispatcher keyed on action names.
 */
#include "app/masterdata/frmarticolicerca.h"

#include "app/core/adojet_conn.h"
#include "app/core/controlli.h"
#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/modricerca.h"
#include "app/core/recordsetutil.h"
#include "app/core/recordtoolbar.h"
#include "platform/db/money.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/listitem.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

// Null outside Display; being a QPointer, it also empties itself if the dialog it points to is
// destroyed.
QPointer<frmArticoliCerca> frmArticoliCerca::s_corrente;

namespace {

// The comparison choices. Their text is passed to CondizioneValuta as the operator, and index 0,
// "Uguale a", is what PulisciCriteri restores.
const QStringList Confronti = {QStringLiteral("Uguale a"), QStringLiteral("Fino a"),
                               QStringLiteral("Partire da")};

} // namespace

frmArticoliCerca::frmArticoliCerca(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmArticoliCerca"));
    setWindowTitle(QStringLiteral("Ricerca Articoli"));
    creaControlli();
}

void frmArticoliCerca::creaControlli()
{
    // The smallest size the dialog's layout works at.
    setMinimumSize(573, 276);
    resize(760, 520);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // Each action's objectName is its key, which Toolbar1_ButtonClick dispatches on and pulsante
    // looks up; the caption is only displayed.
    auto aggiungi = [this](const QString &key, const QString &caption, const QString &tip) {
        QAction *action = Toolbar1->addAction(caption);
        action->setObjectName(key);
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, [this, action] { Toolbar1_ButtonClick(action); });
    };
    aggiungi(QStringLiteral("Conferma"), QStringLiteral("Seleziona"),
             QStringLiteral("Conferma il filtro e chiude la maschera"));
    Toolbar1->addSeparator();
    aggiungi(QStringLiteral("Filtra"), QStringLiteral("&Filtra"), QStringLiteral("Applica Filtro"));
    aggiungi(QStringLiteral("Stampa"), QStringLiteral("Stampa"), QStringLiteral("Stampa elenco Articoli"));
    Toolbar1->addSeparator();
    aggiungi(QStringLiteral("Pulisci"), QStringLiteral("&Pulisci"),
             QStringLiteral("Ripristina tutte le caselle di testo e di selezione"));
    Toolbar1->addSeparator();
    aggiungi(QStringLiteral("Chiudi"), QStringLiteral("&Chiudi"),
             QStringLiteral("Annulla e chiude la maschera"));
    Toolbar1->addSeparator();

    // Ctrl+Alt with a letter presses a button, as on the record forms.
    const QList<std::pair<Qt::Key, const char *>> lettere = {
        {Qt::Key_A, "Conferma"}, {Qt::Key_F, "Filtra"}, {Qt::Key_S, "Stampa"},
        {Qt::Key_P, "Pulisci"}, {Qt::Key_C, "Chiudi"}};
    // Each shortcut looks up its action by key when pressed; if pulsante gives null,
    // Toolbar1_ButtonClick ignores it.
    for (const auto &[tasto, key] : lettere) {
        const QString nome = QString::fromLatin1(key);
        core::tastoCtrlAlt(this, tasto,
                           [this, nome](Qt::KeyboardModifiers) { Toolbar1_ButtonClick(pulsante(nome)); });
    }

    // Builds a look-up whose query reads key and name from ARTICOLI_ANAGRAFICA, grouped on both,
    // so its values come from the articles. righe goes to setNrresult: 500 for categories, 50 for
    // suppliers.
    auto combo = [](const QString &name, const QString &campo, const QString &chiave, int righe) {
        auto *c = new widgets::mkDBLV;
        c->setObjectName(name);
        c->setNomequery(QStringLiteral("SELECT %1,%2 FROM ARTICOLI_ANAGRAFICA").arg(chiave, campo));
        c->setGroupby(QStringLiteral("%1,%2").arg(chiave, campo));
        c->setNomecampo(campo);
        c->setNomechiave(chiave);
        c->setNrresult(righe);
        // It filters by the chosen row's key: a text that names no row gives way to the choice.
        c->setCombolocked(true);
        c->setRestoresChoice(true);
        core::SegnalaLettureFallite(c);
        return c;
    };
    cboCategoria = combo(QStringLiteral("cboCategoria"), QStringLiteral("NOME_CATEGORIA"),
                         QStringLiteral("CODICE_CATEGORIA"), 500);
    cboFornitore = combo(QStringLiteral("cboFornitore"), QStringLiteral("NOME_FORNITORE"),
                         QStringLiteral("CODICE_FORNITORE"), 50);
    // What tells apart the rows of one name: a category's code, a supplier's city and address.
    cboCategoria->setElencocampi(QStringLiteral("CODICE_CATEGORIA"));
    // The supplier query is replaced after combo() so it can join SOGGETTI_ANAGRAFICA for city and
    // address. The LEFT JOIN keeps suppliers that have no subject row, with those columns null.
    // The grouping set in combo() is unchanged.
    cboFornitore->setNomequery(QStringLiteral(
            "SELECT a.CODICE_FORNITORE, a.NOME_FORNITORE, s.Citta, s.INDIRIZZO FROM ARTICOLI_ANAGRAFICA a "
            "LEFT JOIN SOGGETTI_ANAGRAFICA s ON s.CODICE_SOGGETTO = a.CODICE_FORNITORE"));
    cboFornitore->setElencocampi(QStringLiteral("Citta,INDIRIZZO"));

    txtDescrizione = new QLineEdit;
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    cboInattivi = new QComboBox;
    cboInattivi->setObjectName(QStringLiteral("cboInattivi"));
    // Index 2, "Ignora", adds no condition; "SI" and "NO" are compared as text with the Inattivo
    // column.
    cboInattivi->addItems({QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("Ignora")});

    auto confronto = [](const QString &name) {
        auto *c = new QComboBox;
        c->setObjectName(name);
        c->addItems(Confronti);
        return c;
    };
    // Amount boxes start at "0", which ComponiFiltro treats as no criterion; minimum stock uses 0
    // decimals and the money boxes use 2.
    auto importo = [](const QString &name, int decimali) {
        auto *box = new widgets::txtEuroQV;
        box->setObjectName(name);
        box->setNrdecimali(decimali);
        box->setText(QStringLiteral("0"));
        return box;
    };
    cboCondCosto = confronto(QStringLiteral("cboCondCosto"));
    txtCosto = importo(QStringLiteral("txtCosto"), 2);
    cboCondPrezzo = confronto(QStringLiteral("cboCondPrezzo"));
    txtPrezzo = importo(QStringLiteral("txtPrezzo"), 2);
    cboCondScorta = confronto(QStringLiteral("cboCondScorta"));
    txtScorta = importo(QStringLiteral("txtScorta"), 0);

    auto *criteri = new QGridLayout;
    // Puts the caption in column `column` and the editor in the next column. With a second widget,
    // both share that cell and the second takes the spare width. Columns 1 and 3, the editor
    // columns, are the ones that stretch.
    auto riga = [criteri](int row, int column, const QString &caption, QWidget *a, QWidget *b = nullptr) {
        auto *label = new QLabel(caption);
        label->setBuddy(a);
        criteri->addWidget(label, row, column);
        if (b) {
            auto *pair = new QHBoxLayout;
            pair->addWidget(a);
            pair->addWidget(b, 1);
            criteri->addLayout(pair, row, column + 1);
        } else {
            criteri->addWidget(a, row, column + 1);
        }
    };
    riga(0, 0, QStringLiteral("Categoria:"), cboCategoria);
    riga(1, 0, QStringLiteral("Fornitore:"), cboFornitore);
    riga(2, 0, QStringLiteral("Descrizione:"), txtDescrizione);
    riga(3, 0, QStringLiteral("Invattivi:"), cboInattivi);
    riga(0, 2, QStringLiteral("Costo:"), cboCondCosto, txtCosto);
    riga(1, 2, QStringLiteral("Prezzo:"), cboCondPrezzo, txtPrezzo);
    riga(2, 2, QStringLiteral("Scorta minima:"), cboCondScorta, txtScorta);
    criteri->setColumnStretch(1, 1);
    criteri->setColumnStretch(3, 1);

    // A read-only, frameless line edit that serves as the caption of the article count.
    Text1 = new QLineEdit(QStringLiteral("Alimentti attualmente filtrati:"));
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFrame(false);
    // Holds the count written by ComponiFiltro; ApplicaFiltro empties it first, and ConfermaScelta
    // reads it back.
    txtNrArticoli = new QLineEdit;
    txtNrArticoli->setObjectName(QStringLiteral("txtNrArticoli"));
    txtNrArticoli->setReadOnly(true);
    auto *conteggio = new QHBoxLayout;
    conteggio->addWidget(Text1, 1);
    conteggio->addWidget(txtNrArticoli);

    lstvwArticoli = new widgets::QV_ListBox;
    lstvwArticoli->setObjectName(QStringLiteral("lstvwArticoli"));
    lstvwArticoli->setFullrowselect(true);
    lstvwArticoli->setHideselection(false);
    lstvwArticoli->setAllowcolumnreorder(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    RecordToolbar::dress(Toolbar1);
    layout->addWidget(Toolbar1);
    layout->addLayout(criteri);
    layout->addLayout(conteggio);
    layout->addWidget(lstvwArticoli, 1);

    using widgets::mkDBLV;
    // A chosen row stores its key in the tag, which ComponiFiltro filters on; clearing empties
    // text and tag together, so no stale key remains.
    for (mkDBLV *c : {cboCategoria, cboFornitore}) {
        connect(c, &mkDBLV::rowChosen, this, [this, c](QString *Key, widgets::ListItem *) {
            c->setTag(*Key);
            ApplicaFiltro();
        });
        connect(c, &mkDBLV::selectionCleared, this, [this, c] {
            c->setText(QString());
            c->setTag(QString());
            ApplicaFiltro();
        });
    }
    // Text and amount boxes filter only on Enter, not while typing; the casts only let the amount
    // boxes join the same list.
    for (QLineEdit *box : {txtDescrizione, static_cast<QLineEdit *>(txtCosto),
                           static_cast<QLineEdit *>(txtPrezzo), static_cast<QLineEdit *>(txtScorta)})
        connect(box, &QLineEdit::returnPressed, this, &frmArticoliCerca::ApplicaFiltro);
    // Combo changes filter at once, except while PulisciCriteri resets them, so a reset does not
    // run the filter once per combo.
    for (QComboBox *c : {cboInattivi, cboCondCosto, cboCondPrezzo, cboCondScorta}) {
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_inPulizia)
                ApplicaFiltro();
        });
    }
    connect(lstvwArticoli, &widgets::QV_ListBox::DblClick, this, &frmArticoliCerca::scegliCorrente);
    // KeyAscii 13 is Enter, which chooses the current row just as a double-click does.
    connect(lstvwArticoli, &widgets::QV_ListBox::KeyPress, this, [this](int *KeyAscii) {
        if (*KeyAscii == 13)
            scegliCorrente();
    });
}

frmArticoliCerca *frmArticoliCerca::corrente()
{
    return s_corrente;
}

QAction *frmArticoliCerca::pulsante(const QString &key) const
{
    return RecordToolbar::button(Toolbar1, key);
}

void frmArticoliCerca::Display(const SqlFragment &pFiltroAggiuntivo)
{
    // Every opening starts from a fresh dialog with empty criteria.
    frmArticoliCerca dialog(frmMain::instance());
    // The search that was current before this one is kept and restored after exec, so a nested
    // search leaves corrente() pointing at the outer dialog again.
    QPointer<frmArticoliCerca> precedente = s_corrente;
    s_corrente = &dialog;
    dialog.prepara(pFiltroAggiuntivo);
    core::AdattaDialogo(&dialog);
    dialog.exec();
    // The restore happens before the stack dialog is destroyed at the end of this scope.
    s_corrente = precedente;
}

void frmArticoliCerca::prepara(const SqlFragment &pFiltroAggiuntivo)
{
    m_filtroAggiuntivo = pFiltroAggiuntivo;
    m_filtraDisplay = true;
    m_filtro = SqlFragment();
    m_filtroNullo = false;
    cboCategoria->setConnessione(core::vars().cnnDatabase);
    cboFornitore->setConnessione(core::vars().cnnDatabase);
    PulisciCriteri();
    // m_filtraPulito turns true only after the first reset, so nothing triggered during that reset
    // reaches the filter; without a base filter, the list starts empty.
    m_filtraPulito = true;
    if (!m_filtroAggiuntivo.isEmpty())
        ApplicaFiltro();
}

void frmArticoliCerca::PulisciCriteri()
{
    // The criteria are reset together; the filter then runs once on the cleared criteria.
    m_inPulizia = true;
    for (QComboBox *c : {cboCondCosto, cboCondPrezzo, cboCondScorta})
        c->setCurrentIndex(0);
    txtDescrizione->clear();
    for (widgets::txtEuroQV *box : {txtCosto, txtPrezzo, txtScorta})
        box->setText(QStringLiteral("0"));
    // Index 2 selects "Ignora".
    cboInattivi->setCurrentIndex(2);
    // Only the look-up texts are cleared and their tags remain, but ComponiFiltro ignores a tag
    // whose text is empty.
    cboCategoria->setText(QString());
    cboFornitore->setText(QString());
    m_inPulizia = false;
}

bool frmArticoliCerca::ComponiFiltro()
{
    using core::CondizioneTesto;
    using core::CondizioneValuta;
    QList<SqlFragment> condizioni;
    // A look-up counts only when it shows text and also holds a chosen key; typed text with no
    // choice adds nothing here.
    if (!cboCategoria->text().isEmpty() && !cboCategoria->tag().isEmpty())
        condizioni.append(CondizioneTesto(QStringLiteral("Uguale a"), QStringLiteral("CODICE_CATEGORIA"),
                                          cboCategoria->tag()));
    if (!cboFornitore->text().isEmpty() && !cboFornitore->tag().isEmpty())
        condizioni.append(CondizioneTesto(QStringLiteral("Uguale a"), QStringLiteral("CODICE_FORNITORE"),
                                          cboFornitore->tag()));
    if (!txtDescrizione->text().isEmpty())
        condizioni.append(CondizioneTesto(QStringLiteral("Simile a"), QStringLiteral("DESCRIZIONE"),
                                          txtDescrizione->text()));
    if (cboInattivi->currentText() != u"Ignora")
        condizioni.append(CondizioneTesto(QStringLiteral("Uguale a"), QStringLiteral("Inattivo"),
                                          cboInattivi->currentText()));
    const std::pair<QComboBox *, widgets::txtEuroQV *> valori[] = {
        {cboCondCosto, txtCosto}, {cboCondPrezzo, txtPrezzo}, {cboCondScorta, txtScorta}};
    const char *campi[] = {"COSTO_IMPONIBILE", "PREZZO_IMPONIBILE", "SCORTA_MINIMA"};
    // valori and campi run in parallel, so index i pairs a comparison and a box with its column.
    // For example, "Fino a" with 12,50 in txtCosto gives a COSTO_IMPONIBILE condition with
    // operator "Fino a" and a four-decimal value.
    for (int i = 0; i < 3; ++i) {
        const Money valore = valori[i].second->value();
        if (valore == Money())
            continue; // a criterion of 0 is never a condition
        // The box's amount, written so that it reads back exactly.
        condizioni.append(CondizioneValuta(valori[i].first->currentText(), QString::fromLatin1(campi[i]),
                                           valore.toString(4, Money::Rounding::HalfEven)));
    }

    // m_filtroNullo is reset on every compose, so only ConfermaScelta, a close, or the close box
    // set it again.
    m_filtro = core::ComponiWhere(condizioni);
    m_filtroNullo = false;
    // The base filter joins with WHERE when no criterion is set, and with AND otherwise; no
    // criteria plus base F gives " WHERE F".
    if (!m_filtroAggiuntivo.isEmpty()) {
        m_filtro.append(m_filtro.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "));
        m_filtro.append(m_filtroAggiuntivo);
    }
    // With nothing to filter, no count runs and true is returned, so txtNrArticoli keeps its
    // current content.
    if (m_filtro.isEmpty())
        return true;

    ADOjet_Conn *ado = core::ado();
    SqlFragment conta{QStringLiteral("SELECT COUNT(*) AS Conta FROM ARTICOLI_ANAGRAFICA"), {}};
    conta.append(m_filtro);
    // With no connection, or on a failed query, the error is reported (as a blank Errore when the
    // connection has none), and false stops ApplicaFiltro before the listing.
    std::unique_ptr<db::Recordset> rs = ado ? ado->Recordset(conta, false) : nullptr;
    if (!rs) {
        core::ErroreGenerico(ado && ado->lastError() ? *ado->lastError()
                                                     : Errore(0, QString()));
        return false;
    }
    txtNrArticoli->setText(QString::number(rs->value(QStringLiteral("conta")).toLongLong()));
    core::ChiudiRecordset(rs);
    return true;
}

void frmArticoliCerca::ApplicaFiltro()
{
    // The count is emptied first, so it stays blank after a run that is stopped or fails.
    txtNrArticoli->clear();
    // Both flags stay false until prepara, so signals during construction and during the first
    // reset do nothing.
    if (!m_filtraDisplay || !m_filtraPulito)
        return;
    // A name typed with the focus still in a look-up is taken as leaving the box takes it; one
    // that names a listed row has filtered through its choice.
    const std::pair<widgets::mkDBLV *, QString> caselle[] = {
            {cboCategoria, QStringLiteral("Più categorie hanno questo nome: sceglierla dall'elenco!")},
            {cboFornitore, QStringLiteral("Più fornitori hanno questo nome: sceglierlo dall'elenco!")},
    };
    for (const auto &[casella, ambigua] : caselle) {
        // A false from AssestaFiltro stops the run before any filter is built.
        if (!core::AssestaFiltro(casella, ambigua))
            return;
    }
    if (!ComponiFiltro())
        return;
    SqlFragment sql{QStringLiteral("SELECT CODICE, DESCRIZIONE, NOME_CATEGORIA FROM ARTICOLI_ANAGRAFICA"),
                    {}};
    sql.append(m_filtro);
    // LIMIT 100 comes after the filter, so the list shows at most 100 rows while the count covers
    // every match.
    sql.append(QStringLiteral(" LIMIT 100"));
    if (!lstvwArticoli->Connetti(core::vars().cnnDatabase, sql, QString(), false))
        core::ErroreAggiornamento(Errore(lstvwArticoli->lastSqlError()));
    // The column widths are applied again after every load.
    lstvwArticoli->setColumnWidthText(QStringLiteral("40,60"));
}

void frmArticoliCerca::ConfermaScelta()
{
    // The result is not checked here, and an empty count box reads as 0. A filter that finds no
    // article keeps the dialog open and marks the filter null. An empty filter confirms even with
    // an empty list.
    ComponiFiltro();
    if (!m_filtro.isEmpty() && txtNrArticoli->text().trimmed().toLongLong() == 0) {
        platform::MsgBox(QStringLiteral("Nessun articolo restituito dal filtro utilizzato!"),
                         platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
        m_filtroNullo = true;
        return;
    }
    // With no rows listed, the earlier value of strArticoloScelto is kept.
    if (lstvwArticoli->ListItems().Count() > 0)
        core::vars().strArticoloScelto = lstvwArticoli->selectedKey();
    scarica();
}

void frmArticoliCerca::scegliCorrente()
{
    // An empty list leaves the dialog open and the earlier choice untouched.
    if (lstvwArticoli->ListItems().Count() == 0)
        return;
    core::vars().strArticoloScelto = lstvwArticoli->selectedKey();
    scarica();
}

void frmArticoliCerca::scarica()
{
    QDialog::done(QDialog::Accepted);
}

void frmArticoliCerca::reject()
{
    m_filtroNullo = true;
    core::vars().strArticoloScelto.clear();
    QDialog::reject();
}

void frmArticoliCerca::Toolbar1_ButtonClick(QAction *Button)
{
    // A null action, which pulsante may return, does nothing.
    if (!Button)
        return;
    const QString key = Button->objectName();
    if (key == u"Conferma") {
        ConfermaScelta();
    } else if (key == u"Filtra") {
        ApplicaFiltro();
    } else if (key == u"Pulisci") {
        PulisciCriteri();
        ApplicaFiltro();
    } else if (key == u"Stampa") {
        // After a filter that found nothing, the whole catalogue, as before.
        if (const auto &stampa = serviziPrincipali().StampaArticoli)
            stampa(m_filtroNullo ? SqlFragment() : m_filtro, 1);
    } else if (key == u"Chiudi") {
        // Chiudi closes through scarica, so exec ends as Accepted, but with the filter marked null
        // for callers that read filtroNullo.
        m_filtroNullo = true;
        scarica();
    }
}
