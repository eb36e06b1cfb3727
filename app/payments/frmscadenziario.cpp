/*
 * Runs the deadline register window: a search box, a paged list of deadlines, a pane with the
 * payments of the selected deadline and a grid of totals, together with the SQL builders in
 * payments that produce the list, totals and payments queries and format amounts inside the query.
 * Every filter change goes through ApplicaFiltro, which stores the WHERE clause in m_filtro.
 * CaricaElencoScadenze then reconnects the list, refills the payments pane and, after the first
 * paint, recomputes the totals from that same clause; the print hooks receive it too. Buttons open
 * the deadline and payment dialogs and, when something may have changed, refill the list and
 * reselect the remembered row. While m_caricamento is set nothing is listed; an activation that
 * arrives during the load or while the window is hidden is kept in m_attivazioneSospesa and
 * replayed by aggiornaSeSospeso.
 */
#include "app/payments/frmscadenziario.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/modricerca.h"
#include "app/core/recordsetutil.h"
#include "app/core/recordtoolbar.h"
#include "app/masterdata/avvisipagamenti.h"
#include "app/masterdata/statoscadenze.h"
#include "app/payments/frmscadenzadettaglio.h"
#include "app/payments/frmscadenzavisualizza.h"
#include "app/payments/frmscadenzepaga.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/money.h"
#include "platform/db/recordset.h"
#include "platform/ui/cursoreattesa.h"
#include "platform/ui/prompter.h"
#include "platform/ui/system.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/mkcornice.h"
#include "platform/widgets/qvlistbox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// yyyymmdd as dd/mm/yyyy, as the lists show a stored date.
QString sqlData(const QString &colonna)
{
    // The column holds yyyymmdd as a number; casting it to text lets substr take characters 7–8 as
    // the day, 5–6 as the month and 1–4 as the year, joined with slashes.
    const QString t = QStringLiteral("CAST(%1 AS TEXT)").arg(colonna);
    return QStringLiteral("substr(%1, 7, 2) || '/' || substr(%1, 5, 2) || '/' || substr(%1, 1, 4)").arg(t);
}

} // namespace

