#pragma once

#include "app/masterdata/codetableform.h"

class QLabel;
class QPushButton;

namespace widgets {
class ImageList;
}

// The code tables whose rows are named kinds with an icon (subject types, contact kinds): the
// name is the row's key, typed when the row is added and never changed; an icon file chosen
// during the edit is stored into the row's picture field, and the list shows each row's icon.
class IconCodeTableForm : public CodeTableForm
{
    Q_OBJECT

protected:
    // tabella, colonnaNome: the table and its name (key) column.
    IconCodeTableForm(const QString &caption, const QString &titolo, const QString &tabella,
                      const QString &colonnaNome, QWidget *parent = nullptr);

    void AggiornaElenco() override;
    // Reads the rows' icons into the list's picture list; the list shows them when it worked.
    void CaricaIcone();
    // The chosen icon file, or an empty text on Cancel.
    QString ScegliIcona();
    void cmdSogliaIcona_Click();
    // Shows the selected row's icon in imgIcona, when the list holds one.
    void mostraIconaRiga();
    bool haIcona() const;
    void svuotaIcona();
    // Stores the file chosen in this edit into the edit row's picture field; the choice stands
    // until the edit ends.
    bool salvaIconaScelta();
    // The icon as stored replaces one chosen in this edit, when the stored one changed.
    bool mostraSalvati(const QStringList &cambiate) override;
    void fineModifica() override;

    // The box of the row's name; it is unlocked only while a row is added.
    void bloccaCampi(bool modifica) override;

    QString m_tabella;
    QString m_colonnaNome;
    QLabel *imgIcona = nullptr;
    QPushButton *cmdSogliaIcona = nullptr;
    widgets::ImageList *m_immagini = nullptr;
    QLineEdit *m_txtNome = nullptr;
    bool m_iconeCaricate = false;
    // The icon file chosen in the current edit (the picture's Tag).
    QString m_fileIcona;
};
