#pragma once
// A simulated drive of a sample type with its IO behaviours on a manual
// clock, the sample's parameter list reading and writing it, and helpers to
// read and set its objects by parameter name.

#include "io/DriveForcing.h"
#include "link/SampleDrive.h"
#include "params/ParaListe.h"
#include "params/parameter.h"
#include "qoma/sim/AnalogueChannels.h"
#include "qoma/sim/CaptureUnits.h"
#include "qoma/sim/DigitalIo.h"
#include "support/SimDriveAccess.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qoma::guitest {

inline const QString kFixedIoSample = QStringLiteral("qoma123450_00100.gdb");
inline const QString kCompactSample = QStringLiteral("qoma402000_00312.gdb");

// The link to the drive, where a test can leave the reads of an object
// unanswered while its writes still go through.
class IoDriveAccess : public SimDriveAccess {
public:
    using SimDriveAccess::SimDriveAccess;
    QString readObject(qint16 index, qint16 subindex, const QString& type) override
    {
        if (unansweredRead && unansweredRead(index, subindex)) return {};
        return SimDriveAccess::readObject(index, subindex, type);
    }
    // True: this read goes unanswered.
    std::function<bool(qint16, qint16)> unansweredRead;
};

class IoDriveFixture {
public:
    explicit IoDriveFixture(const QString& sample = kServoSample, bool flexibleWords = true)
    {
        TestSettings::clear();
        test.state.gConnectionKind = 4;
        drive.setClock([this] { return now; });
        EXPECT_TRUE(driveFromSampleFile(drive, sample));
        digital = std::make_shared<sim::DigitalIo>(flexibleWords);
        // Held still unless a test scripts the inputs.
        digital->setInputScript({{std::chrono::milliseconds(1000), 0x0000}});
        drive.addBehaviour(digital);
        drive.addBehaviour(std::make_shared<sim::AnalogueChannels>());
        drive.addBehaviour(capture);
        EXPECT_TRUE(list.ladeGdbDatei(kSampleDatabase + u'/' + sample));
    }

    sim::op::Address address(const char* name)
    {
        qint16 index = 0;
        qint16 subindex = 0;
        EXPECT_TRUE(list.getIndexSubindex(QString::fromLatin1(name), index, subindex)) << name;
        return {static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(subindex)};
    }
    std::uint32_t object(const char* name)
    {
        const auto a = address(name);
        return drive.read(a.index, a.subindex).value;
    }
    void setObject(const char* name, std::uint32_t value)
    {
        const auto a = address(name);
        EXPECT_TRUE(drive.write(a.index, a.subindex, value).ok()) << name;
    }
    // Puts a value into an object the drive only reports (read-only).
    void hold(const char* name, std::uint32_t value)
    {
        const auto a = address(name);
        drive.locked([&](sim::ObjectDictionary& objects) {
            if (auto* entry = objects.find(a.index, a.subindex)) entry->value = value;
        });
    }
    // Drops a name from the list, as a drive type without it.
    void forget(const char* name) { list.internNameListe.remove(QString::fromLatin1(name).toLower()); }
    // The list names an object by another name, as a drive type whose
    // description gives it that name.
    void rename(const char* from, const char* to)
    {
        const std::optional<quint32> at = list.internNameListe.find(QString::fromLatin1(from).toCaseFolded());
        ASSERT_TRUE(at) << from;
        list.internNameListe.remove(QString::fromLatin1(from).toCaseFolded());
        ASSERT_TRUE(list.internNameListe.insert(QString::fromLatin1(to).toCaseFolded(), *at)) << to;
    }
    // The values sent to the named object, in order, refused ones too.
    std::vector<std::uint32_t> writesTo(const char* name)
    {
        const auto a = address(name);
        std::vector<std::uint32_t> values;
        for (const auto& record : drive.accessLog())
            if (record.kind == sim::AccessKind::Write && record.index == a.index && record.subindex == a.subindex) values.push_back(record.value);
        return values;
    }

    sim::DriveClock::time_point now{};
    TestState test;
    sim::DriveCore drive;
    std::shared_ptr<sim::DigitalIo> digital;
    std::shared_ptr<sim::CaptureUnits> capture = std::make_shared<sim::CaptureUnits>();
    IoDriveAccess access{drive};
    gui::ParaListe list{gui::ParameterContext{&test.state, &access}};
    // Whether the drive holds forced signals, as the IO windows keep it.
    gui::DriveForcing forcing{test.state, list, access};
};

} // namespace qoma::guitest
