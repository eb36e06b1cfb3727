/*
 * Adds or edits one contact row (REPERIBILI) of a subject, and supplies helpers for the
 * contact-kind combo and for the guarded write. ShowMe opens a locked recordset on the row: either
 * the existing row found by CODICE, or a new row begun with addNew. That recordset keeps the
 * pending row until Conferma writes it, or until rilascia cancels and closes it on Annulla, on
 * close or on destruction. ScriviContatto runs the write inside a unit of work and, before calling
 * the caller's setter, checks again that the chosen kind still exists in REPERIBILI_COSTANTI.
 */
#include "app/masterdata/contattiadd.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/caricaimmagini.h"
#include "app/core/controlli.h"
#include "app/core/eliminataaltrove.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/modintegrita.h"
#include "app/core/recordsetutil.h"
#include "app/core/tabelle/masterdata.h"
#include "app/core/unitadilavoro.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The filter is parented to the combo, so it is destroyed along with it.
KindComboKeys::KindComboKeys(QComboBox *combo)
    : QObject(combo)
{
    combo->installEventFilter(this);
}

bool KindComboKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    switch (ke->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    // Navigation and bare modifier keys reach the combo, so the arrows still change the kind and
    // Tab still moves on.
    case Qt::Key_Meta: return false;
    default: break;
    }
    // Ctrl+Alt keys belong to the window's own shortcuts.
    if (ke->modifiers().testFlag(Qt::ControlModifier) && ke->modifiers().testFlag(Qt::AltModifier))
        return false;
    // Any other key is swallowed, and a Tab is sent in its place: typing in the combo moves the
    // focus on instead of picking a kind by its letter.
    if (auto *combo = qobject_cast<QWidget *>(watched)) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(combo, &tab);
    }
    return true;
}

namespace {

ADOjet_Conn &ado()
{
    // The shared connection, used as a reference; every call in this file goes through it.
    return *core::ado();
}

} // namespace

frmContattiADD::frmContattiADD(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmContattiADD"));
    setWindowTitle(QStringLiteral("Aggiungi Contatti"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);

    ImgCboReperibile = new QComboBox(this);
    ImgCboReperibile->setObjectName(QStringLiteral("ImgCboReperibile"));
    txtNumeroRep = new QLineEdit(this);
    txtNumeroRep->setObjectName(QStringLiteral("txtNumeroRep"));
    // Typing is limited to the widths masterdata::width gives for these fields.
    txtNumeroRep->setMaxLength(masterdata::width::ContactNumber);
    txtDescRep = new QLineEdit(this);
    txtDescRep->setObjectName(QStringLiteral("txtDescRep"));
    txtDescRep->setMaxLength(masterdata::width::ContactDescription);
    cmdConferma = new QPushButton(QStringLiteral("&Conferma"), this);
    cmdConferma->setObjectName(QStringLiteral("cmdConferma"));
    // Neither button is auto-default; Return is handled by the window's event filter instead.
    cmdConferma->setAutoDefault(false);
    cmdAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tipo:"), ImgCboReperibile);
    form->addRow(QStringLiteral("Numero:"), txtNumeroRep);
    form->addRow(QStringLiteral("Descrizione:"), txtDescRep);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdConferma);
    buttons->addWidget(cmdAnnulla);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    connect(cmdConferma, &QPushButton::clicked, this, &frmContattiADD::cmdConferma_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmContattiADD::cmdAnnulla_Click);
    // Ctrl+Alt+C confirms and Ctrl+Alt+A cancels, whatever control has the focus.
    core::tastoCtrlAlt(this, Qt::Key_C, [this](Qt::KeyboardModifiers) { cmdConferma_Click(); });
    core::tastoCtrlAlt(this, Qt::Key_A, [this](Qt::KeyboardModifiers) { cmdAnnulla_Click(); });
    // Qt calls the filter installed last first, so on the combo the window's Return/Escape
    // handling runs before KindComboKeys turns keys into Tab.
    new KindComboKeys(ImgCboReperibile);
    // The window sees every key before its controls.
    for (QWidget *w : {static_cast<QWidget *>(ImgCboReperibile), static_cast<QWidget *>(txtNumeroRep),
                       static_cast<QWidget *>(txtDescRep), static_cast<QWidget *>(cmdConferma),
                       static_cast<QWidget *>(cmdAnnulla)})
        w->installEventFilter(this);
}

frmContattiADD::~frmContattiADD()
{
    // Releasing here means a dialog destroyed mid-edit leaves no pending new row or lock behind.
    rilascia();
}

void frmContattiADD::rilascia()
{
    if (rsReperibile) {
        // Any pending addNew or edit is cancelled before the recordset is closed.
        rsReperibile->cancelUpdate();
        core::ChiudiRecordset(rsReperibile);
    }
}

