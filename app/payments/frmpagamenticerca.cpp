/*
 * Builds a query over TipiPagamenti from two unit filters and up to two field criteria, runs it
 * into the result list and reports a clicked row's code through tipoScelto. The constructor lays
 * out the widgets and sends Enter in the criterion texts and in the free query box through
 * eventFilter. cmdCerca runs the fragment that ComponiRicerca composes. cmdSQL shows the free
 * query box, and a second click runs EseguiSQL, which checks the text before connecting the list
 * to it. Both paths keep the last query in m_strSQL.
 */
#include "app/payments/frmpagamenticerca.h"

#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/qvlistbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Kiave comes ahead of the three shown columns (Codice, Cat, Descrizione), whose widths cmdCerca
// sets to "30,20,50".
const QString Ricerca = QStringLiteral("SELECT Codice AS Kiave,Codice,Cat,Descrizione FROM TipiPagamenti ");

// Gives array-style object names: nome("chkAbilita", 1) yields "chkAbilita(1)".
QString nome(const char *base, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index);
}

// One criterion: the field, the condition's operator and the text as a bound value; "Simile a"
// matches the text as a prefix.
void aggiungiCriterio(QString *testo, QVariantList *valori, const QString &campo, int condizione,
                      const QString &valore)
{
    // The condition index follows cboCond's order: 0 "Uguale a", 1 "Simile a", 2 "Diverso da".
    // qBound turns -1 (no choice) into "=". For example, CODICE with condition 1 and text "AB"
    // adds " CODICE LIKE ?" and binds "AB%".
    static const char *operatori[] = {"=", "LIKE", "<>"};
    *testo += QLatin1Char(' ') + campo + QLatin1Char(' ')
            + QLatin1String(operatori[qBound(0, condizione, 2)]) + QStringLiteral(" ?");
    valori->append(condizione == 1 ? valore + QLatin1Char('%') : valore);
}

// Fills the caller's three-slot array with Ignora/Giorni/Mesi buttons and checks the first, so the
// filter starts off.
QGroupBox *filtroUnita(const QString &titolo, const char *nomeOpzioni, QRadioButton *opzioni[3])
{
    auto *box = new QGroupBox(titolo);
    auto *layout = new QVBoxLayout(box);
    const QStringList testi = {QStringLiteral("Ignora"), QStringLiteral("Giorni"), QStringLiteral("Mesi")};
    for (int i = 0; i < 3; ++i) {
        opzioni[i] = new QRadioButton(testi.at(i), box);
        opzioni[i]->setObjectName(nome(nomeOpzioni, i));
        layout->addWidget(opzioni[i]);
    }
    opzioni[0]->setChecked(true);
    return box;
}

void informa(const QString &testo, platform::MsgIcon icona = platform::MsgIcon::Information)
{
    platform::MsgBox(testo, platform::MsgButtons::OkOnly, icona);
}

} // namespace

