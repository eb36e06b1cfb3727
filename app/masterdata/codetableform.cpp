#include "app/masterdata/codetableform.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/controlli.h"
#include "app/core/eliminataaltrove.h"
#include "app/core/frmavvisotransazione.h"
#include "app/core/generale.h"
#include "app/core/recordsetutil.h"
#include "app/core/recordtoolbar.h"
#include "app/core/unitadilavoro.h"
#include "platform/controlkit/keys.h"
#include "platform/db/connection.h"
#include "platform/db/lockrefusal.h"
#include "platform/db/query.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/qvlistbox.h"

#include <QAction>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <algorithm>

namespace {

ADOjet_Conn *ado()
{
    return core::ado();
}

// The key-press rule of the code boxes: a typed character that FiltraTastoCodice drops never
// reaches the box. Keys that type nothing (arrows, Delete) and shortcuts pass.
class FiltroTastoCodice : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const int ascii = controlkit::asciiCode(ke);
        if (ascii == 0 || (ascii < 32 && ascii != 8))
            return false;
        return core::FiltraTastoCodice(qint16(qMin(ascii, 0x7FFF))) == 0;
    }
};

} // namespace

CodeTableForm::CodeTableForm(const QString &caption, const QString &titolo, QWidget *parent)
    : ChildForm(parent)
{
    setWindowTitle(caption);
    tlbBase = new RecordToolbar({"Primo", "Indietro", "Avanti", "Ultimo", "Elimina", "Aggiungi", "Modifica",
                                 "Aggiorna", "Chiudi", "Conferma", "Annulla"},
                                this);
    connect(tlbBase, &RecordToolbar::ButtonClick, this,
            [this](QAction *button) { tlbBase_ButtonClick(button); });
    core::installToolbarKeys(this, tlbBase);

    Label2 = new QLabel(titolo, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont font = Label2->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    Label2->setFont(font);
}

CodeTableForm::~CodeTableForm() = default;

void CodeTableForm::componi(widgets::QV_ListBox *lista, QWidget *areaModifica)
{
    m_lista = lista;
    m_areaModifica = areaModifica;
    m_lista->setFullrowselect(true);
    m_lista->setAllowcolumnreorder(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(tlbBase);
    auto *titolo = new QVBoxLayout;
    titolo->setContentsMargins(8, 0, 8, 0);
    titolo->addWidget(Label2);
    layout->addLayout(titolo);
    // The list fills the window below its top; the edit area takes its place while editing.
    layout->addWidget(m_lista, 1);
    layout->addWidget(m_areaModifica, 1);
    m_areaModifica->hide();
    if (m_disabilitaAreaInConsultazione)
        m_areaModifica->setEnabled(false);
    resize(560, 420);
}

void CodeTableForm::Form_Load()
{
    ChildForm::Form_Load();
    AggiornaElenco();
}

bool CodeTableForm::modificaImpedisceChiusura()
{
    if (core::ChiudiConModificaInCorso(rsModifica))
        return true;
    m_blocco.rilascia();
    return false;
}

QWidget *CodeTableForm::elencoIniziale() const
{
    return m_lista;
}

void CodeTableForm::AggiornaElenco()
{
    if (!CaricaElenco())
        elencoNonCaricato();
}

void CodeTableForm::elencoNonCaricato()
{
    core::ErroreAggiornamento(Errore(m_lista->lastSqlError()));
}

void CodeTableForm::tlbBase_ButtonClick(QAction *button)
{
    if (!button)
        return;
    const QString key = button->objectName();
    if (key == QLatin1String("Primo")) {
        m_lista->moveTo(0);
    } else if (key == QLatin1String("Indietro")) {
        m_lista->moveTo(1);
    } else if (key == QLatin1String("Avanti")) {
        m_lista->moveTo(2);
    } else if (key == QLatin1String("Ultimo")) {
        m_lista->moveTo(3);
    } else if (key == QLatin1String("Elimina")) {
        EliminaRecord();
    } else if (key == QLatin1String("Aggiungi")) {
        NuovoRecord();
    } else if (key == QLatin1String("Modifica")) {
        ModificaRecord();
    } else if (key == QLatin1String("Aggiorna")) {
        AggiornaElenco();
    } else if (key == QLatin1String("Chiudi")) {
        Unload();
    } else if (key == QLatin1String("Conferma")) {
        m_rigaPersa = false;
        // Each try sets every column again from the boxes: what an earlier, refused try set
        // must not stay in the row once its box says otherwise.
        if (rsModifica && rsModifica->editMode() == db::EditMode::InProgress)
            rsModifica->cancelUpdate();
        m_campi.clear();
        m_copie.clear();
        // A row deleted on another workstation leaves nothing to edit: the edit ends, and the list
        // shows what is stored. Any other refusal keeps the edit for another try.
        if (SalvaRecord() || m_rigaPersa) {
            chiudiModifica();
            AggiornaElenco();
            core::SetFocusSicuro(m_lista);
        }
    } else if (key == QLatin1String("Annulla")) {
        chiudiModifica();
        if (m_focusListaDopoAnnulla)
            core::SetFocusSicuro(m_lista);
    }
}

void CodeTableForm::chiudiModifica()
{
    if (rsModifica && rsModifica->isOpen())
        rsModifica->cancelUpdate();
    core::ChiudiRecordset(rsModifica);
    m_blocco.rilascia();
    m_caricata = {};
    m_campi.clear();
    m_copie.clear();
    ImpostaModifica(false);
    fineModifica();
}

void CodeTableForm::ImpostaModifica(bool modifica)
{
    if (m_disabilitaAreaInConsultazione)
        m_areaModifica->setEnabled(modifica);
    m_areaModifica->setVisible(modifica);
    m_lista->setVisible(!modifica);
    core::ImpostaModificaToolbar(!modifica, tlbBase);
    bloccaCampi(modifica);
}

bool CodeTableForm::nessunaRigaScelta() const
{
    return !m_lista || m_lista->selectedKey().isEmpty();
}

void CodeTableForm::AvvisoTransazione()
{
    ADOjet_Conn *a = ado();
    frmAvvisoTransazione::showBeforeEdit(a && a->GestioneCommit(ADOjet_Conn::AskTransaction));
}

std::unique_ptr<db::Recordset> CodeTableForm::apriRecordModifica(const SqlFragment &sql)
{
    ADOjet_Conn *a = ado();
    std::unique_ptr<db::Recordset> rs = a ? a->RSLock(sql) : nullptr;
    if (!rs) {
        erroreDati(causaAccessoDati());
        return rs;
    }
    m_blocco.rilascia();
    m_caricata = {};
    m_campi.clear();
    m_copie.clear();
    if (!rs->hasCurrentRow())
        return rs;
    QStringList chiave;
    for (const QString &colonna : rs->keyColumns())
        chiave.append(rs->value(colonna).toString());
    const QSqlDatabase cnn = rs->database();
    if (!m_blocco.acquisisci(cnn, rs->sourceTable(), BloccoRiga::chiaveComposta(chiave))) {
        core::ChiudiRecordset(rs);
        core::ErroreAggiornamento(m_blocco.errore());
        return nullptr;
    }
    // On the server the row is read again now that it is claimed: another workstation may have
    // saved it between the first read and the claim.
    if (db::engineOf(cnn) == db::Engine::PostgreSQL && !rs->requery()) {
        const Errore errore(rs->lastError());
        core::ChiudiRecordset(rs);
        m_blocco.rilascia();
        erroreDati(errore);
        return nullptr;
    }
    // A row deleted meanwhile: the caller reports it; nothing is left claimed.
    if (!rs->hasCurrentRow())
        m_blocco.rilascia();
    else
        m_caricata = core::RigaCaricata(*rs);
    return rs;
}

std::optional<int> CodeTableForm::conta(const SqlFragment &sql, const QString &colonna)
{
    ADOjet_Conn *a = ado();
    std::unique_ptr<db::Recordset> rs = a ? a->Recordset(sql, false) : nullptr;
    if (!rs) {
        erroreDati(causaAccessoDati());
        return std::nullopt;
    }
    const QVariant valore = rs->value(colonna);
    if (rs->fieldIndex(colonna) < 0 || !rs->hasCurrentRow()) {
        const Errore errore(rs->lastError());
        core::ChiudiRecordset(rs);
        erroreDati(errore);
        return std::nullopt;
    }
    core::ChiudiRecordset(rs);
    return core::Nz(valore, 0).toInt();
}

bool CodeTableForm::imposta(const QString &colonna, const QVariant &valore)
{
    // Set into the edit row too, so that a value its column refuses is told before any write.
    if (!rsModifica || !rsModifica->setValue(colonna, valore))
        return false;
    m_campi.append({colonna, valore});
    return true;
}

void CodeTableForm::copia(const core::Copia &copia, const QString &scomparsa)
{
    m_copie.append({copia, scomparsa});
}

bool CodeTableForm::scriviRecordModifica(const QList<SqlFragment> &collegati, bool *falliCollegati)
{
    if (falliCollegati)
        *falliCollegati = false;
    ADOjet_Conn *a = ado();
    if (!a || !rsModifica)
        return erroreDati(causaAccessoDati());

    // Inside another window's transaction the row joins it, in a savepoint of its own; with
    // copies to rewrite, rows to read again under their claim, and no transaction open, the work
    // goes in one short transaction. A refusal the unit has shown needs no second box.
    const bool esistente = !m_caricata.isEmpty();
    UnitaDiLavoro unita;
    const bool altraAperta = a->GestioneCommit(ADOjet_Conn::AskTransaction);
    if (altraAperta || !collegati.isEmpty() || esistente || !m_copie.isEmpty()) {
        unita = altraAperta ? UnitaDiLavoro::annidata(*a) : UnitaDiLavoro::propria(*a);
        if (!unita)
            return unita.causa() ? false : erroreDati(causaAccessoDati());
    }

    std::optional<Errore> errore;
    // What the row copies of a row chosen in a box is written as stored now. The copies here
    // are names: only a chosen row gone refuses.
    for (const auto &[copia, scomparsa] : std::as_const(m_copie)) {
        const Esito<core::Rilettura> scelta = core::PrendiCopia(*a, copia, m_campi);
        if (!scelta) {
            errore = scelta.causa();
            break;
        }
        if (!scelta->invariata()) {
            unita.annulla();
            informa(scomparsa);
            return false;
        }
    }
    if (!errore && esistente) {
        const Esito<QString> usata = riferimentiChiaveLasciata(*a);
        if (!usata) {
            errore = usata.causa();
        } else if (!usata->isEmpty()) {
            unita.annulla();
            core::AvvisaRiferimenti(*usata);
            return false;
        }
    }
    if (!errore && esistente) {
        Esito<core::Rilettura> letta = core::ScriviSeInvariata(*a, m_caricata, m_campi);
        if (!letta) {
            errore = letta.causa();
        } else if (letta->eliminata()) {
            unita.annulla();
            m_rigaPersa = true;
            core::AvvisaEliminataAltrove(fraseEliminata());
            return false;
        } else if (letta->modificata()) {
            unita.annulla();
            rsModifica->cancelUpdate();
            rsModifica = letta->prendiSalvata();
            m_caricata = letta->comeSalvata();
            if (!mostraSalvati(letta->diverse()))
                m_rigaPersa = true;
            platform::MsgBox(fraseModificata(), platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
            return false;
        }
    } else if (!errore) {
        // A new row takes what the copies found stored too.
        if (const Esito<> scritta = core::ScriviCampi(*rsModifica, m_campi); !scritta)
            errore = scritta.causa();
    }
    // A copy in a row another workstation holds (an article in "Modifica") refuses the rewrite at
    // once, as the claims refuse, rather than wait for that edit to end.
    if (!errore && !collegati.isEmpty()) {
        QSqlError rifiuto;
        const std::optional<QString> attesa = db::waitForNoLock(core::vars().cnnDatabase, &rifiuto);
        if (!attesa)
            errore = Errore(rifiuto);
        for (const SqlFragment &statement : collegati) {
            if (errore)
                break;
            QSqlQuery q(core::vars().cnnDatabase);
            if (!db::exec(q, statement))
                errore = Errore(q.lastError());
        }
        if (attesa && !errore && !db::restoreLockWait(core::vars().cnnDatabase, *attesa, &rifiuto))
            errore = Errore(rifiuto);
        if (errore && falliCollegati)
            *falliCollegati = true;
    }

    if (!errore) {
        if (!unita || unita.conferma())
            return true;
        errore = unita.causa() ? *unita.causa() : causaAccessoDati();
    }
    unita.annulla();
    return erroreDati(*errore);
}

Esito<QString> CodeTableForm::riferimentiChiaveLasciata(ADOjet_Conn &ado) const
{
    if (m_caricata.colonneChiave().size() != 1)
        return QString();
    const QString colonna = m_caricata.colonneChiave().constFirst();
    const auto scritta = std::find_if(m_campi.cbegin(), m_campi.cend(), [&colonna](const auto &campo) {
        return campo.first.compare(colonna, Qt::CaseInsensitive) == 0;
    });
    const QString vecchia = m_caricata.chiave().constFirst().toString();
    if (scritta == m_campi.cend() || scritta->second.toString() == vecchia)
        return QString();
    // Claimed first, so that no save storing the old key runs between the count and the write. A
    // key gone meanwhile is the write's to tell.
    const Esito<bool> presente = core::PrendiCodice(ado, m_caricata.tabella(), colonna, vecchia);
    if (!presente)
        return presente.causa();
    // Keys compare ignoring case: in other letters the key is the same, and what names it still
    // finds it.
    if (!*presente || !m_riferimentiChiave
        || scritta->second.toString().compare(vecchia, Qt::CaseInsensitive) == 0)
        return QString();
    return core::RiferimentiNellUnita(*m_riferimentiChiave, vecchia);
}

bool CodeTableForm::eseguiEliminazione(const core::RigaDaEliminare &riga)
{
    // Inside another window's transaction the deletion goes with it: the notice says so first.
    AvvisoTransazione();
    const Esito<QList<int>> eliminate = core::EliminaSeNonUsata(riga);
    if (!eliminate)
        return erroreDati(eliminate.causa());
    if (eliminate->value(0) == 0) {
        core::AvvisaEliminataAltrove(fraseEliminata());
        return false;
    }
    return true;
}

QString CodeTableForm::fraseEliminata() const
{
    return QStringLiteral("La voce è stata eliminata su un'altra postazione.");
}

QString CodeTableForm::fraseModificata() const
{
    return QStringLiteral("La voce è stata modificata da un'altra finestra o postazione: "
                          "i dati salvati sono stati ricaricati.");
}

bool CodeTableForm::rigaEliminataAltrove()
{
    core::ChiudiRecordset(rsModifica);
    m_blocco.rilascia();
    core::AvvisaEliminataAltrove(fraseEliminata());
    AggiornaElenco();
    core::SetFocusSicuro(m_lista);
    return false;
}

void CodeTableForm::filtraTastoCodice(QLineEdit *box)
{
    box->installEventFilter(new FiltroTastoCodice(box));
}

Errore CodeTableForm::causaAccessoDati()
{
    ADOjet_Conn *a = ado();
    if (a && a->lastError())
        return *a->lastError();
    return Errore(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
}

void CodeTableForm::informa(const QString &testo)
{
    platform::MsgBox(testo, platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
}

bool CodeTableForm::chiedi(const QString &testo, int pulsantePredefinito)
{
    return platform::MsgBox(testo, platform::MsgButtons::YesNo, platform::MsgIcon::Question, QString(),
                            pulsantePredefinito)
            == platform::MsgResult::Yes;
}
