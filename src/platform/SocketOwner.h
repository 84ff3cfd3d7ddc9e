// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The user owning the local end of a TCP connection, from the kernel's socket tables (readable by any
// user). Addresses are IPv4 in host order; an IPv4-mapped IPv6 entry counts too.
std::optional<uint> tcpSocketOwner(quint32 localAddress, quint16 localPort, quint32 remoteAddress,
                                   quint16 remotePort);

// The same looked up in the text of one table ("/proc/net/tcp" or, with `v6`, "/proc/net/tcp6").
std::optional<uint> tcpSocketOwnerIn(const QByteArray& table, bool v6, quint32 localAddress,
                                     quint16 localPort, quint32 remoteAddress, quint16 remotePort);
