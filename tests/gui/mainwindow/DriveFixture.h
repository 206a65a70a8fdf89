#pragma once
// The main window's drive logic against the simulated drive: the servo
// sample's parameter list on the program side, the same description with the
// drive's behaviours on the drive side, joined by a direct object access.

#include "link/SampleDrive.h"
#include "link/OwnLink.h"
#include "params/GdbReader.h"
#include "params/ParaListe.h"
#include "qoma/sim/DriveBehaviours.h"
#include "support/SimDriveAccess.h"
#include "support/TestState.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qoma::guitest {

class DriveFixture : public ::testing::Test {
protected:
    DriveFixture() : list(gui::ParameterContext{&test.state, nullptr}), access(drive)
    {
        EXPECT_TRUE(driveFromSampleFile(drive, kServoSample));
        // The state machine alone: these tests set the status word and the
        // positions themselves, which a motor model would keep current.
        handles.stateMachine = std::make_shared<sim::DriveStateMachine>();
        drive.addBehaviour(handles.stateMachine);
        QFile file(kSampleDatabase + u'/' + kServoSample);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(gui::parseGdb(file.readAll(), list).has_value());
        list.setObjectAccess(&access);
        test.state.gParaListe = &list;
        test.state.gConnectionKind = gui::connectionkind::kModbus;
    }

    // Sets a stored drive object as the drive itself would.
    void setDriveObject(std::uint16_t index, std::uint16_t subindex, std::uint32_t value)
    {
        drive.locked([&](sim::ObjectDictionary& objects) { objects.find(index, subindex)->value = value; });
    }
    void script(const sim::HandshakeScript& s)
    {
        drive.locked([&](sim::ObjectDictionary&) { handles.stateMachine->setScript(s); });
    }
    bool debugSaid(const QString& text) const
    {
        for (const QByteArray& line : test.debugLines)
            if (QString::fromLatin1(line).contains(text)) return true;
        return false;
    }

    TestState test;
    sim::DriveCore drive;
    sim::DriveBehaviourHandles handles;
    gui::ParaListe list;
    SimDriveAccess access;
};

} // namespace qoma::guitest
