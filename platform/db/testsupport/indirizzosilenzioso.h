#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace db::testing {

// An address of loopback that takes connections at a port and never answers them: the system
// makes each connection, nothing reads it, so a client waits on it until its own time runs out.
// The first address from 127.0.0.2 on that is free at that port.
class IndirizzoSilenzioso
{
public:
    explicit IndirizzoSilenzioso(int port)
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
    }
    ~IndirizzoSilenzioso()
    {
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
        int count = 0;
        for (int c; m_socket >= 0 && (c = ::accept(m_socket, nullptr, nullptr)) >= 0; ++count)
            ::close(c);
        return count;
    }

private:
    int m_socket = -1;
    QString m_address;
};

} // namespace db::testing
