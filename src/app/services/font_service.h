#pragma once

#include "app/services/i_font_service.h"
#include "core/async/run_in_pool.h"
#include "core/callback.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <tuple>

namespace vandrel {

// Finds the installed TrueType and OpenType files, reads the few tables that name and describe
// them, groups them into families and registers each family with Qt's font database. Scanning and
// parsing run on a worker thread; registration runs on the UI thread. A scan still running when the
// service ends fails its waiter with ReplyDroppedExcept.
class FontService : public IFontService, public LifeTracked {
public:
    // The desktop's font folders: the system's, the local administrator's and the user's two.
    static QStringList defaultFontFolders();

    explicit FontService(QStringList folders = defaultFontFolders());

    QCoro::Task<FontFamilies> loadAllFonts() override;

    // Throws "Font file not found" for a missing file and FontFormatExcept for a file that is not
    // sfnt.
    static FontMetadata extractFontMetadata(const QString& path);
    // Takes a trailing weight word ("Roboto Light") off the family name and passes its weight on.
    static FontDynamic fontInfoFromMetas(const FontMetadata& metadata);
    // The families in the folders (recursively; only ".ttf" and ".otf", case-sensitive). A bad file
    // is skipped; an unreadable folder fails the scan.
    static FontFamilies scanFolders(const QStringList& folders);

    // The family name Qt knows the registered face by; none before registration.
    std::optional<QString> qtFamilyFor(const QString& family, FontWeight weight, FontStyle style) const;
    // How many font files this service has handed to Qt.
    int registeredFiles() const { return registeredFiles_; }

private:
    void registerFamily(const FontInfo& family);

    QStringList folders_;
    FontFamilies families_;
    std::map<std::tuple<QString, int, int>, QString> qtFamilies_;
    int registeredFiles_ = 0;
    ReplyChannelOwner replies_;
};

} // namespace vandrel
