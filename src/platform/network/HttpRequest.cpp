/*
 * Each send keeps its own ticket in a list, so sends may overlap; the queued answer removes that
 * ticket and emits either result or fault.
 */
#include "HttpRequest.h"

HttpRequest::HttpRequest(const QUrl &url, Format format, QObject *parent)
    : QObject(parent), m_url(url), m_format(format)
{
}

HttpRequest::~HttpRequest()
{
    for (NetworkAccess::Ticket &ticket : m_sent)
        ticket.giveUp();
}

void HttpRequest::send()
{
    NetworkAccess::Limits limits;
    limits.maxBodySize = m_maxBodySize;
    limits.idle = m_timeout;
    limits.deadline = m_deadline;
    // The slot exists before the call so the callback can capture it; list iterators survive other
    // sends and erasures.
    const auto sent = m_sent.emplace(m_sent.end());
    *sent = NetworkAccess::get(m_url, limits, this, [this, sent](NetworkAccess::Outcome outcome) {
        // Erased before signalling, since a connected slot may delete this request.
        m_sent.erase(sent);
        answered(outcome);
    });
}

void HttpRequest::answered(const NetworkAccess::Outcome &outcome)
{
    if (outcome.failure != NetworkAccess::Failure::None) {
        // The status is 0 if no status line was read.
        Q_EMIT fault({outcome.message, outcome.statusCode});
        return;
    }
    HttpResult delivered;
    delivered.statusCode = outcome.statusCode;
    if (m_format == Format::Text)
        delivered.text = QString::fromUtf8(outcome.body);
    delivered.body = outcome.body;
    Q_EMIT result(delivered);
}
