#pragma once
// Flash tests that reach a drive load the transport libraries from the
// program folder, as the component does from its own module directory.

#include "environment/ComponentFolders.h"

#include <gtest/gtest.h>

namespace flashtest {

class ProgramFolder : public testing::Environment {
public:
    void SetUp() override { Nexolink::setModuleDirectoryOverride(corvane::WString(QOMA_PROGRAM_DIR "/")); }
};

// Registered once per test program.
inline testing::Environment* const kProgramFolder = testing::AddGlobalTestEnvironment(new ProgramFolder);

} // namespace flashtest
