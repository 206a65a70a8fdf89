// A box an RS485 exchange leads to is shown after the exchange's guard went
// but inside the object access: the link stays busy while it is open, so a
// poll that comes due behind it skips its tick; once the access has ended
// the next tick runs.
#include "LinkFixture.h"

#include "core/PollTick.h"
#include "fixtures/rtu/PortFolder.h"
#include "link/Schicht2ser.h"
#include "link/Schicht4ser.h"
#include "link/TermiosLine.h"
#include "qoma/sim/AsciiFrontEnd.h"

#include <memory>

namespace qoma::guitest {
namespace {

using namespace gui;

class Rs485ExchangeBox : public LinkFixture {
protected:
    static constexpr int kCom = 14;

    Rs485ExchangeBox()
    {
        drive.define(28, 2, {0x2Au, 4});
        ascii = std::make_unique<sim::AsciiFrontEnd>(drive, settings);
        ports.link(kCom, ascii->devicePath());
        link.setOwnLink(connectionkind::kOwnRs485, &layer4);
        test.state.gUseComponent = false;
        test.state.gConnectionKind = connectionkind::kOwnRs485;
    }

    testing::PortFolder ports;
    sim::AsciiSettings settings;
    std::unique_ptr<sim::AsciiFrontEnd> ascii;
    TermiosLine line;
    Schicht2ser layer2{test.state, line};
    Schicht4ser layer4{test.state, layer2};
};

TEST_F(Rs485ExchangeBox, APollDueWhileTheBoxIsOpenSkipsItsTick)
{
    ASSERT_TRUE(layer2.openComPort(kCom, QStringLiteral("19200,E,8,1")));
    ASSERT_TRUE(layer2.checkDeviceAddress(settings.address).isEmpty());
    ASSERT_EQ(link.readObject(28, 2, QString()), QStringLiteral("0000002A"));
    int lost = 0;
    layer4.onLinkLost = [&lost] {
        ++lost;
        return false; // nobody told it: the link's own text is the box
    };
    int polls = 0;
    const auto tick = pollTick(test.state, [&polls] { ++polls; });
    bool busyUnderTheBox = false;
    test.messages.whileShown = [&](const ShownMessage&) {
        busyUnderTheBox = test.state.gCommBusy;
        tick();
    };

    // The drive's end of the line gone: the send fails and its box is shown.
    ascii.reset();
    EXPECT_TRUE(link.readObject(28, 2, QString()).isEmpty());
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("ERROR: Sending serial data. Is the port open?"));
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(busyUnderTheBox);
    EXPECT_EQ(polls, 0);

    EXPECT_FALSE(test.state.gCommBusy);
    tick();
    EXPECT_EQ(polls, 1);
}

} // namespace
} // namespace qoma::guitest
