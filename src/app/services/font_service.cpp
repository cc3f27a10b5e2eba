/*
 * Scans font folders, groups the faces by family and registers them with Qt. loadAllFonts runs
 * scanFolders on a pool thread with its own copy of the folder list, then resumes to compare the
 * result with families_ and register what is new or has grown. Registration fills qtFamilies_,
 * which qtFamilyFor reads, so lookups find nothing until a load has registered the face.
 */
#include "app/services/font_service.h"

#include "app/services/sfnt_reader.h"
#include "core/logger.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <memory>

namespace vandrel {

namespace {

class FontFileExcept : public Except {
public:
    FontFileExcept(std::string message, const QString& path)
        : Except("FileSystemExcept", path.toStdString(), nullptr, std::nullopt, std::move(message))
    {
    }
};

struct WeightWord {
    const char* word;
    FontWeight weight;
};
// Compared with the whole last word in lower case, so the order of entries does not matter.
// "Regular" is not listed: a family ending in it keeps its full name and gets no weight.
constexpr std::array<WeightWord, 8> kWeightWords = {{{"thin", FontWeight::w100},
                                                     {"extralight", FontWeight::w200},
                                                     {"light", FontWeight::w300},
                                                     {"medium", FontWeight::w500},
                                                     {"semibold", FontWeight::w600},
                                                     {"bold", FontWeight::w700},
                                                     {"extrabold", FontWeight::w800},
                                                     {"black", FontWeight::w900}}};

std::optional<QString> nameOf(const SfntInfo& info, int id)
{
    auto it = info.names.find(id);
    if (it == info.names.end())
        return std::nullopt;
    return it->second;
}

} // namespace

QStringList FontService::defaultFontFolders()
{
    // An empty variable counts as unset.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + "/.local/share";
    return {QStringLiteral("/usr/share/fonts"), QStringLiteral("/usr/local/share/fonts"), dataHome + "/fonts",
            QDir::homePath() + "/.fonts"};
}

FontService::FontService(QStringList folders) : folders_(std::move(folders)) {}

FontMetadata FontService::extractFontMetadata(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw FontFileExcept("Font file not found", path);
    if (!file.open(QIODevice::ReadOnly))
        throw FontFileExcept("Font file cannot be read", path);
    // Mapped, not copied: only the directory and three small tables are ever touched.
    const qint64 size = file.size();
    // An empty file cannot be mapped; it and a file whose mapping fails are read into memory
    // instead.
    uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    // The array only points into the mapping, which lasts as long as `file`. Nothing that outlives
    // this call may refer to these bytes.
    const QByteArray data = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size)
                                   : file.readAll();
    const SfntInfo info = readSfnt(data);

    FontMetadata metadata;
    metadata.filePath = path;
    // The numbers are OpenType name IDs. A name the font lacks leaves its field empty; scanFolders
    // drops a font without a family name.
    metadata.familyName = nameOf(info, 1);
    metadata.subFamily = nameOf(info, 2);
    metadata.fullName = nameOf(info, 4);
    metadata.version = nameOf(info, 5);
    metadata.copyright = nameOf(info, 0);
    metadata.trademark = nameOf(info, 7);
    metadata.manufacturer = nameOf(info, 8);
    metadata.designer = nameOf(info, 9);
    metadata.description = nameOf(info, 10);
    metadata.license = nameOf(info, 13);
    metadata.licenseURL = nameOf(info, 14);
    // Each style is one bit of macStyle: 0x03 sets bold and italic and leaves the rest false.
    metadata.bold = info.macStyle & 0x01;
    metadata.italic = info.macStyle & 0x02;
    metadata.underline = info.macStyle & 0x04;
    metadata.outline = info.macStyle & 0x08;
    metadata.shadow = info.macStyle & 0x10;
    metadata.condensed = info.macStyle & 0x20;
    metadata.extended = info.macStyle & 0x40;
    metadata.variableFont = info.variable;
    for (const SfntInfo::Axis& axis : info.axes)
        metadata.variationAxes.push_back({axis.tag, axis.name, axis.minimum, axis.defaultValue, axis.maximum});
    return metadata;
}

FontDynamic FontService::fontInfoFromMetas(const FontMetadata& metadata)
{
    const QString family = metadata.familyName.value_or(QString());
    QStringList pieces = family.split(' ');
    // Splitting gives at least one piece even for an empty name, so there is one to take.
    const QString last = pieces.takeLast().toLower();
    // A one-word family has nothing left after its last word is taken, so "Black" stays a family
    // name, while "Open Sans Bold" becomes "Open Sans" at w700.
    if (!pieces.isEmpty()) {
        for (const WeightWord& w : kWeightWords) {
            if (last == QLatin1String(w.word))
                return FontDynamic(pieces.join(' '), metadata.filePath, w.weight, metadata);
        }
    }
    return FontDynamic(family, metadata.filePath, std::nullopt, metadata);
}

