#include "analytics_base/http_client.h"

#include <QNetworkReply>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace vandrel {

namespace {

struct LaterDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

QNetworkRequest withTimeout(QNetworkRequest request)
{
    if (request.transferTimeout() == 0)
        request.setTransferTimeout(kHttpTransferTimeoutMs);
    return request;
}

} // namespace

QCoro::Task<HttpResponse> sendHttpRequest(QNetworkAccessManager& network, QNetworkRequest request, QByteArray verb,
                                          QByteArray body, qint64 maxBodyBytes)
{
    std::unique_ptr<QNetworkReply, LaterDeleter> reply(
        network.sendCustomRequest(withTimeout(std::move(request)), verb, body));
    auto tooLarge = std::make_shared<bool>(false);
    if (maxBodyBytes >= 0) {
        QNetworkReply* raw = reply.get();
        QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw, tooLarge, maxBodyBytes](qint64 received, qint64 total) {
            if (!*tooLarge && (received > maxBodyBytes || total > maxBodyBytes)) {
                *tooLarge = true;
                raw->abort();
            }
        });
    }
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    HttpResponse response;
    if (*tooLarge) {
        response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.tooLarge = true;
        co_return response;
    }
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.contentType = reply->rawHeader("Content-Type");
    response.body = reply->readAll();
    if (response.status == 0)
        response.errorText = reply->errorString();
    co_return response;
}

void postDetached(QNetworkAccessManager& network, QNetworkRequest request, const QByteArray& body)
{
    QNetworkReply* reply = network.post(withTimeout(std::move(request)), body);
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

} // namespace vandrel
