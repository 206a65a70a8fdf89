#pragma once
// The GUI tests' name for the shared row printer.

#include "fixtures/RowNames.h"

namespace qoma::guitest {
using qoma::test::PrintTo;
} // namespace qoma::guitest
