/*
 * Opens the About screen inside a ScreenHarness and checks its version line, links, language
 * switch and closing. The fixture's fake interactor holds both the version record and the licence
 * reply, so a test chooses whether data arrives before the screen opens, while it is shown or
 * after it has closed. Navigation is read back as the harness's list of page names, and the
 * licences page is a plain label whose factory keeps the data it was given. The last test runs
 * AboutScreen with its own interactor instead of the fake.
 */
#include "presentation/common/license_registry.h"
#include "presentation/screens/about/about_screen.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/html_text.h"
#include "presentation/widgets/scaffold_dialog.h"
#include "presentation/widgets/test_configuration.h"
#include "presentation/screens/screen_harness.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace vandrel::test {
namespace {

// The About screen's outside world under the test's control: the version record, and a licence
// read that completes when the test says so.
class FakeAboutInteractor : public IAboutScreenInteractor {
public:
    IObservable<std::optional<PackageInfo>>& packageInfoObs() override { return packageInfo; }
    ThreadReply<std::vector<LicenseEntry>> licenses(const std::shared_ptr<ReplyChannel>&) override
    {
        // Counts the calls, so a test can show that opening the screen starts exactly one read.
        ++reads;
        // The returned copy shares its state with the member: completing fake->reply, before or
        // after this call, delivers the list to the screen.
        return reply;
    }

    Observable<std::optional<PackageInfo>> packageInfo;
    ThreadReply<std::vector<LicenseEntry>> reply;
    int reads = 0;
};

// Replaces only the way the interactor is obtained, so the presenter and widgets being tested are
// those of AboutScreen itself.
class TestAboutScreen : public AboutScreen {
public:
    explicit TestAboutScreen(std::shared_ptr<FakeAboutInteractor> fake) : fake_(std::move(fake)) {}

protected:
    std::shared_ptr<IAboutScreenInteractor> buildInteractor(QWidget*) override { return fake_; }

private:
    std::shared_ptr<FakeAboutInteractor> fake_;
};

std::vector<LicenseEntry> someLicences()
{
    // Qt belongs to both entries, so grouping has to merge it: packages() gives Qt and zlib once
    // each, and the licence indices for Qt are 0 and 1.
    return {LicenseEntry{{"Qt"}, {{"Qt licence", 0}}}, LicenseEntry{{"zlib", "Qt"}, {{"zlib licence", 0}}}};
}

class AboutScreenTest : public ::testing::Test {
protected:
    AboutScreenTest()
        : harness({{pages::about, [this](const PageRouteInfo&) { return std::make_unique<TestAboutScreen>(fake); }},
                   {pages::licenses,
                    [this](const PageRouteInfo& request) {
                        // Arguments of another type leave openedLicences empty, which the test
                        // then reports as a failed assertion.
                        if (auto* args = request.argsAs<LicensesScreenRouteArgs>())
                            openedLicences = args->input.data;
                        return std::make_unique<QLabel>(pages::licenses);
                    }}},
                  std::make_shared<TestConfiguration>())
    {
    }

    // A failed ASSERT returns from this helper only, so the calling test carries on with its next
    // statement.
    void open()
    {
        (void)harness.router().navigateToAboutScreen();
        settle();
        ASSERT_EQ(harness.pageNames(), (std::vector<QString>{pages::editor, pages::about}));
    }
    QString versionLine() const
    {
        auto* line = findNamed<QLabel>(harness.top(), "aboutVersion");
        // A missing label gives a text that equals no expected version, so the comparison fails
        // readably instead of dereferencing null.
        return line ? line->text() : QStringLiteral("<no line>");
    }
    void pressBuiltOnLink() const
    {
        auto* line = findNamed<HtmlText>(harness.top(), "aboutPoweredBy");
        ASSERT_NE(line, nullptr);
        // The signal is emitted directly instead of clicking on the text, which keeps the test
        // independent of fonts and line layout.
        emit line->linkActivated(QStringLiteral("license"));
        settle();
    }

