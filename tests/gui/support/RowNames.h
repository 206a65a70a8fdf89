#pragma once
// Rows of a test table print as their name, so a row's test is listed (and
// named by ctest) as Table/Suite.Test/RowName. A test file brings this in with
// "using qoma::guitest::PrintTo;" in the namespace of its row types.

#include <ostream>

namespace qoma::guitest {

template <typename Row>
    requires requires(const Row& row) { row.name; }
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

} // namespace qoma::guitest
