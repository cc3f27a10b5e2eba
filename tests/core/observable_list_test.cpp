/*
 * Exercises a string list that reports its mutations on two channels, a plain value notification
 * and change records. ListProbe subscribes to both and writes them into one log, so a single
 * vector comparison covers content, count and relative order. Delivery is deferred, so a test
 * mutates the list, calls flushMicrotasks() and then reads the log. The parameterized table sends
 * one mutation per row through that sequence, and the remaining tests cover failing indexes and
 * plain reads.
 */
#include "core/observable_list.h"
#include "platform/microtask_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vandrel {
namespace {

using Change = ListChange<std::string>;

struct ListProbe {
    ObservableList<std::string>& list;
    std::vector<std::string> log; // "value:<size>" and "+a,b" / "-a"
    // Both lambdas capture this, so the probe must stay at one address and outlive each flush that
    // can still deliver to it.
    explicit ListProbe(ObservableList<std::string>& l) : list(l)
    {
        // The size is read when the delivery runs, not when the list changes, so the log shows the
        // final size of a burst.
        list.addListener(VoidCallback([this] { log.push_back("value:" + std::to_string(list.peek().size())); }));
        list.addListenerChange(Callback<void(const Change&)>([this](const Change& c) {
            // A record without items leaves the bare sign, which keeps an empty change distinct
            // from no record at all.
            std::string s = c.isItemAdded() ? "+" : "-";
            for (std::size_t i = 0; i < c.items.size(); ++i)
                s += (i ? "," : "") + c.items[i];
            log.push_back(s);
        }));
    }
};

TEST(ObservableList, OneValueDeliveryThenChangeRecordsInOperationOrder)
{
    ObservableList<std::string> list;
    ListProbe probe(list);
    list.add("a");
    list.add("b");
    // The size goes 1, 2, 1 before the flush, hence the single "value:1", while the three
    // operations keep a record each.
    EXPECT_EQ(list.removeLast(), "b");
    flushMicrotasks();
    EXPECT_EQ(probe.log, (std::vector<std::string>{"value:1", "+a", "+b", "-b"}));
}

struct MutationCase {
    const char* name;
    std::vector<std::string> initial;
    std::function<void(ObservableList<std::string>&)> mutate;
    std::vector<std::string> expectedLog;
    std::vector<std::string> expectedContent;
    // GoogleTest finds this friend by argument-dependent lookup and prints the row name instead of
    // raw bytes.
    friend void PrintTo(const MutationCase& c, std::ostream* os) { *os << c.name; }
};

class ObservableListMutations : public ::testing::TestWithParam<MutationCase> {};

TEST_P(ObservableListMutations, NotifiesAndRecords)
{
    const MutationCase& c = GetParam();
    ObservableList<std::string> list(c.initial);
    // The probe subscribes after the list is filled, so the initial content leaves no trace in the
    // log.
    ListProbe probe(list);
    c.mutate(list);
    flushMicrotasks();
    EXPECT_EQ(probe.log, c.expectedLog);
    EXPECT_EQ(list.peek(), c.expectedContent);
}

using L = ObservableList<std::string>;
// An empty expected log means that nothing was delivered, as for removing an absent item. Rows
// with "value:" alone replace content without a change record, and assignList expects that even
// for equal content. The end of removeRange is exclusive: 1 to 3 takes "b" and "c". The row names
// become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, ObservableListMutations,
    ::testing::Values(
        MutationCase{"clearEmpty", {}, [](L& l) { l.clear(); }, {"value:0", "-"}, {}},
        MutationCase{"clearFull", {"a", "b"}, [](L& l) { l.clear(); }, {"value:0", "-a,b"}, {}},
        MutationCase{"removeAbsent", {"a"}, [](L& l) { EXPECT_FALSE(l.remove("z")); }, {}, {"a"}},
        MutationCase{"removeFirstEqual", {"a", "b", "a"}, [](L& l) { EXPECT_TRUE(l.remove("a")); }, {"value:2", "-a"},
                     {"b", "a"}},
        MutationCase{"indexAssignment", {"a"}, [](L& l) { l.set(0, "z"); }, {"value:1"}, {"z"}},
        MutationCase{"addAllEmpty", {"a"}, [](L& l) { l.addAll({}); }, {"value:1", "+"}, {"a"}},
        MutationCase{"insertAll", {"a", "d"}, [](L& l) { l.insertAll(1, {"b", "c"}); }, {"value:4", "+b,c"},
                     {"a", "b", "c", "d"}},
        MutationCase{"removeRange", {"a", "b", "c", "d"}, [](L& l) { l.removeRange(1, 3); }, {"value:2", "-b,c"},
                     {"a", "d"}},
        MutationCase{"removeWhereNone", {"a"}, [](L& l) { l.removeWhere([](const std::string&) { return false; }); },
                     {"value:1", "-"}, {"a"}},
        MutationCase{"removeWhere", {"a", "bb", "c", "dd"},
                     [](L& l) { l.removeWhere([](const std::string& s) { return s.size() == 2; }); },
                     {"value:2", "-bb,dd"}, {"a", "c"}},
        MutationCase{"assignList", {"a"}, [](L& l) { l.setValue({"a"}); }, {"value:1"}, {"a"}}),
    [](const ::testing::TestParamInfo<MutationCase>& info) { return std::string(info.param.name); });

TEST(ObservableList, BadIndexFailsBeforeAnyNotification)
{
    ObservableList<std::string> list({"a"});
    ListProbe probe(list);
    EXPECT_THROW(list.insert(5, "x"), std::out_of_range);
    EXPECT_THROW(list.removeRange(0, 4), std::out_of_range);
    EXPECT_THROW((void)list.at(1), std::out_of_range);
    // Empties the list so that removeLast() has nothing to take; the flush and the log reset then
    // discard what clear() itself reported.
    list.clear();
    flushMicrotasks();
    probe.log.clear();
    EXPECT_THROW(list.removeLast(), std::out_of_range);
    flushMicrotasks();
    EXPECT_TRUE(probe.log.empty());
}

TEST(ObservableList, ReadsAndQueries)
{
    ObservableList<std::string> list({"a", "b"});
    EXPECT_EQ(list.indexOf("b"), 1);
    EXPECT_EQ(list.indexOf("z"), -1);
    EXPECT_EQ(list.reversed(), (std::vector<std::string>{"b", "a"}));
    std::string joined;
    for (const auto& s : list)
        joined += s;
    EXPECT_EQ(joined, "ab");
}

} // namespace
} // namespace vandrel
