#pragma once

#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QWidget;

namespace widgets {
class mkDBLV;
class qvCboPagamenti;
} // namespace widgets

namespace masterdata {

// The number a field's text reads as, in the C form or the Italian one (sign, decimal
// separator and exponent accepted, blanks around); nothing when it is not a number.
std::optional<double> numeroDi(const QString &text);

// A text box by control name, holding at most maxLength characters (no limit at 0), with the
// hint `suggerimento` when one is given.
QLineEdit *casella(QWidget *parent, const QString &name, int maxLength, const QString &suggerimento = {});
// An empty label by control name.
QLabel *etichetta(QWidget *parent, const QString &name);
// A look-up box that takes only the values in its list: shows `campo`, keyed by `chiave`,
// without column headers, 20 rows at a time.
widgets::mkDBLV *comboBloccato(QWidget *parent, const QString &name, const QString &campo, const QString &chiave,
                               int maxLength);
// A look-up box on the city table: `campo` with the columns `altri` after it, grouped by all of
// them, so that each combination of city, CAP, province, region and country is offered once.
widgets::mkDBLV *comboCitta(QWidget *parent, const QString &name, const QString &campo, const QString &altri,
                            const QString &larghezze, int maxLength);

// The fields of a subject that the subject card and the documents' customer block both show,
// under the same control names: address, VAT, payment and bank. Each builder creates its
// group in the order the cards tab through it.
struct CampiSoggetto
{
    QLineEdit *txtIndirizzo = nullptr;
    widgets::mkDBLV *cboCitta = nullptr;
    widgets::mkDBLV *cboCAP = nullptr;
    widgets::mkDBLV *cboProvincia = nullptr;
    widgets::mkDBLV *cboRegione = nullptr;
    widgets::mkDBLV *cboStato = nullptr;
    QLineEdit *txtIDStato = nullptr;
    QLineEdit *txtPartitaIva = nullptr;
    QLineEdit *txtCodiceFiscale = nullptr;
    widgets::mkDBLV *cboIva = nullptr;
    QLabel *lblIVADesc = nullptr;
    QLabel *lblIVAPerc = nullptr;
    widgets::qvCboPagamenti *cboTipoPagamento = nullptr;
    QLabel *lblPagamentoDESC = nullptr;
    QLineEdit *txtNomeBanca = nullptr;
    QLineEdit *txtAgenziaBanca = nullptr;
    QLineEdit *txtABIBanca = nullptr;
    QLineEdit *txtCABBanca = nullptr;
    QLineEdit *txtIbanBanca = nullptr;

    // The address, the city combination (city, CAP, province, region, country) and the
    // country code.
    void creaCampiIndirizzo(QWidget *parent, const QString &suggerimento = {});
    // The VAT number and the tax code.
    void creaCampiFiscali(QWidget *parent, const QString &suggerimento = {});
    // The VAT code box, locked to the codes in the list, with its description and rate labels;
    // where the codes come from, their order and the column widths are the card's.
    void creaCampiIva(QWidget *parent);
    // The payment type and its description.
    void creaCampiPagamento(QWidget *parent);
    // Bank name, branch, ABI, CAB and IBAN (as long as the longest IBAN there is).
    void creaCampiBanca(QWidget *parent, const QString &suggerimento = {});
};

} // namespace masterdata
