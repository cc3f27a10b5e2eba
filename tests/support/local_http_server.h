#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

#include <map>
#include <vector>

namespace vandrel::test {

// A minimal HTTP/1.1 server on 127.0.0.1 for tests: records every request in full (header order
// kept) and answers from a table of paths; unknown paths get 404. It takes a bounded number of
// requests and closes each connection after its answer.
class LocalHttpServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray& name) const;
        QByteArray path() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
        QByteArray query() const { return target.indexOf('?') < 0 ? QByteArray() : target.mid(target.indexOf('?') + 1); }
    };
    struct Response {
        int status = 200;
        QByteArray contentType = "text/plain";
        QByteArray body;
        // Sent as the Content-Encoding header when not empty; the body is sent as given.
        QByteArray contentEncoding = {};
    };

    // An answer too large to hold: `head`, then filler up to `size` body bytes, made on the way and
    // written as fast as the client takes it.
    struct StreamedResponse {
        QByteArray head;
        qint64 size = 0;
        // Framed as chunks; otherwise the body runs until the connection closes.
        bool chunked = false;
        // Sent as the Content-Length header when not empty, whatever the body's real size.
        QByteArray contentLength;
        // With a pause, a piece of `dripBytes` every `dripEveryMs` instead of as fast as the client
        // takes it: a body that keeps coming slowly.
        int dripEveryMs = 0;
        qint64 dripBytes = 16;
    };

    // `head` and spaces after it up to `size` bytes, in gzip form (a Content-Encoding: gzip body),
    // made without holding them all.
    static QByteArray gzipFilled(const QByteArray& head, qint64 size);

    explicit LocalHttpServer(int maxRequests = 50);
    ~LocalHttpServer() override;

    bool isListening() const { return server_.isListening(); }
    // http://127.0.0.1:<port><path>
    QUrl url(const QByteArray& path) const;
    void respond(const QByteArray& path, Response response);
    void respondStreaming(const QByteArray& path, StreamedResponse response);
    // The body bytes of the path's streamed answers handed to their connections so far: what the
    // client read, what the system's socket buffers hold and at most one chunk more.
    qint64 bodyBytesSent(const QByteArray& path) const;

    const std::vector<Request>& requests() const { return requests_; }

private:
    void onConnection();
    void stream(QTcpSocket* socket, const QByteArray& path, const StreamedResponse& response);

    QTcpServer server_;
    std::map<QByteArray, Response> responses_;
    std::map<QByteArray, StreamedResponse> streamed_;
    std::map<QByteArray, qint64> sent_;
    std::vector<Request> requests_;
    int maxRequests_;
};

} // namespace vandrel::test