namespace payments {

ServiziScadenziario &serviziScadenziario()
{
    static ServiziScadenziario servizi;
    return servizi;
}

// Builds an SQL expression that shows an integer amount as Italian text with thousands dots and a
// decimal comma; dividing by 100 gives cents and by 100 again euros. Example: 1234567 gives abs +
// 50 = 1234617, then 12346 cents, then 123 euros with 12346 % 100 = 46 left over, so the text is
// "123,46".
QString sqlImportoFormattato(const QString &espressione)
{
    // A Null amount counts as zero, so a missing value shows as "0,00" instead of making the whole
    // expression Null.
    const QString valore = QStringLiteral("COALESCE(%1, 0)").arg(espressione);
    // Whole cents, rounded halves away from zero, then euros and the two decimals.
    const QString centesimi = QStringLiteral("((abs(%1) + 50) / 100)").arg(valore);
    const QString euro = QStringLiteral("(%1 / 100)").arg(centesimi);
    // (euro / d) % 1000 is one thousands group; adding 1000 gives a four-digit number whose
    // leading 1 substr drops, so a group of 7 prints as "007".
    const auto gruppo = [&euro](qint64 divisore) {
        // Three digits with their leading zeros.
        return QStringLiteral("substr(CAST(1000 + (%1 / %2) % 1000 AS TEXT), 2)").arg(euro).arg(divisore);
    };
    // The euros grouped by thousands: the leading group bare, the others padded.
    QString gruppi = QStringLiteral("CASE");
    // The thresholds are tried largest first, so the first WHEN that matches prints every group
    // the number has; below 1000 the ELSE prints the euros bare. Example: 1234567 euros matches
    // the 1000000 WHEN and prints "1", then the padded groups for d = 1000 and d = 1, "234" and
    // "567", giving "1.234.567".
    const qint64 potenze[] = {1000000000000000LL, 1000000000000LL, 1000000000LL, 1000000LL, 1000LL};
    for (const qint64 soglia : potenze) {
        QString testo = QStringLiteral("CAST(%1 / %2 AS TEXT)").arg(euro).arg(soglia);
        // For threshold soglia the leading part is euro / soglia without padding, then one padded
        // group for each lower power of a thousand down to 1.
        for (qint64 d = soglia / 1000; d >= 1; d /= 1000)
            testo += QStringLiteral(" || '.' || ") + gruppo(d);
        gruppi += QStringLiteral(" WHEN %1 >= %2 THEN %3").arg(euro).arg(soglia).arg(testo);
    }
    gruppi += QStringLiteral(" ELSE CAST(%1 AS TEXT) END").arg(euro);
    // The minus sign appears only when the rounded cents are nonzero, i.e. for values of -50 or
    // less: -30 rounds to 0 cents and shows "0,00", not "-0,00". The cents are padded to two
    // digits with the same 100 + x trick.
    return QStringLiteral("(CASE WHEN %1 <= -50 THEN '-' ELSE '' END || %2 || ',' || "
                          "substr(CAST(100 + %3 % 100 AS TEXT), 2))")
            .arg(valore, gruppi, centesimi);
}

// Builds the register's list query: document text, subject, description, due date, kind, amounts,
// paid text, state and link, plus the raw due date for ordering. The filter is appended right
// after the ON clause, so whatever text it begins with follows FAT.CODICE directly.
SqlFragment sqlElencoScadenze(qint32 oggi, const SqlFragment &filtro)
{
    // The document: its kind (or "SCADENZA MANUALE" when no invoice joins), a blank, the
    // number with its suffix and the invoice date.
    const QString dataFattura = sqlData(QStringLiteral("FAT.DOCUMENTO_DATA"));
    SqlFragment sql;
    // Pagato shows the formatted paid amount alone when there is no allowance, otherwise the
    // allowance in brackets with "abb." followed by the paid amount.
    sql.append(QStringLiteral(
            "SELECT SCA.CODICE, "
            "(COALESCE(FAT.DOCUMENTO_TIPO, 'SCADENZA MANUALE') || ' ' "
            "|| COALESCE(CAST(FAT.DOCUMENTO_NR AS TEXT), '') "
            "|| CASE WHEN FAT.DOCUMENTO_NR_VAR IS NULL OR FAT.DOCUMENTO_NR_VAR = '' THEN '' "
            "ELSE '/' || FAT.DOCUMENTO_NR_VAR END "
            "|| CASE WHEN FAT.DOCUMENTO_DATA IS NULL THEN '' ELSE ' del ' || %1 END) AS Documento, "
            "SCA.RAGIONE_SOCIALE AS \"Ragione Sociale\", SCA.DESCRIZIONE AS Descrizione, "
            "%2 AS Data, "
            "CASE WHEN SCA.ENTRATA=0 THEN 'Uscita' ELSE 'Entrata' END AS Tipo, "
            "SCA.SCADENZA_IMPORTO_ATTIVO AS Entrate, SCA.SCADENZA_IMPORTO_PASSIVO AS Uscite, "
            "CASE WHEN COALESCE(SCA.ABBUONO, 0)=0 THEN %3 "
            "ELSE '(' || %4 || ' abb.)  ' || %3 END AS Pagato, ")
                       .arg(dataFattura, sqlData(QStringLiteral("SCA.SCADENZA_DATA")),
                            sqlImportoFormattato(QStringLiteral("SCA.SCADENZA_IMPORTO_PAGATO")),
                            sqlImportoFormattato(QStringLiteral("SCA.ABBUONO"))));
    // A settled deadline is SALDATA whatever its date; otherwise oggi, a yyyymmdd number bound to
    // the placeholder, decides: due today or later is SALDARE, earlier is SCADUTA.
    sql.append(SqlFragment{QStringLiteral("CASE WHEN SCA.SALDATA<>0 THEN 'SALDATA' "
                                          "WHEN SCA.SCADENZA_DATA >= ? THEN 'SALDARE' ELSE 'SCADUTA' END "
                                          "AS Stato, "),
                           {oggi}});
    // Collegamento is empty for manual deadlines and "FA-" plus the origin key for the others; the
    // handlers below test exactly that text in the selected item's tag. SCADENZA_DATA is selected
    // raw for ordineElencoScadenze, not for display.
    sql.append(QStringLiteral("CASE WHEN SCA.ORIGINE='MANUALE' THEN '' "
                              "ELSE 'FA-' || SCA.CODICE_TABELLA_ORIGINE END AS Collegamento, "
                              "SCA.SCADENZA_DATA "
                              "FROM SCADENZE AS SCA LEFT JOIN FATTURE_ATTIVE_TESTA AS FAT "
                              "ON SCA.CODICE_TABELLA_ORIGINE = FAT.CODICE"));
    sql.append(filtro);
    return sql;
}

QStringList ordineElencoScadenze()
{
    // The order of the printed register; the key makes it total, so that pages can follow
    // one another.
    return {QStringLiteral("SCADENZA_DATA"), QStringLiteral("CODICE")};
}

// Builds one aggregate row of totals over the filtered deadlines: amounts, what came in or went
// out, allowances, each for receivables, payables and their difference. With no GROUP BY the query
// always yields one row, whose sums are Null when the filter matches nothing.
SqlFragment sqlTotaliScadenziario(const SqlFragment &filtro)
{
    // Receivables are the rows with ENTRATA set, payables the others. The sums come back as
    // whole ten-thousandths on both engines; a sum over no rows is Null.
    const auto somma = [](const QString &espressione) {
        // The cast makes every sum come back as an integer, whatever type the engine's SUM
        // produces for the amount columns.
        return QStringLiteral("CAST(%1 AS BIGINT)").arg(espressione);
    };
    const QString attivo = QStringLiteral("SUM(SCADENZA_IMPORTO_ATTIVO)");
    const QString passivo = QStringLiteral("SUM(SCADENZA_IMPORTO_PASSIVO)");
    // Receipts count the paid amount of receivable rows only, payments that of payable rows only;
    // the other kind adds zero.
    const QString incassati
            = QStringLiteral("SUM(CASE WHEN ENTRATA=0 THEN 0 ELSE SCADENZA_IMPORTO_PAGATO END)");
    const QString pagati
            = QStringLiteral("SUM(CASE WHEN ENTRATA<>0 THEN 0 ELSE SCADENZA_IMPORTO_PAGATO END)");
    const QString abbuonoAttivo = QStringLiteral("SUM(CASE WHEN ENTRATA=0 THEN 0 ELSE ABBUONO END)");
    const QString abbuonoPassivo = QStringLiteral("SUM(CASE WHEN ENTRATA<>0 THEN 0 ELSE ABBUONO END)");
    SqlFragment sql;
    // The Resoconto columns subtract inside the cast, e.g. receivables 1000 and payables 300 give
    // ImportoResoconto 700, and the same for paid amounts and allowances.
    sql.append(QStringLiteral("SELECT ") + somma(attivo) + QStringLiteral(" AS ImportoAttivo, ")
               + somma(passivo) + QStringLiteral(" AS ImportoPassivo, ")
               + somma(attivo + QStringLiteral(" - ") + passivo) + QStringLiteral(" AS ImportoResoconto, ")
               + somma(incassati) + QStringLiteral(" AS Incassati, ")
               + somma(pagati) + QStringLiteral(" AS Pagati, ")
               + somma(incassati + QStringLiteral(" - ") + pagati) + QStringLiteral(" AS PagatoResoconto, ")
               + somma(abbuonoAttivo) + QStringLiteral(" AS AbbuonoAttivo, ")
               + somma(abbuonoPassivo) + QStringLiteral(" AS AbbuonoPassivo, ")
               + somma(abbuonoAttivo + QStringLiteral(" - ") + abbuonoPassivo)
               + QStringLiteral(" AS AbbuonoResoconto FROM SCADENZE"));
    sql.append(filtro);
    return sql;
}

// Lists the payments of one deadline; the Pagamento column shows the row's description for a
// payment and "Abbuono" for an allowance row (ABBUONO nonzero). The key is bound to the
// placeholder, and CaricaPagamentiScadenza passes an empty key to get an empty result that still
// has its column headers.
SqlFragment sqlPagamentiScadenza(const QString &codiceScadenza)
{
    return SqlFragment{QStringLiteral("SELECT CODICE, "
                                      "CASE WHEN ABBUONO=0 THEN DESCRIZIONE ELSE 'Abbuono' END AS Pagamento, "
                                      "MOVIMENTO_IMPORTO AS Importo, %1 AS Data "
                                      "FROM SCADENZE_PAGAMENTI WHERE CODICE_SCADENZA=?")
                               .arg(sqlData(QStringLiteral("MOVIMENTO_DATA"))),
                       {codiceScadenza}};
}

} // namespace payments

