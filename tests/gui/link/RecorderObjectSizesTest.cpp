// Every object takes only what its data type holds, on every link kind (the
// component's Modbus RTU, Modbus TCP and DeviceNet, the own CANopen and
// PROFIBUS-DP links to the simulated drive, the own Modbus RTU and ASCII
// links): the recorder's objects with the type and size their fixed table
// gives them, whatever the description file lists at their addresses, and
// the description's objects with theirs. A value a 16-bit type cannot hold
// (a negative number for an unsigned object, 40000 or 0xFFFF for a signed
// one) is refused and nothing is sent; a 32-bit object takes every value of
// 32 bits, signed or not. The own CANopen and
// PROFIBUS-DP writes read the object first and carry the size that read
// reported.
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

// A value that fills the object's size as its type holds it.
QString fullValue(qint16 subindex, int size)
{
    if (size == 4) return QStringLiteral("0006001C");
    return subindex == recobj::kDelay ? QStringLiteral("00007EEF") : QStringLiteral("0000BEEF");
}

// What each data type takes and refuses, as the value text of a write.
struct TypeRow {
    const char16_t* type;
    const char* text;
    bool taken;
};
const TypeRow kTypeRows[] = {
    {u"UINT16", "65535", true},        {u"UINT16", "0xFFFF", true},       {u"UINT16", "0", true},
    {u"UINT16", "-1", false},          {u"UINT16", "-32768", false},      {u"UINT16", "65536", false},
    {u"UINT16", "0x00012345", false},  {u"UINT16", "0xFFFFFFFF", false},  {u"INT16", "-1", true},
    {u"INT16", "-32768", true},        {u"INT16", "32767", true},         {u"INT16", "0xFFFF8000", true},
    {u"INT16", "40000", false},        {u"INT16", "65535", false},        {u"INT16", "0xFFFF", false},
    {u"INT16", "-32769", false},       {u"INT16", "0x00012345", false},   {u"INT16", "32768", false},
    {u"INT16", "0x00008000", false},   {u"UINT32", "4294967295", true},
    {u"UINT32", "0xFFFFFFFF", true},
    // A 32-bit object takes every value of 32 bits, signed or not: a negative
    // one in two's complement (-100 as FFFFFF9C).
    {u"UINT32", "-1", true},           {u"UINT32", "-100", true},         {u"UINT32", "-2147483648", true},
    {u"INT32", "-1", true},            {u"INT32", "0xFFFFFFFF", true},    {u"INT32", "-2147483648", true},
    {u"INT32", "2147483647", true},    {u"INT32", "2147483648", true},    {u"INT32", "4294967295", true},
};

// Objects of the description file beside the recorder's: a signed 16-bit
// and a signed 32-bit one.
struct DescribedObject {
    qint16 index;
    qint16 subindex;
    const char16_t* type;
};
constexpr DescribedObject kDescribed[] = {{37, 1, u"INT16"}, {34, 2, u"INT32"}};

