#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vandrel {

struct HttpResponse {
    int status = 0;         // 0 when no HTTP answer arrived
    QByteArray body;
    QByteArray contentType; // the Content-Type header as sent
    QString errorText;      // the transport failure, if any
    bool tooLarge = false;  // the body passed the caller's cap; the transfer was stopped
};

// Every request we make gives up after this long without progress.
inline constexpr int kHttpTransferTimeoutMs = 30000;

// Sends a request and waits for the whole answer. An HTTP error status is an answer, not a failure;
// a transport failure (refused, timed out) gives status 0 and the error text. With a cap, a body
// that announces or reaches more bytes stops the transfer and comes back empty, marked too large.
QCoro::Task<HttpResponse> sendHttpRequest(QNetworkAccessManager& network, QNetworkRequest request,
                                          QByteArray verb, QByteArray body = {}, qint64 maxBodyBytes = -1);

// Starts a POST nobody waits for: the answer is dropped and the reply deleted when it ends.
void postDetached(QNetworkAccessManager& network, QNetworkRequest request, const QByteArray& body);

} // namespace vandrel
