// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"
#include "platform/Geometry.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

// The loopback streaming server: the web resources, the main cat's look ("/appearance") and the pointer,
// privacy and notice state ("/state") for a streaming tool's browser source, to the user's own
// connections on 127.0.0.1 only.
class DeskBroadcast : public QObject {
    Q_OBJECT
public:
    struct Options {
        quint16 port = 27422;
        int lifetimeMs = 4000; // a request not complete this long after acceptance is closed
        QString folder;        // served files; the "Web" resources when empty
        int stallMs = 4000;    // a reply the peer takes nothing of for this long is cut
    };
    // Success: the browser-source address; failure: none and the reason.
    struct Result {
        std::optional<QUrl> url;
        QString error;
    };

    static constexpr int maxConnections = 24;
    static constexpr qsizetype maxRequest = 8192;

    explicit DeskBroadcast(QObject* parent = nullptr);
    explicit DeskBroadcast(Options options, QObject* parent = nullptr);
    ~DeskBroadcast() override;

    // Starts serving, or reports the running server; `ready` is called later on the event loop, never
    // for a start made while another is pending, nor after `stop`.
    void start(std::function<void(const Result&)> ready);
    void stop();
    // Flips broadcast-only mode while serving.
    void toggleOnly();

    // The browser-source address while serving.
    std::optional<QUrl> url() const { return address; }
    // The main cat is shown only in the streaming source.
    bool only() const { return onlyMode; }
    int connectionCount() const { return int(connections.size()); }

    // Stores the pointer's direction (each -1...1) and the flags for the server's state.
    void sample(Point pointer, bool secure, bool quiet);
    void setAppearance(const DeskStringMap& look);
    int appearanceID() const { return lookID; }

    // The first agent notice of the served state; none when there is no notice.
    const std::optional<QVariantMap>& agent() const { return agentState; }
    void setAgent(std::optional<QVariantMap> state) { agentState = std::move(state); }

private:
    struct Connection {
        QTcpSocket* socket = nullptr;
        bool answered = false;
        qint64 left = -1; // bytes of the reply the peer had not taken at the last look
    };

    void accept();
    bool ownPeer(const QTcpSocket& socket) const;
    void receive(quint64 id);
    void respond(quint64 id, const QByteArray& request);
    void send(quint64 id, const QByteArray& bytes);
    void watch(quint64 id);
    void finish(quint64 id);
    QByteArray state() const;
    QByteArray appearanceDocument() const;

    Options options;
    QTcpServer* listener = nullptr;
    quint64 generation = 0;
    quint64 nextConnection = 0;
    QHash<quint64, Connection> connections;
    std::optional<QUrl> address;
    bool onlyMode = false;
    DeskStringMap look;
    int lookID = 0;
    std::optional<Point> pointer;
    bool secure = false;
    bool quiet = false;
    std::optional<QVariantMap> agentState;
};
