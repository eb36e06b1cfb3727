/*
 * Builds the invoice card's line tab and carries out its actions. The toolbar and key codes 13 and
 * 46 in the list all go through tlbArticoli_ButtonClick, which reads the selected row's origin and
 * code, opens the matching line dialog or deletes the line, and then refills the list through
 * MuoviArticoli. The two add buttons open the same dialogs with no line code. Every action uses
 * the invoice code set by setCodiceFattura and reads from the shared FatturaMostrata whether the
 * card is editing, the customer's VAT code and the document date; a delete runs in a unit of work
 * and emits righeCambiate only once it is committed.
 */
#include "app/documents/schedarighefattura.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/recordtoolbar.h"
#include "app/core/unitadilavoro.h"
#include "app/documents/fatturamostrata.h"
#include "app/documents/frmdocumentiinserisciarticolo.h"
#include "app/documents/frmdocumentiinseriscilibero.h"
#include "app/documents/righefattura.h"
#include "app/documents/testadocumento.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/mktoolbaredit.h"
#include "platform/widgets/qvlistbox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace documents {

SchedaRigheFattura::SchedaRigheFattura(const FatturaMostrata &fattura, QWidget *parent)
    : QWidget(parent)
    , m_fattura(fattura)
{
    auto *layout = new QVBoxLayout(this);
    auto *riga = new QHBoxLayout;
    tlbArticoli = new widgets::mkToolbarEdit(this);
    tlbArticoli->setObjectName(QStringLiteral("tlbArticoli"));
    // Lines are added through the two buttons beside it and edited in their dialogs: the
    // toolbar keeps its change and delete buttons in place whatever is clicked.
    tlbArticoli->setFixedButtons({widgets::mkToolbarEdit::Modifica, widgets::mkToolbarEdit::Elimina});
    RecordToolbar::dress(tlbArticoli);
    riga->addWidget(tlbArticoli);
    riga->addStretch(1);
    // Builds one add button with the shared Aggiungi picture at the toolbar's picture size, so the
    // two add buttons match the toolbar beside them.
    auto aggiungi = [this](const QString &name, const QString &caption) {
        auto *button = new QPushButton(RecordToolbar::picture(QStringLiteral("Aggiungi")), caption, this);
        button->setObjectName(name);
        button->setIconSize(QSize(RecordToolbar::PictureSize, RecordToolbar::PictureSize));
        return button;
    };
    cmdAggiungiArticolo = aggiungi(QStringLiteral("cmdAggiungiArticolo"),
                                   QStringLiteral("Aggiungi articolo da anagrafica"));
    cmdAggiungiLibero = aggiungi(QStringLiteral("cmdAggiungiLibero"),
                                 QStringLiteral("Aggiungi descrizione libera in fattura"));
    riga->addWidget(cmdAggiungiArticolo);
    riga->addWidget(cmdAggiungiLibero);
    layout->addLayout(riga);

    lstvwArticoli = new widgets::QV_ListBox(this);
    lstvwArticoli->setObjectName(QStringLiteral("lstvwArticoli"));
    lstvwArticoli->setFullrowselect(true);
    lstvwArticoli->setHideselection(false);
    lstvwArticoli->setAllowcolumnreorder(true);
    // Quantity and both price columns are declared as Money, so the list handles them as money
    // values rather than plain text.
    lstvwArticoli->setColumnTypes({{QStringLiteral("Quantita"), db::ColumnType::Money},
                                   {QStringLiteral("PREZZO"), db::ColumnType::Money},
                                   {QStringLiteral("PREZZO TOTALE"), db::ColumnType::Money}});
    layout->addWidget(lstvwArticoli, 1);

    connect(tlbArticoli, &widgets::mkToolbarEdit::ButtonClick, this, [this](int button) {
        // The toolbar edits nothing in place: its edit flag stays off.
        tlbArticoli->setEditenabled(false);
        tlbArticoli_ButtonClick(button);
    });
    // Key 13 acts as change (2) when the list holds lines and as refill (1) when it is empty. Key
    // 46 deletes (3) only when there is a line to delete. The key code is read through the pointer
    // and left unchanged.
    connect(lstvwArticoli, &widgets::QV_ListBox::KeyDown, this, [this](int *keyCode, int) {
        const bool righe = lstvwArticoli->ListItems().Count() > 0;
        if (*keyCode == 13)
            tlbArticoli_ButtonClick(righe ? 2 : 1);
        else if (*keyCode == 46 && righe)
            tlbArticoli_ButtonClick(3);
    });
    connect(cmdAggiungiArticolo, &QPushButton::clicked, this, &SchedaRigheFattura::cmdAggiungiArticolo_Click);
    connect(cmdAggiungiLibero, &QPushButton::clicked, this, &SchedaRigheFattura::cmdAggiungiLibero_Click);
}

