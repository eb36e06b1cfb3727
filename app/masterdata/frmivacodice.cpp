/*
 * Edits the VAT code table CODICI_IVA on the CodeTableForm frame: a list of code, description and
 * rate beside an edit area, with the base form driving add, edit, save and delete through the
 * hooks overridden here. NuovoRecord and ModificaRecord open rsModifica on a new row or on the
 * selected one and fill the boxes, and mostraSalvati copies stored columns back into them.
 * SalvaRecord checks the boxes, writes code and description upper-cased and the rate as a whole
 * number, then closes rsModifica. EliminaRecord deletes only after the integrity check and the
 * user's confirmation, then reloads the list.
 */
#include "app/masterdata/frmivacodice.h"

#include "app/core/controlli.h"
#include "app/core/generale.h"
#include "app/core/modintegrita.h"
#include "app/core/recordsetutil.h"
#include "app/core/tabelle/masterdata.h"
#include "app/masterdata/limiticampi.h"
#include "platform/db/money.h"
#include "platform/db/recordset.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frmIvaCodice::frmIvaCodice(QWidget *parent)
    : CodeTableForm(QStringLiteral("Codici IVA"), QStringLiteral("Codici IVA "), parent)
{
    // Flags of the base form, set before any widget exists: the edit area is disabled while only
    // browsing, and a cancel does not send the focus back to the list.
    m_disabilitaAreaInConsultazione = true;
    m_focusListaDopoAnnulla = false;
    // A changed code is the old code deleted: refused while articles or subjects name it.
    m_riferimentiChiave = core::Riferimento::CambioCodiceIva;

    lstvwTipologia = new widgets::QV_ListBox(this);
    lstvwTipologia->setObjectName(QStringLiteral("lstvwTipologia"));

    fraEnabled = new QWidget(this);
    fraEnabled->setObjectName(QStringLiteral("fraEnabled"));
    txtCodice = new QLineEdit(fraEnabled);
    txtCodice->setObjectName(QStringLiteral("txtCodice"));
    txtCodice->setMaxLength(masterdata::width::VatCode);
    txtDescrizione = new QLineEdit(fraEnabled);
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    txtDescrizione->setMaxLength(masterdata::width::VatDescription);
    txtAliquota = new widgets::txtEuroQV(fraEnabled);
    txtAliquota->setObjectName(QStringLiteral("txtAliquota"));
    // The rate is a whole percent: no decimals, starting at 0, and bounded by
    // masterdata::MassimoIntero.
    txtAliquota->setNrdecimali(0);
    txtAliquota->setText(QStringLiteral("0"));
    txtAliquota->setMaximumWidth(80);
    masterdata::Limita(txtAliquota, masterdata::MassimoIntero);
    // The name the rate box goes by when core::ControllaCampi checks the fields in SalvaRecord.
    core::NomeCampo(txtAliquota, QStringLiteral("Aliquota"));

    auto *aliquota = new QHBoxLayout;
    aliquota->addWidget(txtAliquota);
    aliquota->addWidget(new QLabel(QStringLiteral("%"), fraEnabled));
    aliquota->addStretch(1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Codice:"), txtCodice);
    form->addRow(QStringLiteral("Descrizione:"), txtDescrizione);
    form->addRow(QStringLiteral("Aliquota:"), aliquota);
    auto *area = new QVBoxLayout(fraEnabled);
    area->addLayout(form);
    area->addStretch(1);

    componi(lstvwTipologia, fraEnabled);
}

bool frmIvaCodice::CaricaElenco()
{
    // Ordered by code; the column titles are the table's own column names.
    return lstvwTipologia->Connetti(
            core::vars().cnnDatabase,
            SqlFragment{
                    QStringLiteral("select CODICE, DESCRIZIONE, ALIQUOTA from CODICI_IVA ORDER BY CODICE"),
                    {}},
            QStringLiteral("CODICE,DESCRIZIONE,ALIQUOTA"), true);
}

bool frmIvaCodice::NuovoRecord()
{
    AvvisoTransazione();
    // Opened on the table only so that addNew can append a blank row to rsModifica.
    rsModifica
            = apriRecordModifica({QStringLiteral("SELECT * FROM CODICI_IVA WHERE CODICE=?"), {QString()}});
    if (!rsModifica)
        return false;
    if (!rsModifica->addNew())
        return erroreDati(Errore(rsModifica->lastError()));
    txtCodice->clear();
    txtDescrizione->clear();
    // Reset to 0, not cleared, because SalvaRecord refuses an empty rate.
    txtAliquota->setText(QStringLiteral("0"));
    ImpostaModifica(true);
    return true;
}

bool frmIvaCodice::ModificaRecord()
{
    if (nessunaRigaScelta())
        return false;
    AvvisoTransazione();
    rsModifica = apriRecordModifica(
            {QStringLiteral("SELECT * FROM CODICI_IVA WHERE CODICE=?"), {lstvwTipologia->selectedKey()}});
    if (!rsModifica)
        return false;
    // The row picked in the list may have been deleted since the list was read;
    // rigaEliminataAltrove handles that case.
    if (!rsModifica->hasCurrentRow())
        return rigaEliminataAltrove();
    // All three columns are named, so every box is filled from the stored row.
    mostraSalvati({QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("ALIQUOTA")});
    ImpostaModifica(true);
    return true;
}

bool frmIvaCodice::mostraSalvati(const QStringList &cambiate)
{
    if (cambiate.contains(QLatin1String("CODICE")))
        txtCodice->setText(rsModifica->value(QStringLiteral("CODICE")).toString());
    if (cambiate.contains(QLatin1String("DESCRIZIONE")))
        txtDescrizione->setText(rsModifica->value(QStringLiteral("DESCRIZIONE")).toString());
    // Read as an integer, the same whole-percent value SalvaRecord stores.
    if (cambiate.contains(QLatin1String("ALIQUOTA")))
        txtAliquota->setText(QString::number(rsModifica->value(QStringLiteral("ALIQUOTA")).toLongLong()));
    return true;
}

bool frmIvaCodice::SalvaRecord()
{
    // The checks run in the order of the boxes, and the first failure is the only one told.
    if (txtCodice->text().isEmpty()) {
        informa(QStringLiteral("Inserire il codice prima di procedere"));
        return false;
    }
    if (txtDescrizione->text().isEmpty()) {
        informa(QStringLiteral("Inserire la descrizione prima di procedere"));
        return false;
    }
    if (txtAliquota->text().isEmpty()) {
        informa(QStringLiteral("Inserire l'aliquota prima di procedere"));
        return false;
    }
    // A rate is a percentage: a number outside 0 to 100 is none.
    if (!txtAliquota->hasValue() || txtAliquota->value() < Money()
        || txtAliquota->value() > Money::fromWhole(100)) {
        informa(QStringLiteral("Inserire un valore numerico come aliquota IVA prima di procedere"));
        return false;
    }
    // The general field checks run only after the specific ones, so an empty or out-of-range rate
    // gets its own message.
    if (!core::ControllaCampi(this))
        return false;
    if (!rsModifica || !rsModifica->isOpen())
        return false;
    // Money keeps Money::Scale units per whole, so dividing gives whole percent: a rate of 22 is
    // 22 × Scale units and yields 22 again; any fraction is dropped by the integer division.
    const qint64 aliquota = txtAliquota->value().units() / Money::Scale;
    if (!imposta(QStringLiteral("CODICE"), txtCodice->text().toUpper())
        || !imposta(QStringLiteral("DESCRIZIONE"), txtDescrizione->text().toUpper())
        || !imposta(QStringLiteral("ALIQUOTA"), aliquota))
        return erroreDati(Errore(rsModifica->lastError()));
    // A code already in use is refused by the database: the window stays in its edit state.
    if (!scriviRecordModifica())
        return false;
    // The record is closed only after a successful write; on a refusal rsModifica stays open for
    // another try.
    core::ChiudiRecordset(rsModifica);
    return true;
}

void frmIvaCodice::EliminaRecord()
{
    if (nessunaRigaScelta())
        return;
    const QString codice = lstvwTipologia->selectedKey();
    // Stops, before any question is asked, when core::IntegritaCodiceIva returns true.
    if (core::IntegritaCodiceIva(codice))
        return;
    // The confirmation defaults to No, so a stray Enter does not delete.
    if (!chiedi(QStringLiteral("Confermare l'eliminazione di ") + codice + QStringLiteral("?"),
                platform::DefaultNo))
        return;
    // The delete goes by code with the CodiceIva reference kind, and the list is read again
    // afterwards whatever its outcome.
    eseguiEliminazione(
            {QStringLiteral("CODICI_IVA"), QStringLiteral("CODICE"), codice, core::Riferimento::CodiceIva});
    AggiornaElenco();
}
