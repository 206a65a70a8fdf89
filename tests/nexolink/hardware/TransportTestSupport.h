#pragma once
// Transport tests load the stand-in vendor libraries from the program folder
// (the component's folder in an installation) and reach their test hooks
// through the same loaded library.

#include "model/ComponentFolders.h"
#include "sim/vendor/StandInLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace transporttest {

class ProgramFolderEnvironment : public testing::Environment {
public:
    void SetUp() override { Nexolink::setModuleDirectory(corvane::WString(QOMA_PROGRAM_DIR "/")); }
};

inline testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The call log of a stand-in library (taking it clears it).
template <typename CallLogFn>
std::string takeCallLog(const qoma::test::StandInLibrary& library, const char* hook)
{
    const auto callLog = library.get<CallLogFn>(hook);
    std::string log(callLog(nullptr, 0) + 1, '\0');
    log.resize(callLog(log.data(), log.size()));
    return log;
}

// True when the text holds the line.
inline bool hasLine(const std::string& log, const std::string& line)
{
    return ("\n" + log).find("\n" + line + "\n") != std::string::npos;
}

// True when a line starts with the prefix and ends with the suffix (for
// calls whose handle the library chose).
inline bool hasCall(const std::string& log, const std::string& prefix, const std::string& suffix)
{
    std::size_t from = 0;
    while (from < log.size()) {
        const auto end = log.find('\n', from);
        const std::string line = log.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (line.size() >= prefix.size() + suffix.size() && line.compare(0, prefix.size(), prefix) == 0 &&
            line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    return false;
}

}  // namespace transporttest
