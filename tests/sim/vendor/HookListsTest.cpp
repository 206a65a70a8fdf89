// The list texts the stand-in libraries' hooks take ("1=PCAN-USB,3=PCAN-PCI").
#include "HookLists.h"
#include "fixtures/RowNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using qoma::simvendor::itemFields;
using qoma::simvendor::listItems;
using qoma::test::PrintTo;

using Texts = std::vector<std::string>;

struct ItemsRow {
    const char* name;
    std::string list;
    Texts items;
};

class HookListItems : public ::testing::TestWithParam<ItemsRow> {};

TEST_P(HookListItems, SplitAtCommas)
{
    EXPECT_EQ(listItems(GetParam().list), GetParam().items);
}

// A comma at the end adds no item, but a leading comma or two in a row give an empty one: "1=A,"
// is one item and "1=A,,2=B" is three. An empty list has no items, rather than one empty item.
INSTANTIATE_TEST_SUITE_P(Lists, HookListItems,
                         ::testing::Values(ItemsRow{"Empty", "", {}}, ItemsRow{"One", "1=A", {"1=A"}},
                                           ItemsRow{"Two", "1=PCAN-USB,3=PCAN-PCI", {"1=PCAN-USB", "3=PCAN-PCI"}},
                                           ItemsRow{"CommaAtTheEnd", "1=A,", {"1=A"}},
                                           ItemsRow{"EmptyBetweenCommas", "1=A,,2=B", {"1=A", "", "2=B"}},
                                           ItemsRow{"CommaFirst", ",1=A", {"", "1=A"}}),
                         qoma::test::RowName());

struct FieldsRow {
    const char* name;
    std::string item;
    // The number of fields wanted; the item needs at least count - 1 equals signs.
    std::size_t count;
    // nullopt means that the item has too few signs. That differs from fields that are present but
    // empty.
    std::optional<Texts> fields;
};

class HookItemFields : public ::testing::TestWithParam<FieldsRow> {};

TEST_P(HookItemFields, SplitAtTheFirstEqualsSigns)
{
    EXPECT_EQ(itemFields(GetParam().item, GetParam().count), GetParam().fields);
}

// Only the first count - 1 signs split, and the last field keeps the rest: "1=HW1=A=B" with 3
// gives "1", "HW1" and "A=B". With 3, "==" is valid and gives three empty fields, while "1=HW1"
// has one sign too few and gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Items, HookItemFields,
    ::testing::Values(FieldsRow{"HandleAndName", "1=PCAN-USB", 2, Texts{"1", "PCAN-USB"}},
                      FieldsRow{"NameKeepsLaterSigns", "1=A=B", 2, Texts{"1", "A=B"}},
                      FieldsRow{"ThreeFields", "7=HW000042=Maker", 3, Texts{"7", "HW000042", "Maker"}},
                      FieldsRow{"LastOfThreeKeepsLaterSigns", "1=HW1=A=B", 3, Texts{"1", "HW1", "A=B"}},
                      FieldsRow{"EmptyFields", "==", 3, Texts{"", "", ""}}, FieldsRow{"NoSign", "1", 2, std::nullopt},
                      FieldsRow{"OneSignShort", "1=HW1", 3, std::nullopt}, FieldsRow{"EmptyItem", "", 2, std::nullopt}),
    qoma::test::RowName());

} // namespace
