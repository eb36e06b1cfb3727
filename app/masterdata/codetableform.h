#pragma once

#include "app/core/bloccoriga.h"
#include "app/core/eliminataaltrove.h"
#include "app/core/finestre.h"
#include "app/core/gestioneerrori.h"
#include "app/core/rigacaricata.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"
#include "platform/ui/prompter.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ADOjet_Conn;
class QAction;
class QLabel;
class QLineEdit;
class RecordToolbar;

namespace widgets {
class QV_ListBox;
}

// The editor shared by the small code tables (article categories and sub-categories, VAT codes,
// subject types, contact kinds): a self-filling list of the table's rows, an edit area that
// takes the list's place while a row is added or edited, and the record toolbar `tlbBase`.
//
// These windows begin no transaction of their own. Before an add or edit they only ask whether
// another window holds the one transaction and show the notice; the row they then write becomes
// part of that transaction (in a savepoint of it, so a refused write cannot spoil the owner's
// work). The row being added or edited lives in the edit recordset, open only while the edit
// is pending.
class CodeTableForm : public ChildForm
{
    Q_OBJECT

public:
    ~CodeTableForm() override;

protected:
    // caption: the window's caption; titolo: the title shown above the list.
    CodeTableForm(const QString &caption, const QString &titolo, QWidget *parent = nullptr);

    // Places the toolbar, the title, the list and the edit area (hidden until an edit begins).
    void componi(widgets::QV_ListBox *lista, QWidget *areaModifica);

    void Form_Load() override;
    bool modificaImpedisceChiusura() override;
    QWidget *elencoIniziale() const override;

    // Refills the list; a filling that fails is told in the update-error box (a lost connection
    // in its own box), once.
    virtual void AggiornaElenco();
    // Fills the list; false when its query failed (the list's lastSqlError() says why).
    virtual bool CaricaElenco() = 0;
    // Tells a failed filling of the list.
    void elencoNonCaricato();
    // Ends the edit, confirmed or not: its row and its claim are let go and the window browses.
    void chiudiModifica();
    virtual bool NuovoRecord() = 0;
    virtual bool ModificaRecord() = 0;
    // False keeps the window in its edit state.
    virtual bool SalvaRecord() = 0;
    virtual void EliminaRecord() = 0;
    virtual void tlbBase_ButtonClick(QAction *button);

    // The browse / edit switch: list or edit area, toolbar layout, and the form's own boxes.
    void ImpostaModifica(bool modifica);
    // The form's boxes locked or unlocked for the state.
    virtual void bloccaCampi(bool modifica) { Q_UNUSED(modifica); }
    // An edit ended ("Conferma" that saved, or "Annulla"); the form forgets what it held for it.
    virtual void fineModifica() { }

    // True when the list has no selected row (none at all, or the selection cleared): there is
    // nothing to edit, and nothing is claimed.
    bool nessunaRigaScelta() const;
    // The notice "Transazione avviata" when another window holds the one transaction.
    void AvvisoTransazione();
    // The row to add or edit, locked; on failure the data-error box and nullptr. An existing
    // row is also claimed against other workstations until the edit ends: a row another
    // workstation is editing gives the update-error box and nullptr.
    std::unique_ptr<db::Recordset> apriRecordModifica(const SqlFragment &sql);
    // The number a count query gives in its column `colonna`; nothing after the data-error box.
    std::optional<int> conta(const SqlFragment &sql, const QString &colonna);
    // Sets a column of the edit row: the write of an existing row compares each column set so
    // with the row as stored. False, with the recordset's cause, when the value is refused.
    bool imposta(const QString &colonna, const QVariant &valore);
    // A copy the edit row takes of a row chosen in a box (the sub-category's category): in the
    // write's unit its columns are set from that row as stored. A row gone since the choice
    // refuses the write in `scomparsa`, an information box once the unit has ended.
    void copia(const core::Copia &copia, const QString &scomparsa);
    // Writes the edit row. `collegati` are statements that must go with it (the copies of a
    // renamed row): row and statements are written all or nothing. When one of the statements
    // fails *falliCollegati is set. A failure shows the data-error box and gives false.
    // A change of an existing row's key is a deletion of the old key: inside the unit the old key
    // is claimed as a deletion claims it (a save storing it elsewhere refuses at once, in the
    // deletion's words), and the rows m_riferimentiChiave names are counted again; when one names
    // the old key nothing is written and the check's box says so, after the unit.
    // An existing row is written only while each column the edit writes is stored as it was
    // loaded (core::ScriviSeInvariata); otherwise nothing is written, the edit goes on from the
    // row as stored, showing every column stored otherwise (mostraSalvati), and once the unit has
    // ended one box says so in the window's sentence; false.
    bool scriviRecordModifica(const QList<SqlFragment> &collegati = {}, bool *falliCollegati = nullptr);
    // Deletes the selected row, whose references the window checked before its question: inside
    // another window's transaction the notice "Transazione avviata" comes first, as before an
    // edit, for the deletion goes with that transaction. The references are counted again where
    // the row is deleted (core::EliminaSeNonUsata), and a row that names it now refuses the delete
    // with the check's box. A failure shows the data-error box. A row already gone was deleted on
    // another workstation: told in the window's sentence; false in each of these cases.
    bool eseguiEliminazione(const core::RigaDaEliminare &riga);

