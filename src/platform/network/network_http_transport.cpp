// The network library: HTTP over Qt's network stack, opened by openHttpTransport() at the first
// request. Only its factory leaves the library.
#include "platform/http_transport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace vandrel {

namespace {

struct LaterDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

QNetworkRequest networkRequest(const HttpRequest& request)
{
    QNetworkRequest made(request.url);
    for (const auto& [name, value] : request.headers)
        made.setRawHeader(name, value);
    made.setTransferTimeout(request.transferTimeoutMs);
    return made;
}

class NetworkHttpTransport final : public IHttpTransport {
public:
    QCoro::Task<HttpResponse> send(HttpRequest request) override
    {
        std::unique_ptr<QNetworkReply, LaterDeleter> reply(
            network_.sendCustomRequest(networkRequest(request), request.verb, request.body));
        auto tooLarge = std::make_shared<bool>(false);
        if (request.maxBodyBytes >= 0) {
            QNetworkReply* raw = reply.get();
            const qint64 cap = request.maxBodyBytes;
            QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw, tooLarge, cap](qint64 received, qint64 total) {
                if (!*tooLarge && (received > cap || total > cap)) {
                    *tooLarge = true;
                    raw->abort();
                }
            });
        }
        if (!reply->isFinished())
            co_await qCoro(reply.get(), &QNetworkReply::finished);
        HttpResponse response;
        response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (*tooLarge) {
            response.tooLarge = true;
            co_return response;
        }
        response.contentType = reply->rawHeader("Content-Type");
        response.body = reply->readAll();
        if (response.status == 0)
            response.errorText = reply->errorString();
        co_return response;
    }

    void sendDetached(HttpRequest request) override
    {
        QNetworkReply* reply = request.verb == "POST"
                                   ? network_.post(networkRequest(request), request.body)
                                   : network_.sendCustomRequest(networkRequest(request), request.verb, request.body);
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }

private:
    QNetworkAccessManager network_;
};

} // namespace

} // namespace vandrel

extern "C" __attribute__((visibility("default"))) vandrel::IHttpTransport* vandrel_http_transport_create()
{
    return new vandrel::NetworkHttpTransport;
}
