// Libraries loaded from a folder first, then by the default search.
#include "DllWrapper.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <memory>

using namespace Nexolink;
using corvane::WString;

namespace {

TEST(DllWrapper, FolderFirstWithOrWithoutTrailingSlash)
{
    for (const std::string& folder : {std::string(PROBE_DIR), std::string(PROBE_DIR) + "/"}) {
        DllWrapper wrapper(WString("LoaderProbe.dll"), WString::fromUtf8(folder));
        EXPECT_EQ(wrapper.getPath().toUtf8(), std::string(PROBE_DIR) + "/libLoaderProbe.so");
        EXPECT_EQ(wrapper.getFunction<int (*)()>(WString("probeAnswer"))(), 42);
        EXPECT_EQ(wrapper.getFunction<int (*)(int)>(WString("_ProbeTwice@4"))(4), 8);
        // A library without a version block reads as 0.0.0.0.
        EXPECT_EQ(wrapper.getVersionText().toUtf8(), "0.0.0.0");
    }
}

TEST(DllWrapper, FallsBackToTheDefaultSearch)
{
    // Not in the folder: the system's search finds libmodbus.so (a test peer
    // every build machine has), and the wrapper knows where it came from.
    DllWrapper wrapper(WString("modbus.dll"), WString("/nonexistent/folder"));
    EXPECT_EQ(wrapper.getPath().toUtf8().rfind('/'), wrapper.getPath().toUtf8().find("/libmodbus.so"));
    EXPECT_EQ(wrapper.getPath().toUtf8()[0], '/');
    EXPECT_NE(wrapper.getAddress(WString("modbus_new_tcp")), nullptr);
}

TEST(DllWrapper, RecordsTheVersionStampedIntoOurLibraries)
{
    DllWrapper wrapper(WString("rtulink.dll"), WString(QOMA_PROGRAM_DIR));
    uint32_t word = 0, date = 0;
    wrapper.getFunction<uint32_t* (*)(uint32_t*, uint32_t*)>(WString("mbGetVersionLib"))(&word, &date);
    // The file's version block and the library's own answer agree.
    const std::string expected = std::to_string(word >> 16) + "." + std::to_string(word & 0xFFFF) + ".0.0";
    EXPECT_EQ(wrapper.getVersionText().toUtf8().substr(0, expected.size()), expected);
}

TEST(DllWrapper, MissingLibraryOrEntryPointThrows)
{
    EXPECT_THROW(DllWrapper(WString("NoSuchVendor.dll"), WString(PROBE_DIR)), std::exception);
    DllWrapper wrapper(WString("LoaderProbe.dll"), WString(PROBE_DIR));
    EXPECT_THROW(wrapper.getAddress(WString("missingFunction")), std::exception);
    // The library stays usable after a failed lookup.
    EXPECT_EQ(wrapper.getFunction<int (*)()>(WString("probeAnswer"))(), 42);
}

// Whether the library at that path is loaded in the process now.
bool loadedNow(const std::filesystem::path& path)
{
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

// Each wrapper loads its library; copies of a transport share one wrapper,
// and the library goes when the last of them lets go.
TEST(DllWrapper, TheLibraryIsUnloadedWhenTheLastUserLetsGo)
{
    // A file of its own: nothing else of this process loaded it.
    qoma::testing::TempFolder where("qoma-unload-library");
    const auto file = where.path() / "libUnloadProbe.so";
    std::filesystem::copy_file(std::filesystem::path(PROBE_DIR) / "libLoaderProbe.so", file);
    const WString folder = WString::fromUtf8(where.path().string());
    auto first = std::make_shared<DllWrapper>(WString("UnloadProbe.dll"), folder);
    auto second = std::make_shared<DllWrapper>(WString("UnloadProbe.dll"), folder);
    auto copy = first;
    ASSERT_TRUE(loadedNow(file));
    first.reset();
    second.reset();
    EXPECT_TRUE(loadedNow(file)) << "unloaded while a copy still held it";
    EXPECT_EQ(copy->getFunction<int (*)()>(WString("probeAnswer"))(), 42);
    copy.reset();
    EXPECT_FALSE(loadedNow(file)) << "kept after its last user went";
}

} // namespace
