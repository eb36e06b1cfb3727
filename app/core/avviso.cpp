/*
 * Builds Avviso values through named factories that fix their kind and carry either an error cause
 * or a message. mostra() replays each value later by switching on the kind, which leads to the
 * matching error routine of the program or to a plain message box.
 */
#include "app/core/avviso.h"

namespace core {

Avviso::Avviso(Tipo tipo, const Errore &causa, const platform::Message &messaggio)
    : m_tipo(tipo)
    , m_causa(causa)
    , m_messaggio(messaggio)
{
}

Avviso Avviso::messaggio(const QString &testo, platform::MsgIcon icona, const QString &titolo)
{
    platform::Message m;
    m.text = testo;
    m.icon = icona;
    m.title = titolo;
    // A message carries an empty Errore, while the error kinds keep a default Message.
    return Avviso(Tipo::Messaggio, Errore(), m);
}

Avviso Avviso::erroreDati(const Errore &causa)
{
    return Avviso(Tipo::ErroreDati, causa);
}

Avviso Avviso::erroreGenerico(const Errore &causa)
{
    return Avviso(Tipo::ErroreGenerico, causa);
}

Avviso Avviso::erroreAggiornamento(const Errore &causa)
{
    return Avviso(Tipo::ErroreAggiornamento, causa);
}

Avviso Avviso::erroreRate(const Errore &causa)
{
    return Avviso(Tipo::ErroreRate, causa);
}

void Avviso::mostra() const
{
    switch (m_tipo) {
    case Tipo::Messaggio:
        platform::MsgBox(m_messaggio.text, m_messaggio.buttons, m_messaggio.icon, m_messaggio.title);
        break;
    case Tipo::ErroreDati:
        ErroreDati(m_causa);
        break;
    case Tipo::ErroreGenerico:
        ErroreGenerico(m_causa);
        break;
    case Tipo::ErroreAggiornamento:
        ErroreAggiornamento(m_causa);
        break;
    case Tipo::ErroreRate:
        // When RifiutoDaBlocco reports the cause as a lock refusal, no box is shown here;
        // otherwise the number and description appear on two lines.
        if (!RifiutoDaBlocco(m_causa))
            platform::MsgBox(QLatin1String("Errore Nr.: ") + m_causa.numeroMostrato() + QLatin1Char('\n')
                             + m_causa.descrizione);
        break;
    }
}

} // namespace core