namespace {

// Shorthand for the shared connection object, used for the recordsets and their lastError below.
ADOjet_Conn &ado()
{
    return *core::ado();
}

// The tooltip is set only when one is given: the icon-only payment buttons get theirs, the
// captioned buttons keep none.
QPushButton *pulsante(QWidget *parent, const QString &name, const QString &caption,
                      const QString &toolTip = {})
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    return button;
}

// Editable boxes use NoInsert, so text typed and confirmed with Enter stays a filter value and is
// never added as an entry.
QComboBox *combo(QWidget *parent, const QString &name, bool editable)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(12);
    return box;
}

// Right-aligned framed total label that reads "0" until the first totals query fills it.
QLabel *totale(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(110);
    return label;
}

// The value of a sum, Null (no rows) as Null.
QVariant somma(const db::Recordset &rs, const QString &campo)
{
    return rs.value(campo);
}

Money importo(const QVariant &valore)
{
    // The totals' columns are typed as money: a value that is no amount failed the query.
    return db::amountOrZero(valore);
}

} // namespace

// Builds all widgets at construction; the lists, the filter entries and the totals stay empty
// until Form_Load and the first activation.
frmScadenziario::frmScadenziario(QWidget *parent)
    : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmScadenziario"));
    setWindowTitle(QStringLiteral("Scadenziario"));
    creaControlli();
}

frmScadenziario::~frmScadenziario()
{
    qApp->removeEventFilter(this);
}

