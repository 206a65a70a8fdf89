// The own CANopen and PROFIBUS-DP links take an answer only when it is the
// answer: each connects through its dialog's logic to the simulated drive
// over the stand-in library, and the answers are then made into answers that
// are not the answer, by the drive's fault switches or by a wrapper around
// the library (AnswerTaps.h). Every such answer fails the access; the link
// stays up and its next access gets its own answer.
#include "AnswerTaps.h"
#include "LinkFixture.h"
#include "link/CanLightLibrary.h"
#include "link/ConnectSteps.h"
#include "link/DpLibrary.h"
#include "link/VerbindCanLogic.h"
#include "link/VerbindPbdpLogic.h"
#include "qoma/sim/VendorBusFrontEnd.h"
#include "qoma/simvendor/StandInHooks.h"

#include <dlfcn.h>

#include <cstdlib>

namespace qoma::guitest {
namespace {

using namespace qoma::gui;

const QString kProgramDir = QStringLiteral(QOMA_PROGRAM_DIR);
constexpr quint8 kNode = 127;
// A 32-bit object of the servo drive, and its value on the bus.
constexpr std::uint16_t kWideIndex = 50;
constexpr std::uint16_t kWideSub = 11;
constexpr std::uint32_t kWideValue = 12345678;
const QString kWideText = QStringLiteral("00BC614E");

template <typename Function>
Function hook(const char* library, const char* name)
{
    void* handle = ::dlopen((kProgramDir + u'/' + QString::fromLatin1(library)).toUtf8().constData(), RTLD_NOW);
    EXPECT_NE(handle, nullptr) << library;
    return handle ? reinterpret_cast<Function>(::dlsym(handle, name)) : nullptr;
}

[[maybe_unused]] std::string takeLog(const char* library, const char* name)
{
    const auto log = hook<size_t (*)(char*, size_t)>(library, name);
    std::string text(log(nullptr, 0) + 1, '\0');
    log(text.data(), text.size());
    return text.c_str();
}

class AnswersFixture : public LinkFixture {
protected:
    AnswersFixture() : bus(drive), steps(test.state, link, list)
    {
        ::setenv("QOMA_SIM_SOCKET", bus.socketPath().c_str(), 1);
        test.state.gUseComponent = false;
        test.state.gMainForm = &window;
        installSample(kServoSample);
        EXPECT_TRUE(driveFromSampleFile(drive, kServoSample));
    }
    ~AnswersFixture() override { ::unsetenv("QOMA_SIM_SOCKET"); }

    bool shown(const QString& part) const
    {
        for (const auto& box : test.messages.shown)
            if (box.text.contains(part)) return true;
        return false;
    }
    QString lastError() const { return window.errors.isEmpty() ? QString() : window.errors.last(); }

    sim::VendorBusFrontEnd bus;
    ConnectSteps steps;
};

// Connected through the dialog's logic; the accesses then go through a
// second link over the tap, which keeps the adapter open on a time-out (it
// only counts the loss) so the table's next row finds the link up.
class CanAnswers : public AnswersFixture {
protected:
    CanAnswers() : library(kProgramDir), can(test.state, library), logic(test.state, can, library, steps),
                   tap(library), tapped(test.state, tap)
    {
        hook<QomaSimPcanLightResetFn>("libpcan_usb.so", "qomasim_pcanlight_reset")();
        link.setOwnLink(connectionkind::kCan, &can);
        logic.Form_Load();
        tapped.timeoutMilliseconds = 150;
        tapped.verbindungTrennenCAN = [this](bool) { ++losses; };
    }

    void connect()
    {
        logic.ConnectCANButton_Click();
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kCan);
        ASSERT_TRUE(drive.write(kWideIndex, kWideSub, kWideValue).ok());
        tapped.gCanNodeId = can.gCanNodeId;
        link.setOwnLink(connectionkind::kCan, &tapped);
        window.errors.clear();
    }

    BoundCanLightLibrary library;
    Schicht4can can;
    VerbindCanLogic logic;
    CanAnswerTap tap;
    Schicht4can tapped;
    int losses = 0;
};

// An answer shorter than its command announces carries bytes the frame
// does not hold: the access fails, whatever the record's other bytes say.
TEST_F(CanAnswers, AnswerShorterThanItsCommandFailsTheAccess)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    const struct {
        const char* what;
        bool write;
        std::uint16_t index;
        std::uint16_t sub;
        std::size_t bytes;
    } rows[] = {
        {"32-bit read, address only", false, kWideIndex, kWideSub, 4},
        {"32-bit read, no bytes", false, kWideIndex, kWideSub, 0},
        {"32-bit read, one byte short", false, kWideIndex, kWideSub, 7},
        {"16-bit read, one byte short", false, 1, 10, 5},
        {"write confirmed without its subindex", true, 38, 3, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        sim::FaultSwitches faults;
        faults.answerBytes = row.bytes;
        drive.setFaults(faults);
        const QString answer = row.write ? link.writeObject(static_cast<qint16>(row.index), static_cast<qint16>(row.sub),
                                                            QStringLiteral("0x5"))
                                         : link.readObject(static_cast<qint16>(row.index),
                                                           static_cast<qint16>(row.sub), QString());
        EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
        EXPECT_TRUE(lastError().contains(QStringLiteral("CAN SDO answer shorter than its command, data bytes: ") +
                                         QString::number(row.bytes)))
            << lastError().toStdString();
        drive.setFaults({});
        EXPECT_EQ(link.readObject(kWideIndex, kWideSub, QString()), kWideText);
    }
    // A guarding answer without its state byte.
    tap.rewrite = [](PcanLightMsg& m) {
        if (m.id == Schicht4can::kNodeGuard + kNode) m.len = 0;
    };
    EXPECT_EQ(tapped.readNodeGuardState(), QString());
    tap.clear();
    EXPECT_FALSE(tapped.readNodeGuardState().isEmpty());
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kCan);
}

} // namespace
} // namespace qoma::guitest
