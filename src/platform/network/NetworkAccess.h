#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

// The app's one way out to the network: every GET of the app (the update, tweet searches,
// photos, tweet pictures) is sent here, and every one is bounded the same way. A request
// runs on a thread of its own, so no byte of a reply is read on the user-interface thread,
// and its bounds hold however busy that thread is:
// - one deadline from the moment it is sent to the last byte of the last redirect hop, the
//   status line and headers of every hop included;
// - one cap on the body, counted both as it comes over the wire and after decompression,
//   enforced on every piece as it arrives; a length announced over it is refused at once;
// - the status line and headers of each hop, interim answers included, at most
//   maxHeadBytes, and at most maxInterim interim (1xx) answers;
// - at most maxRedirects redirects, and only to http or https addresses.
// A request that ends, or is given up on, has its connection closed there and then.
class NetworkAccess : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxHeadBytes = 64 * 1024;
    static constexpr int maxInterim = 8;
    static constexpr int maxRedirects = 10;
    // Requests to one host at a time; more wait their turn.
    static constexpr int connectionsPerHost = 6;

    struct Limits
    {
        qint64 maxBodySize = 8 * 1024 * 1024;
        // Nothing received for this long ends the request.
        std::chrono::milliseconds idle{30000};
        // Not finished this long after it was sent ends the request.
        std::chrono::milliseconds deadline{60000};
    };

    enum class Failure {
        None,
        Unreachable,
        HttpError,
        Idle,
        Deadline,
        Announced,
        TooLarge,
        Broken
    };

    struct Outcome
    {
        Failure failure = Failure::None;
        int statusCode = 0;
        QByteArray body;
        QString message;
    };

    // A request on its way. Giving it up closes its connection at once, and its outcome is
    // never delivered; one that has not reached the network yet never does.
    class Ticket
    {
    public:
        struct State;
        Ticket() = default;
        explicit Ticket(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        void giveUp();
        bool isActive() const;

    private:
        std::shared_ptr<State> m_state;
    };

    // Made on first use, which must be on the user-interface thread.
    static NetworkAccess *manager();

    // Sends a GET to url. done is called on the user-interface thread with the outcome,
    // unless the ticket was given up on or context has gone first. The request reaches the network
    // once the calling thread's current event is handled, so one given up on before then
    // sends nothing.
    static Ticket get(const QUrl &url, const Limits &limits, QObject *context,
                      std::function<void(Outcome)> done);

Q_SIGNALS:
    // Each address the app asks for, redirect hops included, as it goes out.
    void requestStarted(const QUrl &url);

private:
    explicit NetworkAccess(QObject *parent);
    ~NetworkAccess() override;
};
