/*
 * Registers the article card's factory and sets two main-window services. The card-opening service
 * looks the card up by name on each call and does nothing when that instance is not an
 * frmArticoli.
 */
#include "app/masterdata/registraarticoli.h"

#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/masterdata/frmarticoli.h"
#include "app/masterdata/frmarticolicerca.h"

namespace masterdata {

void RegistraFinestreArticoli()
{
    core::registerForm(QStringLiteral("frmArticoli"), [] { return new frmArticoli; });
    serviziPrincipali().CercaArticoli = [](const SqlFragment &filtroBase) {
        frmArticoliCerca::Display(filtroBase);
    };
    serviziPrincipali().CercaArticolo = [](const QString &codice) {
        QWidget *form = core::instance(QStringLiteral("frmArticoli"));
        if (auto *card = qobject_cast<frmArticoli *>(form))
            card->CercaArticolo(codice);
    };
}

} // namespace masterdata
