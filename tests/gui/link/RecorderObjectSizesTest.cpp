// The recorder's objects travel with the size their fixed table gives them on
// every link kind (the component's Modbus RTU, Modbus TCP and DeviceNet, the
// own CANopen and PROFIBUS-DP links to the simulated drive, the own Modbus
// RTU and ASCII links), whatever the description file lists at their
// addresses; and a value wider than a 16-bit object is refused, not cut,
// wherever the write carries a size.
#include "AnswerTaps.h"
#include "OwnFieldbusFixture.h"
#include "link/CanLightLibrary.h"
#include "link/DpLibrary.h"
#include "link/VerbindCanLogic.h"
#include "link/VerbindPbdpLogic.h"
#include "params/RecorderObjectTable.h"
#include "qoma/simvendor/StandInHooks.h"

#include <QFile>

#include <dlfcn.h>

#include <functional>
#include <optional>

namespace qoma::guitest {
namespace {

using namespace qoma::gui;

const QString kProgramDir = QStringLiteral(QOMA_PROGRAM_DIR);

// The recorder's objects and their sizes in bytes, as the recorder's table
// gives them.
struct Expected {
    qint16 subindex;
    int size;
};
constexpr Expected kTable[] = {{1, 2},  {4, 4},  {5, 2},  {7, 2},  {8, 2},  {9, 2},  {10, 2},
                               {11, 4}, {12, 4}, {13, 4}, {14, 4}, {15, 4}, {16, 4}, {17, 4},
                               {18, 4}, {19, 4}, {20, 4}, {21, 4}, {22, 4}, {23, 2}};
// Lacking from the description file below.
constexpr qint16 kUnlisted[] = {16, 17};

// A value that fills the object's size, and one too wide for 16 bits.
QString fullValue(int size)
{
    return size == 4 ? QStringLiteral("0006001C") : QStringLiteral("0000BEEF");
}
const QString kTooWide = QStringLiteral("00012345");

template <typename Function>
Function hook(const char* library, const char* name)
{
    void* handle = ::dlopen((kProgramDir + u'/' + QString::fromLatin1(library)).toUtf8().constData(), RTLD_NOW);
    EXPECT_NE(handle, nullptr) << library;
    return handle ? reinterpret_cast<Function>(::dlsym(handle, name)) : nullptr;
}

// The servo sample with every recorder object of its data section listed
// with the other size (and two not at all), as a description file of
// another make of the group might.
QByteArray deviatingDescription()
{
    QFile file(kSampleDatabase + u'/' + kServoSample);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    qsizetype at = 0;
    while (at < lines.size() && !lines[at].startsWith("[ParameterData]")) ++at;
    qsizetype insertAt = -1;
    // Its rows of group 50 go from every section: its texts name the sample's objects.
    for (qsizetype i = at + 1; i < lines.size();) {
        if (lines[i].startsWith("50,")) {
            if (insertAt < 0) insertAt = i;
            lines.removeAt(i);
        } else {
            ++i;
        }
    }
    if (insertAt < 0) return {};
    for (const Expected& object : kTable) {
        if (std::find(std::begin(kUnlisted), std::end(kUnlisted), object.subindex) != std::end(kUnlisted)) continue;
        const QByteArray type = object.size == 4 ? "UINT16" : "UINT32";
        lines.insert(insertAt++, "50," + QByteArray::number(object.subindex) + ",REC_" +
                                     QByteArray::number(object.subindex) + ",Rec,0," + type +
                                     ",1,0,0,,,1,0,0x2032," + QByteArray::number(object.subindex) + ",0\r");
    }
    return lines.join('\n');
}

// Passes every frame on and keeps the size of each SDO download sent.
class CanTap : public PassingCanLibrary {
public:
    using PassingCanLibrary::PassingCanLibrary;
    quint32 CAN_Write(int h, PcanLightMsg& m) override
    {
        if ((m.id & 0x780) == 0x600 && (m.data[0] & 0xE3) == 0x23) writes.push_back(4 - (m.data[0] >> 2 & 3));
        return real_.CAN_Write(h, m);
    }
    std::vector<int> writes;
};

// Passes every call on and keeps the size of each parameter write sent.
class DpTap : public DpLibrary {
public:
    explicit DpTap(DpLibrary& real) : real_(real) {}
    quint16 call(DpFunction function, dpn_interface& record) override
    {
        if (function == DpFunction::OutSlv && (record.user_data[0] == 0x20 || record.user_data[0] == 0x30))
            writes.push_back(record.user_data[0] == 0x20 ? 2 : 4);
        return real_.call(function, record);
    }
    std::vector<int> writes;

private:
    DpLibrary& real_;
};

class RecorderObjectSizes : public OwnFieldbusFixture {
protected:
    RecorderObjectSizes()
        : canLibrary(kProgramDir), canTap(canLibrary), can(test.state, canTap),
          canLogic(test.state, can, canLibrary, steps), dpLibrary(kProgramDir), dpTap(dpLibrary),
          dp(test.state, dpTap), dpLogic(test.state, dp, link, steps)
    {
        hook<QomaSimPcanLightResetFn>("libpcan_usb.so", "qomasim_pcanlight_reset")();
        hook<QomaSimDplibResetFn>("libdplib.so", "qomasim_dplib_reset")();
        link.setOwnLink(connectionkind::kCan, &can);
        link.setOwnLink(connectionkind::kProfibus, &dp);
        canLogic.Form_Load();
        dpLogic.Form_Load();
        // The drive's recorder objects are what the table makes them.
        for (const Expected& object : kTable)
            drive.define(recobj::kIndex, static_cast<std::uint16_t>(object.subindex),
                         {0, static_cast<std::uint8_t>(object.size), sim::Access::ReadWrite});
    }
    void SetUp() override
    {
        const QByteArray description = deviatingDescription();
        ASSERT_FALSE(description.isEmpty());
        QFile file(databasePath(kServoSample));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(description), description.size());
    }

