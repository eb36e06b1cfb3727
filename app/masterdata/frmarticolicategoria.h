#pragma once

#include "app/masterdata/codetableform.h"

#include <QList>

class QLabel;
class QLineEdit;

// The article categories (ARTICOLI_CATEGORIE). Each category has a generated key and a name
// stored upper-cased; a saved name is carried into the copies that sub-categories and articles
// keep of it, once the user agrees.
class frmArticoliCategoria : public CodeTableForm
{
    Q_OBJECT

public:
    explicit frmArticoliCategoria(QWidget *parent = nullptr);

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
    void bloccaCampi(bool modifica) override;

private:
    // The statements that rewrite the name copies of the category, after the user agreed:
    // empty when nothing refers to it; nothing when the user declined or a count failed.
    std::optional<QList<SqlFragment>> AggiornaCollegati(const QString &codice);

    widgets::QV_ListBox *lstvwTipologia = nullptr;
    QWidget *fraEnabled = nullptr;
    QLabel *lblCodice = nullptr;
    QLineEdit *txtCategoria = nullptr;
};
