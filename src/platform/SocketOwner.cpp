// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SocketOwner.h"

#include <QFile>
#include <QList>
#include <QtEndian>

#include <cstring>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One 32-bit word as the kernel prints it (%08X of the word in memory) back to its bytes.
std::optional<QByteArray> wordBytes(QByteArrayView hex)
{
    bool ok = false;
    const quint32 word = hex.toByteArray().toUInt(&ok, 16);
    if (!ok || hex.size() != 8)
        return std::nullopt;
    QByteArray bytes(4, Qt::Uninitialized);
    std::memcpy(bytes.data(), &word, 4);
    return bytes;
}

// "ADDR:PORT" of a table row as an IPv4 address in host order and a port; none for anything else,
// IPv6 entries other than IPv4-mapped ones included.
std::optional<std::pair<quint32, quint16>> endpoint(QByteArrayView text, bool v6)
{
    const qsizetype colon = text.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    const QByteArrayView hex = text.first(colon);
    bool ok = false;
    const uint port = text.sliced(colon + 1).toByteArray().toUInt(&ok, 16);
    if (!ok || port > 0xFFFF)
        return std::nullopt;
    QByteArray bytes;
    for (qsizetype at = 0; at < hex.size(); at += 8) {
        const std::optional<QByteArray> word =
            wordBytes(hex.sliced(at, std::min<qsizetype>(8, hex.size() - at)));
        if (!word)
            return std::nullopt;
        bytes += *word;
    }
    if (v6) {
        static const QByteArray mapped = QByteArray(10, '\0') + QByteArray(2, '\xFF');
        if (bytes.size() != 16 || !bytes.startsWith(mapped))
            return std::nullopt;
        bytes = bytes.sliced(12);
    }
    if (bytes.size() != 4)
        return std::nullopt;
    return std::pair{qFromBigEndian<quint32>(bytes.constData()), quint16(port)};
}

// Asks the kernel for the one socket with these ends (sock_diag), as `family` (an IPv4 end as an IPv4-mapped
// address under AF_INET6). Unset when the kernel has no such socket or cannot be asked.
std::optional<uint> askKernel(int family, quint32 localAddress, quint16 localPort, quint32 remoteAddress,
                              quint16 remotePort)
{
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return std::nullopt;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    inet_diag_req_v2& r = message.request;
    r.sdiag_family = quint8(family);
    r.sdiag_protocol = IPPROTO_TCP;
    r.idiag_states = ~0U;
    r.id.idiag_sport = qToBigEndian(localPort);
    r.id.idiag_dport = qToBigEndian(remotePort);
    if (family == AF_INET) {
        r.id.idiag_src[0] = qToBigEndian(localAddress);
        r.id.idiag_dst[0] = qToBigEndian(remoteAddress);
    } else {
        r.id.idiag_src[2] = r.id.idiag_dst[2] = qToBigEndian(quint32(0xFFFF));
        r.id.idiag_src[3] = qToBigEndian(localAddress);
        r.id.idiag_dst[3] = qToBigEndian(remoteAddress);
    }
    r.id.idiag_cookie[0] = r.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    std::optional<uint> owner;
    if (::send(fd, &message, sizeof message, 0) == ssize_t(sizeof message)) {
        alignas(nlmsghdr) char reply[8192];
        const ssize_t n = ::recv(fd, reply, sizeof reply, 0);
        const auto* header = reinterpret_cast<const nlmsghdr*>(reply);
        if (n >= ssize_t(NLMSG_LENGTH(sizeof(inet_diag_msg))) && header->nlmsg_type == SOCK_DIAG_BY_FAMILY) {
            const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
            owner = found->idiag_uid;
        }
    }
    ::close(fd);
    return owner;
}

} // namespace

std::optional<uint> tcpSocketOwnerIn(const QByteArray& table, bool v6, quint32 localAddress,
                                     quint16 localPort, quint32 remoteAddress, quint16 remotePort)
{
    const QList<QByteArray> rows = table.split('\n');
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QList<QByteArray> fields = rows[i].simplified().split(' ');
        // sl local rem st tx:rx tr:when retrnsmt uid ...
        if (fields.size() < 8)
            continue;
        const auto local = endpoint(fields[1], v6);
        const auto remote = endpoint(fields[2], v6);
        if (!local || !remote || *local != std::pair{localAddress, localPort} ||
            *remote != std::pair{remoteAddress, remotePort})
            continue;
        bool ok = false;
        const uint uid = fields[7].toUInt(&ok);
        return ok ? std::optional<uint>(uid) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<uint> tcpSocketOwner(quint32 localAddress, quint16 localPort, quint32 remoteAddress,
                                   quint16 remotePort)
{
    // The kernel finds the one socket at once; its text tables list every socket of the machine.
    for (const int family : {AF_INET, AF_INET6}) {
        if (const auto uid = askKernel(family, localAddress, localPort, remoteAddress, remotePort))
            return uid;
    }
    for (const bool v6 : {false, true}) {
        QFile file(v6 ? QStringLiteral("/proc/net/tcp6") : QStringLiteral("/proc/net/tcp"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The file reports a size of 0; read to the end.
        const QByteArray table = file.readAll();
        if (const auto uid = tcpSocketOwnerIn(table, v6, localAddress, localPort, remoteAddress, remotePort))
            return uid;
    }
    return std::nullopt;
}