    struct Kind {
        const char* name;
        std::function<void()> connect;
        // The size the last write carried on the line; nothing when none was sent.
        std::function<std::optional<int>(qint16 subindex)> lastWriteSize;
        std::function<void()> disconnect;
        // A value wider than the object can be refused: the write carries a size.
        bool sized;
    };

    Kind throughComponent(const char* protocol)
    {
        return {protocol,
                [this, protocol] {
                    ASSERT_TRUE(list.ladeGdbDatei(databasePath(kServoSample)));
                    test.state.gUseComponent = true;
                    component.manager->protocol = protocol;
                    ASSERT_TRUE(link.connectComponent());
                },
                [this](qint16) -> std::optional<int> {
                    const auto& calls = component.device->calls;
                    if (calls.empty() || !calls.back().write) return std::nullopt;
                    return calls.back().size;
                },
                [this] {
                    link.releaseComponent();
                    test.state.gUseComponent = false;
                },
                true};
    }
    Kind ownDouble(const char* name, qint16 kind)
    {
        // The own serial links carry every object in 32 bits; the size they
        // are handed is the one the fieldbus links write with.
        return {name,
                [this, kind] {
                    ASSERT_TRUE(list.ladeGdbDatei(databasePath(kServoSample)));
                    test.state.gConnectionKind = kind;
                    link.setOwnLink(kind, &ownLink);
                },
                [this](qint16 subindex) -> std::optional<int> {
                    if (ownLink.accesses.empty() || !ownLink.accesses.back().write) return std::nullopt;
                    return ownLink.knownObjectSize(recobj::kIndex, subindex);
                },
                [this] { test.state.gConnectionKind = connectionkind::kOffline; }, false};
    }
    Kind ownCan()
    {
        return {"OwnCan", [this] { canLogic.ConnectCANButton_Click(); },
                [this](qint16) -> std::optional<int> {
                    if (canTap.writes.empty()) return std::nullopt;
                    return canTap.writes.back();
                },
                [this] { canLogic.verbindungTrennenCAN(false); }, true};
    }
    Kind ownDp()
    {
        return {"OwnProfibusDp", [this] { dpLogic.ConnectPBDPButton_Click(); },
                [this](qint16) -> std::optional<int> {
                    if (dpTap.writes.empty()) return std::nullopt;
                    return dpTap.writes.back();
                },
                [this] { dpLogic.verbindungTrennenPBDP(false); }, true};
    }
    void forgetWrites()
    {
        component.device->calls.clear();
        ownLink.accesses.clear();
        canTap.writes.clear();
        dpTap.writes.clear();
    }

