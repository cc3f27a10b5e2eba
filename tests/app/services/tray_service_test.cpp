/*
 * Checks the tray service against a fake icon that records what it is told, and the Qt icon and
 * the empty service on their own. Calls go down from the service to the icon, and clicks come back
 * through the listener the service registers on it. Asynchronous service calls are waited for with
 * awaitTask before their effect is read, and a failure inside the task is thrown there.
 */
#include "app/services/tray_service.h"
#include "core/except.h"
#include "support/await_task.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <memory>
#include <stdexcept>

namespace vandrel {
namespace {

class FakeTrayIcon : public ITrayIcon {
public:
    void setIcon(const QString& path) override
    {
        // Stands in for an unreadable file: a path with this word throws before iconPath changes,
        // so the last good path stays.
        if (path.contains("missing"))
            throw std::runtime_error("unreadable icon");
        iconPath = path;
    }
    void setContextMenu(std::vector<TrayIconMenuEntry> list) override { entries = std::move(list); }
    void popUpContextMenu() override { ++popUps; }
    void destroy() override { destroyed = true; }
    void setListener(ITrayIconListener* l) override { listener = l; }

    QString iconPath;
    std::vector<TrayIconMenuEntry> entries;
    int popUps = 0;
    bool destroyed = false;
    ITrayIconListener* listener = nullptr;
};

// The service owns the icon and the raw pointer only watches it, so it must not be used once the
// service is gone. The icon is declared first because the service's initialiser reads it.
struct TrayFixture {
    FakeTrayIcon* icon = new FakeTrayIcon;
    TrayService service{std::unique_ptr<ITrayIcon>(icon), "/opt/vandrel/assets"};
};

TEST(TrayService, ListensToTheIconAndResolvesTheAsset)
{
    TrayFixture f;
    EXPECT_EQ(f.icon->listener, &f.service);
    test::awaitTask(f.service.setIcon(AppImageAsset::logoTrayICO));
    EXPECT_EQ(f.icon->iconPath, "/opt/vandrel/assets/packages/resources/assets/images/logo/logo_48.png");
}

TEST(TrayService, ClicksRunTheCallbackOrOpenTheMenu)
{
    TrayFixture f;
    f.icon->listener->onTrayIconMouseDown(); // before setOnClick: nothing happens
    int clicks = 0;
    f.service.setOnClick([&clicks] { ++clicks; });
    f.icon->listener->onTrayIconMouseDown();
    EXPECT_EQ(clicks, 1);
    // Adding 10 tells the callbacks apart: replacement gives 1 + 10 = 11, while running both would
    // give 12.
    f.service.setOnClick([&clicks] { clicks += 10; });
    f.icon->listener->onTrayIconMouseDown();
    EXPECT_EQ(clicks, 11) << "the callback is replaced";

    f.icon->listener->onTrayIconRightMouseDown(); // an empty menu still pops up
    EXPECT_EQ(f.icon->popUps, 1);
}

TEST(TrayService, ItemsBecomeEntriesInOrderNeverDisabled)
{
    TrayFixture f;
    std::vector<QString> picked;
    // The flags differ, true and false, yet both entries must come out enabled.
    std::vector<TrayMenuItem> items = {{"Take screenshot [PrtScr]", [&picked] { picked.push_back("take"); }, true},
                                       {"Exit", [&picked] { picked.push_back("exit"); }, false}};
    test::awaitTask(f.service.setItems(items));
    ASSERT_EQ(f.icon->entries.size(), 2u);
    EXPECT_EQ(f.icon->entries[0].label, "Take screenshot [PrtScr]");
    EXPECT_EQ(f.icon->entries[1].label, "Exit");
    EXPECT_FALSE(f.icon->entries[0].disabled);
    EXPECT_FALSE(f.icon->entries[1].disabled);
    // Picking in reverse order shows that each entry runs its own item's callback.
    f.icon->entries[1].onClick();
    f.icon->entries[0].onClick();
    EXPECT_EQ(picked, (std::vector<QString>{"exit", "take"}));

    test::awaitTask(f.service.setItems({}));
    EXPECT_TRUE(f.icon->entries.empty());
    // The fake is read after destroy, so the service has to keep the icon object alive past that
    // call.
    test::awaitTask(f.service.destroy());
    EXPECT_TRUE(f.icon->destroyed);
}

TEST(TrayService, IconFailurePassesToTheCaller)
{
    FakeTrayIcon* icon = new FakeTrayIcon;
    // The asset folder itself carries the word the fake refuses, so the path resolved for any
    // asset throws.
    TrayService service(std::unique_ptr<ITrayIcon>(icon), "/missing");
    EXPECT_THROW(test::awaitTask(service.setIcon(AppImageAsset::logoTrayICO)), std::runtime_error);
}

TEST(QtTrayIcon, WithoutNotificationAreaItCarriesOn)
{
    const QString folder = test::tempFolder();
    // A real image is written first, so the later failure can come from the absent file and not
    // from image loading as such.
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(qRgb(62, 99, 221));
    ASSERT_TRUE(image.save(folder + "/logo.png"));
    QtTrayIcon icon;
    EXPECT_NO_THROW(icon.setIcon(folder + "/logo.png"));
    EXPECT_THROW(icon.setIcon(folder + "/none.png"), Except);
    // The second field means disabled, the reverse of the isEnabled checks below. Unlike the
    // service, this class does pass it on to the menu.
    icon.setContextMenu({{"One", false, [] {}}, {"Two", true, [] {}}});
    ASSERT_EQ(icon.menu()->actions().size(), 2);
    EXPECT_TRUE(icon.menu()->actions()[0]->isEnabled());
    EXPECT_FALSE(icon.menu()->actions()[1]->isEnabled());
    icon.destroy();
    // After destroy the accessor gives null, so a caller must not keep using an icon pointer it
    // fetched earlier.
    EXPECT_EQ(icon.icon(), nullptr);
}

TEST(TrayServiceEmpty, DoesNothing)
{
    TrayServiceEmpty tray;
    EXPECT_NO_THROW(test::awaitTask(tray.setIcon(AppImageAsset::logoTrayICO)));
    EXPECT_NO_THROW(test::awaitTask(tray.destroy()));
}

} // namespace
} // namespace vandrel