    // Declared before harness, together with openedLicences, because members are destroyed in
    // reverse order: the page factories use both, so they have to outlive the harness.
    std::shared_ptr<FakeAboutInteractor> fake = std::make_shared<FakeAboutInteractor>();
    std::optional<LicenseData> openedLicences;
    ScreenHarness harness;
};

TEST_F(AboutScreenTest, ShowsTheVersionOnceLoadedWithAnEmptyBuildAsZero)
{
    open();
    EXPECT_EQ(versionLine(), "") << "nothing while the version record is not loaded";
    fake->packageInfo.setValue(PackageInfo{"1.4.2", ""});
    settle();
    EXPECT_EQ(versionLine(), "Version 1.4.2 / build 0");
    // A second record shows that the line follows later changes and does not stop at the first
    // value.
    fake->packageInfo.setValue(PackageInfo{"1.4.2", "31"});
    settle();
    EXPECT_EQ(versionLine(), "Version 1.4.2 / build 31");
}

TEST_F(AboutScreenTest, BuiltOnLinkDoesNothingUntilTheLicencesArriveThenOpensThemInPlaceOfAbout)
{
    open();
    EXPECT_EQ(fake->reads, 1) << "the presenter starts reading at once";
    pressBuiltOnLink();
    EXPECT_EQ(harness.pageNames(), (std::vector<QString>{pages::editor, pages::about}));
    EXPECT_FALSE(openedLicences);

    fake->reply.complete(someLicences());
    settle();
    pressBuiltOnLink();
    EXPECT_EQ(harness.pageNames(), (std::vector<QString>{pages::editor, pages::licenses}));
    ASSERT_TRUE(openedLicences);
    EXPECT_EQ(openedLicences->packages(), (std::vector<QString>{"Qt", "zlib"}));
    EXPECT_EQ(openedLicences->licenseIndices("Qt"), (std::vector<int>{0, 1}));
}

TEST_F(AboutScreenTest, LinksGoToTheDesktopAndCloseReturnsToTheEditor)
{
    // Both values are set before the screen exists, so this also covers data that is already there
    // when the presenter starts.
    fake->packageInfo.setValue(PackageInfo{"1.0.0", "12"});
    fake->reply.complete(someLicences());
    open();
    harness.keepSample("about");
    auto* site = findNamed<HtmlText>(harness.top(), "aboutSite");
    auto* email = findNamed<HtmlText>(harness.top(), "aboutEmail");
    ASSERT_TRUE(site && email);
    emit site->linkActivated(QStringLiteral("https://vandrel.app"));
    emit email->linkActivated(QStringLiteral("mailto:support@vandrel.app"));
    // The third link has the file scheme and must not reach the launcher: three activations leave
    // two entries in launched.
    emit site->linkActivated(QStringLiteral("file:///etc/passwd"));
    settle();
    EXPECT_EQ(harness.links().launched, (QStringList{"https://vandrel.app", "mailto:support@vandrel.app"}));

    auto dialogs = descendants<ScaffoldDialog>(harness.top());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs.front()->card()->size(), QSize(450, 260));
    dialogs.front()->closeButton()->setFocus();
    QTest::mouseClick(dialogs.front()->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(harness.pageNames(), std::vector<QString>{pages::editor});
}

TEST_F(AboutScreenTest, LanguageSwitchRendersTheOpenScreenAgain)
{
    fake->packageInfo.setValue(PackageInfo{"2.0.0", "5"});
    open();
    harness.setLanguage(Locale{"ru", std::nullopt});
    // No settle() comes before this comparison, so the new texts have to be in place when
    // setLanguage() returns.
    EXPECT_EQ(versionLine(), QString::fromUtf8("Версия 2.0.0 / сборка 5"));
    // Looked up after the switch, since rendering again may replace widgets found earlier.
    auto dialogs = descendants<ScaffoldDialog>(harness.top());
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.front()->closeButton()->findChild<QLabel*>()->text(), QString::fromUtf8("Закрыть"));
}

TEST_F(AboutScreenTest, LicencesArrivingAfterTheScreenClosedAreDropped)
{
    open();
    harness.router().pop();
    settle();
    // The reply completes when the page that asked for it has already been popped; settle() then
    // runs any queued delivery, so a callback that still used the screen would do so inside this
    // test.
    fake->reply.complete(someLicences());
    settle();
    EXPECT_EQ(harness.pageNames(), std::vector<QString>{pages::editor});
}

} // namespace
} // namespace vandrel::test

namespace vandrel::test {
namespace {

// The module as the program builds it: the window's version record and the bundled licences.
TEST(AboutScreenModule, ReadsTheBundledLicencesAndTheWindowsVersionRecord)
{
    auto configuration = std::make_shared<TestConfiguration>();
    // Has to outlive the harness, because the licences factory writes to it through a captured
    // reference.
    std::optional<LicenseData> opened;
    ScreenHarness harness({{pages::about, [](const PageRouteInfo&) { return std::make_unique<AboutScreen>(); }},
                           {pages::licenses,
                            [&opened](const PageRouteInfo& request) {
                                opened = request.argsAs<LicensesScreenRouteArgs>()->input.data;
                                return std::make_unique<QLabel>(pages::licenses);
                            }}},
                          configuration);
    // Goes to the repository of the same configuration the harness received, which is where the
    // screen's own interactor finds the record.
    configuration->repositoryProvider().app()->setPackageInfo(PackageInfo{"1.0.0", "12"});
    (void)harness.router().navigateToAboutScreen();
    settle();
    auto* screen = harness.topAs<AboutScreen>();
    ASSERT_NE(screen, nullptr);
    // The link does nothing until the licences have been read, so this wait must come before the
    // link is activated.
    ASSERT_TRUE(waitFor([&] { return screen->presenter()->state->licenseData.peek().has_value(); }));
    EXPECT_EQ(findNamed<QLabel>(screen, "aboutVersion")->text(), "Version 1.0.0 / build 12");
    emit findNamed<HtmlText>(screen, "aboutPoweredBy")->linkActivated(QStringLiteral("license"));
    ASSERT_TRUE(waitFor([&] { return opened.has_value(); }));
    EXPECT_EQ(opened->packages().front(), "Qt");
}

} // namespace
} // namespace vandrel::test
