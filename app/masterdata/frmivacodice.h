#pragma once

#include "app/masterdata/codetableform.h"

class QLineEdit;

namespace widgets {
class txtEuroQV;
}

// The VAT codes (CODICI_IVA): a code typed by the user (the row's key, which may be changed
// while no article or subject names it), a description and a rate in whole percent; code and
// description are stored upper-cased. The copies that articles, subjects and documents keep of a
// code are never rewritten here.
class frmIvaCodice : public CodeTableForm
{
    Q_OBJECT

public:
    explicit frmIvaCodice(QWidget *parent = nullptr);

protected:
    bool CaricaElenco() override;
    bool NuovoRecord() override;
    bool ModificaRecord() override;
    bool SalvaRecord() override;
    void EliminaRecord() override;
    QString fraseEliminata() const override
    {
        return QStringLiteral("Il codice IVA è stato eliminato su un'altra postazione.");
    }
    QString fraseModificata() const override
    {
        return QStringLiteral("Il codice IVA è stato modificato da un'altra finestra o postazione: "
                              "i dati salvati sono stati ricaricati.");
    }
    bool mostraSalvati(const QStringList &cambiate) override;

private:
    widgets::QV_ListBox *lstvwTipologia = nullptr;
    QWidget *fraEnabled = nullptr;
    QLineEdit *txtCodice = nullptr;
    QLineEdit *txtDescrizione = nullptr;
    widgets::txtEuroQV *txtAliquota = nullptr;
};
