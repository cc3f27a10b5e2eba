/*
 * Tests the licences screen, a pager with the package list on its first side and the chosen
 * package's texts on its second, and the text view that shows the paragraphs. open() routes a
 * LicenseData to the screen inside a ScreenHarness and must come before the other helpers, which
 * use the pointers it sets. choose() then drives the presenter, and waitForSlide() lets the pager
 * come to rest. Paragraph views are built as they scroll into view, so tests that need the whole
 * text call buildAllTexts() first. One test uses LicenseTextView alone, without a window.
 */
#include "presentation/common/license_registry.h"
#include "presentation/screens/licenses/license_text_view.h"
#include "presentation/screens/licenses/licenses_screen.h"
#include "presentation/screens/licenses/licenses_screen_view.h"
#include "presentation/screens/screen_harness.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/scaffold_dialog.h"
#include "presentation/widgets/test_configuration.h"
#include "core/views/simple_list_view.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextLayout>

namespace vandrel::test {
namespace {

// Qt stands in both entries, so package 0 (Qt) shows 2 + 1 = 3 paragraphs and package 1 (zlib)
// shows one. The number beside a text is its indent; -1 marks a centred paragraph.
LicenseData sampleData(int extraPackages = 0)
{
    std::vector<LicenseEntry> entries{
        {{"Qt"}, {{"   GNU LESSER GENERAL PUBLIC LICENSE   ", -1}, {"  indented text", 12}}},
        {{"zlib", "Qt"}, {{"zlib licence", 0}}},
    };
    // The number is padded to three digits, so i = 7 gives "package 007".
    for (int i = 0; i < extraPackages; ++i)
        entries.push_back({{QStringLiteral("package %1").arg(i, 3, 10, QLatin1Char('0'))}, {{"text", 0}}});
    return LicenseData(entries);
}

class LicensesScreenTest : public ::testing::Test {
protected:
    void open(LicenseData data)
    {
        // Only the licences page gets a real screen; the harness fills the other routes with
        // labels. The data reaches the screen as a route argument, as the builder reads it from
        // the request.
        harness = std::make_unique<ScreenHarness>(
            PageBuilders{{pages::licenses,
                          [](const PageRouteInfo& request) {
                              return std::make_unique<LicensesScreen>(request.argsAs<LicensesScreenRouteArgs>()->input);
                          }}},
            std::make_shared<TestConfiguration>());
        (void)harness->router().navigateLicensesScreen(LicensesScreenInput{std::move(data)});
        settle();
        screen = harness->topAs<LicensesScreen>();
        // Fatal assertions need a function returning void, which is why open() stores its results
        // in members instead of returning them.
        ASSERT_NE(screen, nullptr);
        view = dynamic_cast<LicensesScreenView*>(screen->view());
        ASSERT_NE(view, nullptr);
    }
    // An index opens that package, nullopt goes back to the list. On return the page has changed
    // but the slide may still be running; call waitForSlide() before checking the resting
    // position.
    void choose(std::optional<int> package)
    {
        screen->presenter()->onPackagePressed(package);
        settle();
    }
    void waitForSlide() const { ASSERT_TRUE(waitFor([&] { return !view->pager()->isSliding(); })); }
    QString detailsName() const
    {
        // Gives an empty string while the second side or its name label does not exist yet, so it
        // can be called before a package is opened.
        auto* name = view->pager()->second() ? view->pager()->second()->findChild<QLabel*>("licensesPackageName")
                                             : nullptr;
        return name ? name->text() : QString();
    }
    // The paragraphs of the open package built so far, top to bottom.
    std::vector<LicenseTextView*> texts() const { return descendants<LicenseTextView>(view->pager()->second()); }
    // Needs an open package, since the pager's second side is used without a check.
    SimpleListView* detailsList() const { return view->pager()->second()->findChild<SimpleListView*>(); }
    // Scrolls the open package's texts to the end, so that every paragraph is built.
    void buildAllTexts() const
    {
        SimpleListView* list = detailsList();
        ASSERT_NE(list, nullptr);
        // Each round scrolls to the end and waits until more children exist than before. The
        // maximum is read again at each try because the range can change as paragraphs are built.
        // If nothing more is built, the wait fails and ends the loop instead of letting it spin
        // forever.
        while (list->builtChildCount() < list->childCount()) {
            const int built = list->builtChildCount();
            ASSERT_TRUE(waitFor([&] {
                list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
                return list->builtChildCount() > built;
            })) << "scrolling down builds what comes into view";
        }
    }

