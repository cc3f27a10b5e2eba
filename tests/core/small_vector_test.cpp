#include "core/small_vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vandrel {
namespace {

// An element that owns memory, so that an element lost, copied twice or destroyed twice shows
// (under the sanitizers as well as in the values read back).
using Item = std::shared_ptr<int>;

std::vector<int> valuesOf(const SmallVector<Item, 2>& list)
{
    std::vector<int> values;
    for (const Item& item : list)
        values.push_back(*item);
    return values;
}

// Adding past the inline elements, removing from the front, middle and back, and clearing keep the
// order and hand every element back exactly once, inline or on the heap.
TEST(SmallVector, KeepsOrderAndOwnershipAcrossTheInlineLimit)
{
    struct Case {
        int added;
        std::vector<std::size_t> erased; // positions, in turn
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1, {}, {0}},
        {2, {0}, {1}},
        {3, {1}, {0, 2}},
        {5, {0, 3, 1}, {1, 3}},
        {9, {8, 0, 4}, {1, 2, 3, 4, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.added << " added");
        std::vector<std::weak_ptr<int>> watched;
        {
            SmallVector<Item, 2> list;
            for (int i = 0; i < c.added; ++i) {
                Item item = std::make_shared<int>(i);
                watched.push_back(item);
                list.push_back(std::move(item));
            }
            for (std::size_t position : c.erased)
                list.erase(position);
            EXPECT_EQ(valuesOf(list), c.expected);
            for (int i = 0; i < c.added; ++i)
                EXPECT_EQ(watched[i].use_count(), std::count(c.expected.begin(), c.expected.end(), i)) << i;

            list.clear();
            EXPECT_TRUE(list.empty());
            for (int i = 0; i < c.added; ++i)
                EXPECT_TRUE(watched[i].expired()) << i;
            list.push_back(std::make_shared<int>(42));
            list.push_back(std::make_shared<int>(43));
            list.push_back(std::make_shared<int>(44));
            EXPECT_EQ(valuesOf(list), (std::vector<int>{42, 43, 44}));
        }
    }
}

} // namespace
} // namespace vandrel
