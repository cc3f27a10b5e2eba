/*
 * Covers the update check from its parts to the whole: version comparison, feed parsing and link
 * rules as plain functions, then full checks against a local HTTP server, and last the feed
 * address read from settings. A server test registers an answer under a path, builds a service for
 * that path, sets the callback and then waits for checkForUpdates, which reports an update through
 * the callback or throws with a reason. The feeds come mostly from two small XML helpers. Time
 * comes from a variable of the fixture, so tests move the clock by assigning to it.
 */
#include "app/services/appcast.h"
#include "app/services/updater_service.h"
#include "support/await_task.h"
#include "support/local_http_server.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <chrono>

#include <memory>
#include <optional>

namespace vandrel {
namespace {

// Makes one feed entry whose sparkle:version is fixed at 100, so tests tell entries apart by the
// short version. The values go in unescaped, so an ampersand or angle bracket in an argument would
// break the XML.
QByteArray item(const QString& shortVersion, const QString& date, const QString& os,
                const QString& url = "https://downloads.example.org/vandrel-setup.tar.gz")
{
    return QString(R"(<item><title>Release</title><sparkle:version>100</sparkle:version>
<sparkle:shortVersionString>%1</sparkle:shortVersionString><pubDate>%2</pubDate>
<enclosure url="%3" sparkle:os="%4" length="1" type="application/octet-stream"/></item>)")
        .arg(shortVersion, date, url, os)
        .toUtf8();
}

// The sparkle prefix used by the items is declared here on the root, so an item is
// namespace-correct only inside this wrapper. The items are inserted as they are, which lets a
// test pass in odd or incomplete markup. The closing tags are 16 characters together, the number
// other tests chop off to leave the channel open.
QByteArray feed(const QByteArray& items)
{
    return R"(<?xml version="1.0" encoding="utf-8"?><rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><title>Vandrel</title>)" +
           items + "</channel></rss>";
}

TEST(CompareVersions, Table)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Parts compare as numbers, so 1.10 is above 1.9. Missing parts and parts that are no number
    // count as 0, which makes 1.2, 1.2.0 and 1.2.beta equal and an empty version equal to 0.
    // Whatever follows the first plus sign is ignored.
    const Case cases[] = {
        {"1.2", "1.2.0", 0},    {"1.10", "1.9", 1},     {"1.9", "1.10", -1},  {"1.2.0+77", "1.2.0", 0},
        {"1.2.beta", "1.2.0", 0}, {"2", "1.9.9", 1},    {"1.0.0", "1.0.1", -1}, {"", "0", 0},
        {"1.2.3+4+5", "1.2.3", 0}, {"0.0.1", "0", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(Appcast, PicksTheNewestItemOfOurPlatform)
{
    struct Case {
        const char* what;
        QByteArray items;
        std::optional<QString> expected; // shortVersionString of the choice
    };
    const Case cases[] = {
        {"of equal dates the first wins",
         item("2.0.0", "2025-03-01T12:00:00Z", "linux") + item("2.0.1", "2025-03-01T12:00:00Z", "linux"), "2.0.0"},
        {"a later date wins", item("2.0.0", "2025-03-01T12:00:00Z", "linux") + item("2.0.1", "2025-03-02T12:00:00Z", "linux"),
         "2.0.1"},
        {"another platform is ignored, however new",
         item("2.0.0", "2025-03-01T12:00:00Z", "linux") + item("9.0.0", "2026-01-01T00:00:00Z", "macos"), "2.0.0"},
        {"the platform is compared lower-cased", item("3.0.0", "2025-03-01T12:00:00Z", "Linux"), "3.0.0"},
        {"an RFC 822 date makes the item unusable", item("2.0.0", "Sat, 01 Mar 2025 12:00:00 +0000", "linux"), std::nullopt},
        {"a plain http link is refused", item("2.0.0", "2025-03-01T12:00:00Z", "linux", "http://downloads.example.org/x"),
         std::nullopt},
        {"a link of another scheme is refused", item("2.0.0", "2025-03-01T12:00:00Z", "linux", "file:///usr/bin/x"),
         std::nullopt},
        {"an item without enclosure is skipped",
         "<item><sparkle:version>1</sparkle:version><sparkle:shortVersionString>5.0</sparkle:shortVersionString>"
         "<pubDate>2025-03-01T12:00:00Z</pubDate></item>",
         std::nullopt},
        {"no items", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto newest = newestAppcastItem(QString::fromUtf8(feed(c.items)));
        // Asserts that both sides agree on having a value, so neither optional is read while empty
        // further down.
        ASSERT_EQ(newest.has_value(), c.expected.has_value()) << c.what;
        if (newest) {
            EXPECT_EQ(newest->shortVersionString, *c.expected) << c.what;
            EXPECT_EQ(newest->version, "100");
            EXPECT_EQ(newest->downloadUrl, "https://downloads.example.org/vandrel-setup.tar.gz");
        }
    }
    // Broken XML must throw, unlike a sound feed with nothing usable in it, which gives an empty
    // result.
    EXPECT_THROW(newestAppcastItem("<rss><channel><item></channel></rss>"), UpdateCheckExcept);
    // The platform can be named by the caller. The calls above leave it out and expect the linux
    // items.
    EXPECT_EQ(newestAppcastItem(QString::fromUtf8(feed(item("1.0", "2025-03-01T12:00:00Z", "windows"))), "windows")
                  ->shortVersionString,
              "1.0");
}

// Text inside an element counts for it and for its ancestors without being copied into each of
// them, and a feed nested deeper than any real one is refused at once.
TEST(Appcast, NestedTextAndDepth)
{
    // Text of nested elements joins in document order: 1, 0 and 0 give version 100, and 2.
    // followed by 1 gives 2.1.
    const QByteArray split = "<item><sparkle:version>1<b>0</b>0</sparkle:version>"
                             "<sparkle:shortVersionString>2.<x>1</x></sparkle:shortVersionString>"
                             "<pubDate>2025-03-01T12:00:00Z</pubDate>"
                             "<enclosure url=\"https://downloads.example.org/vandrel-setup.tar.gz\" sparkle:os=\"linux\"/></item>";
    const auto newest = newestAppcastItem(QString::fromUtf8(feed(split)));
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->version, "100");
    EXPECT_EQ(newest->shortVersionString, "2.1");

    // 20,000 nested elements with text at every level once took gigabytes and minutes.
    QByteArray deep;
    for (int i = 0; i < 20000; ++i)
        deep += "<a>t";
    for (int i = 0; i < 20000; ++i)
        deep += "</a>";
    try {
        // The markup is well formed, with as many closing tags as opening ones, so the depth limit
        // is the reason it must be refused. The message is checked because broken XML throws the
        // same type.
        newestAppcastItem(QString::fromUtf8(feed(deep)));
        FAIL() << "a deep feed was read";
    } catch (const UpdateCheckExcept& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper than 64"), std::string::npos) << e.what();
    }
}

TEST(Appcast, DownloadLinkPolicy)
{
    EXPECT_TRUE(isAllowedDownloadUrl("https://downloads.example.org/v.tar.gz"));
    for (const char* url : {"http://downloads.example.org/v", "ftp://x/y", "file:///etc/passwd", "javascript:alert(1)",
                            "https://", "not a url", ""})
        EXPECT_FALSE(isAllowedDownloadUrl(url)) << url;
}

// Gives each test its own server and clock. The services hold a lambda that reads the clock
// through this fixture, so they must not outlive it; the tests keep them as locals of the test
// body.
class UpdaterServiceTest : public testing::Test {
protected:
    test::LocalHttpServer server;
    QDateTime now = QDateTime::fromString("2025-03-01T12:00:00", Qt::ISODate);
    // The interval is 86400 seconds, one day, and the installed version defaults to 1.5.0, so
    // feeds offering 1.6.0 or 9.0.0 count as updates. The build number 7 is the same for all.
    std::unique_ptr<UpdaterService> makeService(const QByteArray& path, const QString& version = "1.5.0")
    {
        return std::make_unique<UpdaterService>(86400, PackageInfo{version, "7"}, server.url(path),
                                                [this] { return now; });
    }
};

TEST_F(UpdaterServiceTest, MissingFeedFailsWithItsStatus)
{
    // No answer is registered for this path, so the server replies 404.
    auto service = makeService("/vandrel/appcast.xml");
    try {
        test::awaitTask(service->checkForUpdates(false));
        FAIL() << "a 404 must fail the check";
    } catch (const Except& e) {
        EXPECT_EQ(e.message(), "Failed to fetch appcast: 404");
    }
    EXPECT_EQ(service->lastCheck(), now) << "a failed check still counts";
    // Silent: the same failure ends the check quietly.
    now = now.addSecs(10);
    EXPECT_NO_THROW(test::awaitTask(service->checkForUpdates(true)));
    EXPECT_EQ(service->lastCheck(), now);
    // Both checks reached the server although they were 10 seconds apart: checkForUpdates does not
    // hold back by the interval itself. That is left to whoever asks itsTimeToCheckForUpdate.
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests().front().method, "GET");
}

TEST_F(UpdaterServiceTest, NewerVersionReachesTheCallbackOnce)
{
    // The item older than the installed 1.5.0 comes first and the newer one second. One callback
    // with 1.6.0 shows that the choice goes by date and that the other item is not reported too.
    server.respond("/vandrel/appcast.xml",
                   {200, "application/xml; charset=utf-8",
                    feed(item("1.4.9", "2025-02-01T00:00:00Z", "linux") + item("1.6.0", "2025-03-01T00:00:00Z", "linux"))});
    auto service = makeService("/vandrel/appcast.xml");
    std::vector<UpdateInfo> found;
    service->setUpdateAvailableCallback([&found](const UpdateInfo& info) { found.push_back(info); });
    test::awaitTask(service->checkForUpdates(false));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].shortVersionString, "1.6.0");
    EXPECT_EQ(found[0].operatingSystem, "linux");
    EXPECT_EQ(found[0].pubDate, QDateTime::fromString("2025-03-01T00:00:00Z", Qt::ISODate));

