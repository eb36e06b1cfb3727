#pragma once

#include "app/masterdata/codetableicone.h"

#include <array>

class QCheckBox;
class QGroupBox;

// The subject types (SOGGETTI_TIPO): a name stored upper-cased, an icon, and the letters of
// the business cycles the type takes part in: A (sales), P (purchases), C (plain contact).
// CLIENTE and FORNITORE cannot be edited; none of the three built-in types can be deleted.
class frmSoggettiCategoria : public IconCodeTableForm
{
    Q_OBJECT

public:
    explicit frmSoggettiCategoria(QWidget *parent = nullptr);

protected:
    bool CaricaElenco() override;
    bool NuovoRecord() override;
    bool ModificaRecord() override;
    bool SalvaRecord() override;
    void EliminaRecord() override;
    QString fraseEliminata() const override
    {
        return QStringLiteral("La tipologia è stata eliminata su un'altra postazione.");
    }
    QString fraseModificata() const override
    {
        return QStringLiteral("La tipologia è stata modificata da un'altra finestra o postazione: "
                              "i dati salvati sono stati ricaricati.");
    }
    bool mostraSalvati(const QStringList &cambiate) override;

private:
    void chkAzione_Click(int Index);
    // The check boxes of the letters the edit row holds.
    void mostraAzione();

    widgets::QV_ListBox *lstvwTipologia = nullptr;
    QLineEdit *txtTipo = nullptr;
    QGroupBox *fraAzione = nullptr;
    std::array<QCheckBox *, 3> chkAzione{};
};
