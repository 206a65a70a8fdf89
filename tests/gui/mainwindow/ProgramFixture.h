#pragma once
// The program's object graph as main builds it, for the main window's tests:
// the one Program, over the test's own state (scripted messages, a program
// folder of its own) and the component the factory makes; the main window is
// loaded on demand. What serves the component (fakes or the real one with
// its drive) belongs in a base class listed before this one, so that it
// outlives the parts that use it.

#include "link/ConnectSteps.h"
#include "link/Schicht4.h"
#include "mainwindow/ConnectCommand.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/frmMain.h"
#include "params/ParaListe.h"
#include "program/Program.h"
#include "support/ProgramOptions.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <gtest/gtest.h>

#include <memory>

namespace qoma::guitest {

class ProgramFixture : public ::testing::Test {
protected:
    // fileDialogs, when given, answers the program's file dialogs (it must
    // outlive the program: a base class listed before this one).
    explicit ProgramFixture(gui::Schicht4::ManagerFactory factory = {}, gui::FileDialogService* fileDialogs = nullptr)
        : program(withFileDialogs(programOptions(test, std::move(factory)), fileDialogs)),
          list(program.parameters()),
          link(program.link()),
          steps(program.steps()),
          command(program.connectCommand())
    {
        TestSettings::clear();
    }

    // Loads the main window as the start does; with gAutoConnect it connects.
    gui::MainWindowLogic& load()
    {
        window = &program.loadMainWindow();
        form = program.mainForm();
        return *window;
    }

    static gui::Program::Options withFileDialogs(gui::Program::Options options, gui::FileDialogService* fileDialogs)
    {
        options.fileDialogs = fileDialogs;
        return options;
    }

    TestState test;
    gui::Program program;
    gui::ParaListe& list;
    gui::Schicht4& link;
    gui::ConnectSteps& steps;
    gui::ConnectCommand& command;
    gui::MainWindowLogic* window = nullptr;
    gui::frmMain* form = nullptr;
};

} // namespace qoma::guitest
