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

// The body of a reply with a size cap, taken as it arrives. Qt's HTTP thread reads only a small
// buffer ahead of it, so a body past the cap stops the transfer there, whatever length the answer
// declared (none, when chunked or read until the connection closes, or a false one).
struct CappedBody {
    // What Qt's HTTP thread reads ahead of the body taken.
    static constexpr qint64 kReadAhead = 64 * 1024;

    explicit CappedBody(qint64 maxBytes) : cap(maxBytes) {}

    qint64 cap;
    QByteArray body;
    bool tooLarge = false;

    static void watch(QNetworkReply* reply, const std::shared_ptr<CappedBody>& capped)
    {
        reply->setReadBufferSize(kReadAhead);
        // An announced length past the cap ends the transfer before any of the body is read.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, capped] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (!capped->tooLarge && length.isValid() && length.toLongLong() > capped->cap)
                capped->stop(reply);
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, capped] { capped->take(reply); });
    }

    void take(QNetworkReply* reply)
    {
        if (tooLarge)
            return;
        body += reply->read(cap + 1 - body.size());
        if (body.size() > cap)
            stop(reply);
    }

    void stop(QNetworkReply* reply)
    {
        tooLarge = true;
        body.clear();
        reply->abort();
    }
};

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
        std::shared_ptr<CappedBody> capped;
        if (request.maxBodyBytes >= 0) {
            capped = std::make_shared<CappedBody>(request.maxBodyBytes);
            CappedBody::watch(reply.get(), capped);
        }
        if (!reply->isFinished())
            co_await qCoro(reply.get(), &QNetworkReply::finished);
        HttpResponse response;
        response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (capped)
            capped->take(reply.get());
        if (capped && capped->tooLarge) {
            response.tooLarge = true;
            co_return response;
        }
        response.contentType = reply->rawHeader("Content-Type");
        response.body = capped ? std::move(capped->body) : reply->readAll();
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
