#pragma once
// The simulated drive on the stand-in vendor bus, for the own CAN and
// PROFIBUS-DP links' tests.

#include "LinkFixture.h"
#include "SampleDrive.h"
#include "link/ConnectSteps.h"
#include "qoma/sim/VendorBusFrontEnd.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace qoma::guitest {

// The drive on the vendor bus, with QOMA_SIM_SOCKET naming its socket for
// the libraries' links made meanwhile.
class OwnFieldbusFixture : public LinkFixture {
protected:
    OwnFieldbusFixture() : bus(drive), steps(test.state, link, list)
    {
        ::setenv("QOMA_SIM_SOCKET", bus.socketPath().c_str(), 1);
        test.state.gUseComponent = false;
        test.state.gMainForm = &window;
        installSample(kServoSample);
        EXPECT_TRUE(driveFromSampleFile(drive, kServoSample));
    }
    ~OwnFieldbusFixture() override { ::unsetenv("QOMA_SIM_SOCKET"); }

    bool shown(const QString& part) const
    {
        for (const auto& box : test.messages.shown)
            if (box.text.contains(part)) return true;
        return false;
    }

    QString lastError() const { return window.errors.isEmpty() ? QString() : window.errors.last(); }
    // Said in a box, the relayed message or the error list.
    bool reported(const QString& part) const
    {
        return shown(part) || test.state.gMsgRelayPrompt.contains(part) || lastError().contains(part);
    }
    void forgetReports()
    {
        window.errors.clear();
        test.messages.shown.clear();
        test.state.gMsgRelayPrompt.clear();
    }

    // Receives a parameter and writes it back changed: the write takes the
    // size the read found.
    void writeOne(const char* name, std::uint16_t index, std::uint16_t subindex)
    {
        gui::parameter& p = param(name);
        ASSERT_TRUE(p.receiveFromDevice());
        p.setValueAsString(QStringLiteral("-25"));
        ASSERT_TRUE(p.sendToDevice());
        EXPECT_EQ(drive.value(index, subindex), static_cast<std::uint32_t>(-25));
    }

    sim::VendorBusFrontEnd bus;
    gui::ConnectSteps steps;
};

} // namespace qoma::guitest
