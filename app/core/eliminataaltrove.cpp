#include "app/core/eliminataaltrove.h"

#include "platform/ui/prompter.h"

namespace core {

Errore AvvisaEliminataAltrove(const QString &frase)
{
    platform::prompter().msgBox(frase, platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
    return Errore::giaMostrato();
}

} // namespace core
