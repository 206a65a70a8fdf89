#pragma once
// Protocol tests run with the shipped dictionaries of the program folder and
// a data folder of their own that holds an "errcodes.ini".

#include "fixtures/TempFolder.h"
#include "environment/ComponentEnvironment.h"
#include "environment/ComponentFolders.h"

#include <gtest/gtest.h>

#include <fstream>

namespace protocoltest {

inline constexpr const char* kErrorFile =
    "[Errortext]\n"
    "E1210=E1210: Answer too short or malformed\n"
    "E0042=E0042: Overcurrent\n"
    "E0021=E0021: Object does not exist\n";

class ProtocolEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        std::ofstream(data_.path() / "errcodes.ini") << kErrorFile;
        Nexolink::setModuleDirectoryOverride(corvane::WString(QOMA_PROGRAM_DIR "/"));
        Nexolink::ComponentEnvironment::getInstance().setDataPath(corvane::WString(data_.path().string()));
    }

private:
    qoma::testing::TempFolder data_{"qoma-protocol-data"};
};

// Registered once per test program.
inline testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new ProtocolEnvironment);

} // namespace protocoltest
