#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <utility>
#include <vector>

namespace vandrel {

struct HttpRequest {
    QUrl url;
    QByteArray verb = "GET";
    QByteArray body;
    // Sent as given, in this order.
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    // The transfer gives up after this long without progress.
    int transferTimeoutMs = 30000;
    // With a cap (0 or more), a body that announces or reaches more bytes (inflated, when it came
    // compressed) stops the transfer.
    qint64 maxBodyBytes = -1;
    // With a deadline (0 or more), the whole answer must have come this long after the request was
    // sent; a transfer still running then is stopped, however steadily it progresses.
    int deadlineMs = -1;
};

struct HttpResponse {
    int status = 0;         // 0 when no HTTP answer arrived
    QByteArray body;
    QByteArray contentType; // the Content-Type header as sent
    // The transport failure, if any; also when the transfer broke off after the status came, or the
    // body cannot be read (it came in an encoding not asked for, or compressed and damaged): the body
    // is then empty.
    QString errorText;
    bool tooLarge = false;  // the body passed the request's cap; the transfer was stopped and the body is empty
    bool timedOut = false;  // the deadline passed first; the transfer was stopped and the body is empty
};

// Speaks HTTP for the thread that made it: its requests and their answers stay on that thread.
class IHttpTransport {
public:
    virtual ~IHttpTransport() = default;
    // The whole answer, inflated when it came compressed. An HTTP error status is an answer, not a
    // failure; a transport failure (refused, timed out) gives status 0 and the error text.
    virtual QCoro::Task<HttpResponse> send(HttpRequest request) = 0;
    // Starts a request nobody waits for: its answer is dropped when it ends. It may outlive the
    // transport's user but not the transport.
    virtual void sendDetached(HttpRequest request) = 0;
};

// A new transport over the network library, which lies beside this one and is opened at the first
// call: a program that sends nothing never loads the network stack. Null when the library cannot be
// opened (logged once).
std::unique_ptr<IHttpTransport> openHttpTransport();

} // namespace vandrel
