#pragma once

#include "app/masterdata/codetableform.h"

class QLineEdit;

// The payment categories (CAT_PAGA): a code typed by the user and a name, both stored
// upper-cased. A renamed category carries its name into the payment types that belong to it.
// While a category is added or modified its edit frame shows above the list, which is then
// unavailable.
class frmPagamentiCategorie : public CodeTableForm
{
    Q_OBJECT

public:
    explicit frmPagamentiCategorie(QWidget *parent = nullptr);

    bool bNuovo = false;
    bool bInModifica = false;

protected:
    bool CaricaElenco() override;
    bool NuovoRecord() override;
    bool ModificaRecord() override;
    bool SalvaRecord() override;
    void EliminaRecord() override;
    QString fraseEliminata() const override
    {
        return QStringLiteral("La categoria è stata eliminata su un'altra postazione.");
    }
    QString fraseModificata() const override
    {
        return QStringLiteral("La categoria è stata modificata da un'altra finestra o postazione: "
                              "i dati salvati sono stati ricaricati.");
    }
    bool mostraSalvati(const QStringList &cambiate) override;
    void tlbBase_ButtonClick(QAction *button) override;
    void bloccaCampi(bool modifica) override;
    void fineModifica() override;

private:
    widgets::QV_ListBox *lstvwCategoria = nullptr;
    QWidget *fraModifica = nullptr;
    QLineEdit *txtCategoria = nullptr;
    QLineEdit *txtDescrizione = nullptr;
    // The code of the category just saved, for the list to select after its refill.
    QString m_codiceSalvato;
};
