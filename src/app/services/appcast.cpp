/*
 * Finds the newest update in an XML feed and compares version strings. The feed is first parsed in
 * full into a tree of elements plus a flat list of text pieces, and elements named "item" are
 * noted on the way. newestAppcastItem then reads the noted items, skips the unusable ones and
 * keeps the latest by date. A broken document throws UpdateCheckExcept, while a bad item only
 * drops out.
 */
#include "app/services/appcast.h"

#include "core/logger.h"

#include <QDateTime>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace vandrel {

namespace {

// Feeds are a few levels deep; anything much deeper is not a feed we can use.
constexpr int kMaxFeedDepth = 64;

// The parts of the feed that items are read from.
struct Element {
    QString name; // qualified, as written ("sparkle:version")
    std::vector<std::pair<QString, QString>> attributes;
    // The text inside, children included, is the run of the document's text pieces between these
    // two indices: each piece is kept once, not copied into every open element.
    std::size_t firstText = 0;
    // One past the last piece. If element a holds x, then a child b with y, then z, a spans 0 to 3
    // and b spans 1 to 2, so the text of a is "xyz".
    std::size_t endText = 0;
    std::vector<std::unique_ptr<Element>> children;

    // Looks at direct children only; of several with the same name, the first is answered.
    const Element* child(const QString& childName) const
    {
        for (const auto& c : children) {
            if (c->name == childName)
                return c.get();
        }
        return nullptr;
    }
    std::optional<QString> attribute(const QString& attributeName) const
    {
        for (const auto& [key, value] : attributes) {
            if (key == attributeName)
                return value;
        }
        return std::nullopt;
    }
};

// items points into the tree that root owns. Elements sit behind unique_ptr, so their addresses
// hold while the child lists grow and when the document is moved.
struct Document {
    std::unique_ptr<Element> root = std::make_unique<Element>();
    std::vector<QString> texts;
    std::vector<const Element*> items;

    QString text(const Element& element) const
    {
        QString joined;
        for (std::size_t i = element.firstText; i < element.endText; ++i)
            joined += texts[i];
        return joined;
    }
};

// Reads the whole document first, so a broken document fails as a whole.
Document parseDocument(const QString& xml)
{
    QXmlStreamReader reader(xml);
    // With namespace processing off, names keep their prefix as written, and a prefix the feed
    // never declares is not an error.
    reader.setNamespaceProcessing(false);
    Document document;
    std::vector<Element*> open{document.root.get()};
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // open also holds the nameless root, so its size equals the level of the element now
            // starting: level 64 passes, level 65 throws.
            if (open.size() > kMaxFeedDepth)
                throw UpdateCheckExcept("Malformed appcast: elements nested deeper than " +
                                        std::to_string(kMaxFeedDepth) + " levels");
            auto element = std::make_unique<Element>();
            element->name = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute& a : reader.attributes())
                element->attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
            element->firstText = document.texts.size();
            Element* raw = element.get();
            open.back()->children.push_back(std::move(element));
            open.push_back(raw);
            if (raw->name == QLatin1String("item"))
                document.items.push_back(raw);
        } else if (reader.isEndElement()) {
            open.back()->endText = document.texts.size();
            open.pop_back();
        } else if (reader.isCharacters()) {
            document.texts.push_back(reader.text().toString());
        }
    }
    // A parse error also ends the loop, so this check keeps a half-read tree from being returned.
    if (reader.hasError())
        throw UpdateCheckExcept("Malformed appcast: " + reader.errorString().toStdString());
    return document;
}

std::optional<UpdateInfo> readItem(const Document& document, const Element& item)
{
    const Element* version = item.child("sparkle:version");
    const Element* shortVersion = item.child("sparkle:shortVersionString");
    const Element* pubDate = item.child("pubDate");
    const Element* enclosure = item.child("enclosure");
    if (!version || !shortVersion || !pubDate || !enclosure)
        return std::nullopt;
    const auto url = enclosure->attribute("url");
    const auto os = enclosure->attribute("sparkle:os");
    if (!url || !os)
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(document.text(*pubDate), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return UpdateInfo{document.text(*version), document.text(*shortVersion), date, *url, *os};
}

} // namespace

int compareVersions(const QString& a, const QString& b)
{
    auto numbers = [](const QString& text) {
        std::vector<long long> list;
        for (const QString& piece : text.section('+', 0, 0).split('.')) {
            bool ok = false;
            const long long n = piece.toLongLong(&ok);
            list.push_back(ok ? n : 0);
        }
        return list;
    };
    std::vector<long long> x = numbers(a);
    std::vector<long long> y = numbers(b);
    // Pads both lists to the longer length so the loop can index them together. "1.10+7" and
    // "1.9.3" become 1, 10, 0 and 1, 9, 3; the second pieces differ, 10 against 9, and the answer
    // is 1.
    x.resize(std::max(x.size(), y.size()), 0);
    y.resize(x.size(), 0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] != y[i])
            return x[i] > y[i] ? 1 : -1;
    }
    return 0;
}

bool isAllowedDownloadUrl(const QString& url)
{
    // Strict mode makes a malformed link invalid where the default mode would try to repair it.
    // QUrl answers the scheme in lower case, so "HTTPS" passes too.
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme() == QLatin1String("https") && !parsed.host().isEmpty();
}

std::optional<UpdateInfo> newestAppcastItem(const QString& xml, const QString& platform)
{
    const Document document = parseDocument(xml);
    std::optional<UpdateInfo> newest;
    for (const Element* element : document.items) {
        const auto item = readItem(document, *element);
        // Only the feed's name is lower-cased: "Linux" in an item matches "linux", but the
        // platform argument must itself be lower case.
        if (!item || item->operatingSystem.toLower() != platform)
            continue;
        if (!isAllowedDownloadUrl(item->downloadUrl)) {
            Logger("UpdaterService").warning("Update item skipped: its download link is not https");
            continue;
        }
        // The date alone decides here; versions are not compared, so the result may be no newer
        // than the running program.
        if (!newest || item->pubDate > newest->pubDate)
            newest = item;
    }
    return newest;
}

} // namespace vandrel