FontFamilies FontService::scanFolders(const QStringList& folders)
{
    Logger logger("FontService");
    std::vector<FontDynamic> fonts;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        const QFileInfo info(folder);
        // A missing folder is normal, as not every default folder exists on each machine.
        if (!info.exists())
            continue;
        // Thrown outside the per-file try below, so it ends the whole scan.
        if (!info.isDir() || !info.isReadable())
            throw FontFileExcept("Font folder cannot be listed", folder);
        QDirIterator it(folder, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QLatin1String(".ttf")) && !path.endsWith(QLatin1String(".otf")))
                continue;
            // ~/.fonts is often a link to the other user folder: each file counts once.
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (seen.contains(canonical))
                continue;
            // Marked before parsing, so a bad file reached again through another link is not tried
            // twice.
            seen.insert(canonical);
            // One unparsable file costs only itself: the failure is logged and the scan goes on.
            try {
                const FontMetadata metadata = extractFontMetadata(path);
                if (!metadata.familyName || metadata.familyName->isEmpty())
                    continue;
                fonts.push_back(fontInfoFromMetas(metadata));
            } catch (...) {
                logger.log(LogLevel::debug, "Error parsing font metadata: " + describeException(std::current_exception()));
            }
        }
    }
    // Families in order of first appearance, files in scan order.
    FontFamilies families;
    std::vector<std::vector<FontDynamic>> members;
    // Maps a family name to its position in `names` and `members`, which grow together. Files of
    // Roboto, Arial and Roboto again give names {Roboto, Arial}, with two fonts in members[0].
    // Walking the map itself would give sorted order instead.
    std::map<QString, std::size_t> index;
    std::vector<QString> names;
    for (FontDynamic& font : fonts) {
        auto [it, inserted] = index.try_emplace(font.familyName(), names.size());
        if (inserted) {
            names.push_back(font.familyName());
            members.emplace_back();
        }
        members[it->second].push_back(std::move(font));
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        families.push_back(FontInfo::fromFonts(names[i], std::move(members[i])));
    return families;
}

QCoro::Task<FontFamilies> FontService::loadAllFonts()
{
    // Taken before the first suspension, because the service may be gone when the coroutine
    // resumes and its members could not be asked then.
    const std::weak_ptr<const void> alive = lifeToken();
    ThreadReply<FontFamilies> scan =
        runInPool<FontFamilies>(replies_.channel(), [folders = folders_] { return scanFolders(folders); });
    FontFamilies scanned = co_await scan; // throws ReplyDroppedExcept once this service has gone
    // From here on members are used, so a service that has ended returns the bare scan, with
    // nothing registered.
    if (alive.expired())
        co_return scanned;
    for (const FontInfo& family : scanned) {
        auto known = std::find_if(families_.begin(), families_.end(),
                                  [&](const FontInfo& f) { return f.name() == family.name(); });
        // The number of files is the only sign of change: a family known with four files is
        // skipped at four and registered again in full at five. Families missing from the new scan
        // stay in families_.
        if (known != families_.end() && known->fonts().size() == family.fonts().size())
            continue;
        // Runs before families_ is updated. If it throws, this family is not recorded and the next
        // load tries it again, while families handled earlier stay registered.
        registerFamily(family);
        if (known != families_.end())
            *known = family;
        else
            families_.push_back(family);
    }
    // A copy made apart: g++ 12 moves out of a member named in co_return.
    FontFamilies result = families_;
    co_return result;
}

void FontService::registerFamily(const FontInfo& family)
{
    for (const FontDynamic& font : family.fonts()) {
        if (!QFileInfo(font.filePath()).isReadable())
            throw FontFileExcept("Font file cannot be read", font.filePath());
        const int id = QFontDatabase::addApplicationFont(font.filePath());
        // Counts attempts: a file that Qt refuses just below is included.
        ++registeredFiles_;
        // Qt answers a failed registration with a negative id, which becomes an empty list here
        // and so shares the throw below.
        const QStringList qtFamilies = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (qtFamilies.isEmpty())
            throw FontFileExcept("Font could not be registered", font.filePath());
        for (const FontInfoStyle& style : font.styles()) {
            // The first file to claim a family, weight and style keeps it; later files and
            // repeated registrations leave the entry as it is.
            qtFamilies_.try_emplace({family.name(), weightValue(style.weight), static_cast<int>(style.style)},
                                    qtFamilies.front());
        }
    }
}

// Matches exactly, with no search for the nearest weight: asking for w500 where only w700 is
// registered gives none. `family` is the name the scan grouped by, not Qt's own.
std::optional<QString> FontService::qtFamilyFor(const QString& family, FontWeight weight, FontStyle style) const
{
    auto it = qtFamilies_.find({family, weightValue(weight), static_cast<int>(style)});
    if (it == qtFamilies_.end())
        return std::nullopt;
    return it->second;
}

} // namespace vandrel