void frmScadenziario::creaControlli()
{
    auto *outer = new QVBoxLayout(this);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // The key, not the caption, reaches Toolbar1_ButtonClick: the "Prec" button sends
    // "Precedente", "Succ" sends "Successivo".
    const struct
    {
        const char *caption, *key, *toolTip;
    } tasti[] = {{"Primo", "Primo", "Prima Scadenza"},
                 {"Prec", "Precedente", "Scadenza Precedente"},
                 {"Succ", "Successivo", "Scadenza sucessiva"},
                 {"Ultimo", "Ultimo", "Ultima scadenza"},
                 {"Esci", "Esci", "Chiudi Scadenziario"},
                 {"Stampa", "Stampa", "Stampa elenco"},
                 {"Origine", "Origine", "Apri origine scadenza"}};
    for (const auto &t : tasti) {
        const QString key = QString::fromLatin1(t.key);
        QAction *action = Toolbar1->addAction(QString::fromLatin1(t.caption));
        action->setObjectName(key);
        action->setToolTip(QString::fromLatin1(t.toolTip));
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        // With MenuButtonPopup the face of the Stampa button still fires its own action, which
        // runs the per-day print through Toolbar1_ButtonClick, while the arrow opens the three
        // print choices handled by Toolbar1_ButtonMenuClick.
        if (key == QLatin1String("Stampa")) {
            auto *menu = new QMenu(this);
            menu->setObjectName(QStringLiteral("mnuStampa"));
            const struct
            {
                const char *caption, *key;
            } voci[] = {{"Per giorni", "StampaPerGiorni"}, {"Elenco", "StampaElenco"},
                        {"Selezionata", "Selezionata"}};
            for (const auto &v : voci) {
                const QString voce = QString::fromLatin1(v.key);
                QAction *item = menu->addAction(QString::fromLatin1(v.caption));
                item->setObjectName(voce);
                connect(item, &QAction::triggered, this, [this, voce] { Toolbar1_ButtonMenuClick(voce); });
            }
            action->setMenu(menu);
            if (auto *button = qobject_cast<QToolButton *>(Toolbar1->widgetForAction(action)))
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    RecordToolbar::dress(Toolbar1);
    outer->addWidget(Toolbar1);

    auto *top = new QHBoxLayout;
    Frame3 = new QGroupBox(QStringLiteral("Ricerca"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *ricerca = new QGridLayout(Frame3);
    // Only the subject box is editable, so a partial name can be typed and matched with the
    // "Simile a" condition; origin, cycle and state are fixed choices.
    cboIntestatario = combo(Frame3, QStringLiteral("cboIntestatario"), true);
    cboOrigine = combo(Frame3, QStringLiteral("cboOrigine"), false);
    cboCiclo = combo(Frame3, QStringLiteral("cboCiclo"), false);
    cboStato = combo(Frame3, QStringLiteral("cboStato"), false);
    txtDal = new NewDataControlMarnok::NewDataControl(Frame3);
    txtDal->setObjectName(QStringLiteral("txtDal"));
    txtAl = new NewDataControlMarnok::NewDataControl(Frame3);
    txtAl->setObjectName(QStringLiteral("txtAl"));
    cmdFiltra = pulsante(Frame3, QStringLiteral("cmdFiltra"), QStringLiteral("Filtra elenco"));
    cmdPulisciFiltro = pulsante(Frame3, QStringLiteral("cmdPulisciFiltro"), QStringLiteral("Pulisci Filtri"));
    ricerca->addWidget(new QLabel(QStringLiteral("Intestatario:"), Frame3), 0, 0);
    ricerca->addWidget(cboIntestatario, 0, 1, 1, 3);
    ricerca->addWidget(new QLabel(QStringLiteral("Origine:"), Frame3), 1, 0);
    ricerca->addWidget(cboOrigine, 1, 1);
    ricerca->addWidget(new QLabel(QStringLiteral("Ciclo:"), Frame3), 1, 2);
    ricerca->addWidget(cboCiclo, 1, 3);
    ricerca->addWidget(new QLabel(QStringLiteral("Stato:"), Frame3), 2, 0);
    ricerca->addWidget(cboStato, 2, 1);
    ricerca->addWidget(new QLabel(QStringLiteral("Data dal"), Frame3), 3, 0);
    auto *date = new QHBoxLayout;
    date->addWidget(txtDal);
    date->addWidget(txtAl);
    ricerca->addLayout(date, 3, 1, 1, 3);
    auto *filtri = new QHBoxLayout;
    filtri->addStretch(1);
    filtri->addWidget(cmdFiltra);
    filtri->addWidget(cmdPulisciFiltro);
    ricerca->addLayout(filtri, 4, 0, 1, 4);
    top->addWidget(Frame3);

    Frame1 = new QGroupBox(QStringLiteral("Contolli scadenze"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *controlli = new QVBoxLayout(Frame1);
    cmdAggiungiScadenza = pulsante(Frame1, QStringLiteral("cmdAggiungiScadenza"), QStringLiteral("Aggiungi"));
    cmdModificaScadenza = pulsante(Frame1, QStringLiteral("cmdModificaScadenza"), QStringLiteral("Modifica"));
    cmdEliminaScadenza = pulsante(Frame1, QStringLiteral("cmdEliminaScadenza"), QStringLiteral("Elimina"));
    cmdApriScadenza = pulsante(Frame1, QStringLiteral("cmdApriScadenza"), QStringLiteral("Visualizza"));
    cmdPagaScadenza = pulsante(Frame1, QStringLiteral("cmdPagaScadenza"), QStringLiteral("Paga"));
    for (QPushButton *b : {cmdAggiungiScadenza, cmdModificaScadenza, cmdEliminaScadenza, cmdApriScadenza,
                           cmdPagaScadenza})
        controlli->addWidget(b);
    controlli->addStretch(1);
    top->addWidget(Frame1);
    top->addStretch(1);
    outer->addLayout(top);

    imlstICONE = new widgets::ImageList(this);
    masterdata::AggiungiIcone(imlstICONE);
    lstvwScadenze = new widgets::QV_ListBox(this);
    lstvwScadenze->setObjectName(QStringLiteral("lstvwScadenze"));
    lstvwScadenze->setFullrowselect(true);
    // Entrate and Uscite arrive as raw amounts and are typed as Money for display; Pagato is
    // already text formatted in SQL, so it gets a right-aligning delegate instead of a type.
    lstvwScadenze->setColumnTypes({{QStringLiteral("Entrate"), db::ColumnType::Money},
                                   {QStringLiteral("Uscite"), db::ColumnType::Money}});
    // The eighth shown column, "Pagato".
    lstvwScadenze->setItemDelegateForColumn(7, new masterdata::DelegatoADestra(lstvwScadenze));
    outer->addWidget(lstvwScadenze, 3);

    auto *pagamenti = new QHBoxLayout;
    auto *elencoPagamenti = new QVBoxLayout;
    elencoPagamenti->addWidget(new QLabel(QStringLiteral("Dettaglio pagamenti"), this));
    lstvwDettaglioPagamenti = new widgets::QV_ListBox(this);
    lstvwDettaglioPagamenti->setObjectName(QStringLiteral("lstvwDettaglioPagamenti"));
    lstvwDettaglioPagamenti->setFullrowselect(true);
    lstvwDettaglioPagamenti->setColumnTypes({{QStringLiteral("Importo"), db::ColumnType::Money}});
    elencoPagamenti->addWidget(lstvwDettaglioPagamenti);
    pagamenti->addLayout(elencoPagamenti, 1);
    auto *tastiPagamenti = new QVBoxLayout;
    cmdApriPagamento = pulsante(this, QStringLiteral("cmdApriPagamento"), QString(),
                                QStringLiteral("Apri il pagamento selezionato"));
    cmdModificaPagamento = pulsante(this, QStringLiteral("cmdModificaPagamento"), QString(),
                                    QStringLiteral("Modifica il pagamento selezionato"));
    cmdEliminaPagamento = pulsante(this, QStringLiteral("cmdEliminaPagamento"), QString(),
                                   QStringLiteral("Elimina il pagamento selezionato"));
    // The icons pair with the buttons by position, i walking through both lists together.
    const QStyle::StandardPixmap icone[] = {QStyle::SP_FileDialogContentsView,
                                            QStyle::SP_FileDialogDetailedView, QStyle::SP_TrashIcon};
    int i = 0;
    for (QPushButton *b : {cmdApriPagamento, cmdModificaPagamento, cmdEliminaPagamento}) {
        b->setIcon(style()->standardIcon(icone[i++]));
        tastiPagamenti->addWidget(b);
    }
    tastiPagamenti->addStretch(1);
    pagamenti->addLayout(tastiPagamenti);
    outer->addLayout(pagamenti, 1);

    fraTotale = new widgets::mkCornice(QStringLiteral("Scadenziario"), this);
    fraTotale->setObjectName(QStringLiteral("fraTotale"));
    auto *totali = new QGridLayout(fraTotale);
    // The headers sit in row 0 from column 1; column 0 of rows 1 to 3 holds the group names added
    // below.
    const QStringList colonne{QStringLiteral(" Totale"), QStringLiteral(" Incassati"),
                              QStringLiteral(" Abbuono"), QStringLiteral("Conto aperto")};
    for (int c = 0; c < colonne.size(); ++c)
        totali->addWidget(new QLabel(colonne.at(c), fraTotale), 0, c + 1);
    lblEntrateImporto = totale(fraTotale, QStringLiteral("lblEntrateImporto"));
    lblEntrateIncassato = totale(fraTotale, QStringLiteral("lblEntrateIncassato"));
    lblEntrateAbbuono = totale(fraTotale, QStringLiteral("lblEntrateAbbuono"));
    lblEntrateDifferenza = totale(fraTotale, QStringLiteral("lblEntrateDifferenza"));
    lblUsciteImporto = totale(fraTotale, QStringLiteral("lblUsciteImporto"));
    lblUsciteIncassato = totale(fraTotale, QStringLiteral("lblUsciteIncassato"));
    lblUsciteAbbuono = totale(fraTotale, QStringLiteral("lblUsciteAbbuono"));
    lblUsciteDifferenza = totale(fraTotale, QStringLiteral("lblUsciteDifferenza"));
    lblResocontoImporto = totale(fraTotale, QStringLiteral("lblResocontoImporto"));
    lblResocontoIncassato = totale(fraTotale, QStringLiteral("lblResocontoIncassato"));
    lblResocontoAbbuono = totale(fraTotale, QStringLiteral("lblResocontoAbbuono"));
    lblResocontoDifferenza = totale(fraTotale, QStringLiteral("lblResocontoDifferenza"));
    // One row per group, in header order; the second cell's tooltip comes from secondo, so on the
    // payables row it reads "Pagati" rather than "Incassati".
    const struct
    {
        const char *gruppo;
        const char *secondo;
        QLabel *etichette[4];
    } righe[] = {
        {"Entrate", " Incassati",
         {lblEntrateImporto, lblEntrateIncassato, lblEntrateAbbuono, lblEntrateDifferenza}},
        {"Uscite", " Pagati", {lblUsciteImporto, lblUsciteIncassato, lblUsciteAbbuono, lblUsciteDifferenza}},
        {"Resoconto", " Incassati",
         {lblResocontoImporto, lblResocontoIncassato, lblResocontoAbbuono, lblResocontoDifferenza}},
    };
    int r = 1;
    for (const auto &riga : righe) {
        totali->addWidget(new QLabel(QString::fromLatin1(riga.gruppo), fraTotale), r, 0);
        for (int c = 0; c < 4; ++c) {
            riga.etichette[c]->setToolTip(c == 1 ? QString::fromLatin1(riga.secondo).trimmed()
                                                 : colonne.at(c).trimmed());
            totali->addWidget(riga.etichette[c], r, c + 1);
        }
        ++r;
    }
    outer->addWidget(fraTotale);

    connect(cmdFiltra, &QPushButton::clicked, this, &frmScadenziario::cmdFiltra_Click);
    connect(cmdPulisciFiltro, &QPushButton::clicked, this, &frmScadenziario::cmdPulisciFiltro_Click);
    connect(cmdAggiungiScadenza, &QPushButton::clicked, this, &frmScadenziario::cmdAggiungiScadenza_Click);
    connect(cmdModificaScadenza, &QPushButton::clicked, this, &frmScadenziario::cmdModificaScadenza_Click);
    connect(cmdEliminaScadenza, &QPushButton::clicked, this, &frmScadenziario::cmdEliminaScadenza_Click);
    connect(cmdApriScadenza, &QPushButton::clicked, this, &frmScadenziario::cmdApriScadenza_Click);
    connect(cmdPagaScadenza, &QPushButton::clicked, this, &frmScadenziario::cmdPagaScadenza_Click);
    connect(cmdApriPagamento, &QPushButton::clicked, this, &frmScadenziario::cmdApriPagamento_Click);
    connect(cmdModificaPagamento, &QPushButton::clicked, this, &frmScadenziario::cmdModificaPagamento_Click);
    connect(cmdEliminaPagamento, &QPushButton::clicked, this, &frmScadenziario::cmdEliminaPagamento_Click);
    connect(lstvwScadenze, &widgets::QV_ListBox::ItemClick, this,
            [this](widgets::ListItem *) { lstvwScadenze_ItemClick(); });
    // A further page that cannot be read is told as the list's own failure is.
    connect(lstvwScadenze, &widgets::QV_ListBox::pageReadFailed, this,
            [this] { core::ErroreAggiornamento(Errore(lstvwScadenze->lastSqlError())); });
    // A choice in any of the filter boxes filters at once.
    for (QComboBox *box : {cboIntestatario, cboOrigine, cboCiclo, cboStato})
        connect(box, &QComboBox::activated, this, [this] { ApplicaFiltro(); });
    // The date boxes report keys as an ASCII code; 13 is carriage return, so Enter in either date
    // applies the filter.
    for (NewDataControlMarnok::NewDataControl *casella : {txtDal, txtAl}) {
        connect(casella, &NewDataControlMarnok::NewDataControl::KeyPress, this, [this](qint16 *KeyAscii) {
            if (*KeyAscii == 13)
                ApplicaFiltro();
        });
    }
    // Enter in the subject box filters by what was typed; the box itself would look for a
    // matching entry instead.
    cboIntestatario->lineEdit()->installEventFilter(this);
    // A deadline that a dialog found deleted on another workstation (the user has been told):
    // the list shows what is stored.
    connect(&masterdata::avvisiPagamenti(), &masterdata::AvvisiPagamenti::scadenzaEliminata, this,
            [this] {
                // A hidden window does not refill; its next activation reapplies the filter
                // anyway.
                if (!isVisible())
                    return;
                // The selection is remembered before the refill and restored after it, with the
                // payments pane following the restored row.
                lstvwScadenze->rememberSelection();
                CaricaElencoScadenze();
                ripristinaSelezione();
            });
}

// Filters and consumes Return and Enter typed in the subject box's editor; returning true keeps
// the combo box from handling the key. Other keys and objects go to the base class.
bool frmScadenziario::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cboIntestatario->lineEdit() && event->type() == QEvent::KeyPress) {
        const auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            ApplicaFiltro();
            return true;
        }
    }
    return ChildForm::eventFilter(watched, event);
}

// With m_caricamento set, the ApplicaFiltro at the end of InizializzaFiltri builds m_filtro but
// CaricaElencoScadenze returns at once. Clearing the flag and calling aggiornaSeSospeso then lists
// only if an activation arrived during the load and the window is visible.
void frmScadenziario::Form_Load()
{
    // Nothing is listed while the window loads: the first activation fills the list.
    m_caricamento = true;
    ChildForm::Form_Load();
    lstvwScadenze->setSmallIcons(imlstICONE);
    InizializzaFiltri(true);
    m_caricamento = false;
    aggiornaSeSospeso();
}

QWidget *frmScadenziario::elencoIniziale() const
{
    return lstvwScadenze;
}

void frmScadenziario::Form_Activate()
{
    ChildForm::Form_Activate();
    // Every return to the window shows the current data. Opened beside maximised windows, the
    // window is shown maximised and made active while it still loads: that activation fills
    // the list once the load is over and the window is visible.
    if (m_caricamento || !isVisible()) {
        m_attivazioneSospesa = true;
        return;
    }
    ApplicaFiltro();
}

// The window may become visible only after its activation was deferred; showing it replays that
// activation.
void frmScadenziario::showEvent(QShowEvent *event)
{
    ChildForm::showEvent(event);
    aggiornaSeSospeso();
}

// Runs a deferred activation only when one is pending, the load is over and the window is visible;
// the flag is cleared first, so each deferred activation filters once.
void frmScadenziario::aggiornaSeSospeso()
{
    if (!m_attivazioneSospesa || m_caricamento || !isVisible())
        return;
    m_attivazioneSospesa = false;
    ApplicaFiltro();
}

// Resets every filter to its default (all subjects, origins and cycles, state "Pagare", no dates)
// and applies it. With vociDopo the names and origins are read later; otherwise they are read now,
// and a failed read returns here, leaving the boxes with only their first entries and the filter
// not reapplied.
void frmScadenziario::InizializzaFiltri(bool vociDopo)
{
    cboIntestatario->clear();
    cboIntestatario->addItem(QString());
    cboOrigine->clear();
    cboOrigine->addItem(QStringLiteral("Tutte"));
    if (vociDopo) {
        // The names and origins read the whole table: as the window opens they come after
        // its first rows are shown.
        // A list that could not be read has told why: the names are not read after it.
        QTimer::singleShot(0, this, [this] {
            if (!lstvwScadenze->lastSqlError().isValid())
                CaricaVociFiltri();
        });
    } else if (!CaricaVociFiltri()) {
        return;
    }
    cboIntestatario->setCurrentIndex(0);
    cboOrigine->setCurrentIndex(0);
    cboCiclo->clear();
    cboCiclo->addItems({QStringLiteral("Tutte"), QStringLiteral("Attive"), QStringLiteral("Passive")});
    cboCiclo->setCurrentIndex(0);
    cboStato->clear();
    cboStato->addItems({QStringLiteral("Tutte"), QStringLiteral("Pagate"), QStringLiteral("Pagare")});
    // Index 2 is "Pagare": by default only deadlines not settled (SALDATA=0) are listed.
    cboStato->setCurrentIndex(2);
    // ApplicaFiltro adds a date bound only when NumeroDaData is nonzero, so these cleared dates
    // must leave it at zero for the default filter to have no date range.
    txtDal->setData(QString());
    txtAl->setData(QString());
    ApplicaFiltro();
}

// Appends the distinct subjects and origins of SCADENZE after each box's first entry. Each read
// that fails shows its error box and returns false; && means the origins are not read when the
// names fail. A Null value becomes an empty entry through Nz.
bool frmScadenziario::CaricaVociFiltri()
{
    // Added after each box's first entry; the entry chosen and the text typed stay.
    const auto riempi = [](QComboBox *box, const QString &sql) {
        std::unique_ptr<db::Recordset> rs = ado().Recordset(SqlFragment{sql, {}}, false);
        if (!rs) {
            core::ErroreGenerico(ado().lastError().value_or(Errore()));
            return false;
        }
        while (!rs->isEOF()) {
            box->addItem(core::Nz(rs->value(QStringLiteral("Campo")), QString()).toString());
            rs->moveNext();
        }
        core::ChiudiRecordset(rs);
        return true;
    };
    return riempi(cboIntestatario, QStringLiteral("SELECT DISTINCT RAGIONE_SOCIALE as Campo FROM SCADENZE"))
            && riempi(cboOrigine, QStringLiteral("SELECT DISTINCT ORIGINE as Campo FROM SCADENZE"));
}

// Turns the filter boxes into conditions, joins them with core::ComponiWhere into m_filtro and
// refills the list; each value travels inside its SqlFragment. "Tutte" entries and an empty
// subject add nothing, so the default clause is RIBA=0 with SALDATA=0.
void frmScadenziario::ApplicaFiltro()
{
    // Deadlines collected by bank receipt never belong to the register.
    QList<SqlFragment> condizioni{SqlFragment{QStringLiteral("RIBA=0"), {}}};
    const QString intestatario = cboIntestatario->currentText();
    if (!intestatario.isEmpty())
        condizioni.append(core::CondizioneTesto(QStringLiteral("Simile a"),
                                                QStringLiteral("RAGIONE_SOCIALE"), intestatario));
    const QString origine = cboOrigine->currentText();
    if (origine != QLatin1String("Tutte"))
        condizioni.append(core::CondizioneTesto(QStringLiteral("Uguale a"), QStringLiteral("ORIGINE"),
                                                origine));
    const QString ciclo = cboCiclo->currentText();
    if (ciclo != QLatin1String("Tutte"))
        condizioni.append({ciclo == QLatin1String("Attive") ? QStringLiteral("ENTRATA<>0")
                                                             : QStringLiteral("ENTRATA=0"),
                           {}});
    const QString stato = cboStato->currentText();
    if (stato != QLatin1String("Tutte"))
        condizioni.append({stato == QLatin1String("Pagate") ? QStringLiteral("SALDATA<>0")
                                                             : QStringLiteral("SALDATA=0"),
                           {}});
    // A zero date number adds no bound; both bounds are inclusive, so equal dates select a single
    // day.
    if (const qint32 dal = txtDal->NumeroDaData())
        condizioni.append({QStringLiteral("SCADENZA_DATA >= ?"), {dal}});
    if (const qint32 al = txtAl->NumeroDaData())
        condizioni.append({QStringLiteral("SCADENZA_DATA <= ?"), {al}});
    m_filtro = core::ComponiWhere(condizioni);
    // The print procedures paste the clause before their own further text.
    m_filtro.append(QStringLiteral(" "));
    CaricaElencoScadenze();
}

// Does nothing during the load. On a failed connection the error box is shown, but the payments
// pane is still reloaded and the totals still scheduled.
void frmScadenziario::CaricaElencoScadenze()
{
    if (m_caricamento)
        return;
    const platform::CursoreAttesa attesa;
    // Today's date as a number feeds the Stato column, so a deadline due today still shows as
    // SALDARE.
    const SqlFragment sql
            = payments::sqlElencoScadenze(core::DataInNumero(platform::clock().today()), m_filtro);
    // The list reads a page at a time.
    if (!lstvwScadenze->ConnettiPaginato(core::vars().cnnDatabase, sql, payments::ordineElencoScadenze(),
                                         QStringLiteral("CODICE,Documento,Ragione Sociale,Descrizione,Data,"
                                                        "Tipo,Entrate,Uscite,Pagato"),
                                         false, QStringLiteral("Collegamento"), QStringLiteral("Stato"),
                                         widgets::QV_ListBox::SixthColumn::Picture))
        core::ErroreAggiornamento(Errore(lstvwScadenze->lastSqlError()));
    // The refill changes the list's rows, so the payments pane is reloaded for whatever row is now
    // selected.
    CaricaPagamentiScadenza();
    // The totals run over every deadline of the filter: the first rows are shown before them.
    lstvwScadenze->dopoIlPrimoDisegno(this, [this] { CalcolaTotaliScadenziario(); });
}

// Reads the single totals row with the same m_filtro as the list, so the grid covers every
// filtered deadline, not just the loaded pages; all nine columns are typed as Money. When the
// query fails the error box is shown and the labels keep their previous values.
void frmScadenziario::CalcolaTotaliScadenziario()
{
    const SqlFragment sql = payments::sqlTotaliScadenziario(m_filtro);
    db::RecordsetOptions options;
    options.readOnly = true;
    for (const char *campo : {"ImportoAttivo", "ImportoPassivo", "ImportoResoconto", "Incassati", "Pagati",
                              "PagatoResoconto", "AbbuonoAttivo", "AbbuonoPassivo", "AbbuonoResoconto"})
        options.columnTypes.insert(QString::fromLatin1(campo), db::ColumnType::Money);
    std::unique_ptr<db::Recordset> rs = ado().Recordset(sql, false, options);
    if (!rs) {
        core::ErroreGenerico(ado().lastError().value_or(Errore()));
        return;
    }
    const struct
    {
        const char *campi[3];
        QLabel *etichette[4];
    } gruppi[] = {
        {{"ImportoAttivo", "Incassati", "AbbuonoAttivo"},
         {lblEntrateImporto, lblEntrateIncassato, lblEntrateAbbuono, lblEntrateDifferenza}},
        {{"ImportoPassivo", "Pagati", "AbbuonoPassivo"},
         {lblUsciteImporto, lblUsciteIncassato, lblUsciteAbbuono, lblUsciteDifferenza}},
        {{"ImportoResoconto", "PagatoResoconto", "AbbuonoResoconto"},
         {lblResocontoImporto, lblResocontoIncassato, lblResocontoAbbuono, lblResocontoDifferenza}},
    };
    // Per group the open balance is the first value minus the other two: a total of 1000, 600
    // received and 50 allowed leave 350. For Resoconto the net columns are subtracted the same
    // way.
    for (const auto &g : gruppi) {
        Money aperto;
        for (int i = 0; i < 3; ++i) {
            // A sum over no deadline reads Null: it shows as an amount of zero, with its decimals.
            const Money valore = rs->isEOF() ? Money() : importo(somma(*rs, QString::fromLatin1(g.campi[i])));
            g.etichette[i]->setText(core::FormattaNumero(QVariant::fromValue(valore), 2));
            aperto = i == 0 ? valore : aperto - valore;
        }
        // The open balance: the total less what came in and what was allowed.
        g.etichette[3]->setText(core::FormattaNumero(QVariant::fromValue(aperto), 2));
    }
    core::ChiudiRecordset(rs);
}

// With no deadline listed, the pane is connected to the empty-key query so its headers show; only
// if that fails are its items cleared. Otherwise it lists the selected deadline's payments and
// enables the three payment buttons only when there is at least one.
void frmScadenziario::CaricaPagamentiScadenza()
{
    if (lstvwScadenze->ListItems().Count() == 0) {
        // Emptied through the query of no deadline, so that its column headers are shown.
        if (!lstvwDettaglioPagamenti->Connetti(core::vars().cnnDatabase,
                                               payments::sqlPagamentiScadenza(QString()), QString(), false))
            lstvwDettaglioPagamenti->ListItems().Clear();
        return;
    }
    const SqlFragment sql = payments::sqlPagamentiScadenza(lstvwScadenze->selectedKey());
    if (!lstvwDettaglioPagamenti->Connetti(core::vars().cnnDatabase, sql, QString(), false))
        core::ErroreAggiornamento(Errore(lstvwDettaglioPagamenti->lastSqlError()));
    const bool pagamenti = lstvwDettaglioPagamenti->ListItems().Count() > 0;
    cmdApriPagamento->setEnabled(pagamenti);
    cmdModificaPagamento->setEnabled(pagamenti);
    cmdEliminaPagamento->setEnabled(pagamenti);
}

// A click on an empty list does nothing.
void frmScadenziario::lstvwScadenze_ItemClick()
{
    if (lstvwScadenze->ListItems().Count() > 0)
        CaricaPagamentiScadenza();
}

void frmScadenziario::ripristinaSelezione()
{
    lstvwScadenze->restoreSelection();
    // The refill showed the payments of its first row; the pane follows the deadline that
    // is selected again.
    CaricaPagamentiScadenza();
}

void frmScadenziario::cmdFiltra_Click()
{
    ApplicaFiltro();
}

void frmScadenziario::cmdPulisciFiltro_Click()
{
    InizializzaFiltri();
}

// Only links starting with "FA" are opened: the link is stored in the global strDocumentoScelto
// before the CercaDocumento hook is called with sezione and voce. With no hook set, nothing opens.
void frmScadenziario::apriDocumento(const QString &collegamento, int sezione, int voce)
{
    if (!collegamento.startsWith(QLatin1String("FA")))
        return;
    core::vars().strDocumentoScelto = collegamento;
    if (const auto &cerca = payments::serviziScadenziario().CercaDocumento)
        cerca(sezione, voce);
}

// The list is refilled only when the detail dialog reports an addition.
void frmScadenziario::cmdAggiungiScadenza_Click()
{
    if (frmScadenzaDettaglio::istanza()->DisplayAggiungiManuale())
        CaricaElencoScadenze();
}

// Deadlines linked to a document are not edited here: after a Yes their origin document opens,
// after a No the handler returns at once. Manual deadlines go to the detail dialog, and the list
// is refilled when it reports a change. Both paths end by restoring the selection and its payments
// pane.
void frmScadenziario::cmdModificaScadenza_Click()
{
    const QString codice = lstvwScadenze->selectedKey();
    if (codice.isEmpty())
        return;
    lstvwScadenze->rememberSelection();
    const QString collegamento = lstvwScadenze->SelectedItem().Tag;
    if (!collegamento.isEmpty()) {
        if (MsgBox(QStringLiteral("Le scadenze create da documenti devono essere modificate dal documento "
                                  "di origine.\nPer registrare il pagamento cliccare sul pulsante 'Paga' e "
                                  "non il pulsante 'Modifica'\nSi vuole aprire il documento di origine?"),
                   MsgButtons::YesNo, MsgIcon::Question)
            == MsgResult::No)
            return;
        apriDocumento(collegamento, 1, 4);
    } else {
        if (frmScadenzaDettaglio::istanza()->DisplayModifica(codice))
            CaricaElencoScadenze();
    }
    ripristinaSelezione();
    core::SetFocusSicuro(lstvwScadenze);
}

// Same pattern as Modifica: linked deadlines can only be removed from their document, which opens
// after a Yes with its own section and item; manual ones go to the view dialog with its second
// argument true, and the list is refilled when it reports a change.
void frmScadenziario::cmdEliminaScadenza_Click()
{
    const QString codice = lstvwScadenze->selectedKey();
    if (codice.isEmpty())
        return;
    lstvwScadenze->rememberSelection();
    const QString collegamento = lstvwScadenze->SelectedItem().Tag;
    if (!collegamento.isEmpty()) {
        if (MsgBox(QStringLiteral("Le scadenze create da documenti possono essere eliminate solo dal "
                                  "documento di origine.\nSi vuole aprire il documento di origine?"),
                   MsgButtons::YesNo, MsgIcon::Question)
            == MsgResult::No)
            return;
        apriDocumento(collegamento, 3, 3);
    } else {
        if (frmScadenzaVisualizza::istanza()->Display(codice, true))
            CaricaElencoScadenze();
    }
    ripristinaSelezione();
    core::SetFocusSicuro(lstvwScadenze);
}

// The view dialog is called with its second argument false; only a true result refills the list
// and restores the selection.
void frmScadenziario::cmdApriScadenza_Click()
{
    const QString codice = lstvwScadenze->selectedKey();
    if (codice.isEmpty())
        return;
    lstvwScadenze->rememberSelection();
    // A payment changed or deleted in the view changes the deadline's amounts in the list.
    if (frmScadenzaVisualizza::istanza()->Display(codice, false)) {
        CaricaElencoScadenze();
        ripristinaSelezione();
    }
    core::SetFocusSicuro(lstvwScadenze);
}

// DisplayDaScadenza reports nothing back, so after any close the list is refilled and the
// selection restored; with an empty list no dialog opens. The selection is remembered after the
// modal dialog, while the list still shows the same rows.
void frmScadenziario::cmdPagaScadenza_Click()
{
    if (lstvwScadenze->ListItems().Count() > 0) {
        frmScadenzePaga::DisplayDaScadenza(lstvwScadenze->selectedKey());
        lstvwScadenze->rememberSelection();
        CaricaElencoScadenze();
        ripristinaSelezione();
    }
    core::SetFocusSicuro(lstvwScadenze);
}

// The deadline key only guards against an empty list; the read-only dialog gets the payment key
// selected in the pane, and nothing is refilled after it.
void frmScadenziario::cmdApriPagamento_Click()
{
    if (lstvwScadenze->selectedKey().isEmpty())
        return;
    frmScadenzePaga::DisplayVisualizza(lstvwDettaglioPagamenti->selectedKey());
}

// The payment dialog tells its caller nothing, so the list, the deadline's amounts and its
// payments pane are always reloaded.
void frmScadenziario::cmdModificaPagamento_Click()
{
    if (lstvwScadenze->selectedKey().isEmpty())
        return;
    lstvwScadenze->rememberSelection();
    frmScadenzePaga::DisplayModifica(lstvwDettaglioPagamenti->selectedKey());
    CaricaElencoScadenze();
    ripristinaSelezione();
}

// As with Modifica: the deletion dialog reports nothing, so the list is always refilled and the
// selection restored.
void frmScadenziario::cmdEliminaPagamento_Click()
{
    if (lstvwScadenze->selectedKey().isEmpty())
        return;
    lstvwScadenze->rememberSelection();
    frmScadenzePaga::DisplayElimina(lstvwDettaglioPagamenti->selectedKey());
    CaricaElencoScadenze();
    ripristinaSelezione();
}

// Each navigation key is passed to moveTo with its own code; Esci unloads the window, and the
// Stampa face runs the per-day print. Origine reports a manual deadline, opens an "FA" link with
// the same section and item as Modifica, and calls any other link unrecognised.
void frmScadenziario::Toolbar1_ButtonClick(const QString &key)
{
    if (key == QLatin1String("Primo")) {
        lstvwScadenze->moveTo(0);
    } else if (key == QLatin1String("Precedente")) {
        lstvwScadenze->moveTo(1);
    } else if (key == QLatin1String("Successivo")) {
        lstvwScadenze->moveTo(2);
    } else if (key == QLatin1String("Ultimo")) {
        lstvwScadenze->moveTo(3);
    } else if (key == QLatin1String("Esci")) {
        Unload();
    } else if (key == QLatin1String("Stampa")) {
        Toolbar1_ButtonMenuClick(QStringLiteral("StampaPerGiorni"));
    } else if (key == QLatin1String("Origine")) {
        if (lstvwScadenze->selectedKey().isEmpty())
            return;
        const QString collegamento = lstvwScadenze->SelectedItem().Tag;
        if (collegamento.isEmpty()) {
            MsgBox(QStringLiteral("Questa scadenza è stata creata manualmente e non è collegata ad alcun "
                                  "documento."),
                   MsgButtons::OkOnly, MsgIcon::Information);
        } else if (collegamento.startsWith(QLatin1String("FA"))) {
            apriDocumento(collegamento, 1, 4);
        } else {
            MsgBox(QStringLiteral("Origine non riconosciuta!"), MsgButtons::OkOnly, MsgIcon::Exclamation);
        }
    }
}

// Prints nothing when the list is empty. Each print service is optional and is called only when
// set: the two list prints get m_filtro with its trailing blank, and "Selezionata" prints the
// selected deadline with 1 as its second argument.
void frmScadenziario::Toolbar1_ButtonMenuClick(const QString &key)
{
    if (lstvwScadenze->ListItems().Count() == 0)
        return;
    const payments::ServiziScadenziario &servizi = payments::serviziScadenziario();
    if (key == QLatin1String("StampaPerGiorni")) {
        if (servizi.StampaScadenziario)
            servizi.StampaScadenziario(m_filtro);
    } else if (key == QLatin1String("StampaElenco")) {
        if (servizi.StampaScadenziarioNoGruppo)
            servizi.StampaScadenziarioNoGruppo(m_filtro);
    } else if (key == QLatin1String("Selezionata")) {
        if (servizi.StampaScadenzaDettaglio)
            servizi.StampaScadenzaDettaglio(lstvwScadenze->selectedKey(), 1);
    }
}
