/*
 * Stands in for the device side of the flasher tests and creates the COM objects they need. A
 * scripted device runs a real flash process over a scripted protocol, which a test can hold,
 * release or make fail. The device reuses one process and one protocol for all its runs, so each
 * start clears the stop left by an earlier cancel.
 */
#include "FlasherDoubles.h"
#include "FlashTestFiles.h"

#include "flashtools/flasher/FlasherClass.h"

#include "com/Apartment.h"
#include "com/Bstr.h"
#include "com/ClassFactory.h"
#include "common/ErrorHandler.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Nexolink::testing {

using qoma::com::ComObject;
using qoma::com::ComPtr;

ScriptedDevice::ScriptedDevice() = default;

// Releases a held run before waiting for it, so the process is not still working with the protocol
// while the members go away.
ScriptedDevice::~ScriptedDevice()
{
    protocol->proceed();
    process->waitForEnd(kWaitLimit);
}

std::shared_ptr<FlashProcess> ScriptedDevice::startFlash(std::shared_ptr<FlashData> flashData,
                                                         std::shared_ptr<FlashApiData> flashApiData,
                                                         const BeforeStart& beforeStart)
{
    ++starts;
    protocol->clearStop();
    // Runs before the start, so listeners the caller attaches here miss no event of the run.
    if (beforeStart) beforeStart(process);
    process->startFlash(std::move(flashData), std::move(flashApiData),
                        withoutProtocol ? nullptr : std::shared_ptr<FlashProtocolInterface>(protocol));
    // When holding is asked for, the call returns only after the run has reached its hold and been
    // released.
    if (holdAtStart_) {
        EXPECT_TRUE(protocol->waitUntilHeld());
        protocol->proceed();
    }
    return process;
}

bool ScriptedDevice::cancelFlash()
{
    ++cancels;
    process->stop();
    return true;
}

ComPtr<IFieldbusDevice> comDeviceOf(FlashableDevice* device)
{
    ComPtr<ComObject<ComFieldbusDevice>> object;
    EXPECT_EQ(ComObject<ComFieldbusDevice>::create(object, device), S_OK);
    return ComPtr<IFieldbusDevice>(static_cast<IFieldbusDevice*>(object.get()));
}

ComPtr<IFieldbusDevice> foreignDevice()
{
    ComPtr<ComObject<ForeignFieldbusDevice>> object;
    EXPECT_EQ(ComObject<ForeignFieldbusDevice>::create(object), S_OK);
    return ComPtr<IFieldbusDevice>(static_cast<IFieldbusDevice*>(object.get()));
}

void loadShippedErrorTexts()
{
    ASSERT_TRUE(corvane::ErrorHandler::getInstance().loadErrorFile(fileText(shippedXml() / "EN" / "Nexo_Err.xml")));
}

ComPtr<IFlasher> makeFlasher()
{
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(flasherServerClass().getClassObject(IID_IClassFactory, factory.putVoid()), S_OK);
    ComPtr<IFlasher> flasher;
    // EXPECT does not leave the function, so a missing factory must be guarded here; the caller
    // then gets a null flasher.
    if (factory) {
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IFlasher, flasher.putVoid()), S_OK);
    }
    return flasher;
}

bool pumpUntil(const std::function<bool()>& done)
{
    return qoma::com::pumpUntil(done, std::chrono::duration_cast<std::chrono::milliseconds>(kWaitLimit));
}

} // namespace Nexolink::testing