void frmContattiADD::CaricaIcone()
{
    std::unique_ptr<db::Recordset> rs
            = ado().Recordset({QStringLiteral("SELECT * FROM REPERIBILI_COSTANTI"), {}}, false);
    imlReperibili.clear();
    // The list is cleared and set to 16 x 16 on every ShowMe, so a reopened dialog reads the icons
    // afresh.
    imlReperibili.larghezza = 16;
    imlReperibili.altezza = 16;
    if (!rs) {
        // A failed query shows the connection's cause when it left one; the kinds are then loaded
        // without pictures.
        if (ado().lastError())
            core::ErroreGenerico(*ado().lastError());
        return;
    }
    core::CaricaImmaginiLista(imlReperibili, rs.get(), QStringLiteral("Icona"),
                              QStringLiteral("ConstReperibile"));
    core::ChiudiRecordset(rs);
}

bool frmContattiADD::ShowMe(const QString &NomeID, const QString &IDReperibile, const QString &IDSezione,
                            const QString &CodSog)
{
    CaricaIcone();
    ImgCboReperibile->clear();
    CaricaTipiContatto(ImgCboReperibile, imlReperibili);
    m_NomeID = NomeID;
    m_IDReperibile = IDReperibile;
    m_IDSezione = IDSezione;
    m_CodSog = CodSog;
    // A row held by an earlier ShowMe is released before a new one is opened.
    rilascia();

    // An ID of "0" asks for a new contact; any other value is the CODICE of the row to edit.
    if (m_IDReperibile != QLatin1String("0")) {
        rsReperibile = ado().RSLock(
                {QStringLiteral("SELECT * FROM REPERIBILI WHERE CODICE=?"), {m_IDReperibile}});
        // A query that ran but found no row means the contact is gone; a null recordset means the
        // query itself failed.
        if (!rsReperibile || !rsReperibile->hasCurrentRow()) {
            // A read that found no row: deleted on another workstation. A failed read has its box.
            if (rsReperibile)
                AvvisaContattoEliminato(true);
            else
                core::ErroreDati(ado().lastError().value_or(Errore()));
            core::ChiudiRecordset(rsReperibile);
            return false;
        }
        SelezionaTipoContatto(ImgCboReperibile,
                              core::Nz(rsReperibile->value(QStringLiteral("ConstReperibile"))).toString());
        txtNumeroRep->setText(core::Nz(rsReperibile->value(QStringLiteral("Numero"))).toString());
        txtDescRep->setText(core::Nz(rsReperibile->value(QStringLiteral("Descrizione"))).toString());
    } else {
        // A new contact starts with the first kind chosen, or none when the combo is empty.
        ImgCboReperibile->setCurrentIndex(ImgCboReperibile->count() > 0 ? 0 : -1);
        txtNumeroRep->clear();
        txtDescRep->clear();
        rsReperibile
                = ado().RSLock({QStringLiteral("SELECT * FROM REPERIBILI WHERE CODICE=?"), {QString()}});
        if (!rsReperibile || !rsReperibile->addNew()) {
            // The cause shown is the connection's error when there is one, otherwise the
            // recordset's, otherwise a generic one.
            core::ErroreDati(
                    ado().lastError().value_or(rsReperibile ? Errore(rsReperibile->lastError()) : Errore()));
            core::ChiudiRecordset(rsReperibile);
            return false;
        }
    }
    return true;
}

void frmContattiADD::AvvisaContattoEliminato(bool nonTrovato)
{
    const QString frase = QStringLiteral("Il contatto è stato eliminato su un'altra postazione.");
    core::AvvisaEliminataAltrove(nonTrovato ? QStringLiteral("Errore nel trasporto dei dati!\n") + frase
                                            : frase);
}

