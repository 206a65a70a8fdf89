#pragma once

#include "FakeLine.h"
#include "RtuPort.h"
#include "Transactions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rtutest {

// A port on a fake line and a transaction context over it, for tables of
// exchanges played without a slave; the test scripts line_.
template <typename Row>
class FakePortFixture : public testing::TestWithParam<Row> {
protected:
    void SetUp() override { ASSERT_EQ(port_.open(1, 38400, 0), nullptr); }

    FakeLineScript line_;
    rtulink::RtuPort port_{std::make_unique<FakeLine>(line_)};
    std::string errorFile_;
    rtulink::TransactionContext ctx_{port_, false, errorFile_, [](std::uint8_t) { return false; }};
};

} // namespace rtutest
