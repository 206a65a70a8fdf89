/*
 * Checks the built librtulink.so from outside: one test loads it and looks names up, the other two
 * run nm and objdump on the file and parse what they print. The lookup and the symbol table test
 * share one list of names, so a changed export has to be changed there too.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <dlfcn.h>
#include <set>
#include <string>

namespace {

const std::set<std::string> kExports = {
    "mbOpen",
    "mbClose",
    "mbReadObj",
    "mbWriteObj",
    "mbDirect",
    "mbGuardStart",
    "mbGuardStop",
    "mbSetErrcodesiniPath",
    "mbStrCpyErrorString",
    "mbGetVersionLib",
    "mbGetDebugInfos",
    "SetTimeout",
    "mbSetDebug",
    "GetTimeout",
    "PrintDebugInfo",
};

const std::string kLibrary = std::string(QOMA_PROGRAM_DIR) + "/librtulink.so";

TEST(ExportsTest, EveryExportResolvesByName)
{
    // RTLD_NOW binds all undefined functions at load, so an unresolved one fails here and not at
    // its first call.
    void* handle = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    for (const auto& name : kExports) EXPECT_NE(dlsym(handle, name.c_str()), nullptr) << name;
    // Decorated names do not exist in ELF; the loader maps them to these.
    EXPECT_EQ(dlsym(handle, "_GetTimeout@12"), nullptr);
    dlclose(handle);
}

TEST(ExportsTest, DynamicSymbolTableHoldsOnlyTheExports)
{
    const std::string command = "nm -D --defined-only '" + kLibrary + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> defined;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        char address[64], type[8], name[400];
        // A defined symbol prints as address, type and name; a line with fewer fields is skipped.
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3) defined.insert(name);
    }
    // popen succeeds even if the shell finds no such tool; only the exit status tells.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(defined, kExports);
}

TEST(ExportsTest, LinksNoSharedLibraryOfOurs)
{
    const std::string command = "objdump -p '" + kLibrary + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512];
    std::set<std::string> needed;
    while (std::fgets(line, sizeof line, pipe)) {
        char tag[64], name[400];
        // "NEEDED libc.so.6" yields the name libc.so.6; lines with other tags are dropped.
        if (std::sscanf(line, "%63s %399s", tag, name) == 2 && std::string(tag) == "NEEDED") needed.insert(name);
    }
    ASSERT_EQ(pclose(pipe), 0);
    // rfind from position 0 matches a prefix only, so libc.so.6 passes by "libc.so" whatever its
    // version suffix.
    for (const auto& name : needed) {
        // The C and C++ run time and the sanitizer run time only.
        const bool runtime = name.rfind("libc.so", 0) == 0 || name.rfind("libstdc++", 0) == 0 ||
                             name.rfind("libm.so", 0) == 0 || name.rfind("libgcc_s", 0) == 0 ||
                             name.rfind("libasan", 0) == 0 || name.rfind("libubsan", 0) == 0 ||
                             name.rfind("libtsan", 0) == 0 || name.rfind("ld-linux", 0) == 0;
        EXPECT_TRUE(runtime) << name;
    }
}

} // namespace
