#pragma once

#include "app/core/gestioneerrori.h"
#include "platform/ui/prompter.h"

#include <QList>

namespace core {

// A box that a routine working inside its caller's unit of work has to show. The routine gives
// it back instead of showing it, and the window shows it once its unit has ended (committed or
// undone, or its savepoint released or undone): on the server a box shown meanwhile would keep
// the unit's rows claimed, and the other workstations refused, for as long as the user reads it.
class Avviso
{
public:
    // A message box of the routine's own, with its one OK button.
    static Avviso messaggio(const QString &testo, platform::MsgIcon icona = platform::MsgIcon::None,
                            const QString &titolo = {});
    // The program's error boxes for a cause, without a context line.
    static Avviso erroreDati(const Errore &causa);
    static Avviso erroreGenerico(const Errore &causa);
    static Avviso erroreAggiornamento(const Errore &causa);
    // The instalments' box: "Errore Nr.: " with the number, then the description; a refusal by lock
    // as RifiutoDaBlocco tells it.
    static Avviso erroreRate(const Errore &causa);

    void mostra() const;

private:
    enum class Tipo { Messaggio, ErroreDati, ErroreGenerico, ErroreAggiornamento, ErroreRate };
    Avviso(Tipo tipo, const Errore &causa, const platform::Message &messaggio = {});

    Tipo m_tipo;
    Errore m_causa;
    platform::Message m_messaggio;
};

// A routine's outcome with the boxes it has to show, in order, for the window to show
// (mostraAvvisi) once its unit of work has ended. A failure that one of them tells carries
// Errore::giaMostrato() as its cause: once they have been shown, nothing more is to be said of it.
template<class T>
struct [[nodiscard]] ConAvvisi
{
    T esito;
    QList<Avviso> avvisi = {};

    void mostraAvvisi() const
    {
        for (const Avviso &avviso : avvisi)
            avviso.mostra();
    }
    // Takes the boxes of a step, after those already kept; gives the step's outcome.
    template<class U>
    U aggiungi(const ConAvvisi<U> &passo)
    {
        avvisi += passo.avvisi;
        return passo.esito;
    }
};

} // namespace core