void SchedaRigheFattura::setCodiceFattura(const QString &codice)
{
    m_codice = codice;
}

// While the card adds or edits, the list stays as it is; otherwise the lines are read again by
// invoice code. CODICE and ORIGINE are passed to the list as its last two arguments, and
// tlbArticoli_ButtonClick reads each row's Tag as the line code and its SmallIcon as the origin.
void SchedaRigheFattura::MuoviArticoli()
{
    if (m_fattura.inModifica())
        return;
    if (!lstvwArticoli->Connetti(core::vars().cnnDatabase, documents::sqlRigheFattura(m_codice),
                                 QStringLiteral("CODICE,NOME,UM,Quantita,PREZZO,PREZZO TOTALE,IVA"), false,
                                 QStringLiteral("CODICE"), QStringLiteral("ORIGINE")))
        core::ErroreGenerico(Errore(lstvwArticoli->lastSqlError()));
    AbilitaControlliRighe();
}

void SchedaRigheFattura::AbilitaControlliRighe()
{
    // The shipped flag is taken from the head as the shared FatturaMostrata holds it. While it is
    // set, the list, the toolbar and both add buttons are all disabled.
    const bool bloccate = m_fattura.testaMostrata().spedito;
    for (QWidget *w : {static_cast<QWidget *>(lstvwArticoli), static_cast<QWidget *>(tlbArticoli),
                       static_cast<QWidget *>(cmdAggiungiArticolo), static_cast<QWidget *>(cmdAggiungiLibero)})
        w->setEnabled(!bloccate);
}

void SchedaRigheFattura::cmdAggiungiArticolo_Click()
{
    // An empty code means no invoice is shown. FatturaPresente checks that the invoice is still
    // stored before any dialog opens.
    if (m_codice.isEmpty() || !FatturaPresente(m_codice))
        return;
    // The last argument is empty here. The change path in tlbArticoli_ButtonClick passes the
    // selected line's code in that position.
    frmDocumentiInserisciArticolo::Avvia(m_fattura.clienteMostrato().ivaCodice, m_codice,
                                         m_fattura.dataDocumento(), QString());
}

void SchedaRigheFattura::cmdAggiungiLibero_Click()
{
    if (m_codice.isEmpty() || !FatturaPresente(m_codice))
        return;
    frmDocumentiInserisciLibero::Avvia(m_fattura.clienteMostrato().ivaCodice, m_codice, QString());
}