// The bits a taken value text carries.
quint32 bitsOf(const QString& text)
{
    if (text.startsWith(QStringLiteral("0x"))) return text.mid(2).toUInt(nullptr, 16);
    return static_cast<quint32>(text.toLongLong());
}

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
        // The drive's recorder objects are what the table makes them; the
        // described ones take any value (the drive's limits are not tried here).
        for (const Expected& object : kTable)
            drive.define(recobj::kIndex, static_cast<std::uint16_t>(object.subindex),
                         {0, static_cast<std::uint8_t>(object.size), sim::Access::ReadWrite});
        for (const DescribedObject& object : kDescribed)
            drive.define(static_cast<std::uint16_t>(object.index), static_cast<std::uint16_t>(object.subindex),
                         {0, static_cast<std::uint8_t>(QStringView(object.type).endsWith(u"16") ? 2 : 4),
                          sim::Access::ReadWrite});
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
                    return ownLink.knownObjectType(recobj::kIndex, subindex).size;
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
    std::vector<Kind> everyKind()
    {
        std::vector<Kind> kinds;
        kinds.push_back(throughComponent("ModbusRS485"));
        kinds.push_back(throughComponent("ModbusTCP"));
        kinds.push_back(throughComponent("DeviceNetCan"));
        kinds.push_back(ownCan());
        kinds.push_back(ownDp());
        kinds.push_back(ownDouble("OwnModbusRtu", connectionkind::kModbus));
        kinds.push_back(ownDouble("OwnAscii", connectionkind::kOwnRs485));
        return kinds;
    }
    // Whether a write left the program since forgetWrites().
    bool anyWriteSent() const
    {
        for (const auto& call : component.device->calls)
            if (call.write) return true;
        for (const auto& access : ownLink.accesses)
            if (access.write) return true;
        return !canTap.writes.empty() || !dpTap.writes.empty();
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

    for (const Kind& kind : everyKind()) {
        SCOPED_TRACE(kind.name);
        kind.connect();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        for (const auto& box : test.messages.shown) ADD_FAILURE() << box.text.toStdString();
        forgetReports();
        for (const Expected& object : kTable) {
            SCOPED_TRACE(object.subindex);
            forgetWrites();
            const QString value = fullValue(object.subindex, object.size);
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
        kind.disconnect();
        forgetReports();
    }
}

// Every recorder object and the described objects of each sign on every
// link: a value the object's type holds is sent (and the drive keeps its
// bits in the object's size); any other is refused, named and not sent.
TEST_F(RecorderObjectSizes, EveryLinkSendsOnlyWhatTheObjectsTypeHolds)
{
    struct Object {
        qint16 index;
        qint16 subindex;
        QString type;
    };
    std::vector<Object> objects;
    for (const FixedObject& fixed : recorderObjectTable())
        objects.push_back({fixed.index, fixed.subindex, QString::fromUtf16(fixed.dataType)});
    for (const DescribedObject& described : kDescribed)
        objects.push_back({described.index, described.subindex, QString::fromUtf16(described.type)});
    // Every type of the table, each sign of both widths.
    for (const char16_t* type : {u"UINT16", u"INT16", u"UINT32", u"INT32"})
        ASSERT_TRUE(std::any_of(objects.begin(), objects.end(), [&](const Object& o) { return o.type == type; }));

    for (const Kind& kind : everyKind()) {
        SCOPED_TRACE(kind.name);
        kind.connect();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        for (const Object& object : objects) {
            const auto index = static_cast<std::uint16_t>(object.index);
            const auto subindex = static_cast<std::uint16_t>(object.subindex);
            const int size = object.type.endsWith(QStringLiteral("16")) ? 2 : 4;
            const quint32 mask = size == 2 ? 0xFFFFu : 0xFFFFFFFFu;
            for (const TypeRow& row : kTypeRows) {
                if (object.type != QStringView(row.type)) continue;
                const QString text = QString::fromLatin1(row.text);
                SCOPED_TRACE(QStringLiteral("%1.%2 %3 '%4'").arg(object.index).arg(object.subindex).arg(object.type, text).toStdString());
                ASSERT_TRUE(drive.write(index, subindex, 0x1234u).ok());
                forgetWrites();
                forgetReports();
                const QString answer = link.writeObject(object.index, object.subindex, text);
                if (row.taken) {
                    const quint32 bits = bitsOf(text);
                    EXPECT_EQ(answer, QString::asprintf("%08X", bits));
                    EXPECT_TRUE(anyWriteSent());
                    if (kind.sized) {
                        EXPECT_EQ(drive.value(index, subindex).value_or(0) & mask, bits & mask);
                    } else if (!ownLink.accesses.empty()) {
                        EXPECT_EQ(ownLink.accesses.back().value, QString::asprintf("%08X", bits));
                    }
                    EXPECT_TRUE(window.errors.isEmpty()) << window.errors.join(u'\n').toStdString();
                } else {
                    EXPECT_TRUE(answer.isEmpty());
                    EXPECT_FALSE(anyWriteSent()) << "a value the type cannot hold was sent";
                    EXPECT_EQ(drive.value(index, subindex), 0x1234u);
                    EXPECT_TRUE(lastError().contains(QStringLiteral("does not fit the object's data type")) &&
                                lastError().endsWith(QStringLiteral(", ") + object.type))
                        << lastError().toStdString();
                    EXPECT_FALSE(test.state.gCommError);
                }
            }
        }
        kind.disconnect();
        forgetReports();
    }
}

// The own CANopen and PROFIBUS-DP writes read the object first and carry
// the size that read reported, whatever the tables say; the refusal of a
// value too wide takes that size; and an object whose read is not answered
// is not written at all.
TEST_F(RecorderObjectSizes, OwnFieldbusWritesCarryTheSizeTheirReadReported)
{
    struct Case {
        Kind kind;
        // Makes the drive leave a read unanswered (or refuse it).
        std::function<void(bool)> unanswered;
    };
    Case cases[] = {
        {ownCan(),
         [this](bool on) {
             sim::VendorBusFaults faults;
             if (on) faults.sdoAbortCode = 0x06020000;
             bus.setFaults(faults);
         }},
        {ownDp(),
         [this](bool on) {
             // Echoes of another object until the wait gives up.
             sim::FaultSwitches faults;
             faults.wrongAddress = on;
             drive.setFaults(faults);
             dp.timeoutMilliseconds = on ? 300 : Schicht4pbdp::kTimeoutMilliseconds;
         }},
    };
    for (Case& c : cases) {
        const Kind& kind = c.kind;
        SCOPED_TRACE(kind.name);
        kind.connect();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        forgetReports();
        // The table makes 50.11 four bytes wide; this drive keeps it in two.
        drive.define(recobj::kIndex, recobj::kMask1, {0, 2, sim::Access::ReadWrite});
        forgetWrites();
        EXPECT_EQ(link.writeObject(recobj::kIndex, recobj::kMask1, QStringLiteral("0xBEEF")), QStringLiteral("0000BEEF"));
        EXPECT_EQ(kind.lastWriteSize(recobj::kMask1), 2);
        EXPECT_EQ(drive.value(recobj::kIndex, recobj::kMask1), 0xBEEFu);
        forgetWrites();
        EXPECT_TRUE(link.writeObject(recobj::kIndex, recobj::kMask1, QStringLiteral("0x00012345")).isEmpty());
        EXPECT_EQ(kind.lastWriteSize(recobj::kMask1), std::nullopt) << "nothing is sent";
        EXPECT_EQ(drive.value(recobj::kIndex, recobj::kMask1), 0xBEEFu);
        EXPECT_TRUE(lastError().contains(QStringLiteral("does not fit the size")) &&
                    lastError().endsWith(QStringLiteral("0x00012345, 2")))
            << lastError().toStdString();
        // The table makes 50.1 two bytes wide; this drive keeps it in four.
        drive.define(recobj::kIndex, recobj::kCommand, {0, 4, sim::Access::ReadWrite});
        forgetWrites();
        EXPECT_EQ(link.writeObject(recobj::kIndex, recobj::kCommand, QStringLiteral("0xFFFF")), QStringLiteral("0000FFFF"));
        EXPECT_EQ(kind.lastWriteSize(recobj::kCommand), 4);
        // A read the drive leaves unanswered: no write follows it.
        const Expected& restored = kTable[0];
        drive.define(recobj::kIndex, recobj::kCommand, {0, static_cast<std::uint8_t>(restored.size), sim::Access::ReadWrite});
        drive.define(recobj::kIndex, recobj::kMask1, {0, 4, sim::Access::ReadWrite});
        c.unanswered(true);
        forgetWrites();
        EXPECT_TRUE(link.writeObject(recobj::kIndex, recobj::kTimebase, QStringLiteral("7")).isEmpty());
        c.unanswered(false);
        EXPECT_EQ(kind.lastWriteSize(recobj::kTimebase), std::nullopt) << "a write followed an unanswered read";
        EXPECT_NE(drive.value(recobj::kIndex, recobj::kTimebase), 7u);
        if (test.state.gConnectionKind != connectionkind::kOffline) kind.disconnect();
        forgetReports();
    }
}

} // namespace
} // namespace qoma::guitest
