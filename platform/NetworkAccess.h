#pragma once

#include <QNetworkAccessManager>

class QQmlEngine;

// The app's one network access manager. HttpRequest sends through it, and so does the QML
// engine (pictures from web addresses): every request of the app shows up here, and
// connections to the same host are reused.
class NetworkAccess : public QNetworkAccessManager
{
    Q_OBJECT

public:
    // Made on first use, which must be on the user-interface thread.
    static NetworkAccess *manager();

    // Makes engine's own requests go through manager(). Called before the engine first
    // fetches anything from the network; calling it again does nothing.
    static void serve(QQmlEngine *engine);

    // The most that is taken of a reply handed on to the engine; a larger one fails.
    static constexpr qint64 maxRelayedBytes = 8 * 1024 * 1024;

    // The most of a reply's body that Qt holds for us before we read it: past it, Qt stops
    // reading the connection, so a server that sends faster than we read fills no memory.
    static constexpr qint64 readBufferSize = 256 * 1024;

    // Closes the connection of a reply the app has given up on, at once, and lets the reply
    // go; nothing it still had on its way is delivered. Call it after disconnecting from
    // the reply; it is safe from within the reply's own signals.
    static void giveUp(QNetworkReply *reply);

Q_SIGNALS:
    void requestStarted(const QUrl &url);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    explicit NetworkAccess(QObject *parent);
};
