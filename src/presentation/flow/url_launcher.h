#pragma once

#include <QUrl>

namespace vandrel {

// Opens links in the desktop's programs.
class IUrlLauncher {
public:
    virtual ~IUrlLauncher() = default;
    virtual bool canLaunch(const QUrl& url) = 0;
    // Answers whether the link was handed to a program.
    virtual bool launch(const QUrl& url) = 0;
};

// Web and mail links through the desktop's default programs (QDesktopServices, which starts the
// opener with an argument list, never through a shell). Other schemes are refused: a link that
// arrives from a feed or a document must not start arbitrary handlers.
class DesktopUrlLauncher : public IUrlLauncher {
public:
    bool canLaunch(const QUrl& url) override;
    bool launch(const QUrl& url) override;
};

} // namespace vandrel