    // The window's sentence for a row deleted on another workstation while the window showed it.
    virtual QString fraseEliminata() const;
    // The window's sentence for a row whose stored values changed under its edit.
    virtual QString fraseModificata() const;
    // Shows the columns `cambiate` (upper-cased) of the edit row as stored: at "Modifica" those
    // the window edits; after a write found the row changed elsewhere, every column stored
    // otherwise than loaded, whether the edit writes it or not, while the user's typing stays in
    // the others. False when the window cannot: its edit then ends and the list shows what is
    // stored.
    virtual bool mostraSalvati(const QStringList &cambiate)
    {
        Q_UNUSED(cambiate);
        return false;
    }
    // "Modifica" found the selected row deleted on another workstation: told once, and the list
    // shows what is stored now. False, for ModificaRecord to return.
    bool rigaEliminataAltrove();

    // Lets only letters, digits, '-', '_' and Backspace be typed into the box (FiltraTastoCodice).
    static void filtraTastoCodice(QLineEdit *box);

    // The cause the data-access object left, or a generic one when it left none.
    static Errore causaAccessoDati();
    // An information box with the program's title.
    static void informa(const QString &testo);
    // A Yes/No question with the program's title: true for Yes. A question that deletes or
    // overwrites gives platform::DefaultNo.
    static bool chiedi(const QString &testo, int pulsantePredefinito = 1);

    RecordToolbar *tlbBase = nullptr;
    QLabel *Label2 = nullptr;
    widgets::QV_ListBox *m_lista = nullptr;
    QWidget *m_areaModifica = nullptr;
    std::unique_ptr<db::Recordset> rsModifica;
    // The edited row's claim, held from "Modifica" to the end of the edit.
    BloccoRiga m_blocco;
    // The edited row as loaded (as stored when the edit began, or when a write last found it
    // changed); empty while a row is added.
    core::RigaCaricata m_caricata;
    // What the pending write sets, through imposta() and the copies.
    core::Campi m_campi;
    // The copies the pending write takes of rows chosen in boxes, each with its refusal.
    QList<std::pair<core::Copia, QString>> m_copie;
    // The last write left nothing to edit: the row was deleted on another workstation, or changed
    // there in a way the window cannot show (and said so).
    bool m_rigaPersa = false;
    // The rows that name the table's key, counted before a change of the key is written; none
    // when no row names it.
    std::optional<core::Riferimento> m_riferimentiChiave;
    // Whether "Annulla" gives the focus back to the list.
    bool m_focusListaDopoAnnulla = true;
    // Whether the edit area is also disabled while browsing.
    bool m_disabilitaAreaInConsultazione = false;

private:
    // Inside the write's unit, when the edit changes the row's key: the old key claimed as its
    // deletion claims it, and the check's message when a row of m_riferimentiChiave names it (an
    // empty text when none does, or when the key is only written in other letters). A claim
    // refused or a count failed gives its cause.
    Esito<QString> riferimentiChiaveLasciata(ADOjet_Conn &ado) const;
};