    BoundCanLightLibrary canLibrary;
    CanTap canTap;
    Schicht4can can;
    VerbindCanLogic canLogic;
    BoundDpLibrary dpLibrary;
    DpTap dpTap;
    Schicht4pbdp dp;
    VerbindPbdpLogic dpLogic;
};

TEST_F(RecorderObjectSizes, EveryRecorderObjectTravelsWithItsTableSizeOnEveryLink)
{
    // The program's table is the one walked here.
    ASSERT_EQ(recorderObjectTable().size(), std::size(kTable));
    for (const Expected& object : kTable) {
        const FixedObject* fixed = recorderObject(recobj::kIndex, object.subindex);
        ASSERT_NE(fixed, nullptr) << object.subindex;
        EXPECT_EQ(objectSizeOf(*fixed), object.size) << object.subindex;
    }

    const Kind kinds[] = {throughComponent("ModbusRS485"),
                          throughComponent("ModbusTCP"),
                          throughComponent("DeviceNetCan"),
                          ownCan(),
                          ownDp(),
                          ownDouble("OwnModbusRtu", connectionkind::kModbus),
                          ownDouble("OwnAscii", connectionkind::kOwnRs485)};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        kind.connect();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        for (const auto& box : test.messages.shown) ADD_FAILURE() << box.text.toStdString();
        forgetReports();
        for (const Expected& object : kTable) {
            SCOPED_TRACE(object.subindex);
            forgetWrites();
            const QString value = fullValue(object.size);
            EXPECT_EQ(link.writeObject(recobj::kIndex, object.subindex, QStringLiteral("0x") + value), value);
            EXPECT_EQ(kind.lastWriteSize(object.subindex), object.size);
            if (kind.sized) {
                // The drive holds the value whole, and reads it back so.
                EXPECT_EQ(drive.value(recobj::kIndex, static_cast<std::uint16_t>(object.subindex)),
                          value.toUInt(nullptr, 16));
                EXPECT_EQ(link.readObject(recobj::kIndex, object.subindex, QString()), value);
                // The component is asked for the object's size on reads too.
                if (test.state.gUseComponent) {
                    EXPECT_EQ(component.device->calls.back().size, object.size);
                }
            } else {
                EXPECT_EQ(ownLink.accesses.back().value, value);
            }
        }
        EXPECT_TRUE(window.errors.isEmpty()) << window.errors.join(u'\n').toStdString();

        if (kind.sized) {
            for (const Expected& object : kTable) {
                if (object.size != 2) continue;
                SCOPED_TRACE(object.subindex);
                forgetWrites();
                forgetReports();
                const auto before = drive.value(recobj::kIndex, static_cast<std::uint16_t>(object.subindex));
                EXPECT_TRUE(link.writeObject(recobj::kIndex, object.subindex, QStringLiteral("0x") + kTooWide).isEmpty());
                EXPECT_EQ(kind.lastWriteSize(object.subindex), std::nullopt) << "nothing is sent";
                EXPECT_EQ(drive.value(recobj::kIndex, static_cast<std::uint16_t>(object.subindex)), before);
                EXPECT_TRUE(lastError().contains(QStringLiteral("does not fit the size")) &&
                            lastError().endsWith(QStringLiteral("0x00012345, 2")))
                    << lastError().toStdString();
                EXPECT_FALSE(test.state.gCommError);
            }
        }
        kind.disconnect();
        forgetReports();
    }
}

} // namespace
} // namespace qoma::guitest
