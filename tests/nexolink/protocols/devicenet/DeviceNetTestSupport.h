#pragma once
// What the DeviceNet tests share: the component's folders (the program folder
// as module directory, so the stand-in libraries load from there) and a data
// folder with an "errcodes.ini" holding the DeviceNet error texts.

#include "fixtures/TempFolder.h"
#include "environment/ComponentEnvironment.h"
#include "environment/ComponentFolders.h"

#include <gtest/gtest.h>

#include <fstream>

namespace devicenettest {

inline constexpr const char* kErrorFile =
    "[Errortext]\n"
    "E1100=E1100: Invalid attribute value\n"
    "E1101=E1101: Object does not exist\n"
    "E1102=E1102: Attribute not supported\n"
    "E1103=E1103: Attribute not settable\n"
    "E1104=E1104: Privilege violation\n"
    "E1106=E1106: Device state conflict\n"
    "E1107=E1107: Object state conflict\n"
    "E1210=E1210: Answer too short or malformed\n"
    "E2310=E2310: Overcurrent\n";

class Folders : public testing::Environment {
public:
    void SetUp() override
    {
        std::ofstream(data_.path() / "errcodes.ini") << kErrorFile;
        Nexolink::setModuleDirectoryOverride(corvane::WString(QOMA_PROGRAM_DIR "/"));
        Nexolink::ComponentEnvironment::getInstance().setDataPath(corvane::WString(data_.path().string()));
    }

private:
    qoma::testing::TempFolder data_{"qoma-devicenet-data"};
};

// Registered once per test program.
inline testing::Environment* const kFolders = testing::AddGlobalTestEnvironment(new Folders);

} // namespace devicenettest