// Each criterion row is a checkbox plus a hidden frame holding field, condition and text. Only the
// second row's grid also holds the AND/OR box.
frmPagamentiCerca::frmPagamentiCerca(QWidget *parent)
    : QWidget(parent)
{
    fraFrequenza = filtroUnita(QStringLiteral("Frequenza Scadenze"), "optGestFrequenza", optGestFrequenza);
    fraFrequenza->setObjectName(QStringLiteral("fraFrequenza"));
    fraScadenze = filtroUnita(QStringLiteral("Prima Scadenze"), "optGestScadenze", optGestScadenze);
    fraScadenze->setObjectName(QStringLiteral("fraScadenze"));

    const QStringList campi
            = {"CAT",       "CODICE",    "DESCRIZIONE", "NrRate",  "INIZIO_SCAD", "GiornoScad",
               "UtenteADD", "UtenteMOD", "DataADD",     "DataMOD", "Notes"};
    const QStringList condizioni = {"Uguale a", "Simile a", "Diverso da"};
    auto *righe = new QVBoxLayout;
    for (int i = 0; i < 2; ++i) {
        chkAbilita[i] = new QCheckBox(QStringLiteral("Abilita"), this);
        chkAbilita[i]->setObjectName(nome("chkAbilita", i));
        fraRicerca[i] = new QFrame(this);
        fraRicerca[i]->setObjectName(nome("fraRicerca", i));
        auto *grid = new QGridLayout(fraRicerca[i]);
        grid->setContentsMargins(0, 0, 0, 0);
        cboCampo[i] = new QComboBox(fraRicerca[i]);
        cboCampo[i]->setObjectName(nome("cboCampo", i));
        cboCampo[i]->addItems(campi);
        cboCond[i] = new QComboBox(fraRicerca[i]);
        cboCond[i]->setObjectName(nome("cboCond", i));
        cboCond[i]->addItems(condizioni);
        txtTesto[i] = new QLineEdit(fraRicerca[i]);
        txtTesto[i]->setObjectName(nome("txtTesto", i));
        // Enter in a criterion text starts the search (see eventFilter).
        txtTesto[i]->installEventFilter(this);
        int colonna = 0;
        if (i == 1) {
            cboAndOr = new QComboBox(fraRicerca[i]);
            cboAndOr->setObjectName(QStringLiteral("cboAndOr"));
            cboAndOr->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
            // The join box takes the first column of the second row, so its other boxes sit one
            // column to the right.
            grid->addWidget(cboAndOr, 1, colonna++);
        }
        grid->addWidget(new QLabel(QStringLiteral("Campo")), 0, colonna);
        grid->addWidget(cboCampo[i], 1, colonna++);
        grid->addWidget(new QLabel(QStringLiteral("Condizione")), 0, colonna);
        grid->addWidget(cboCond[i], 1, colonna++);
        grid->addWidget(new QLabel(QStringLiteral("Testo")), 0, colonna);
        grid->addWidget(txtTesto[i], 1, colonna);
        grid->setColumnStretch(colonna, 1);
        fraRicerca[i]->hide();

        auto *riga = new QHBoxLayout;
        riga->addWidget(chkAbilita[i]);
        riga->addWidget(fraRicerca[i], 1);
        righe->addLayout(riga);
        connect(chkAbilita[i], &QCheckBox::clicked, this, [this, i] { chkAbilita_Click(i); });
    }
    // The second checkbox shows only while the first is checked (chkAbilita_Click). This
    // guarantees that a second criterion always follows at least one other condition.
    chkAbilita[1]->hide();

    cmdCerca = new QPushButton(QStringLiteral("Cerca"), this);
    cmdCerca->setObjectName(QStringLiteral("cmdCerca"));
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdSQL = new QPushButton(QStringLiteral("SQL"), this);
    cmdSQL->setObjectName(QStringLiteral("cmdSQL"));
    connect(cmdCerca, &QPushButton::clicked, this, &frmPagamentiCerca::cmdCerca_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmPagamentiCerca::cmdAnnulla_Click);
    connect(cmdSQL, &QPushButton::clicked, this, &frmPagamentiCerca::cmdSQL_Click);

    lstvwRicerca = new widgets::QV_ListBox(this);
    lstvwRicerca->setObjectName(QStringLiteral("lstvwRicerca"));
    lstvwRicerca->setFullrowselect(true);
    // A row without a key emits nothing. Focus goes back to the list either way.
    connect(lstvwRicerca, &widgets::QV_ListBox::ItemClick, this, [this](widgets::ListItem *) {
        const QString codice = lstvwRicerca->selectedKey();
        if (!codice.isEmpty())
            emit tipoScelto(codice);
        lstvwRicerca->setFocus();
    });
    // The default free query starts with Codice, as EseguiSQL requires.
    txtSQL = new QLineEdit(QStringLiteral("SELECT Codice,Cat,Descrizione FROM TipiPagamenti"), this);
    txtSQL->setObjectName(QStringLiteral("txtSQL"));
    txtSQL->installEventFilter(this);
    txtSQL->hide();

    auto *filtri = new QHBoxLayout;
    filtri->addWidget(fraFrequenza);
    filtri->addWidget(fraScadenze);
    filtri->addLayout(righe, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdCerca);
    pulsanti->addWidget(cmdAnnulla);
    pulsanti->addWidget(cmdSQL);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filtri);
    layout->addLayout(pulsanti);
    // The free query box lies over the result list while it shows.
    layout->addWidget(txtSQL);
    layout->addWidget(lstvwRicerca, 1);

    ImpostaRicerca();
}

