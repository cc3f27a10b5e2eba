#include "platform/network/reply_body.h"

#include <QNetworkReply>

#include <zlib.h>

#include <algorithm>
#include <array>

namespace vandrel {

namespace {

// What Qt's HTTP thread reads ahead of a capped body, and the piece inflated at a time.
constexpr qint64 kReadAhead = 64 * 1024;
constexpr qint64 kPiece = 16 * 1024;

} // namespace

// A gzip or zlib stream inflated piece by piece, so that its consumer can stop it at any piece.
class Inflater {
public:
    enum class Outcome { more, ended, stopped, damaged };

    Inflater()
    {
        // 32 + 15 window bits: a gzip or a zlib header, told apart by the stream itself.
        ready_ = inflateInit2(&stream_, 32 + 15) == Z_OK;
    }
    ~Inflater()
    {
        if (ready_)
            inflateEnd(&stream_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool ended() const { return ended_; }
    bool started() const { return stream_.total_in > 0; }

    // Inflates the input, handing each inflated piece to `out` until it answers false.
    template <class Out>
    Outcome feed(const QByteArray& input, Out&& out)
    {
        if (!ready_)
            return Outcome::damaged;
        if (ended_)
            return Outcome::ended; // what follows the stream is not read
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
        stream_.avail_in = static_cast<uInt>(input.size());
        for (;;) {
            stream_.next_out = reinterpret_cast<Bytef*>(piece_.data());
            stream_.avail_out = static_cast<uInt>(piece_.size());
            const int status = inflate(&stream_, Z_NO_FLUSH);
            const auto produced = static_cast<qint64>(piece_.size() - stream_.avail_out);
            if (produced > 0 && !out(piece_.data(), produced))
                return Outcome::stopped;
            if (status == Z_STREAM_END) {
                ended_ = true;
                return Outcome::ended;
            }
            if (status == Z_BUF_ERROR || (status == Z_OK && stream_.avail_in == 0 && stream_.avail_out > 0))
                return Outcome::more;
            if (status != Z_OK)
                return Outcome::damaged;
        }
    }

private:
    z_stream stream_{};
    bool ready_ = false;
    bool ended_ = false;
    std::array<char, kPiece> piece_{};
};

ReplyBody::ReplyBody(qint64 cap) : cap_(cap) {}

ReplyBody::~ReplyBody() = default;

void ReplyBody::watch(QNetworkReply* reply, const std::shared_ptr<ReplyBody>& body)
{
    if (body->cap_ >= 0) {
        reply->setReadBufferSize(kReadAhead);
        // An announced length past the cap ends the transfer before any of the body is read (a
        // compressed body may still inflate past it: that is found as it inflates).
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, body] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (!body->stopped() && length.isValid() && length.toLongLong() > body->cap_) {
                body->tooLarge_ = true;
                body->stop(reply);
            }
        });
    }
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body] { body->take(reply); });
}

void ReplyBody::start(QNetworkReply* reply)
{
    started_ = true;
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (encoding.isEmpty() || encoding == "identity")
        return;
    if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate") {
        inflater_ = std::make_unique<Inflater>();
        return;
    }
    failure_ = QStringLiteral("the answer came in an encoding that was not asked for: ") + QString::fromLatin1(encoding);
    stop(reply);
}

void ReplyBody::take(QNetworkReply* reply)
{
    if (stopped())
        return;
    if (!started_) {
        start(reply);
        if (stopped())
            return;
    }
    if (!inflater_) {
        if (cap_ < 0) {
            bytes_ += reply->readAll();
            return;
        }
        const QByteArray read = reply->read(cap_ + 1 - bytes_.size());
        append(reply, read.constData(), read.size());
        return;
    }
    while (reply->bytesAvailable() > 0 && !stopped()) {
        const QByteArray input = reply->read(kPiece);
        const Inflater::Outcome outcome = inflater_->feed(input, [this, reply](const char* data, qint64 size) {
            append(reply, data, size);
            return !stopped();
        });
        if (outcome == Inflater::Outcome::damaged) {
            failure_ = QStringLiteral("the compressed answer is damaged");
            stop(reply);
        }
    }
    // An empty body (a 204 that names an encoding) has no stream to end.
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError && !stopped() && inflater_->started() &&
        !inflater_->ended()) {
        failure_ = QStringLiteral("the compressed answer is cut off");
        bytes_.clear();
    }
}

void ReplyBody::append(QNetworkReply* reply, const char* data, qint64 size)
{
    if (cap_ < 0) {
        bytes_.append(data, size);
        return;
    }
    bytes_.append(data, std::min(size, cap_ + 1 - bytes_.size()));
    if (bytes_.size() > cap_) {
        tooLarge_ = true;
        stop(reply);
    }
}

void ReplyBody::stopLate(QNetworkReply* reply)
{
    if (reply->isFinished() || stopped())
        return;
    late_ = true;
    stop(reply);
}

void ReplyBody::stop(QNetworkReply* reply)
{
    // The reason is set before the abort: it ends the reply at once, and its end reads the reason.
    bytes_.clear();
    if (!reply->isFinished())
        reply->abort();
}

} // namespace vandrel
