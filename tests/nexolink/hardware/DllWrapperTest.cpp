// Libraries loaded from a folder first, then by the default search.
#include "DllWrapper.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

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

// Interfaces are made often: the library is loaded once and shared, and
// stays loaded when the last interface that used it is gone.
TEST(DllWrapper, OpenSharesOneLoadedLibraryForTheProcess)
{
    std::weak_ptr<DllWrapper> first = DllWrapper::open(WString("LoaderProbe.dll"), WString(PROBE_DIR));
    ASSERT_FALSE(first.expired()) << "kept after its last user went";
    const auto again = DllWrapper::open(WString("LoaderProbe.dll"), WString(PROBE_DIR));
    EXPECT_EQ(again, first.lock());
    EXPECT_EQ(again->getFunction<int (*)()>(WString("probeAnswer"))(), 42);
    // Another folder is another library.
    const auto other = DllWrapper::open(WString("rtulink.dll"), WString(QOMA_PROGRAM_DIR));
    EXPECT_NE(other, again);
    EXPECT_EQ(other->getPath().toUtf8(), std::string(QOMA_PROGRAM_DIR) + "/librtulink.so");
}

// Interfaces are made on several threads (the program's and the scan's):
// the first callers at once still share one load.
TEST(DllWrapper, OpenFromSeveralThreadsAtOnceLoadsOnce)
{
    // A folder of its own: no earlier test of this process loaded from it.
    qoma::testing::TempFolder where("qoma-threads-library");
    std::filesystem::copy_file(std::filesystem::path(PROBE_DIR) / "libLoaderProbe.so", where.path() / "libThreadProbe.so");
    const WString folder = WString::fromUtf8(where.path().string());
    std::vector<std::shared_ptr<DllWrapper>> got(4);
    std::vector<std::thread> threads;
    for (auto& slot : got)
        threads.emplace_back([&slot, &folder] { slot = DllWrapper::open(WString("ThreadProbe.dll"), folder); });
    for (auto& thread : threads) thread.join();
    for (const auto& wrapper : got) {
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(wrapper, got.front());
    }
}

// A library that is not there is looked for again each time: installed
// while the program runs, the next interface finds it.
TEST(DllWrapper, OpenLooksForAMissingLibraryAgain)
{
    qoma::testing::TempFolder folder("qoma-late-library");
    const WString where = WString::fromUtf8(folder.path().string());
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(DllWrapper::open(WString("LateProbe.dll"), where), std::exception);
    std::filesystem::copy_file(std::filesystem::path(PROBE_DIR) / "libLoaderProbe.so", folder.path() / "libLateProbe.so");
    const auto late = DllWrapper::open(WString("LateProbe.dll"), where);
    EXPECT_EQ(late->getPath().toUtf8(), (folder.path() / "libLateProbe.so").string());
    EXPECT_EQ(late->getFunction<int (*)()>(WString("probeAnswer"))(), 42);
}

} // namespace
