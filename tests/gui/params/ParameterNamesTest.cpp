// The name map: names found as added, each once, through growth and removal.
#include "params/ParameterNames.h"

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using gui::ParameterNames;

QString nameOf(int i)
{
    return QStringLiteral("param_%1").arg(i);
}

TEST(ParameterNamesTest, NamesAreFoundAsAddedEachOnce)
{
    ParameterNames names;
    EXPECT_FALSE(names.find(u"a").has_value());
    EXPECT_TRUE(names.insert(QStringLiteral("a"), 0x00010002u));
    EXPECT_TRUE(names.insert(QStringLiteral("b"), 0xffff8000u));
    // The first address of a name stays.
    EXPECT_FALSE(names.insert(QStringLiteral("a"), 7u));
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(names.find(u"a"), 0x00010002u);
    EXPECT_EQ(names.find(u"b"), 0xffff8000u);
    // Exact texts: the list folds the case before it asks.
    EXPECT_FALSE(names.contains(u"A"));
    EXPECT_FALSE(names.contains(u""));
    EXPECT_FALSE(names.contains(u"ab"));
}

// Grown step by step past many table sizes, and the same names in two steps
// by a hash asked ahead: every name keeps its address.
TEST(ParameterNamesTest, GrowthKeepsEveryName)
{
    for (const bool ahead : {false, true}) {
        ParameterNames names;
        constexpr int kCount = 5000;
        for (int i = 0; i < kCount; ++i) {
            const QString name = nameOf(i);
            if (ahead) {
                const quint32 hash = names.hashAhead(name);
                ASSERT_FALSE(names.contains(name, hash)) << i;
                ASSERT_TRUE(names.insert(name, static_cast<quint32>(i), hash)) << i;
                ASSERT_TRUE(names.contains(name, hash)) << i;
            } else {
                ASSERT_TRUE(names.insert(name, static_cast<quint32>(i))) << i;
            }
        }
        ASSERT_EQ(names.size(), kCount);
        for (int i = 0; i < kCount; ++i) ASSERT_EQ(names.find(nameOf(i)), static_cast<quint32>(i)) << ahead << " " << i;
        EXPECT_FALSE(names.contains(nameOf(kCount)));
        EXPECT_FALSE(names.insert(nameOf(kCount / 2), 1u));
    }
}

TEST(ParameterNamesTest, RemovalLeavesTheOthersFindable)
{
    ParameterNames names;
    names.reserve(300);
    for (int i = 0; i < 300; ++i) names.insert(nameOf(i), static_cast<quint32>(i));
    EXPECT_EQ(names.remove(u"param_7"), 1);
    EXPECT_EQ(names.remove(u"param_7"), 0);
    EXPECT_EQ(names.removeIf([](const QString&, quint32 address) { return address % 3 == 0; }), 100);
    EXPECT_EQ(names.size(), 199);
    for (int i = 0; i < 300; ++i) {
        const bool kept = i != 7 && i % 3 != 0;
        EXPECT_EQ(names.find(nameOf(i)), kept ? std::optional<quint32>(static_cast<quint32>(i)) : std::nullopt) << i;
    }
    // A removed name may come again.
    EXPECT_TRUE(names.insert(nameOf(7), 70u));
    EXPECT_EQ(names.find(nameOf(7)), 70u);
    names.clear();
    EXPECT_TRUE(names.isEmpty());
    EXPECT_FALSE(names.contains(nameOf(1)));
    EXPECT_TRUE(names.insert(nameOf(1), 1u));
}

} // namespace
} // namespace qoma::guitest
