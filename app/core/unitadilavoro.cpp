#include "app/core/unitadilavoro.h"

#include "app/core/adojet_conn.h"

#include <utility>

UnitaDiLavoro UnitaDiLavoro::propria(ADOjet_Conn &ado)
{
    return avvia(ado, Inizio::Propria, {});
}

UnitaDiLavoro UnitaDiLavoro::propriaOAnnidata(ADOjet_Conn &ado, const std::function<void()> &avviso)
{
    return avvia(ado, Inizio::PropriaOAnnidata, avviso);
}

UnitaDiLavoro UnitaDiLavoro::annidata(ADOjet_Conn &ado)
{
    return avvia(ado, Inizio::Annidata, {});
}

UnitaDiLavoro UnitaDiLavoro::avvia(ADOjet_Conn &ado, Inizio inizio, const std::function<void()> &avviso)
{
    UnitaDiLavoro unita;
    // An undo that failed while a window was torn down is reported now.
    if (const std::optional<Errore> rinviata = ado.prendiCausaRinviata())
        core::ErroreGenerico(*rinviata);
    const bool altraAperta = ado.GestioneCommit(ADOjet_Conn::AskTransaction);
    if (inizio == Inizio::Annidata || (altraAperta && inizio == Inizio::PropriaOAnnidata)) {
        if (altraAperta && avviso)
            avviso();
        const QString nome = ado.ApriSavepoint();
        if (nome.isEmpty()) {
            // Without an open transaction the refusal is the program's own: no box.
            unita.m_causa = ado.lastError();
            if (altraAperta && unita.m_causa)
                core::ErroreGenerico(*unita.m_causa);
            return unita;
        }
        unita.m_ado = &ado;
        unita.m_presenza = ado.presenza();
        unita.m_savepoint = nome;
        return unita;
    }
    if (!ado.GestioneCommit(ADOjet_Conn::BeginTransaction)) {
        // With another window's transaction open GestioneCommit has shown its own notice.
        unita.m_causa = ado.lastError();
        if (unita.m_causa)
            core::ErroreGenerico(*unita.m_causa);
        return unita;
    }
    unita.m_ado = &ado;
    unita.m_presenza = ado.presenza();
    return unita;
}

UnitaDiLavoro::UnitaDiLavoro(UnitaDiLavoro &&altra) noexcept
    : m_ado(std::exchange(altra.m_ado, nullptr))
    , m_presenza(std::exchange(altra.m_presenza, {}))
    , m_savepoint(std::exchange(altra.m_savepoint, QString()))
    , m_causa(std::exchange(altra.m_causa, std::nullopt))
{
}

UnitaDiLavoro &UnitaDiLavoro::operator=(UnitaDiLavoro &&altra) noexcept
{
    if (this != &altra) {
        annulla();
        m_ado = std::exchange(altra.m_ado, nullptr);
        m_presenza = std::exchange(altra.m_presenza, {});
        m_savepoint = std::exchange(altra.m_savepoint, QString());
        m_causa = std::exchange(altra.m_causa, std::nullopt);
    }
    return *this;
}

UnitaDiLavoro::~UnitaDiLavoro()
{
    // No box from a destructor: the data-access object keeps the cause for the next unit.
    ADOjet_Conn *ado = connessione();
    if (ado && !annulla(false) && m_causa)
        ado->rinviaCausa(*m_causa);
}

ADOjet_Conn *UnitaDiLavoro::connessione()
{
    if (m_presenza.expired()) {
        m_ado = nullptr;
        m_savepoint.clear();
    }
    return m_ado;
}

bool UnitaDiLavoro::conferma()
{
    ADOjet_Conn *ado = connessione();
    if (!ado)
        return false;
    const bool fatto = m_savepoint.isEmpty() ? ado->GestioneCommit(ADOjet_Conn::CommitTransaction)
                                             : ado->ConfermaSavepoint(m_savepoint);
    if (!fatto) {
        m_causa = ado->lastError();
        return false;
    }
    m_ado = nullptr;
    m_savepoint.clear();
    m_causa.reset();
    return true;
}

bool UnitaDiLavoro::annulla()
{
    return annulla(true);
}

bool UnitaDiLavoro::annulla(bool mostraErrore)
{
    if (!connessione())
        return false;
    ADOjet_Conn &ado = *std::exchange(m_ado, nullptr);
    const QString savepoint = std::exchange(m_savepoint, QString());
    m_causa.reset();
    if (savepoint.isEmpty()) {
        // Closing the connection may already have ended it.
        if (!ado.GestioneCommit(ADOjet_Conn::AskTransaction))
            return false;
        if (ado.GestioneCommit(ADOjet_Conn::RollbackTransaction))
            return true;
    } else if (ado.AnnullaSavepoint(savepoint)) {
        return true;
    }
    m_causa = ado.lastError();
    // The server rolled the work back when the session ended: it is undone all the same, and the
    // caller goes on as after an undo (a window leaves its editing), once the user is told.
    if (m_causa && m_causa->connessionePersa) {
        if (mostraErrore)
            core::AvvisoConnessionePersa(*m_causa);
        m_causa.reset();
        return true;
    }
    if (mostraErrore && !savepoint.isEmpty())
        core::ErroreGenerico(m_causa.value_or(Errore()));
    return false;
}
