#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace db::testing {

// An address of loopback that takes connections at a port and never answers them: the system
// makes each connection, nothing reads it, so a client waits on it until its own time runs out.
// The first address from 127.0.0.2 on that is free at that port.
// With `pazienza`, a connection still open that long after it came is closed, which its client
// takes for an answer: a client without a time limit of its own then goes on instead of holding
// the test without end, and one that gives up sooner meets nothing of it.
class IndirizzoSilenzioso
{
public:
    explicit IndirizzoSilenzioso(int port, std::chrono::seconds pazienza = {})
    {
        for (int last = 2; last < 255 && m_address.isEmpty(); ++last) {
            const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in where{};
            where.sin_family = AF_INET;
            where.sin_port = htons(quint16(port));
            where.sin_addr.s_addr = htonl(0x7F000000u | quint32(last));
            if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&where), sizeof where) == 0
                && ::listen(s, 16) == 0) {
                m_socket = s;
                m_address = QStringLiteral("127.0.0.%1").arg(last);
            } else if (s >= 0) {
                ::close(s);
            }
        }
        if (m_socket >= 0 && pazienza.count() > 0)
            m_guardia = std::thread([this, pazienza] { sorveglia(pazienza); });
    }
    ~IndirizzoSilenzioso()
    {
        m_fine = true;
        if (m_guardia.joinable())
            m_guardia.join();
        for (const auto &[c, arrivo] : m_aperte)
            ::close(c);
        if (m_socket >= 0)
            ::close(m_socket);
    }
    IndirizzoSilenzioso(const IndirizzoSilenzioso &) = delete;
    IndirizzoSilenzioso &operator=(const IndirizzoSilenzioso &) = delete;

    // Empty when no address was free.
    QString address() const { return m_address; }

    // The connections made to it since the last call. Read only once the clients have let them
    // go: each one counted is closed, which a client still waiting would take for an answer.
    int connessioni()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        int count = std::exchange(m_contate, 0);
        for (const auto &[c, arrivo] : m_aperte)
            ::close(c);
        m_aperte.clear();
        for (int c; m_socket >= 0 && (c = ::accept(m_socket, nullptr, nullptr)) >= 0; ++count)
            ::close(c);
        return count;
    }

private:
    using Orologio = std::chrono::steady_clock;

    // Takes each connection as it comes, so that its time counts from then, and closes it once
    // `pazienza` has passed.
    void sorveglia(std::chrono::seconds pazienza)
    {
        while (!m_fine) {
            pollfd attesa{m_socket, POLLIN, 0};
            ::poll(&attesa, 1, 50);
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (int c; (c = ::accept(m_socket, nullptr, nullptr)) >= 0; ++m_contate)
                m_aperte.emplace_back(c, Orologio::now());
            const auto scaduta = [pazienza](const std::pair<int, Orologio::time_point> &aperta) {
                if (Orologio::now() - aperta.second < pazienza)
                    return false;
                ::close(aperta.first);
                return true;
            };
            m_aperte.erase(std::remove_if(m_aperte.begin(), m_aperte.end(), scaduta), m_aperte.end());
        }
    }

    int m_socket = -1;
    QString m_address;
    std::mutex m_mutex;
    int m_contate = 0; // taken by the guard since the last count
    std::vector<std::pair<int, Orologio::time_point>> m_aperte; // taken, not yet closed
    std::atomic<bool> m_fine{false};
    std::thread m_guardia;
};

} // namespace db::testing
