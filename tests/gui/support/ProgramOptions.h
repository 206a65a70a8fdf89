#pragma once
// The options a test builds the whole program with: the test's state and
// message double, no splash, and the component factory the test chooses.

#include "program/Program.h"
#include "support/IdleComponent.h"
#include "support/TestState.h"

#include <utility>

namespace qoma::guitest {

// The component installed, with no drive behind it: the program's own
// links carry the test.
inline gui::Schicht4::ManagerFactory idleComponent()
{
    return IdleComponent().factory();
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
