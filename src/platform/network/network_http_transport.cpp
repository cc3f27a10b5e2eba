// The network library: HTTP over Qt's network stack, opened by openHttpTransport() at the first
// request. Only its factory leaves the library.
#include "platform/http_transport.h"
#include "platform/network/reply_body.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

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
    // Naming the encodings ourselves turns Qt's own inflation off: the body is inflated as it is
    // taken, where its cap can stop it.
    if (!made.hasRawHeader("Accept-Encoding"))
        made.setRawHeader("Accept-Encoding", ReplyBody::kAcceptedEncodings);
    return made;
}

// The transfer broke off (the connection, a proxy, the protocol), though an HTTP status may have
// come: what body came is not the whole body. Errors that stand for an HTTP status are answers.
bool brokeOff(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

class NetworkHttpTransport final : public IHttpTransport {
public:
    QCoro::Task<HttpResponse> send(HttpRequest request) override
    {
        // Without a body no device is given: Qt then starts the transfer at once, and a read buffer
        // size set now reaches its HTTP thread before the answer does (with a device, the start
        // waits a loop turn and the size set before it is lost).
        std::unique_ptr<QNetworkReply, LaterDeleter> reply(
            request.body.isEmpty() ? network_.sendCustomRequest(networkRequest(request), request.verb)
                                   : network_.sendCustomRequest(networkRequest(request), request.verb, request.body));
        auto body = std::make_shared<ReplyBody>(request.maxBodyBytes);
        ReplyBody::watch(reply.get(), body);
        if (request.deadlineMs >= 0)
            QTimer::singleShot(request.deadlineMs, reply.get(), [at = reply.get(), body] { body->stopLate(at); });
        if (!reply->isFinished())
            co_await qCoro(reply.get(), &QNetworkReply::finished);
        HttpResponse response;
        response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        body->take(reply.get());
        if (body->tooLarge() || body->late()) {
            response.tooLarge = body->tooLarge();
            response.timedOut = body->late();
            co_return response;
        }
        // Our own stop of an unreadable body is also Qt's "canceled": its reason goes first.
        if (!body->failure().isEmpty()) {
            response.errorText = body->failure();
            co_return response;
        }
        if (response.status == 0 || brokeOff(reply->error())) {
            response.errorText = reply->errorString();
            co_return response;
        }
        response.contentType = reply->rawHeader("Content-Type");
        response.body = body->takeBytes();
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
