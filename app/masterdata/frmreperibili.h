#pragma once

#include "app/masterdata/codetableicone.h"

// The contact kinds (REPERIBILI_COSTANTI): a name stored as typed, and an icon. A new kind may
// not take a name already in use, in any letter case; TELEFONO, FAX, CELLULARE and POSTA
// ELETTRONICA can be neither edited nor deleted.
class frmReperibili : public IconCodeTableForm
{
    Q_OBJECT

public:
    explicit frmReperibili(QWidget *parent = nullptr);

protected:
    bool CaricaElenco() override;
    bool NuovoRecord() override;
    bool ModificaRecord() override;
    bool SalvaRecord() override;
    void EliminaRecord() override;
    void tlbBase_ButtonClick(QAction *button) override;

private:
    // True, after telling the user, when the selected kind is one of the built-in ones.
    bool VerificaProtetto();

    widgets::QV_ListBox *lstvwReperibile = nullptr;
    QLineEdit *txtReperibile = nullptr;
    // A row is being added (the duplicate check runs only then).
    bool m_inAggiunta = false;
};
