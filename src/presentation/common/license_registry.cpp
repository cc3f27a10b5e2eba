#include "presentation/common/license_registry.h"

#include "core/async/run_in_pool.h"
#include "core/logger.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace vandrel {

namespace {

struct Line {
    QString text;      // tabs expanded
    int leading = 0;   // columns of leading space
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
        // The space that marks a continued value is the format's, not the text's.
        if (debianFormat && line.leading > 0) {
            line.text.remove(0, 1);
            --line.leading;
        }
        blocks.back().push_back(std::move(line));
    }

    std::vector<LicenseParagraph> paragraphs;
    for (const std::vector<Line>& block : blocks) {
        if (block.empty())
            continue;
        const bool centred = std::all_of(block.begin(), block.end(), [](const Line& line) {
            return line.leading >= kCentredColumns && line.text.size() - line.leading <= 72;
        });
        QStringList lines;
        if (centred) {
            for (const Line& line : block)
                lines.push_back(line.text.trimmed());
            paragraphs.push_back({lines.join(QLatin1Char('\n')), -1});
            continue;
        }
        // The block's own indentation becomes the inset; each line keeps what it has beyond it.
        const int common = std::min_element(block.begin(), block.end(), [](const Line& a, const Line& b) {
                               return a.leading < b.leading;
                           })->leading;
        for (const Line& line : block)
            lines.push_back(line.text.mid(common));
        paragraphs.push_back({lines.join(QLatin1Char('\n')), std::min(common * kIndentPixelsPerColumn, kMaxIndentPixels)});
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
