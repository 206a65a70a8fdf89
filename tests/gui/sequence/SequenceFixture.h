#pragma once
// The motion-sequence editor against the simulated drive: the servo sample's
// parameter list on the program side, the same description with the drive's
// behaviours (record table, parameter store) on the drive side.

#include "link/SampleDrive.h"
#include "params/GdbReader.h"
#include "params/ParaListe.h"
#include "qoma/sim/DriveBehaviours.h"
#include "qoma/sim/ParameterMemory.h"
#include "sequence/ModuleSatzbearbeitung.h"
#include "sequence/SequenceEditorState.h"
#include "support/SimDriveAccess.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qoma::guitest {

class SequenceFixture : public ::testing::Test {
protected:
    SequenceFixture() : list(gui::ParameterContext{&test.state, nullptr}), access(drive)
    {
        TestSettings::clear();
        EXPECT_TRUE(driveFromSampleFile(drive, kServoSample));
        handles = sim::addDriveBehaviours(drive);
        // The EEPROM: a save takes the drive its usual time.
        memory = std::make_shared<sim::ParameterMemory>();
        drive.addBehaviour(memory);
        QFile file(kSampleDatabase + u'/' + kServoSample);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(gui::parseGdb(file.readAll(), list).has_value());
        list.setObjectAccess(&access);
        test.state.gParaListe = &list;
        test.state.gConnectionKind = 4;
    }

    // Writes a record straight into the drive's table.
    void driveRecord(int number, std::int32_t type, std::int32_t target, std::int32_t speed, std::int32_t next)
    {
        const auto w = [this](const sim::op::Address a, std::int32_t v) {
            ASSERT_TRUE(drive.write(a.index, a.subindex, static_cast<std::uint32_t>(v)).ok());
        };
        w(sim::op::kSelectedRecord, number);
        w(sim::op::kRecordType, type);
        w(sim::op::kRecordTarget, target);
        w(sim::op::kRecordSpeed, speed);
        w(sim::op::kRecordNext, next);
    }
    std::int32_t driveField(int number, sim::op::Address field)
    {
        EXPECT_TRUE(drive.write(sim::op::kSelectedRecord.index, sim::op::kSelectedRecord.subindex,
                                static_cast<std::uint32_t>(number))
                        .ok());
        return static_cast<std::int32_t>(drive.read(field.index, field.subindex).value);
    }
    void faults(const sim::OperatingModes::Faults& f)
    {
        drive.locked([&](sim::ObjectDictionary&) { handles.operatingModes->setFaults(f); });
    }
    // A list with every record of the drive.
    void readAllRecords()
    {
        module.erzeugeDatensatzListe();
        ASSERT_EQ(editor.gDatenliste.count(), 16);
    }

    TestState test;
    sim::DriveCore drive;
    sim::DriveBehaviourHandles handles;
    std::shared_ptr<sim::ParameterMemory> memory;
    gui::ParaListe list;
    SimDriveAccess access;
    gui::SequenceEditorState editor{test.state, list};
    gui::ModuleSatzbearbeitung module{editor, {}};
};

} // namespace qoma::guitest