    std::unique_ptr<ScreenHarness> harness;
    // These two point into the harness's window and are not owned here; they are valid only while
    // the harness lives.
    LicensesScreen* screen = nullptr;
    LicensesScreenView* view = nullptr;
};

TEST_F(LicensesScreenTest, ListsThePackagesThenShowsEveryLicenceOfTheChosenOne)
{
    open(sampleData());
    EXPECT_EQ(descendants<QWidget>(view->pager()->first()).empty(), false);
    auto rows = findNamed<QWidget>(view->pager()->first(), "licensesPackageRow");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(view->pager()->page(), 0);
    EXPECT_EQ(view->height() - 2 * LicensesScreenView::kVerticalInset,
              descendants<ScaffoldDialog>(screen).front()->card()->height())
        << "as high as the window less 40 above and below";

    // Clicks the row itself, near its top left corner, where most tests call the presenter through
    // choose(). The first row found is package 0.
    QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(20, 10));
    settle();
    EXPECT_EQ(view->pager()->page(), 1);
    waitForSlide();
    // page() names the target as soon as the choice is made; position() reaches 1.0 only when the
    // slide has ended.
    EXPECT_DOUBLE_EQ(view->pager()->position(), 1.0);
    EXPECT_EQ(detailsName(), "Qt");
    ASSERT_EQ(texts().size(), 3u) << "both licences of Qt, one after the other, a paragraph each view";
    EXPECT_EQ(texts()[0]->document().firstBlock().text(), "GNU LESSER GENERAL PUBLIC LICENSE");
    EXPECT_EQ(texts()[1]->document().firstBlock().text(), "  indented text");
    EXPECT_EQ(texts()[2]->document().firstBlock().text(), "zlib licence");
    // QRect::bottom() is the last row inside the rectangle, so bottom + 1 is the first row below
    // it. Equality means that the two views touch; the smaller value in the next check means that
    // there is room between them.
    EXPECT_EQ(texts()[0]->geometry().bottom() + 1, texts()[1]->geometry().top()) << "the paragraphs of a licence";
    EXPECT_LT(texts()[1]->geometry().bottom() + 1, texts()[2]->geometry().top()) << "a divider between licences";
    harness->keepSample("licenses_details");
}

TEST_F(LicensesScreenTest, CentredParagraphsAreTrimmedAndIndentedOnesKeepTheirSpaces)
{
    open(sampleData());
    choose(0);
    ASSERT_GE(texts().size(), 2u);
    const QTextBlock centred = texts()[0]->document().firstBlock();
    EXPECT_EQ(centred.text(), "GNU LESSER GENERAL PUBLIC LICENSE");
    // The mask keeps the horizontal bits, so a vertical alignment flag cannot disturb the
    // comparison.
    EXPECT_EQ(centred.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextBlock indented = texts()[1]->document().firstBlock();
    EXPECT_EQ(indented.text(), "  indented text");
    // The indent of 12 becomes the block's left margin, in addition to the two leading spaces that
    // stay in the text.
    EXPECT_DOUBLE_EQ(indented.blockFormat().leftMargin(), 12.0);
}

// A licence read from its file, as the screen shows it: the lines of a paragraph lie right under one
// another, and only an empty line of the text leaves the gap between paragraphs.
TEST(LicenseTextViewTest, ShowsTheLinesOfAParagraphUnderEachOtherAndGapsOnlyAtEmptyLines)
{
    const TextStyle style = AppTheme::light()->licensesTheme.licenseTextStyle;
    // Below the paragraph of the format line.
    const auto shownHeight = [&](const QString& text) {
        // Takes one gap and one line off the total height, the share of the format paragraph, so
        // what remains belongs to the text after it.
        LicenseTextView view(licenseParagraphs(text), style);
        return view.heightForWidth(560) - LicenseTextView::kParagraphGap - QFontMetrics(style.qfont()).lineSpacing();
    };
    const QString format = QStringLiteral("Format: copyright-format/1.0\n\n");
    // Both texts hold the same three lines; single line ends keep them in one paragraph, while the
    // empty lines in the second text make three paragraphs of them.
    const QString lines = format + QStringLiteral("Files: *\nCopyright: 2005 G-Truc Creation\nLicense: Expat\n");
    const QString spaced = format + QStringLiteral("Files: *\n\nCopyright: 2005 G-Truc Creation\n\nLicense: Expat\n");
    const int lineHeight = QFontMetrics(style.qfont()).lineSpacing();
    // One gap and three lines stay below this limit; a second gap would reach it and fail the
    // strict comparison.
    EXPECT_LT(shownHeight(lines), 2 * LicenseTextView::kParagraphGap + 3 * lineHeight)
        << "three lines under the one gap above the paragraph";
    // The spaced text has two more gaps than the other; a difference up to 2 pixels short of that
    // still passes.
    EXPECT_GE(shownHeight(spaced) - shownHeight(lines), 2 * LicenseTextView::kParagraphGap - 2)
        << "two empty lines, two gaps";

    LicenseTextView view(licenseParagraphs(lines), style);
    EXPECT_EQ(view.document().blockCount(), 2);
    // Called for its effect, not its result: it lays the text out at this width, which the line
    // count below depends on. The paragraph stays one block whose layout has three lines.
    view.heightForWidth(560);
    EXPECT_EQ(view.document().lastBlock().layout()->lineCount(), 3);
}

// Every licence the program ships, at the width the screen gives it: a line of the text too long
// for the panel does not leave its last word alone on a line of its own. A flowing paragraph may end
// in one word now and then (and a path or link longer than the panel breaks inside itself); a text
// cut into long and one-word lines does it everywhere.
TEST_F(LicensesScreenTest, TheShippedTextsFitThePanelWithoutOneWordLines)
{
    const LicenseData data(LicenseRegistry::read());
    ASSERT_FALSE(data.packages().empty());
    // open() takes its argument by value, so data stays usable for the package names below.
    open(data);
    int lines = 0;
    int remnants = 0;
    QStringList examples;
    for (int package = 0; package < static_cast<int>(data.packages().size()); ++package) {
        choose(package);
        waitForSlide();
        buildAllTexts();
        for (LicenseTextView* text : texts()) {
            ASSERT_GT(text->width(), 500) << "the panel's width less its insets";
            // Lays the text out at the width it is shown at, so that the lines counted below are
            // the lines on the screen.
            text->heightForWidth(text->width());
            for (QTextBlock block = text->document().firstBlock(); block.isValid(); block = block.next()) {
                QTextLayout* layout = block.layout();
                // The line before broke for width at a space, not at the end of a line of the text.
                bool wrappedAtSpace = false;
                for (int i = 0; i < layout->lineCount(); ++i) {
                    const QTextLine line = layout->lineAt(i);
                    // Line positions count from the start of the block, so they can index the
                    // block's text directly.
                    QString shown = block.text().mid(line.textStart(), line.textLength());
                    // A line of the licence text ends at a line separator inside the block or with
                    // the block's last laid out line; any other end is a break made for width.
                    const bool endsLine = shown.endsWith(QChar::LineSeparator) || i + 1 == layout->lineCount();
                    ++lines;
                    // For example, "... the following conditions" broken before "conditions"
                    // counts as a remnant. A line that is a single word in the text itself does
                    // not, because no break for width came before it.
                    if (wrappedAtSpace && endsLine && !shown.trimmed().contains(' ')) {
                        ++remnants;
                        if (examples.size() < 5)
                            examples.push_back(data.packages()[static_cast<std::size_t>(package)] + ": " +
                                               shown.trimmed());
                    }
                    // Remembered for the next line. A long path broken inside itself does not end
                    // in a space here, so its tail is not counted.
                    wrappedAtSpace = !endsLine && shown.endsWith(' ');
                }
            }
        }
        choose(std::nullopt);
        waitForSlide();
    }
    // Makes sure that enough text was measured for the share below to mean something.
    ASSERT_GT(lines, 1000);
    // Fewer than one line in 25 may be a remnant: of 5000 lines, 199 pass and 200 fail.
    EXPECT_LT(remnants * 25, lines) << remnants << " one-word lines of " << lines << ", such as\n"
                                     << examples.join('\n').toStdString();
}

// A long licence opens with only the paragraphs that come into view laid out (laying out the whole
// text, once for every width the layouts asked about, took a second for Qt's), and shows what a
// view of the whole text shows: the same lines, the paragraphs as far apart.
TEST_F(LicensesScreenTest, ALongLicenceLaysOutWhatComesIntoViewAndShowsItAsAWholeText)
{
    std::vector<LicenseParagraph> paragraphs;
    // Indents alternate between 0 and 24, and the first paragraph is then replaced by a centred
    // one, so the comparison covers all three kinds of layout.
    for (int i = 0; i < 400; ++i)
        paragraphs.push_back({QStringLiteral("Paragraph %1: ").arg(i) +
                                  QStringLiteral("the licensee may copy and distribute the work. ").repeated(6),
                              i % 3 == 0 ? 0 : 24});
    paragraphs.front() = {QStringLiteral("   A LONG LICENCE   "), -1};
    qsizetype characters = 0;
    for (const LicenseParagraph& paragraph : paragraphs)
        characters += paragraph.text.size();
    // The same package gets a second, one-paragraph licence, which is why the number of views
    // expected below is one more than the number of paragraphs.
    open(LicenseData({{{"long"}, paragraphs}, {{"long"}, {{"the second licence", 0}}}}));
    choose(0);
    waitForSlide();

    qsizetype laidOut = 0;
    for (LicenseTextView* text : texts())
        laidOut += text->document().characterCount();
    // Less than a twentieth may be laid out: of about 118,000 characters, some 5,900, or roughly
    // twenty paragraphs. This has to be measured before buildAllTexts(), which builds the rest.
    EXPECT_LT(laidOut * 20, characters) << "laid out: " << laidOut << " of " << characters;

    // The paragraphs as a view of the whole licence at the same width shows them.
    ASSERT_FALSE(texts().empty());
    // Taken before the rest is built; the loop checks that each view still has this width, since
    // other widths would break the lines differently.
    const int width = texts().front()->width();
    LicenseTextView whole(paragraphs, AppTheme::light()->licensesTheme.licenseTextStyle);
    whole.heightForWidth(width);
    buildAllTexts();
    settle();
    const std::vector<LicenseTextView*> shown = texts();
    ASSERT_EQ(shown.size(), paragraphs.size() + 1);
    // Walks both forms in step: block i of the whole text against the first block of the i-th
    // view's own document.
    QTextBlock block = whole.document().firstBlock();
    for (std::size_t i = 0; i < paragraphs.size(); ++i, block = block.next()) {
        SCOPED_TRACE(i);
        ASSERT_EQ(shown[i]->width(), width);
        shown[i]->heightForWidth(width); // as it paints
        const QTextBlock own = shown[i]->document().firstBlock();
        ASSERT_EQ(own.text(), block.text());
        ASSERT_EQ(own.layout()->lineCount(), block.layout()->lineCount()) << "broken into the same lines";
        for (int line = 0; line < own.layout()->lineCount(); ++line)
            ASSERT_EQ(own.layout()->lineAt(line).textLength(), block.layout()->lineAt(line).textLength());
        // The first paragraph has none before it to measure from.
        if (i > 0) {
            // From the top of the paragraph before, as far as inside the whole text.
            const double apart = shown[i]->geometry().top() + LicenseTextView::kParagraphGap -
                                 (shown[i - 1]->geometry().top() + LicenseTextView::kParagraphGap);
            // Here the distance comes from block positions inside one document, above from the
            // tops of separate widgets in whole pixels, hence the tolerance of 1.
            const double wholeApart = block.layout()->position().y() - block.previous().layout()->position().y();
            ASSERT_NEAR(apart, wholeApart, 1.0);
        }
    }
    EXPECT_EQ(shown.back()->document().firstBlock().text(), "the second licence");
}

TEST_F(LicensesScreenTest, GoingBackKeepsTheOpenTextsWhileSlidingAndANewChoiceReplacesThem)
{
    open(sampleData());
    choose(0);
    waitForSlide();
    QTest::mouseClick(view->pager()->second()->findChild<AppButtonIcon*>("licensesBack"), Qt::LeftButton);
    settle();
    EXPECT_EQ(view->pager()->page(), 0);
    // Must be checked before waiting: the page is already 0 while the texts are still sliding out,
    // so clearing them at once would show an empty panel.
    EXPECT_TRUE(view->pager()->isSliding());
    EXPECT_EQ(detailsName(), "Qt") << "the first package's texts stay during the slide back";
    waitForSlide();
    EXPECT_EQ(detailsName(), "Qt");
    // No wait for the slide here: the new package's name and its single paragraph must be in place
    // as soon as the choice has settled.
    choose(1);
    EXPECT_EQ(detailsName(), "zlib");
    ASSERT_EQ(texts().size(), 1u);
}

TEST_F(LicensesScreenTest, ReturningFromTheTextsKeepsTheListsScrollPosition)
{
    open(sampleData(80));
    auto* list = view->pager()->first()->findChild<QScrollArea*>("licensesPackageList");
    ASSERT_NE(list, nullptr);
    // setValue() limits to the scroll bar's maximum, so 100 can be set only once the list has been
    // laid out and is long enough; the 80 extra packages provide the length.
    ASSERT_TRUE(waitFor([&] { return list->verticalScrollBar()->maximum() > 100; }));
    list->verticalScrollBar()->setValue(100);
    choose(5);
    waitForSlide();
    choose(std::nullopt);
    waitForSlide();
    EXPECT_EQ(list->verticalScrollBar()->value(), 100);
    // The same widget, not a rebuilt list that happens to stand at the same position.
    EXPECT_EQ(view->pager()->first()->findChild<QScrollArea*>("licensesPackageList"), list);
}

TEST_F(LicensesScreenTest, LanguageSwitchKeepsTheOpenPackage)
{
    open(sampleData());
    choose(1);
    waitForSlide();
    harness->setLanguage(Locale{"ru", std::nullopt});
    // The switch must leave exactly one dialog, with no old one remaining beside it.
    EXPECT_EQ(descendants<ScaffoldDialog>(screen).size(), 1u);
    EXPECT_EQ(view->pager()->page(), 1);
    // Checked without waiting for a slide: the pager must already rest on the texts, not slide to
    // them again. The view pointer still dates from open(), so the view has to outlive the switch.
    EXPECT_DOUBLE_EQ(view->pager()->position(), 1.0);
    EXPECT_EQ(detailsName(), "zlib");
}

} // namespace
} // namespace vandrel::test