void frmPagamentiCerca::ImpostaRicerca()
{
    for (int i = 0; i < 2; ++i) {
        cboCampo[i]->setCurrentIndex(0);
        // Index 1 is "Simile a", a prefix match.
        cboCond[i]->setCurrentIndex(1);
    }
    cboAndOr->setCurrentIndex(0);
}

void frmPagamentiCerca::chkAbilita_Click(int index)
{
    // Turning the second criterion on resets its join to AND.
    if (index == 1 && chkAbilita[1]->isChecked())
        cboAndOr->setCurrentIndex(0);
    if (index == 0) {
        // The second criterion exists only while the first is on.
        if (!chkAbilita[0]->isChecked())
            chkAbilita[1]->setChecked(false);
        chkAbilita[1]->setVisible(chkAbilita[0]->isChecked());
    }
    // Each frame shows exactly while its checkbox is checked.
    for (int i = 0; i < 2; ++i)
        fraRicerca[i]->setVisible(chkAbilita[i]->isChecked());
}

void frmPagamentiCerca::cmdAnnulla_Click()
{
    // Unchecking the first criterion also unchecks and hides the second through
    // chkAbilita_Click(0), and both unit filters go back to Ignora. The texts and the field and
    // condition boxes keep their values.
    txtSQL->hide();
    chkAbilita[0]->setChecked(false);
    chkAbilita_Click(0);
    optGestFrequenza[0]->setChecked(true);
    optGestScadenze[0]->setChecked(true);
}

