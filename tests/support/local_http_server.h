#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>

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
    };

    explicit LocalHttpServer(int maxRequests = 50);
    ~LocalHttpServer() override;

    bool isListening() const { return server_.isListening(); }
    // http://127.0.0.1:<port><path>
    QUrl url(const QByteArray& path) const;
    void respond(const QByteArray& path, Response response);

    const std::vector<Request>& requests() const { return requests_; }

private:
    void onConnection();

    QTcpServer server_;
    std::map<QByteArray, Response> responses_;
    std::vector<Request> requests_;
    int maxRequests_;
};

} // namespace vandrel::test
