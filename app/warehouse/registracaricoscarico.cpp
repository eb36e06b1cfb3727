#include "app/warehouse/registracaricoscarico.h"

#include "app/core/finestre.h"
#include "app/masterdata/frmarticoli.h"
#include "app/warehouse/frmmagazzinoaggiungi.h"
#include "app/warehouse/frmmagazzinosottrai.h"

namespace warehouse {

namespace {

// Avvia on the loaded form; a form that is not loaded is opened as the menu opens it, and its
// load runs Avvia.
template <class Form>
void avvia(const QString &titolo)
{
    const QString nome = QString::fromLatin1(Form::staticMetaObject.className());
    if (auto *form = qobject_cast<Form *>(core::loaded(nome))) {
        form->Avvia();
        return;
    }
    core::ApriFinestra(titolo, nome);
}

} // namespace

void RegistraCaricoScarico()
{
    core::registerForm(QStringLiteral("frmMagazzinoAggiungi"),
                       [] { return new frmMagazzinoAggiungi; });
    core::registerForm(QStringLiteral("frmMagazzinoSottrai"),
                       [] { return new frmMagazzinoSottrai; });
    masterdata::serviziArticoli().AvviaCaricoMagazzino
            = [] { avvia<frmMagazzinoAggiungi>(QStringLiteral("Carico magazzino")); };
    masterdata::serviziArticoli().AvviaScaricoMagazzino
            = [] { avvia<frmMagazzinoSottrai>(QStringLiteral("Scarico magazzino")); };
}

} // namespace warehouse
