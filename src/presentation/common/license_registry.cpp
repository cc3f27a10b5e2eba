#include "presentation/common/license_registry.h"

#include "core/async/run_in_pool.h"
#include "core/logger.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace vandrel {

namespace {

struct Line {
    QString text;       // tabs expanded
    int leading = 0;    // columns of leading space
    bool field = false; // starts a field of a Debian copyright file
};

QString expandTabs(const QString& line)
{
    if (!line.contains(QLatin1Char('\t')))
        return line;
    QString out;
    for (QChar c : line) {
        if (c == QLatin1Char('\t'))
            out.append(QString(8 - out.size() % 8, QLatin1Char(' ')));
        else
            out.append(c);
    }
    return out;
}

int leadingSpaces(const QString& text)
{
    int n = 0;
    while (n < text.size() && text.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

// The column the text's prose was filled to: most of its lines end before it.
int fillColumn(const std::vector<std::vector<Line>>& blocks)
{
    std::vector<int> lengths;
    for (const std::vector<Line>& block : blocks)
        for (const Line& line : block)
            lengths.push_back(static_cast<int>(line.text.size()));
    if (lengths.empty())
        return 0;
    const auto at = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() * 9 / 10);
    std::nth_element(lengths.begin(), at, lengths.end());
    return std::max(*at, kLeastFillColumn);
}

// Where the text of a line that starts an item of a list ("1.", "(a)", "iv.", "-", "*") begins, after
// its mark; none for any other line. Such a line never continues the line above.
std::optional<int> itemTextColumn(const QString& text)
{
    static const QRegularExpression item(QStringLiteral("^\\s*(\\(?[0-9A-Za-z]{1,4}[.)]|[-*+\\x{2022}o])\\s+"));
    const QRegularExpressionMatch match = item.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return static_cast<int>(match.capturedLength());
}

// Whether the line continues the one above as prose broken for width: the line above was full (it
// reaches near the fill column, and the next word would have run past it) and holds words (a lone
// path or name is an entry of a list), this one is no new field or list item, and it is indented as
// the lines that continue it (the first continuation no deeper than the text of the line above).
bool continues(const Line& above, const Line& line, int fill, std::optional<int> continuationLeading)
{
    if (line.field || itemTextColumn(line.text) || !above.text.mid(above.leading).contains(QLatin1Char(' ')))
        return false;
    const int aboveLength = static_cast<int>(above.text.size());
    const int nextWord = static_cast<int>(line.text.mid(line.leading).section(QLatin1Char(' '), 0, 0).size());
    if (aboveLength * 4 < fill * 3 || aboveLength + 1 + nextWord <= fill)
        return false;
    if (continuationLeading)
        return line.leading == *continuationLeading;
    return line.leading <= itemTextColumn(above.text).value_or(above.leading);
}

// The block's lines of the text, with the lines of prose that were broken only for width joined into
// one, so that the view breaks them again at its own width.
std::vector<Line> joinedLines(const std::vector<Line>& block, int fill)
{
    std::vector<Line> joined;
    std::optional<int> continuationLeading;
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (i > 0 && continues(block[i - 1], block[i], fill, continuationLeading)) {
            joined.back().text += QLatin1Char(' ') + block[i].text.mid(block[i].leading);
            continuationLeading = block[i].leading;
            continue;
        }
        joined.push_back(block[i]);
        continuationLeading.reset();
    }
    return joined;
}

} // namespace

std::vector<LicenseParagraph> licenseParagraphs(const QString& source)
{
    QString text = source;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Debian's machine-readable copyright format: fields at the start of a line, their values
    // continued on lines that start with one space, " ." for an empty line.
    const bool debianFormat = text.startsWith(QLatin1String("Format:"));

    std::vector<std::vector<Line>> blocks(1);
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        Line line;
        line.text = expandTabs(raw);
        while (!line.text.isEmpty() && line.text.back().isSpace())
            line.text.chop(1);
        line.leading = leadingSpaces(line.text);
        const QString trimmed = line.text.trimmed();
        if (trimmed.isEmpty() || (debianFormat && trimmed == QLatin1String(".") && line.leading > 0)) {
            if (!blocks.back().empty())
                blocks.emplace_back();
            continue;
        }
        line.field = debianFormat && line.leading == 0;
        // The space that marks a continued value is the format's, not the text's.
        if (debianFormat && line.leading > 0) {
            line.text.remove(0, 1);
            --line.leading;
        }
        blocks.back().push_back(std::move(line));
    }

    const int fill = fillColumn(blocks);
    std::vector<LicenseParagraph> paragraphs;
    for (const std::vector<Line>& lines : blocks) {
        if (lines.empty())
            continue;
        const bool centred = std::all_of(lines.begin(), lines.end(), [](const Line& line) {
            return line.leading >= kCentredColumns && line.text.size() - line.leading <= 72;
        });
        QStringList shown;
        if (centred) {
            for (const Line& line : lines)
                shown.push_back(line.text.trimmed());
            paragraphs.push_back({shown.join(QLatin1Char('\n')), -1});
            continue;
        }
        const std::vector<Line> block = joinedLines(lines, fill);
        // The block's own indentation becomes the inset; each line keeps what it has beyond it.
        const int common = std::min_element(block.begin(), block.end(), [](const Line& a, const Line& b) {
                               return a.leading < b.leading;
                           })->leading;
        for (const Line& line : block)
            shown.push_back(line.text.mid(common));
        paragraphs.push_back({shown.join(QLatin1Char('\n')), std::min(common * kIndentPixelsPerColumn, kMaxIndentPixels)});
    }
    return paragraphs;
}

std::vector<LicenseEntry> LicenseRegistry::read(const QString& indexPath)
{
    const Logger log("LicenseRegistry");
    std::vector<LicenseEntry> entries;
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadOnly)) {
        log.error("The licence index " + indexPath.toStdString() + " cannot be read");
        return entries;
    }
    const QStringList lines = QString::fromUtf8(index.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 2) {
            log.warning("A licence index line without names is left out: " + line.toStdString());
            continue;
        }
        QFile file(fields.front());
        if (!file.open(QIODevice::ReadOnly)) {
            log.warning("The licence text " + fields.front().toStdString() + " cannot be read");
            continue;
        }
        LicenseEntry entry;
        entry.packages.assign(fields.begin() + 1, fields.end());
        entry.paragraphs = licenseParagraphs(QString::fromUtf8(file.readAll()));
        entries.push_back(std::move(entry));
    }
    return entries;
}

ThreadReply<std::vector<LicenseEntry>> LicenseRegistry::load(const std::shared_ptr<ReplyChannel>& owner,
                                                             const QString& indexPath)
{
    return runInPool<std::vector<LicenseEntry>>(owner, [indexPath] { return read(indexPath); });
}

} // namespace vandrel