    // The same version is not newer.
    auto current = makeService("/vandrel/appcast.xml", "1.6.0+9");
    bool called = false;
    current->setUpdateAvailableCallback([&called](const UpdateInfo&) { called = true; });
    test::awaitTask(current->checkForUpdates(false));
    EXPECT_FALSE(called);
}

TEST_F(UpdaterServiceTest, BodyIsDecodedWithTheNamedCharsetOrLatin1)
{
    // "é" as UTF-8 is two bytes; read as Latin-1 it becomes two characters.
    const QByteArray body = feed(item("2.0.0-\xc3\xa9", "2025-03-01T00:00:00Z", "linux"));
    // The charset name is quoted here, as HTTP allows, so the quotes must be stripped before the
    // codec is looked up.
    server.respond("/utf8.xml", {200, "text/xml; charset=\"UTF-8\"", body});
    server.respond("/plain.xml", {200, "text/xml", body});
    for (const auto& [path, expected] :
         {std::pair{QByteArray("/utf8.xml"), QString("2.0.0-\u00e9")}, {"/plain.xml", QString("2.0.0-\u00c3\u00a9")}}) {
        // The installed version 1.0 is below 2 in its first part, so the update is reported
        // however the odd last part is decoded.
        auto service = makeService(path, "1.0");
        QString seen;
        service->setUpdateAvailableCallback([&seen](const UpdateInfo& info) { seen = info.shortVersionString; });
        test::awaitTask(service->checkForUpdates(false));
        EXPECT_EQ(seen, expected) << path.toStdString();
    }
}

TEST_F(UpdaterServiceTest, MalformedFeedFailsTheCheck)
{
    // The item and channel are never closed. The answer is a good 200, so the failure comes from
    // parsing and not from the transfer.
    server.respond("/broken.xml", {200, "text/xml", "<rss><channel><item></rss>"});
    auto service = makeService("/broken.xml");
    EXPECT_THROW(test::awaitTask(service->checkForUpdates(false)), UpdateCheckExcept);
}

TEST_F(UpdaterServiceTest, DueOnlyAfterMoreThanTheInterval)
{
    // A feed without items offers nothing, yet the check still completes and sets the time that
    // the interval is counted from.
    server.respond("/f.xml", {200, "text/xml", feed("")});
    auto service = makeService("/f.xml");
    EXPECT_TRUE(service->itsTimeToCheckForUpdate()) << "no check yet";
    test::awaitTask(service->checkForUpdates(true));
    const QDateTime checked = now;
    // The interval has to be exceeded, not just reached: at 86400 seconds no check is due, at
    // 86401 one is.
    for (const auto& [seconds, due] : {std::pair{0, false}, {86399, false}, {86400, false}, {86401, true}}) {
        now = checked.addSecs(seconds);
        EXPECT_EQ(service->itsTimeToCheckForUpdate(), due) << seconds;
    }
}

TEST_F(UpdaterServiceTest, OversizedFeedIsNotRead)
{
    // 2 MiB of spaces after a valid, newer item keep the feed well formed, so its size is the one
    // reason to refuse it. Were the cap missing, 9.0.0 would reach the callback.
    QByteArray padding(2 << 20, ' ');
    server.respond("/big.xml", {200, "text/xml", feed(item("9.0.0", "2025-03-01T00:00:00Z", "linux") + padding)});
    auto service = makeService("/big.xml");
    bool called = false;
    service->setUpdateAvailableCallback([&called](const UpdateInfo&) { called = true; });
    try {
        test::awaitTask(service->checkForUpdates(false));
        FAIL() << "a 2 MiB feed was read";
    } catch (const UpdateCheckExcept& e) {
        EXPECT_EQ(*e.message(), "Failed to fetch appcast: the feed is larger than 1 MiB");
    }
    EXPECT_FALSE(called);
}

// A body that never ends, or whose length says less than comes, is cut off once it passes the cap:
// the connection is dropped, not read to its end.
TEST_F(UpdaterServiceTest, AnEndlessFeedIsCutOffNearTheCap)
{
    struct Case {
        const char* framing;
        bool chunked;
        QByteArray contentLength;
    };
    // Each framing denies the client an honest length to judge by, so the cap has to be applied to
    // the bytes as they arrive.
    const Case cases[] = {
        {"chunked without a length", true, ""},
        {"chunked under a small false length", true, "2000"},
        {"until the connection closes, the length no number", false, "plenty"},
    };
    // The full body is 256 MiB, more than ten times the 24 MiB allowance, so a client that refuses
    // the feed but reads on to its end is still caught.
    constexpr qint64 kBody = qint64(256) << 20;
    // The 1 MiB cap, the system's socket buffers on both ends and a little more.
    constexpr qint64 kReadAtMost = qint64(24) << 20;
    for (const Case& c : cases) {
        // The case's index makes the path, giving /endless-0.xml to /endless-2.xml, so the bytes
        // counted for one case do not mix with another's.
        const QByteArray path = "/endless-" + QByteArray::number(&c - cases) + ".xml";
        // Dropping the 16 characters of the closing tags leaves the channel open, so the filler
        // continues the document and does not follow its end.
        server.respondStreaming(path, {feed(item("9.0.0", "2025-03-01T00:00:00Z", "linux")).chopped(16), kBody,
                                       c.chunked, c.contentLength});
        auto service = makeService(path);
        bool called = false;
        service->setUpdateAvailableCallback([&called](const UpdateInfo&) { called = true; });
        try {
            test::awaitTask(service->checkForUpdates(false));
            // Records the failure without leaving the test, so the remaining framings still run.
            ADD_FAILURE() << c.framing << ": the feed was taken";
        } catch (const UpdateCheckExcept& e) {
            EXPECT_EQ(*e.message(), "Failed to fetch appcast: the feed is larger than 1 MiB") << c.framing;
        }
        EXPECT_FALSE(called) << c.framing;
        EXPECT_LT(server.bodyBytesSent(path), kReadAtMost) << c.framing;
    }
}

// A small compressed answer that inflates past the cap is refused as soon as its inflated body
// passes it, with the same reason, however far it would inflate (Qt's own inflation once called a
// 12 MiB one malformed, and a 256 MiB one too, after its 30 s stall timeout).
TEST_F(UpdaterServiceTest, ACompressedFeedIsCappedAsItInflates)
{
    const QByteArray head = feed(item("9.0.0", "2025-03-01T00:00:00Z", "linux")).chopped(16);
    // Two sizes, 12 MiB and 256 MiB, must end with the same message. The shift by 20 turns them
    // back into 12 and 256 for the path.
    for (const qint64 inflated : {qint64(12) << 20, qint64(256) << 20}) {
        const QByteArray path = "/bomb-" + QByteArray::number(inflated >> 20) + ".xml";
        // The compressed bytes are far fewer than the inflated ones, so a limit on what arrives
        // over the network would not be enough: the inflated output has to be counted.
        server.respond(path, {200, "text/xml", test::LocalHttpServer::gzipFilled(head, inflated), "gzip"});
        auto service = makeService(path);
        bool called = false;
        service->setUpdateAvailableCallback([&called](const UpdateInfo&) { called = true; });
        try {
            test::awaitTask(service->checkForUpdates(false));
            ADD_FAILURE() << path.toStdString() << ": the inflated feed was taken";
        } catch (const UpdateCheckExcept& e) {
            EXPECT_EQ(*e.message(), "Failed to fetch appcast: the feed is larger than 1 MiB") << path.toStdString();
        }
        EXPECT_FALSE(called);
    }
}

// The transport asks for gzip or deflate and inflates the answer itself; what cannot be inflated
// whole fails the check with its reason.
TEST_F(UpdaterServiceTest, ACompressedFeedIsInflated)
{
    const QByteArray body = feed(item("1.6.0", "2025-03-01T00:00:00Z", "linux"));
    const QByteArray gzipped = test::LocalHttpServer::gzipFilled(body, body.size());
    QByteArray damaged = gzipped;
    // XOR with a non-zero value is certain to change the byte. The length stays the same, so this
    // case reads as damaged and not as cut off.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5a);
    struct Case {
        const char* what;
        QByteArray encoding;
        QByteArray bytes;
        const char* failure; // none when the feed is read
    };
    const Case cases[] = {
        {"gzip", "gzip", gzipped, nullptr},
        {"deflate in its zlib wrapper", "deflate", qCompress(body).mid(4), nullptr},
        {"cut off", "gzip", gzipped.chopped(12), "Failed to fetch appcast: the compressed answer is cut off"},
        {"damaged", "gzip", damaged, "Failed to fetch appcast: the compressed answer is damaged"},
        {"an encoding not asked for", "br", body,
         "Failed to fetch appcast: the answer came in an encoding that was not asked for: br"},
    };
    for (const Case& c : cases) {
        const QByteArray path = "/encoded-" + QByteArray::number(&c - cases) + ".xml";
        server.respond(path, {200, "text/xml", c.bytes, c.encoding});
        auto service = makeService(path);
        QString found;
        service->setUpdateAvailableCallback([&found](const UpdateInfo& info) { found = info.shortVersionString; });
        try {
            test::awaitTask(service->checkForUpdates(false));
            EXPECT_EQ(c.failure, nullptr) << c.what << ": the check passed";
            EXPECT_EQ(found, "1.6.0") << c.what;
        } catch (const UpdateCheckExcept& e) {
            // A case meant to succeed has no message. The empty string takes its place, so an
            // unexpected exception shows up as a failed comparison and a null pointer is not read.
            EXPECT_EQ(*e.message(), c.failure ? c.failure : "") << c.what;
        }
        // Checked for each case, so a request that stopped announcing gzip and deflate would be
        // noticed even where the answer was read correctly.
        EXPECT_EQ(server.requests().back().header("Accept-Encoding"), "gzip, deflate");
    }
}

// A feed that keeps coming a few bytes at a time never trips the transfer's stall timeout: the
// check as a whole ends at its deadline and says so.
TEST_F(UpdaterServiceTest, ADrippingFeedEndsAtTheDeadline)
{
    // The body is set to 1 TiB, far more than can arrive before the deadline, so the check cannot
    // end by reaching the feed's end.
    server.respondStreaming("/drip.xml", {feed(item("9.0.0", "2025-03-01T00:00:00Z", "linux")).chopped(16),
                                          qint64(1) << 40, true, "", 20, 16});
    // Built by hand because the fixture's helper takes no deadline. The 1500 milliseconds appear
    // in the message as 1.5 s.
    UpdaterService service(86400, PackageInfo{"1.5.0", "7"}, server.url("/drip.xml"), [this] { return now; },
                           std::chrono::milliseconds(1500));
    try {
        test::awaitTask(service.checkForUpdates(false));
        FAIL() << "the dripping feed was taken";
    } catch (const UpdateCheckExcept& e) {
        EXPECT_EQ(*e.message(), "Failed to fetch appcast: no answer within 1.5 s");
    }
    // Some bytes were sent, so the deadline struck during a live transfer and not while waiting
    // for a server that never answered.
    EXPECT_GT(server.bodyBytesSent("/drip.xml"), 0) << "the feed was coming";
}

// A transfer that breaks off after the status came is a failed fetch, not a malformed feed.
TEST_F(UpdaterServiceTest, AFeedCutOffInTransitFailsTheFetch)
{
    const QByteArray body = feed(item("9.0.0", "2025-03-01T00:00:00Z", "linux"));
    // The length header promises the whole feed while the server gets just its first 100 bytes to
    // send, so the client can tell that the transfer broke off. Without that header the rest would
    // look like a short, malformed feed.
    server.respondStreaming("/cut.xml", {body.left(100), 100, false, QByteArray::number(body.size())});
    auto service = makeService("/cut.xml");
    try {
        test::awaitTask(service->checkForUpdates(false));
        FAIL() << "a cut feed was taken";
    } catch (const UpdateCheckExcept& e) {
        EXPECT_EQ(*e.message(), "Failed to fetch appcast: Connection closed");
    }
}

// The feed names what the user is sent to download: plain http is refused, except to this machine.
TEST_F(UpdaterServiceTest, FeedAddressMustBeHttps)
{
    for (const char* address : {"http://updates.example.org/vandrel/appcast.xml", "ftp://updates.example.org/a.xml",
                                "file:///tmp/appcast.xml", "http://127.0.0.1.example.org/appcast.xml",
                                "http://localhost.example.org/appcast.xml", "http://[::2]/appcast.xml",
                                "http://128.0.0.1/appcast.xml"}) {
        UpdaterService service(86400, PackageInfo{"1.0", "1"}, QUrl(address), [this] { return now; });
        try {
            test::awaitTask(service.checkForUpdates(false));
            FAIL() << address;
        } catch (const UpdateCheckExcept& e) {
            EXPECT_EQ(*e.message(), "Failed to fetch appcast: the feed address is not https") << address;
        }
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(UpdaterServiceSettings, FeedFollowsTheFlavourUnlessSet)
{
    // The settings live in a temporary file, so the result does not depend on what the user
    // running the tests has stored.
    const QString file = test::tempFolder() + "/s.ini";
    QSettings settings(file, QSettings::IniFormat);
    // True selects the production feed and false the development one.
    EXPECT_TRUE(UpdaterService::feedUrlFromSettings(settings, true).toString().endsWith("/vandrel/appcast.xml"));
    EXPECT_TRUE(UpdaterService::feedUrlFromSettings(settings, false).toString().endsWith("/vandrel/appcast_dev.xml"));
    EXPECT_EQ(UpdaterService::feedUrlFromSettings(settings, true).scheme(), "https");
    settings.setValue("updates/feedUrl", "https://mirror.example.org/feed.xml");
    // A stored address is used whole, in place of the built-in one, and not joined to it.
    EXPECT_EQ(UpdaterService::feedUrlFromSettings(settings, true), QUrl("https://mirror.example.org/feed.xml"));
}

} // namespace
} // namespace vandrel
