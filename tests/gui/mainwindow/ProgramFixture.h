#pragma once
// The program's parts as main builds them, for the main window's tests:
// program state, parameter list, object access over the component the
// factory makes, the connect steps and commands, and the main window, loaded
// on demand. What serves the component (fakes or the real one with its
// drive) belongs in a base class listed before this one, so that it outlives
// the parts that use it.

#include "link/ConnectSteps.h"
#include "link/Schicht4.h"
#include "mainwindow/ConnectCommand.h"
#include "mainwindow/PlainMainWindow.h"
#include "params/ParaListe.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <gtest/gtest.h>

#include <memory>

namespace qoma::guitest {

class ProgramFixture : public ::testing::Test {
protected:
    explicit ProgramFixture(gui::Schicht4::ManagerFactory factory = {})
        : list(gui::ParameterContext{&test.state, nullptr}),
          link(test.state, list, std::move(factory)),
          steps(test.state, link, list),
          command(test.state, link, steps)
    {
        TestSettings::clear();
        list.setObjectAccess(&link);
        test.state.gParaListe = &list;
    }
    ~ProgramFixture() override
    {
        link.releaseComponent();
        window.reset();
    }

    // Loads the main window as the start does; with gAutoConnect it connects.
    gui::PlainMainWindow& load()
    {
        window = std::make_unique<gui::PlainMainWindow>(test.state, link);
        window->setConnectCommand(&command);
        test.state.gMainForm = window.get();
        window->MDIForm_Load();
        return *window;
    }

    TestState test;
    gui::ParaListe list;
    gui::Schicht4 link;
    gui::ConnectSteps steps;
    gui::ConnectCommand command;
    std::unique_ptr<gui::PlainMainWindow> window;
};

} // namespace qoma::guitest
