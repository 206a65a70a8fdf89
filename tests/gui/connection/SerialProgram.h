#pragma once
// The program as main builds it, without the communication component, with
// the simulated drive on pseudo-terminals linked as COM ports: its Modbus
// RTU front end (served through the real librtulink) and its ASCII front end.

#include "link/SampleDrive.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include "connection/ObjAccessLogic.h"
#include "connection/VerbindSerLogic.h"
#include "fixtures/rtu/PortFolder.h"
#include "mainwindow/ConnectCommand.h"
#include "mainwindow/MainWindowLogic.h"
#include "program/Program.h"
#include "support/ProgramOptions.h"
#include "qoma/sim/AsciiFrontEnd.h"
#include "qoma/sim/RtuFrontEnd.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace qoma::guitest {

inline constexpr int kRtuCom = 21;
inline constexpr int kAsciiCom = 22;

// The drive, its lines and the port folder outlive the program.
struct SerialDrive {
    // A drive that names itself with these texts.
    explicit SerialDrive(sim::Identity identity = {}) : drive(std::move(identity))
    {
        EXPECT_TRUE(driveFromSampleFile(drive, kServoSample));
        sim::RtuSettings rtuSettings;
        rtu = std::make_unique<sim::RtuFrontEnd>(drive, rtuSettings);
        ports.link(kRtuCom, rtu->devicePath());
        sim::AsciiSettings asciiSettings;
        ascii = std::make_unique<sim::AsciiFrontEnd>(drive, asciiSettings);
        ports.link(kAsciiCom, ascii->devicePath());
    }
    testing::PortFolder ports;
    sim::DriveCore drive;
    std::unique_ptr<sim::RtuFrontEnd> rtu;
    std::unique_ptr<sim::AsciiFrontEnd> ascii;
};

inline gui::Program::Options serialProgramOptions(TestState& test)
{
    TestSettings::clear();
    test.state.gUseComponent = false;
    gui::Program::Options options = programOptions(test, idleComponent());
    options.serialLibraryFolder = QStringLiteral(QOMA_PROGRAM_DIR);
    return options;
}

// The dialog's stored settings, as an earlier connect left them.
inline void storeSerialSettings(const QString& port, const QString& baud, const QString& format, const QString& address,
                                const QString& guard, int protocol, bool guardDeactivated = false)
{
    QSettings settings(QStringLiteral("TARVELIN"), QStringLiteral("QOMA"));
    settings.setValue(QStringLiteral("VerbSer/Obj1"), port);
    settings.setValue(QStringLiteral("VerbSer/Obj2"), baud);
    settings.setValue(QStringLiteral("VerbSer/Obj3"), format);
    settings.setValue(QStringLiteral("VerbSer/Obj4"), address);
    settings.setValue(QStringLiteral("VerbSer/Obj5"), guard);
    settings.setValue(QStringLiteral("VerbSer/Obj6"), QString::number(protocol));
    settings.setValue(QStringLiteral("VerbSer/Obj7"), guardDeactivated ? QStringLiteral("1") : QStringLiteral("0"));
}

class SerialProgramTest : public SerialDrive, public ::testing::Test {
protected:
    SerialProgramTest() : SerialProgramTest(sim::Identity{}) {}
    explicit SerialProgramTest(sim::Identity identity)
        : SerialDrive(std::move(identity)), program(serialProgramOptions(test))
    {
        EXPECT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    }

    gui::MainWindowLogic& load() { return program.loadMainWindow(); }

    TestState test;
    gui::Program program;
};

} // namespace qoma::guitest
