/*
 * Answers HTTP requests on the loopback address from two tables, one of fixed answers and one of
 * bodies made while they are sent. Each connection gathers its bytes in a buffer of its own until
 * the headers and the declared body are in; the request is then recorded, looked up by path and
 * answered, and the connection is closed. Qt signals drive all of it, so the thread's event loop
 * has to run, and a path needs its answer before the client asks.
 */
#include "support/local_http_server.h"

#include <QTcpSocket>
#include <QTimer>

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace vandrel::test {

QByteArray LocalHttpServer::Request::header(const QByteArray& name) const
{
    // The first header of that name wins; an absent one reads the same as an empty one.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

LocalHttpServer::LocalHttpServer(int maxRequests) : maxRequests_(maxRequests)
{
    // Port 0 lets the system pick a free port, which url() reads back, so servers running side by
    // side do not collide.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::onConnection);
}

LocalHttpServer::~LocalHttpServer()
{
    server_.close();
}

QUrl LocalHttpServer::url(const QByteArray& path) const
{
    return QUrl(QString("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QString::fromUtf8(path)));
}

void LocalHttpServer::respond(const QByteArray& path, Response response)
{
    // Requests are looked up without their query, so a path given here with a '?' in it never
    // matches.
    responses_[path] = std::move(response);
}

void LocalHttpServer::respondStreaming(const QByteArray& path, StreamedResponse response)
{
    streamed_[path] = std::move(response);
}

qint64 LocalHttpServer::bodyBytesSent(const QByteArray& path) const
{
    const auto found = sent_.find(path);
    return found == sent_.end() ? 0 : found->second;
}

QByteArray LocalHttpServer::gzipFilled(const QByteArray& head, qint64 size)
{
    z_stream z{};
    // 16 + 15 window bits: the gzip wrapper. Run-length matching: fast, and as small for spaces.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + 15, 9, Z_RLE);
    const QByteArray spaces(1 << 20, ' ');
    QByteArray out;
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    qint64 left = size;
    // Compresses count bytes and collects the output in pieces of 64 KiB. A piece filled to its
    // end may mean that deflate holds more, so the loop runs until one has room left.
    auto put = [&](const QByteArray& bytes, qint64 count, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        z.avail_in = static_cast<uInt>(count);
        do {
            z.next_out = reinterpret_cast<Bytef*>(piece.data());
            z.avail_out = static_cast<uInt>(piece.size());
            deflate(&z, flush);
            out.append(piece.constData(), piece.size() - z.avail_out);
        } while (z.avail_out == 0);
        left -= count;
    };
    put(head, std::min<qint64>(head.size(), left), Z_NO_FLUSH);
    // After a head of 10 bytes, a size of 2,500,000 takes two rounds of 1,048,576 spaces and one
    // of 402,838.
    while (left > 0)
        put(spaces, std::min<qint64>(spaces.size(), left), Z_NO_FLUSH);
    // No input is left: Z_FINISH flushes what deflate still holds and writes the gzip trailer.
    put(spaces, 0, Z_FINISH);
    deflateEnd(&z);
    return out;
}

void LocalHttpServer::stream(QTcpSocket* socket, const QByteArray& path, const StreamedResponse& response)
{
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray header = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n";
    if (response.chunked)
        header += "Transfer-Encoding: chunked\r\n";
    if (!response.contentLength.isEmpty())
        header += "Content-Length: " + response.contentLength + "\r\n";
    socket->write(header + "\r\n");
    // Shared, as the callbacks below run after this function has returned and must see one count.
    auto written = std::make_shared<qint64>(0);
    auto writePiece = [this, socket, path, response, written](qint64 most) {
        // Past the head, mid() gives nothing and the piece is all spaces. With a head of 10 bytes,
        // a size of 100 and pieces of 16, the first piece is the head and 6 spaces, and the
        // seventh is the last 4 spaces.
        QByteArray piece = response.head.mid(*written, most);
        piece += QByteArray(std::min(most - piece.size(), response.size - *written - piece.size()), ' ');
        *written += piece.size();
        sent_[path] += piece.size();
        socket->write(response.chunked ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece);
    };
    auto endOnce = [socket, response, written] {
        // Waits until the whole body has left the socket's buffer. Raising the count to size + 1
        // makes this test fail from then on, so the bytesWritten for the closing chunk cannot end
        // the answer twice.
        if (*written == response.size && socket->bytesToWrite() == 0) {
            *written += 1;
            if (response.chunked)
                socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
        }
    };
    if (response.dripEveryMs > 0) {
        auto* drip = new QTimer(socket);
        connect(drip, &QTimer::timeout, socket, [writePiece, endOnce, response, written, drip] {
            if (*written < response.size)
                writePiece(response.dripBytes);
            else
                drip->stop();
            endOnce();
        });
        drip->start(response.dripEveryMs);
        return;
    }
    // Tops the connection's buffer up to one chunk whenever the system has taken the rest.
    auto pump = [socket, response, written, writePiece, endOnce] {
        while (socket->bytesToWrite() < kChunk && *written < response.size)
            writePiece(kChunk);
        endOnce();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
}

void LocalHttpServer::onConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request request;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.front().trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon < 0)
                    continue;
                request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
                if (line.left(colon).compare("Content-Length", Qt::CaseInsensitive) == 0)
                    length = line.mid(colon + 1).trimmed().toLongLong();
            }
            // With the blank line found at 120 and a Content-Length of 30, the request is complete
            // at 154 bytes; until then each readyRead parses the headers again.
            if (buffer->size() < end + 4 + length)
                return;
            request.body = buffer->mid(end + 4, length);
            buffer->clear();
            // A request over the limit is neither recorded nor answered: its connection is
            // dropped.
            if (static_cast<int>(requests_.size()) >= maxRequests_) {
                socket->abort();
                return;
            }
            requests_.push_back(request);
            if (const auto streamed = streamed_.find(request.path()); streamed != streamed_.end()) {
                stream(socket, streamed->first, streamed->second);
                return;
            }
            const auto it = responses_.find(request.path());
            const Response response = it != responses_.end() ? it->second : Response{404, "text/plain", "not found"};
            QByteArray answer = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
            answer += "Content-Type: " + response.contentType + "\r\n";
            answer += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
            if (!response.contentEncoding.isEmpty())
                answer += "Content-Encoding: " + response.contentEncoding + "\r\n";
            answer += "Connection: close\r\n\r\n" + response.body;
            socket->write(answer);
            // Unlike abort() above, this lets the buffered answer go out before the connection
            // closes.
            socket->disconnectFromHost();
        });
    }
}

} // namespace vandrel::test