void SchedaRigheFattura::tlbArticoli_ButtonClick(int button)
{
    // Nothing acts while the card adds or edits, and that includes the refill at the end.
    if (m_fattura.inModifica())
        return;
    const bool righe = lstvwArticoli->ListItems().Count() > 0;
    QString origine;
    QString codiceRiga;
    // The selection is remembered before anything else runs, so the restoreSelection after the
    // refill can put it back. With an empty list, origin and line code stay empty.
    if (righe) {
        lstvwArticoli->rememberSelection();
        const widgets::ListItem scelta = lstvwArticoli->SelectedItem();
        origine = scelta.SmallIcon;
        codiceRiga = scelta.Tag;
    }
    // Change and delete need a selected line. Refill (1), or any other value, skips straight to
    // the refill at the end.
    if ((button == 2 || button == 3) && !righe)
        return;
    // The invoice deleted on another workstation: one box, and the card moves on.
    if ((button == 2 || button == 3) && !FatturaPresente(m_codice))
        return;
    // The origin picks the path. MANUALE lines open the free-text dialog, and ANAGRAFICA lines
    // open the article dialog with the document date. DDT and ORDINE lines get only a message, and
    // the list is still refilled.
    if (button == 2) {
        const QString codiceIva = m_fattura.clienteMostrato().ivaCodice;
        // A line deleted on another workstation opens no window: one box, and the list below
        // shows the lines as stored.
        if (origine == QLatin1String("MANUALE")) {
            if (RigaPresente(codiceRiga))
                frmDocumentiInserisciLibero::Avvia(codiceIva, m_codice, codiceRiga);
        } else if (origine == QLatin1String("ANAGRAFICA")) {
            if (RigaPresente(codiceRiga))
                frmDocumentiInserisciArticolo::Avvia(codiceIva, m_codice, m_fattura.dataDocumento(),
                                                     codiceRiga);
        } else if (origine == QLatin1String("DDT")) {
            MsgBox(QStringLiteral("Riga creata da DDT\nnon è possibile modificare questa riga"), MsgButtons::OkOnly,
                   MsgIcon::Information);
        } else if (origine == QLatin1String("ORDINE")) {
            MsgBox(QStringLiteral("Riga creata da ordine\nnon è possibile modificare questa riga"),
                   MsgButtons::OkOnly, MsgIcon::Information);
        } else {
            // An unknown origin shows its value and returns before the refill, so the list and its
            // selection stay as they were.
            MsgBox(QStringLiteral("Stato riga = ") + origine + QStringLiteral(", parametro non riconosciuto!"),
                   MsgButtons::OkOnly, MsgIcon::Exclamation);
            return;
        }
    } else if (button == 3) {
        // Only ANAGRAFICA and MANUALE lines get a success message here. The ANAGRAFICA text adds
        // that the quantity went back to stock.
        if (EliminaRigaFattura(codiceRiga, origine)) {
            if (origine == QLatin1String("ANAGRAFICA"))
                MsgBox(QStringLiteral("Riga correttamente eliminata\n"
                                      "La quantità eliminata è stata ripristinata nei movimenti di Magazzino!"),
                       MsgButtons::OkOnly, MsgIcon::Information);
            else if (origine == QLatin1String("MANUALE"))
                MsgBox(QStringLiteral("Riga correttamente eliminata"), MsgButtons::OkOnly, MsgIcon::Information);
        }
    }
    // Reached after a dialog, a message or a delete, so the list shows the lines as stored. Only
    // the early returns and the unknown-origin case skip it.
    MuoviArticoli();
    lstvwArticoli->restoreSelection();
}

// The question defaults to No. Any answer but Yes deletes nothing and returns false.
bool SchedaRigheFattura::EliminaRigaFattura(const QString &codiceRiga, const QString &origine)
{
    if (MsgBox(QStringLiteral("Eliminare definitivamente la riga della Fattura selezionata"), MsgButtons::YesNo,
               MsgIcon::Question, QString(), platform::DefaultNo)
        != MsgResult::Yes)
        return false;
    // Without a connection nothing is tried, and this method shows no message.
    ADOjet_Conn *a = core::ado();
    if (!a)
        return false;
    // Inside another window's transaction the delete is a savepoint of it.
    UnitaDiLavoro unita = UnitaDiLavoro::propriaOAnnidata(*a, avvisoTransazione);
    if (!unita)
        return false;
    // The data layer hands back the outcome together with the warnings it gathered. They are kept
    // apart so the warnings can be shown after the unit has ended.
    const core::ConAvvisi<Esito<EliminazioneRiga>> risultato
            = documents::EliminaRigaFatturaDati(codiceRiga, origine);
    const Esito<EliminazioneRiga> &eliminata = risultato.esito;
    // Any outcome but Eseguita, failure included, undoes the unit first. Then come the warnings
    // and one specific notice: the error's cause when there is one to show, the line gone, the
    // invoice shipped, or the invoice gone.
    if (!eliminata || *eliminata != EliminazioneRiga::Eseguita) {
        // Told once the unit has been undone.
        unita.annulla();
        risultato.mostraAvvisi();
        if (!eliminata) {
            if (const std::optional<Errore> causa = causaDaMostrare(eliminata.causa()))
                core::ErroreDati(*causa);
        } else if (*eliminata == EliminazioneRiga::RigaAssente) {
            AvvisaRigaEliminata();
        } else if (*eliminata == EliminazioneRiga::FatturaSpedita) {
            // The card shows the head as stored, this tab's lines locked.
            AvvisaFatturaSpedita(QString(m_codice));
        } else {
            // A copy: the windows told move on to another invoice, this tab too.
            AvvisaFatturaEliminata(QString(m_codice));
        }
        return false;
    }
    // On a failed commit, the cause is read from the unit before annulla, with an empty Errore
    // when it has none. It is shown after the warnings.
    if (!unita.conferma()) {
        const Errore causa = unita.causa().value_or(Errore());
        unita.annulla();
        risultato.mostraAvvisi();
        core::ErroreDati(causa);
        return false;
    }
    // On success the warnings come first. Then the list is refilled and the card is told through
    // righeCambiate.
    risultato.mostraAvvisi();
    MuoviArticoli();
    emit righeCambiate();
    return true;
}

} // namespace documents