SqlFragment frmPagamentiCerca::ComponiRicerca() const
{
    QStringList condizioni;
    QVariantList valori;
    // "Giorni" gives GoM_FREQ_SCAD=0 and "Mesi" gives <>0. The same mapping holds for
    // GoM_INIZIO_SCAD below.
    if (!optGestFrequenza[0]->isChecked())
        condizioni.append(optGestFrequenza[1]->isChecked() ? QStringLiteral(" GoM_FREQ_SCAD=0")
                                                           : QStringLiteral(" GoM_FREQ_SCAD<>0"));
    if (!optGestScadenze[0]->isChecked())
        condizioni.append(optGestScadenze[1]->isChecked() ? QStringLiteral(" GoM_INIZIO_SCAD=0")
                                                          : QStringLiteral(" GoM_INIZIO_SCAD<>0"));
    if (chkAbilita[0]->isChecked()) {
        QString criterio;
        aggiungiCriterio(&criterio, &valori, cboCampo[0]->currentText(), cboCond[0]->currentIndex(),
                         txtTesto[0]->text());
        condizioni.append(criterio);
    }
    QString clausola;
    // Conditions are joined with AND. For example, Giorni on frequency plus CODICE "Simile a" "A"
    // gives " WHERE  GoM_FREQ_SCAD=0 AND  CODICE LIKE ?" with "A%" bound.
    for (int i = 0; i < condizioni.size(); ++i)
        clausola += (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + condizioni.at(i);
    // The second criterion follows everything else, without parentheses.
    if (chkAbilita[1]->isChecked()) {
        // SQL binds AND before OR, so "x AND y OR z" reads as (x AND y) OR z. The second criterion
        // can be checked only with the first, so the clause already holds WHERE here.
        clausola += QLatin1Char(' ') + cboAndOr->currentText();
        aggiungiCriterio(&clausola, &valori, cboCampo[1]->currentText(), cboCond[1]->currentIndex(),
                         txtTesto[1]->text());
    }
    return SqlFragment{Ricerca + clausola, valori};
}

void frmPagamentiCerca::cmdCerca_Click()
{
    // Stored before running, so strSQL() also reports a search that failed.
    m_strSQL = ComponiRicerca();
    lstvwRicerca->clearRows();
    // On failure a separate prepare tells a query that does not prepare (the driver's error) from
    // one the list failed to run (the list's own error).
    if (!lstvwRicerca->Connetti(core::vars().cnnDatabase, m_strSQL, QString(), false)) {
        QSqlQuery prova(core::vars().cnnDatabase);
        const Errore errore = prova.prepare(m_strSQL.text) ? Errore(lstvwRicerca->lastSqlError())
                                                           : Errore(prova.lastError());
        core::ErroreOperazione(errore, QStringLiteral("Inserire i dati di ricerca"),
                               QStringLiteral("ERRORE NELLA RICERCA"));
        return;
    }
    lstvwRicerca->setColumnWidthText(QStringLiteral("30,20,50"));
}

void frmPagamentiCerca::cmdSQL_Click()
{
    // The first click opens the box. The second runs the query and hides the box, whether or not
    // the query succeeded.
    if (txtSQL->isVisible()) {
        EseguiSQL();
        txtSQL->hide();
    } else {
        txtSQL->show();
        txtSQL->setFocus();
    }
}

bool frmPagamentiCerca::EseguiSQL()
{
    const QString testo = txtSQL->text();
    // Spaces are removed and the text upper-cased. "SELECT Codice, Cat ..." becomes
    // "SELECTCODICE,CAT...", with its first comma at 12 and "CODICE" in the six characters before
    // it.
    const QString compatto = testo.toUpper().remove(QLatin1Char(' '));
    const qsizetype virgola = compatto.indexOf(QLatin1Char(','));
    if (virgola < 0) {
        informa(QStringLiteral("Inserire almeno 2 campi"));
        return false;
    }
    auto errore = [](const Errore &e) {
        informa(QStringLiteral("Errore numero: %1\n%2").arg(e.numeroMostrato(), e.descrizione));
        return false;
    };
    // A comma before position 6 cannot have six characters ahead of it, so it is reported as error
    // number 5.
    if (virgola < 6)
        return errore(Errore(5, QStringLiteral("Chiamata di routine o argomento non valido.")));
    if (compatto.mid(virgola - 6, 6) != QLatin1String("CODICE")) {
        informa(QStringLiteral("Il primo campo deve essere il Codice"), platform::MsgIcon::None);
        return false;
    }
    // The box lists rows: only a plain query runs, never a statement that writes.
    static const QRegularExpression scrive(QStringLiteral("\\bINTO\\b|;\\s*\\S"));
    // The text must start with SELECT and contain neither the word INTO nor anything after a ';'.
    // "SELECT ...; DELETE ..." matches the pattern, while a lone trailing ';' does not.
    if (!testo.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
        || scrive.match(testo.toUpper()).hasMatch()) {
        return errore(Errore(3219, QStringLiteral("Operazione non consentita in questo contesto.")));
    }
    QSqlQuery prova(core::vars().cnnDatabase);
    // Preparing checks the text before the list is cleared. finish() releases the trial query.
    if (!prova.prepare(testo))
        return errore(Errore(prova.lastError()));
    prova.finish();
    lstvwRicerca->clearRows();
    if (!lstvwRicerca->Connetti(core::vars().cnnDatabase, SqlFragment{testo, {}}, QString(), true))
        return errore(Errore(lstvwRicerca->lastSqlError()));
    // The free query is kept only once it ran, and it has no bound values.
    m_strSQL = SqlFragment{testo, {}};
    txtSQL->hide();
    return true;
}

bool frmPagamentiCerca::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is consumed. In the query box it runs EseguiSQL, which leaves the box open on
        // failure. In either criterion text it runs the search.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtSQL) {
                EseguiSQL();
                return true;
            }
            if (watched == txtTesto[0] || watched == txtTesto[1]) {
                cmdCerca_Click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
