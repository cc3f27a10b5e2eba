/*
 * Checks the colour history and the starting values of ToolsRepository. The history is a list with
 * the newest colours first, held in an observable and stored as a JSON array under
 * AppSettings::colors. Tests put the stored text in place before they build the repository,
 * because it reads that text once and adds to the result. They then compare the observable with
 * what the DAO returns.
 */
#include "data/tools_repository.h"

#include "data_test_support.h"

namespace vandrel {
namespace {

using test::await;

Color grey(int level)
{
    return Color::fromArgb8(255, level, level, level);
}

// Gives the text form the repository reads, an array of colour objects in list order, so a test
// can prepare a history without a repository.
QString storedHistory(const std::vector<Color>& colors)
{
    JsonValue list = JsonValue::array();
    for (const Color& c : colors)
        list.push_back(c.toJson());
    return QString::fromStdString(list.dump());
}

std::vector<Color> colorsOf(const ToolsRepository& repository)
{
    std::vector<Color> colors;
    for (const auto& item : repository.colorsObs.peek())
        colors.push_back(item->color());
    return colors;
}

class ToolsRepositoryTest : public testing::Test {
protected:
    QString folder = test::tempFolder();
    std::shared_ptr<SettingsDAO> dao = std::make_shared<SettingsDAO>(Database::build(folder));

    // Reads the stored text rather than the repository's list, so it shows whether an add was
    // really saved. A colours row must exist, since the text is used without a check.
    std::vector<Color> storedColors()
    {
        const auto text = await(dao->getSettings(AppSettings::colors));
        std::vector<Color> colors;
        const Json json = Json::decode(text->toStdString());
        for (const auto& element : json.value())
            colors.push_back(Color::fromJson(JsonMap(element)));
        return colors;
    }
};

TEST_F(ToolsRepositoryTest, FiveNewColoursBeforeTheNewest45Of48)
{
    std::vector<Color> old;
    for (int i = 0; i < 48; ++i)
        old.push_back(grey(i));
    await(dao->setSettings(AppSettings::colors, storedHistory(old)));
    ToolsRepository repository(dao);
    await(repository.colorsRead());
    EXPECT_EQ(colorsOf(repository), old);

    std::vector<Color> added;
    for (int i = 0; i < 5; ++i)
        added.push_back(Color::fromArgb8(255, 200 + i, 0, 0));
    await(repository.addColors(added));
    std::vector<Color> expected = added;
    // 5 new and 48 old make 53, over the limit of 48, so the oldest three, grey(45) to grey(47),
    // drop out.
    expected.insert(expected.end(), old.begin(), old.begin() + 45);
    EXPECT_EQ(colorsOf(repository), expected);
    EXPECT_EQ(storedColors(), expected);
}

TEST_F(ToolsRepositoryTest, ColoursAddedBeforeTheStoredOnesAreReadKeepBoth)
{
    await(dao->setSettings(AppSettings::colors, storedHistory({grey(1), grey(2)})));
    ToolsRepository repository(dao);
    auto adding = repository.addColors({grey(9)}); // the read has not come back yet
    // Has to come before the first await, while the read is still open. The add must wait for it,
    // or grey(9) would replace the stored colours instead of going in front of them.
    EXPECT_FALSE(repository.colorsRead().isDone());
    await(std::move(adding));
    const std::vector<Color> expected = {grey(9), grey(1), grey(2)};
    EXPECT_EQ(colorsOf(repository), expected);
    EXPECT_EQ(storedColors(), expected);
}

TEST_F(ToolsRepositoryTest, AddingNothingStoresTheSameHistoryAgain)
{
    ToolsRepository repository(dao);
    await(repository.addColors({}));
    EXPECT_TRUE(repository.colorsObs.isEmpty());
    // An empty add still writes: there was no row before, and now it holds an empty array.
    EXPECT_EQ(await(dao->getSettings(AppSettings::colors)), QString("[]"));
}

TEST_F(ToolsRepositoryTest, UnreadableColoursGiveAnEmptyHistoryThatTheNextAddReplaces)
{
    // The array is cut off and cannot be parsed. The read logs this and completes with an empty
    // history instead of failing.
    await(dao->setSettings(AppSettings::colors, "{\"r\": 1"));
    ToolsRepository repository(dao);
    const std::string log = test::loggedBy([&] { await(repository.colorsRead()); });
    EXPECT_FALSE(log.empty());
    EXPECT_TRUE(repository.colorsObs.isEmpty());
    await(repository.addColors({grey(3)}));
    EXPECT_EQ(storedColors(), std::vector{grey(3)});
}

TEST_F(ToolsRepositoryTest, AnElementThatIsNoObjectIsOpaqueBlack)
{
    await(dao->setSettings(AppSettings::colors, R"([7, {"r": 1.0, "g": 0.0, "b": 0.0, "a": 1.0}])"));
    ToolsRepository repository(dao);
    await(repository.colorsRead());
    // The 7 keeps its place as black rather than being skipped, so the red stays second.
    EXPECT_EQ(colorsOf(repository), (std::vector{Color::black(), Color::rgb(1.0, 0.0, 0.0)}));
}

TEST_F(ToolsRepositoryTest, StartsWithBlackRgb255AndTheSevenCopyTemplates)
{
    ToolsRepository repository(dao);
    EXPECT_EQ(repository.selectedColorItem->color(), Color::black());
    EXPECT_EQ(repository.colorFormatTypeObs.value(), ColorFormatType::rgb255);
    std::vector<std::string> templates;
    for (const auto& formatter : repository.colorFormatters)
        templates.push_back(formatter.format());
    // The order counts too, since whole vectors are compared.
    EXPECT_EQ(templates, (std::vector<std::string>{"rgb({RD}, {GD}, {BD})", "rgba({RD}, {GD}, {BD}, {AD})",
                                                   "rgba({RF}, {GF}, {BF}, {AF})", "rgba({RP}, {GP}, {BP}, {AP})",
                                                   "#{AH}{RH}{GH}{BH}", "#{RH}{GH}{BH}", "hsl({HF}, {SF}, {LF})"}));
}

} // namespace
} // namespace vandrel
