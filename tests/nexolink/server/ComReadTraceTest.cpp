// A COM object read with nobody listening to the trace: the read's INFO line
// is not even composed, because the debugger stream does not listen while it
// is off and no other output exists. Switched on, the stream gets the line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "com/Apartment.h"
#include "common/DebugManager.h"
#include "common/TraceGate.h"
#include "common/TraceLevel.h"
#include "model/com/CFieldbusInterface.h"
#include "nexolink/model/ModelTestSupport.h"
#include "qoma/debugstream/DebugStream.h"

namespace modeltest {
namespace {

using qoma::com::ComObject;
using qoma::com::ComPtr;

constexpr int32_t kDevice = 3;

void switchStream(const char* value)
{
    if (value)
        setenv(qoma::debugstream::kVariable, value, 1);
    else
        unsetenv(qoma::debugstream::kVariable);
    qoma::debugstream::rereadSwitch();
}

class ComReadTrace : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        switchStream(nullptr);
        ASSERT_EQ(ComObject<CFieldbusInterface>::create(object_), S_OK);
        auto protocol = std::make_shared<FakeProtocol>();
        protocol->setObject(40, 1, 0x1234);
        object_->setFieldbusInterface(std::make_unique<TestInterface>(protocol, kDevice));
        ASSERT_EQ(object_->connectDeviceWithId(kDevice, device_.put()), S_OK);
    }
    void TearDown() override
    {
        device_.reset();
        object_.reset();
        switchStream(nullptr);
        ModelTest::TearDown();
    }
    LONG read()
    {
        LONG value = 0;
        EXPECT_EQ(device_->get_Parameter(4, 40, 1, &value), S_OK);
        return value;
    }
    ComPtr<ComObject<CFieldbusInterface>> object_;
    ComPtr<IFieldbusDevice> device_;
};

TEST_F(ComReadTrace, NobodyListeningShutsTheGateForTheRead)
{
    ASSERT_EQ(corvane::DebugManager::getInstance().outputCount(), 1u) << "an output other than the stream listens";
    testing::internal::CaptureStderr();
    EXPECT_EQ(read(), 0x1234);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Every trace of the read asks the gate before it composes its text.
    for (uint16_t level : {corvane::TraceDebug, corvane::TraceInfo, corvane::TraceError})
        EXPECT_FALSE(corvane::TraceGate::open(level)) << "gate open at level " << level;

    switchStream("1");
    testing::internal::CaptureStderr();
    EXPECT_EQ(read(), 0x1234);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("#3: read 40.1 = "), std::string::npos) << written;
}

} // namespace
} // namespace modeltest
