#pragma once
// The program on its own serial Modbus link to the simulated drive with its
// record table and capture units, connected through the serial dialog as
// the user does it.

#include "connection/SerialProgram.h"
#include "support/ModalWindowAnswer.h"

#include "qoma/sim/DriveBehaviours.h"

#include <QPushButton>

namespace qoma::guitest {

class SerialRecordsProgram : public SerialProgramTest {
protected:
    SerialRecordsProgram()
    {
        sim::addDriveBehaviours(drive);
        storeSerialSettings(QStringLiteral("COM%1").arg(kRtuCom), QStringLiteral("38400"), QStringLiteral("E,8,1"),
                            QStringLiteral("1"), QStringLiteral("2"), gui::verbser::kMultidrop);
    }

    void connect(gui::MainWindowLogic& main)
    {
        ModalWindowAnswer dialog("frmVerbindSer", [](QWidget& window) {
            window.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        main.mnuConnect_Click();
        ASSERT_EQ(test.state.gConnectionKind, gui::connectionkind::kModbus);
    }
};

} // namespace qoma::guitest
