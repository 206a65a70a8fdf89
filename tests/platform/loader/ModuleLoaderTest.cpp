/*
 * Checks how Windows library and export names are turned into their Linux forms, and then that a
 * real shared library loads and its functions can be called. The probe library exports probeAnswer
 * and ProbeTwice with C linkage.
 */
#include "qoma/loader/Module.h"
#include "qoma/loader/ModuleNames.h"

#include <gtest/gtest.h>

using namespace qoma::loader;

namespace {

// The extension matches in any case and a folder in front is kept. A name without a stem, such as
// ".dll", stays unchanged.
TEST(ModuleNames, WindowsLibraryNamesBecomeSharedObjects)
{
    const std::pair<const char*, const char*> cases[] = {
        {"rtulink.dll", "librtulink.so"},
        {"CanApi2.DLL", "libCanApi2.so"},
        {"/opt/q/vcinpl.dll", "/opt/q/libvcinpl.so"},
        {"libx.so", "libx.so"},
        {".dll", ".dll"},
        {"dll", "dll"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(libraryFileName(name), file) << name;
}

// All parts must be there for a name to be stripped: the leading underscore, a name, and an @
// followed by digits up to the end.
TEST(ModuleNames, DecoratedExportsLoseTheirDecoration)
{
    const std::pair<const char*, const char*> cases[] = {
        {"_GetTimeout@12", "GetTimeout"},
        {"_mbSetDebug@4", "mbSetDebug"},
        {"mbOpen", "mbOpen"},
        {"_Name@", "_Name@"},
        {"_Name@1x", "_Name@1x"},
        {"Name@4", "Name@4"},
        {"_@4", "_@4"},
    };
    for (const auto& [name, symbol] : cases) EXPECT_EQ(exportName(name), symbol) << name;
}

TEST(Module, LoadsByPathAndFindsPlainAndDecoratedNames)
{
    const std::string path = std::string(PROBE_DIR) + "/libLoaderProbe.so";
    auto module = Module::load(path);
    ASSERT_NE(module, nullptr) << Module::lastLoadError();
    EXPECT_EQ(module->path(), path);
    auto answer = reinterpret_cast<int (*)()>(module->symbol("probeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // The library exports plain "ProbeTwice", so this lookup succeeds only if the decoration is
    // removed.
    auto twice = reinterpret_cast<int (*)(int)>(module->symbol("_ProbeTwice@4"));
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice(21), 42);
    EXPECT_EQ(module->symbol("missing"), nullptr);
}

TEST(Module, MissingFileGivesNothingAndAReason)
{
    EXPECT_EQ(Module::load(std::string(PROBE_DIR) + "/libNoSuchLibrary.so"), nullptr);
    EXPECT_FALSE(Module::lastLoadError().empty());
}

} // namespace
