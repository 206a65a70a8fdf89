#pragma once
// The options a test builds the whole program with: the test's state and
// message double, no splash, and the component factory the test chooses.

#include "program/Program.h"
#include "support/TestState.h"

#include <utility>

namespace qoma::guitest {

// A factory that finds no component: the program must come up without one.
inline gui::Schicht4::ManagerFactory noComponent()
{
    return [] { return qoma::com::ComPtr<Nexolink::ICommunicationManager>(); };
}

inline gui::Program::Options programOptions(TestState& test, gui::Schicht4::ManagerFactory factory)
{
    gui::Program::Options options;
    options.state = &test.state;
    options.messages = &test.messages;
    options.managerFactory = std::move(factory);
    options.showSplash = false;
    return options;
}

} // namespace qoma::guitest
