#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QNetworkReply;

namespace vandrel {

class Inflater;

// The body of a reply, taken as it arrives: inflated here when the server compressed it (Qt's own
// inflation is turned off by naming the encodings we take), and with a cap on the inflated bytes.
// Qt's HTTP thread reads only a small buffer ahead of a capped body, so a body past the cap stops
// the transfer there, whatever length the answer declared (none, when chunked or read until the
// connection closes, or a false one) and however small it was before inflating.
class ReplyBody {
public:
    // What the request announces it takes, so that no other encoding comes.
    static constexpr char kAcceptedEncodings[] = "gzip, deflate";

    // A cap of 0 or more; a negative one takes any size.
    explicit ReplyBody(qint64 cap);
    ~ReplyBody();
    ReplyBody(const ReplyBody&) = delete;
    ReplyBody& operator=(const ReplyBody&) = delete;

    // Takes the reply's body as it comes, until the body is done or stopped.
    static void watch(QNetworkReply* reply, const std::shared_ptr<ReplyBody>& body);
    // Takes what the reply holds now; at the reply's end, checks that a compressed body ended too.
    void take(QNetworkReply* reply);
    // Stops the transfer: the answer did not come whole in time.
    void stopLate(QNetworkReply* reply);

    bool tooLarge() const { return tooLarge_; }
    bool late() const { return late_; }
    // Why the body cannot be read (an encoding we did not ask for, damaged or cut-off compressed
    // data); empty when it can.
    const QString& failure() const { return failure_; }
    QByteArray takeBytes() { return std::move(bytes_); }

private:
    bool stopped() const { return tooLarge_ || late_ || !failure_.isEmpty(); }
    void start(QNetworkReply* reply);
    void append(QNetworkReply* reply, const char* data, qint64 size);
    void stop(QNetworkReply* reply);

    qint64 cap_;
    QByteArray bytes_;
    bool started_ = false;
    bool tooLarge_ = false;
    bool late_ = false;
    QString failure_;
    std::unique_ptr<Inflater> inflater_;
};

} // namespace vandrel
