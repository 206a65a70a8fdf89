#pragma once
// The program on the drive's ASCII line, every box a live one (the
// program's own message box, its event loop running): connected through
// the serial dialog as the user does it.

#include "connection/SerialProgram.h"
#include "support/LiveMessageBoxes.h"
#include "support/ModalWindowAnswer.h"

#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/frmMain.h"

#include <QPushButton>

#include <vector>

namespace qoma::guitest {

// The program on the drive's ASCII line, every box a live one.
template <typename Boxes = LiveMessageBoxes>
class AsciiProgramWith : public SerialDrive {
protected:
    AsciiProgramWith() : program(options())
    {
        boxes.owner = [this]() -> QWidget* { return program.mainForm(); };
        EXPECT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    }

    gui::Program::Options options()
    {
        gui::Program::Options options = serialProgramOptions(test);
        options.messages = &boxes;
        return options;
    }

    gui::MainWindowLogic& connect()
    {
        storeSerialSettings(QStringLiteral("COM%1").arg(kAsciiCom), QStringLiteral("19200"), QStringLiteral("E,8,1"),
                            QStringLiteral("1"), QStringLiteral("2"), -1);
        gui::MainWindowLogic& main = program.loadMainWindow();
        main.Show();
        ModalWindowAnswer dialog("frmVerbindSer", [](QWidget& window) {
            window.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        main.mnuConnect_Click();
        return main;
    }

    std::vector<QString> shownTexts() const
    {
        std::vector<QString> texts;
        for (const auto& box : boxes.shown) texts.push_back(box.text);
        return texts;
    }

    TestState test;
    Boxes boxes;
    gui::Program program;
};

using AsciiProgram = AsciiProgramWith<>;

} // namespace qoma::guitest
