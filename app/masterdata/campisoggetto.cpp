/*
 * Builds the controls of a subject's shared fields and reads numbers typed into fields. Free
 * helpers each create a line edit, a label or a look-up combo parented to the given widget, with
 * its object name and settings. The CampiSoggetto builders call these helpers one group at a time
 * and store each control in its member. numeroDi trims the text and tries the C number form before
 * the Italian one.
 */
#include "app/masterdata/campisoggetto.h"

#include "app/core/controlli.h"
#include "app/core/tabelle/masterdata.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvcbopagamenti.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace masterdata {

std::optional<double> numeroDi(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The C form is tried first. "1.5" reads as 1.5; "1,5" fails there and reads as 1.5 in the
    // Italian form. "1.500" reads as 1.5, because the C form accepts it.
    double valore = QLocale::c().toDouble(t, &ok);
    if (!ok)
        valore = QLocale(QLocale::Italian, QLocale::Italy).toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return valore;
}

QLineEdit *casella(QWidget *parent, const QString &name, int maxLength, const QString &suggerimento)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    // A length of 0 or less leaves QLineEdit's own limit.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    // An empty hint leaves the box with no tooltip.
    if (!suggerimento.isEmpty())
        box->setToolTip(suggerimento);
    return box;
}

QLabel *etichetta(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

widgets::mkDBLV *comboBloccato(QWidget *parent, const QString &name, const QString &campo, const QString &chiave,
                               int maxLength)
{
    auto *combo = new widgets::mkDBLV(parent);
    combo->setObjectName(name);
    combo->setNomecampo(campo);
    combo->setNomechiave(chiave);
    // The combo takes only values in its list and shows no column headers.
    combo->setCombolocked(true);
    combo->setHidecolumnheaders(true);
    combo->setMaxlength(maxLength);
    combo->setNrresult(20);
    // As its last step, each combo is passed to core::SegnalaLettureFallite.
    core::SegnalaLettureFallite(combo);
    return combo;
}

widgets::mkDBLV *comboCitta(QWidget *parent, const QString &name, const QString &campo, const QString &altri,
                            const QString &larghezze, int maxLength)
{
    auto *combo = new widgets::mkDBLV(parent);
    combo->setObjectName(name);
    combo->setDbaccess(true);
    combo->setNrresult(20);
    combo->setNometabella(QStringLiteral("Citta"));
    combo->setNomecampo(campo);
    combo->setElencocampi(altri);
    combo->setOrderby(campo);
    // The grouping is the shown field followed by the others. For example, "CAP" with
    // "Provincia,Regione,Stato,IDStato" groups by all five, so each distinct combination is
    // offered once.
    combo->setGroupby(campo + QLatin1Char(',') + altri);
    combo->setAutoincrement(true);
    // One width per column, the shown field first: cboCitta has six widths for six columns, and
    // cboStato has two.
    combo->setWidthpercent(larghezze);
    combo->setMaxlength(maxLength);
    core::SegnalaLettureFallite(combo);
    return combo;
}

void CampiSoggetto::creaCampiIndirizzo(QWidget *parent, const QString &suggerimento)
{
    txtIndirizzo = casella(parent, QStringLiteral("txtIndirizzo"), width::Address, suggerimento);
    cboCitta = comboCitta(parent, QStringLiteral("cboCitta"), QStringLiteral("Citta"),
                          QStringLiteral("Provincia,CAP,Regione,Stato,IDStato"),
                          QStringLiteral("20,20,10,20,20,10"), width::City);
    cboCAP = comboCitta(parent, QStringLiteral("cboCAP"), QStringLiteral("CAP"),
                        QStringLiteral("Provincia,Regione,Stato,IDStato"), QStringLiteral("45,45,45,45,40"),
                        width::Postcode);
    cboProvincia = comboCitta(parent, QStringLiteral("cboProvincia"), QStringLiteral("Provincia"),
                              QStringLiteral("Regione,Stato,IDStato"), QStringLiteral("30,30,25,15"),
                              width::Province);
    cboRegione = comboCitta(parent, QStringLiteral("cboRegione"), QStringLiteral("Regione"),
                            QStringLiteral("Stato,IDStato"), QStringLiteral("40,40,20"), width::Region);
    cboStato = comboCitta(parent, QStringLiteral("cboStato"), QStringLiteral("Stato"), QStringLiteral("IDStato"),
                          QStringLiteral("75,25"), width::Country);
    // The country code box shares the address hint.
    txtIDStato = casella(parent, QStringLiteral("txtIDStato"), width::CountryCode, suggerimento);
}

void CampiSoggetto::creaCampiFiscali(QWidget *parent, const QString &suggerimento)
{
    txtPartitaIva = casella(parent, QStringLiteral("txtPartitaIva"), width::VatNumber, suggerimento);
    txtCodiceFiscale = casella(parent, QStringLiteral("txtCodiceFiscale"), width::TaxCode, suggerimento);
}

void CampiSoggetto::creaCampiIva(QWidget *parent)
{
    // The VAT combo shows CODICE and is keyed by it, limited to 50 characters. The description and
    // rate follow as extra columns, and the two labels start empty.
    cboIva = comboBloccato(parent, QStringLiteral("cboIva"), QStringLiteral("CODICE"), QStringLiteral("CODICE"), 50);
    cboIva->setElencocampi(QStringLiteral("DESCRIZIONE,ALIQUOTA"));
    lblIVADesc = etichetta(parent, QStringLiteral("lblIVADesc"));
    lblIVAPerc = etichetta(parent, QStringLiteral("lblIVAPerc"));
}

void CampiSoggetto::creaCampiPagamento(QWidget *parent)
{
    // The payment combo is built directly rather than through a helper, so here it gets only its
    // object name.
    cboTipoPagamento = new widgets::qvCboPagamenti(parent);
    cboTipoPagamento->setObjectName(QStringLiteral("cboTipoPagamento"));
    lblPagamentoDESC = etichetta(parent, QStringLiteral("lblPagamentoDESC"));
}

void CampiSoggetto::creaCampiBanca(QWidget *parent, const QString &suggerimento)
{
    txtNomeBanca = casella(parent, QStringLiteral("txtNomeBanca"), width::BankName, suggerimento);
    txtAgenziaBanca = casella(parent, QStringLiteral("txtAgenziaBanca"), width::BankBranch, suggerimento);
    // ABI and CAB share the same width::BankCode limit.
    txtABIBanca = casella(parent, QStringLiteral("txtABIBanca"), width::BankCode, suggerimento);
    txtCABBanca = casella(parent, QStringLiteral("txtCABBanca"), width::BankCode, suggerimento);
    txtIbanBanca = casella(parent, QStringLiteral("txtIbanBanca"), width::Iban, suggerimento);
}

} // namespace masterdata