void frmContattiADD::cmdConferma_Click()
{
    // One of number and description is enough; only both empty is refused.
    if (txtNumeroRep->text().isEmpty() && txtDescRep->text().isEmpty()) {
        platform::MsgBox(QStringLiteral("Inserire il valore o la descrizione?"),
                         platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
        return;
    }
    // Without a row (the one to change was gone) nothing may be written.
    if (!rsReperibile || !rsReperibile->isOpen()) {
        done(QDialog::Rejected);
        return;
    }
    // A combo that has kinds but no choice is refused, and the dialog stays open.
    if (!TipoContattoScelto(ImgCboReperibile))
        return;
    db::Recordset &rs = *rsReperibile;
    const QString tipo = ImgCboReperibile->currentText();
    // The && chain stops at the first refused setValue, leaving rs.lastError for ScriviContatto to
    // show.
    const ScritturaContatto scritta = ScriviContatto(rs, tipo, [&] {
        bool ok = true;
        if (m_IDReperibile == QLatin1String("0"))
            ok = rs.setValue(QStringLiteral("CODICE"), core::GeneraCodice());
        ok = ok && rs.setValue(QStringLiteral("ConstReperibile"), tipo)
             && rs.setValue(QStringLiteral("Numero"), txtNumeroRep->text())
             && rs.setValue(QStringLiteral("Descrizione"), txtDescRep->text());
        // Only the address link is ever written here.
        if (ok && !m_IDSezione.isEmpty() && m_IDSezione != QLatin1String("0")
            && m_NomeID.compare(QLatin1String("CODICE_DEPOSITO"), Qt::CaseInsensitive) == 0)
            ok = rs.setValue(QStringLiteral("CODICE_DEPOSITO"), m_IDSezione);
        // update runs inside the setter, so the row is written within ScriviContatto's unit and is
        // undone with it.
        return ok && rs.setValue(QStringLiteral("CODICE_SOGGETTO"), m_CodSog) && rs.update();
    });
    if (scritta == ScritturaContatto::TipoScomparso) {
        // The kind is gone: the combo is refilled with no choice made, so TipoContattoScelto
        // requires a new choice.
        RiempiTipiContatto(ImgCboReperibile, imlReperibili);
        core::SetFocusSicuro(ImgCboReperibile);
    }
    // On any failure the dialog stays open and the row stays pending, so the user can retry or
    // cancel.
    if (scritta != ScritturaContatto::Scritta)
        return;
    core::ChiudiRecordset(rsReperibile);
    done(QDialog::Accepted);
}

ScritturaContatto ScriviContatto(db::Recordset &rs, const QString &tipo, const std::function<bool()> &scrivi)
{
    // An empty unit means it was refused; that refusal has already been reported.
    UnitaDiLavoro unita = UnitaDiLavoro::propriaOAnnidata(ado());
    if (!unita)
        return ScritturaContatto::Fallita; // the refusal has had its box
    // A kind the row stores already is held by the row itself.
    const QString salvato = core::Nz(rs.value(QStringLiteral("ConstReperibile"))).toString();
    // The comparison ignores case: a row storing "Email" and a choice of "EMAIL" skip the check,
    // because the row already references that kind.
    if (salvato.compare(tipo, Qt::CaseInsensitive) != 0) {
        const Esito<bool> presente = core::TieniRiferimento(ado(), QStringLiteral("REPERIBILI_COSTANTI"),
                                                            QStringLiteral("ConstReperibile"), tipo);
        // An empty Esito is a failed read and false is a kind that no longer exists; in both cases
        // the unit is undone before the box is shown.
        if (!presente || !*presente) {
            unita.annulla();
            if (!presente) {
                core::ErroreDati(presente.causa());
                return ScritturaContatto::Fallita;
            }
            platform::MsgBox(QStringLiteral("Il tipo di recapito selezionato non esiste più!"),
                             platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
            return ScritturaContatto::TipoScomparso;
        }
    }
    if (!scrivi()) {
        // The write's cause is kept before the unit is undone, so the box shows why the write
        // failed.
        const Errore errore(rs.lastError());
        unita.annulla();
        core::ErroreDati(errore);
        return ScritturaContatto::Fallita;
    }
    if (!unita.conferma()) {
        // A failed commit shows the unit's cause, or a generic one when it gives none.
        const Errore errore = unita.causa().value_or(Errore());
        unita.annulla();
        core::ErroreDati(errore);
        return ScritturaContatto::Fallita;
    }
    return ScritturaContatto::Scritta;
}

void CaricaTipiContatto(QComboBox *combo, const ListaImmagini &immagini)
{
    core::CaricaComboReperibili(combo, immagini);
    if (combo->count() > 0)
        combo->removeItem(0);
}

void SelezionaTipoContatto(QComboBox *combo, const QString &tipo)
{
    // MatchFixedString ignores case; a stored kind no longer in the list is added as a plain item
    // so the row's value still shows, while an empty kind leaves no choice (-1).
    int index = combo->findText(tipo, Qt::MatchFixedString);
    if (index < 0 && !tipo.isEmpty()) {
        combo->addItem(tipo);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

void RiempiTipiContatto(QComboBox *combo, const ListaImmagini &immagini)
{
    CaricaTipiContatto(combo, immagini);
    combo->setCurrentIndex(-1);
}

bool TipoContattoScelto(QComboBox *combo)
{
    // An empty combo passes, since there is nothing to choose from.
    if (combo->currentIndex() >= 0 || combo->count() == 0)
        return true;
    platform::MsgBox(QStringLiteral("Selezionare il tipo di recapito prima di memorizzare!"),
                     platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
    core::SetFocusSicuro(combo);
    return false;
}

void frmContattiADD::cmdAnnulla_Click()
{
    rilascia();
    done(QDialog::Rejected);
}

void frmContattiADD::reject()
{
    // Escape and the dialog's own rejection go through Annulla, so the pending row is always
    // released.
    cmdAnnulla_Click();
}

void frmContattiADD::closeEvent(QCloseEvent *event)
{
    rilascia();
    QDialog::closeEvent(event);
    // After the row is released, the main window's status bar is refreshed.
    if (frmMain *main = frmMain::instance())
        main->BarraDiStato();
}

bool frmContattiADD::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Only Ctrl, Alt and Shift are compared, so keypad or other modifiers do not stop the
        // Ctrl+Alt test.
        const Qt::KeyboardModifiers mods
                = ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        // Ctrl+Alt keys are left to the window's shortcuts.
        if (mods == (Qt::ControlModifier | Qt::AltModifier))
            return QDialog::eventFilter(watched, event);
        // Return or Enter in any filtered control, even with the focus on Annulla, confirms.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            cmdConferma_Click();
            return true;
        }
        if (ke->key() == Qt::Key_Escape) {
            cmdAnnulla_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
