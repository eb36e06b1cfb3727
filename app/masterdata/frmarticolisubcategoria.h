#pragma once

#include "app/masterdata/codetableform.h"
#include "app/masterdata/copiascelta.h"

#include <QList>

class QLabel;
class QLineEdit;

namespace widgets {
struct ListItem;
class mkDBLV;
} // namespace widgets

// The article sub-categories (ARTICOLI_SUBCATEGORIE): each belongs to a category chosen in a
// look-up box and has a name stored upper-cased; a saved name is carried into the copies the
// articles keep of it, once the user agrees.
class frmArticoliSubCategoria : public CodeTableForm
{
    Q_OBJECT

public:
    explicit frmArticoliSubCategoria(QWidget *parent = nullptr);

protected:
    void Form_Load() override;
    bool CaricaElenco() override;
    bool NuovoRecord() override;
    bool ModificaRecord() override;
    bool SalvaRecord() override;
    void EliminaRecord() override;
    QString fraseEliminata() const override
    {
        return QStringLiteral("La sottocategoria è stata eliminata su un'altra postazione.");
    }
    QString fraseModificata() const override
    {
        return QStringLiteral("La sottocategoria è stata modificata da un'altra finestra o postazione: "
                              "i dati salvati sono stati ricaricati.");
    }
    bool mostraSalvati(const QStringList &cambiate) override;
    void bloccaCampi(bool modifica) override;

private:
    void cboCategoria_rowChosen(QString *Key, widgets::ListItem *Item);
    void cboCategoria_selectionCleared();
    // The statement that rewrites the name copies in the articles, after the user agreed:
    // empty when no article uses the sub-category; nothing when the user declined or a count
    // failed.
    std::optional<QList<SqlFragment>> AggiornaCollegati(const QString &codice);

    widgets::QV_ListBox *lstvwTipologia = nullptr;
    QWidget *fraEnabled = nullptr;
    widgets::mkDBLV *cboCategoria = nullptr;
    QLabel *lblCodice = nullptr;
    QLineEdit *txtSubcategoria = nullptr;
    // Whether the user chose a category during the edit: only then are its key and name written.
    masterdata::Scelte m_scelte;
};
