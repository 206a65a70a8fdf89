/*
 * Tests the registration file at three levels: RegistryData as text in memory, readRegistry and
 * updateRegistry on a file in a temporary folder, and the same calls in a child process where the
 * path names something that could block. The file tests build on TempRegistry and steer the
 * registry through QOMA_COM_REGISTRY, so a test that changes the path sets or unsets that variable
 * before it calls. Refusals are checked from both sides: the code or reason that comes back, and
 * the raw text or file type, which must be what it was before the call.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <set>
#include <thread>
#include <vector>

#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/Registry.h"
#include "com/Server.h"
#include "fixtures/ChildProcess.h"
#include "platform/com/support/TempRegistry.h"

using namespace qoma::com;

namespace {

// Keys and value names are looked up without regard to case, and value() without a name gives the
// "@" value. The Programmable section has no values at all, yet the key must still exist after
// parsing.
TEST(RegistryData, ParseSerializeRoundTrip)
{
    const std::string text =
        "; comment\n[CLSID\\{A}\\InprocServer32]\n@=/opt/lib/libx.so\nThreadingModel=Apartment\n"
        "[CLSID\\{A}\\Programmable]\n";
    std::string error;
    auto data = RegistryData::parse(text, &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->value("clsid\\{a}\\inprocserver32"), "/opt/lib/libx.so");
    EXPECT_EQ(data->value("CLSID\\{A}\\InprocServer32", "threadingmodel"), "Apartment");
    EXPECT_TRUE(data->hasKey("CLSID\\{A}\\Programmable"));
    auto again = RegistryData::parse(data->serialize());
    ASSERT_TRUE(again);
    // Two serializations are compared, not the output with the input text: writing has to be
    // stable once the data has been through it.
    EXPECT_EQ(again->serialize(), data->serialize());
}

// The first equals sign ends the name and the rest of the line belongs to the value, so "@=/path
// with spaces/a=b.so" splits into "@" and "/path with spaces/a=b.so".
TEST(RegistryData, ValuesKeepEqualsSignsAndSpaces)
{
    auto data = RegistryData::parse("[K]\n@=/path with spaces/a=b.so\n");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->value("K"), "/path with spaces/a=b.so");
}

struct MalformedCase {
    const char* name;
    const char* text;
    const char* error; // the line and the reason
};

// Rows are named by their name alone, in test names and failure reports.
void PrintTo(const MalformedCase& row, std::ostream* out)
{
    *out << row.name;
}

// No temporary registry is needed here, since parse works on a string alone.
class RegistryMalformed : public ::testing::TestWithParam<MalformedCase> {};

// The message is compared whole, so its wording and its line number, counted from 1, are both
// fixed by these rows.
TEST_P(RegistryMalformed, TextIsRefusedNamingTheLine)
{
    std::string error;
    EXPECT_FALSE(RegistryData::parse(GetParam().text, &error));
    EXPECT_EQ(error, GetParam().error);
}

// One carriage return before a line feed belongs to the line end; another one is content and is
// refused. "Name=v\r\r\n" therefore loses one and fails on the one left over. The last row has no
// final line feed, which shows that an unfinished last line is checked as well.
INSTANTIATE_TEST_SUITE_P(
    Lines, RegistryMalformed,
    ::testing::Values(
        MalformedCase{"ValueOutsideASection", "@=value outside\n", "line 1: value outside a section"},
        MalformedCase{"UnterminatedSection", "[Key\n", "line 1: unterminated section name"},
        MalformedCase{"NoEqualsSign", "[Key]\nno equals sign\n", "line 2: line without '='"},
        MalformedCase{"EmptyValueName", "[Key]\n=empty name\n", "line 2: invalid value name"},
        MalformedCase{"EmptySection", "[]\n", "line 1: invalid key path"},
        MalformedCase{"StrayCarriageReturnInValue", "[Key]\n@=a\rb\n", "line 2: value holds a carriage return"},
        MalformedCase{"TwoCarriageReturnsAtTheEnd", "[Key]\nName=v\r\r\n[Next]\n",
                      "line 2: value holds a carriage return"},
        MalformedCase{"CarriageReturnInLastLine", "[Key]\n@=ok\nName=a\rb", "line 3: value holds a carriage return"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// The carriage return must be dropped with the line feed, from section lines too: otherwise the
// value would read "value\r" and the key would not be found as "Key".
TEST(RegistryData, CrLfLineEndsAreAccepted)
{
    auto data = RegistryData::parse("[Key]\r\n@=value\r\nName=other\r\n");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->value("Key"), "value");
    EXPECT_EQ(data->value("Key", "Name"), "other");
}

// The removed path must match up to a backslash or its end. For "a\k" that takes A\K and A\K\Sub,
// while A\KZ merely begins with the same letters and stays, together with its own subkey. The
// lower case argument shows that removal ignores case like the lookups do.
TEST(RegistryData, RemoveTreeTakesSubkeysOnly)
{
    RegistryData data;
    data.setValue("A", "@", "parent");
    data.setValue("A\\K", "@", "a");
    data.setValue("A\\K\\Sub", "@", "x");
    data.setValue("A\\KZ", "@", "sibling"); // its path starts with the removed one's text
    data.setValue("A\\KZ\\Sub", "@", "y");
    data.removeTree("a\\k");
    EXPECT_FALSE(data.hasKey("A\\K"));
    EXPECT_FALSE(data.hasKey("A\\K\\Sub"));
    EXPECT_EQ(data.value("A\\KZ"), "sibling");
    EXPECT_EQ(data.value("A\\KZ\\Sub"), "y");
    EXPECT_EQ(data.value("A"), "parent");
}

// Written as they are, these strings would change the structure of the file: the first would leave
// "lines" as a line without an equals sign, the second would open a section named Injected. A
// refused setValue must not leave an empty key behind either, which the last check looks at.
TEST(RegistryData, LineBreaksCannotBeWritten)
{
    RegistryData data;
    EXPECT_FALSE(data.setValue("K", "@", "two\nlines"));
    EXPECT_FALSE(data.setValue("K]\n[Injected", "@", "x"));
    EXPECT_FALSE(data.hasKey("K"));
}

// A name the file would read back as a comment would be lost on the next read.
TEST(RegistryData, EveryValueSetSurvivesTheFile)
{
    RegistryData data;
    EXPECT_FALSE(data.setValue("K", ";Name", "v"));
    // A semicolon makes a comment only at the start of a line, so one inside the name is allowed
    // and has to survive the round trip.
    ASSERT_TRUE(data.setValue("K", "Na;me", "v"));
    const auto reread = RegistryData::parse(data.serialize());
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(reread->serialize(), data.serialize());
}

using RegistryFile = TempRegistry;

// QOMA_COM_REGISTRY comes first. Without it the path falls back to the user's configuration
// folder, which for these tests lies inside the temporary folder.
TEST_F(RegistryFile, PathFromEnvironmentOrUserConfig)
{
    EXPECT_EQ(registryPath(), registryFile);
    ::unsetenv("QOMA_COM_REGISTRY");
    EXPECT_EQ(registryPath(), folder + "/config/QOMA/com-registry.ini");
}

TEST_F(RegistryFile, UpdateCreatesFoldersAndWritesWholeFile)
{
    ::unsetenv("QOMA_COM_REGISTRY");
    // The callback's result decides what happens to the change: S_OK has it written, a failure is
    // handed back to the caller and nothing is saved.
    ASSERT_EQ(updateRegistry([](RegistryData& d) { return d.setValue("K", "@", "v") ? S_OK : E_FAIL; }), S_OK);
    const auto data = readRegistry();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->value("K"), "v");
    // No temporary file is left beside it.
    std::set<std::string> names;
    // The folder's content is compared as an exact set, so a leftover of whatever name fails the
    // test.
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/config/QOMA"))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"com-registry.ini"})); // nor the lock file
}

// Updates from many threads at once, each through its own lock file handle:
// the lock file goes after each update, and none of them is lost.
TEST_F(RegistryFile, ConcurrentUpdatesAreAllKept)
{
    // Four threads make 25 updates each, 100 in total, and no two write the same value. A value
    // missing at the end therefore means that an update was refused or that another one wrote back
    // data read before it.
    constexpr int kThreads = 4, kUpdates = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int u = 0; u < kUpdates; ++u)
                updateRegistry([&](RegistryData& d) {
                    // Gives keys such as "K2\17": the thread's number names the parent key and the
                    // update's number the subkey.
                    return d.setValue("K" + std::to_string(t) + "\\" + std::to_string(u), "@", "v") ? S_OK : E_FAIL;
                });
        });
    // The threads must be done before the file is read and the lock file looked for, as a running
    // update may still hold it.
    for (auto& thread : threads) thread.join();
    const auto data = readRegistry();
    ASSERT_TRUE(data);
    for (int t = 0; t < kThreads; ++t)
        for (int u = 0; u < kUpdates; ++u)
            EXPECT_EQ(data->value("K" + std::to_string(t) + "\\" + std::to_string(u)), "v") << t << " " << u;
    EXPECT_FALSE(std::filesystem::exists(registryFile + ".lock"));
}

// A comment belongs to its place in the file, not to the section below it. Removing B takes "[B]"
// and "x=1" but leaves "; of B's x", which then follows the new section A.
TEST(RegistryData, CommentsStayWhereTheyStoodAlsoWhenTheirLineGoes)
{
    auto data = RegistryData::parse("; top\n[B]\n; of B's x\nx=1\n; before C\n[C]\n@=c\n; tail\n");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->serialize(), "; top\n[B]\n; of B's x\nx=1\n; before C\n[C]\n@=c\n; tail\n");
    data->setValue("A", "@", "new"); // sorts ahead of everything, below the top comment
    data->removeTree("B");
    EXPECT_EQ(data->serialize(), "; top\n[A]\n@=new\n; of B's x\n; before C\n[C]\n@=c\n; tail\n");
}

// An update reads the file before it changes anything, so text that cannot be parsed ends it with
// the read error. Going on with empty data instead would replace the user's file by the single new
// key.
TEST_F(RegistryFile, MalformedFileIsNeitherReadNorOverwritten)
{
    writeRegistryText("[Broken\n");
    // Starts as success, so that the error code seen below can only have been set by the call.
    HRESULT read = S_OK;
    EXPECT_FALSE(readRegistry(&read));
    EXPECT_EQ(read, REGDB_E_READREGDB);
    EXPECT_EQ(updateRegistry([](RegistryData& d) { return d.setValue("K", "@", "v") ? S_OK : E_FAIL; }),
              REGDB_E_READREGDB);
    EXPECT_EQ(registryText(), "[Broken\n");
}

// The callback has already changed the data in memory when it returns E_FAIL. The change must be
// dropped with that data, and the callback's own code must come back unaltered.
TEST_F(RegistryFile, FailedChangeLeavesFileAsItWas)
{
    writeRegistryText("[K]\n@=old\n");
    EXPECT_EQ(updateRegistry([](RegistryData& d) {
                  d.setValue("K", "@", "new");
                  return E_FAIL;
              }),
              E_FAIL);
    EXPECT_EQ(registryText(), "[K]\n@=old\n");
}

// A registration that cannot be written reports the registry's write error
// and leaves the file as it was.
struct UnwritableCase {
    const char* name;
    const char* description; // of the class registered
    bool fileInTheWay;       // a folder takes the registration file's place
};

// GoogleTest finds this overload by argument-dependent lookup. Without it a row would be printed
// as raw bytes, including pointer values that differ from run to run.
void PrintTo(const UnwritableCase& row, std::ostream* out)
{
    *out << row.name;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base beside the one of TempRegistry.
class RegistrationNotWritten : public TempRegistry, public ::testing::WithParamInterface<UnwritableCase> {};

// The two rows fail at different points: a description with a line break is refused as a value,
// while the folder stops the write although the values are fine. Callers see one code for both.
TEST_P(RegistrationNotWritten, GivesTheWriteError)
{
    const UnwritableCase& row = GetParam();
    if (row.fileInTheWay)
        std::filesystem::create_directory(registryFile);
    else
        writeRegistryText("[Other]\n@=kept\n");
    const ServerClass classes[] = {
        {{guid("{0D7A3C11-5B2E-4F60-9A8B-7C6D5E4F3A21}"), "Test.Class.1", "Test.Class", row.description}, nullptr}};
    EXPECT_EQ(serverRegister(classes, nullptr, "/opt/test/libtest.so"), REGDB_E_WRITEREGDB);
    if (row.fileInTheWay)
        EXPECT_TRUE(std::filesystem::is_directory(registryFile));
    else
        EXPECT_EQ(registryText(), "[Other]\n@=kept\n");
}

INSTANTIATE_TEST_SUITE_P(Registrations, RegistrationNotWritten,
                         ::testing::Values(UnwritableCase{"ValueWithALineBreak", "two\nlines", false},
                                           UnwritableCase{"FolderInPlaceOfTheFile", "Test Class", true}),
                         [](const ::testing::TestParamInfo<UnwritableCase>& info) { return info.param.name; });

// What a registry call gave, run in a child process that a timer ends: a call
// that would block on a FIFO or read a device without end fails the test
// instead of hanging it.
struct BoundedOutcome {
    // Look at this before result: a child that was ended early leaves result at S_OK, which would
    // pass for success.
    bool finished = false;
    HRESULT result = S_OK;
    std::string description; // of the thread's error info
};

// The child sends back one string: the bytes of the HRESULT, then the description in UTF-8. The
// fixed size of the first part is what separates the two, so the description may have any length,
// also none.
BoundedOutcome runBounded(const std::function<HRESULT()>& call)
{
    const auto message = qoma::testing::runInChild([&] {
        const HRESULT result = call();
        std::string text(reinterpret_cast<const char*>(&result), sizeof result);
        ComPtr<IErrorInfo> info;
        // Error info belongs to the thread that made the call, so it has to be fetched in the
        // child, right after the call; the parent could not see it.
        if (GetErrorInfo(0, info.put()) == S_OK) {
            Bstr description;
            info->GetDescription(description.out());
            text += description.utf8();
        }
        return text;
    });
    BoundedOutcome outcome;
    // A message shorter than an HRESULT counts as unfinished, which keeps the memcpy below within
    // the string. With exactly that length, substr starts at the end and gives an empty
    // description.
    outcome.finished = message && message->size() >= sizeof(HRESULT);
    if (outcome.finished) {
        std::memcpy(&outcome.result, message->data(), sizeof(HRESULT));
        outcome.description = message->substr(sizeof(HRESULT));
    }
    return outcome;
}

// The one update the path tests use. On success the file holds "[K]\n@=v\n", the text
// OnlyARegularFileIsWritten searches for.
HRESULT setK()
{
    return updateRegistry([](RegistryData& d) { return d.setValue("K", "@", "v") ? S_OK : E_FAIL; });
}

// Gives the file type together with the permission bits, so comparing two results also tells a
// FIFO from a regular file put in its place. Links are followed; a missing file or a dangling link
// gives 0.
mode_t modeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// What the registration file's path names.
enum class PathKind { RegularFile, LinkToFile, DanglingLink, Folder, Fifo, ReadOnlyFile, DevNull, DevFull };

struct PathKindCase {
    const char* name;
    PathKind kind;
    const char* refusal; // part of the reason; null when the write goes through
};

void PrintTo(const PathKindCase& row, std::ostream* out)
{
    *out << row.name;
}

class RegistryPathKind : public TempRegistry, public ::testing::WithParamInterface<PathKindCase> {
protected:
    // The path handed to the registry, and the file the content should land in.
    void makePath()
    {
        // The link rows point here. Where the path is itself the file or the device, the row sets
        // target to path instead.
        target = folder + "/target.ini";
        switch (GetParam().kind) {
            case PathKind::RegularFile:
                // Mode 0640 differs from the 0600 a newly made file gets, so the test can tell a
                // kept mode from a fresh one.
                writeRegistryText("[Old]\n@=1\n");
                ::chmod(registryFile.c_str(), 0640);
                path = target = registryFile;
                break;
            case PathKind::LinkToFile:
                std::ofstream(target) << "[Old]\n@=1\n";
                ::chmod(target.c_str(), 0640);
                std::filesystem::create_symlink(target, registryFile);
                path = registryFile;
                break;
            case PathKind::DanglingLink:
                // The link is made without its target, so the update has to create target.ini
                // through it.
                std::filesystem::create_symlink(target, registryFile);
                path = registryFile;
                break;
            case PathKind::Folder:
                std::filesystem::create_directory(registryFile);
                path = registryFile;
                break;
            case PathKind::Fifo:
                ASSERT_EQ(::mkfifo(registryFile.c_str(), 0600), 0);
                path = registryFile;
                break;
            case PathKind::ReadOnlyFile:
                // Root may open a 0444 file for writing. When the suite runs as root, as the
                // device rows require, this row passes only if the registry looks at the mode
                // itself.
                writeRegistryText("[Old]\n@=1\n");
                ::chmod(registryFile.c_str(), 0444);
                path = target = registryFile;
                break;
            case PathKind::DevNull:
            case PathKind::DevFull: {
                // A node of the same device in our own folder, so that a regression
                // replaces that and not the system's.
                const char* system = GetParam().kind == PathKind::DevNull ? "/dev/null" : "/dev/full";
                struct stat device {};
                ASSERT_EQ(::stat(system, &device), 0);
                // The device number comes from the system's node, so the copy behaves like it
                // while its path stays in the temporary folder.
                path = target = folder + (GetParam().kind == PathKind::DevNull ? "/null" : "/full");
                if (::mknod(path.c_str(), S_IFCHR | 0666, device.st_rdev) != 0)
                    GTEST_SKIP() << "cannot make a device node here (needs root): " << std::strerror(errno);
                break;
            }
        }
        ::setenv("QOMA_COM_REGISTRY", path.c_str(), 1);
        // Taken last, when the mode has been set, as the state a refused update must leave.
        before = modeOf(path);
    }
    std::string path, target;
    mode_t before = 0;
};

TEST_P(RegistryPathKind, OnlyARegularFileIsWritten)
{
    makePath();
    // A skip or a failed ASSERT inside makePath returns from makePath alone, so the test has to
    // stop here itself.
    if (IsSkipped() || HasFatalFailure()) return;
    const PathKindCase& row = GetParam();
    const BoundedOutcome update = runBounded(setK);
    ASSERT_TRUE(update.finished);
    if (row.refusal == nullptr) {
        EXPECT_EQ(update.result, S_OK) << update.description;
        std::ifstream in(target);
        std::ostringstream text;
        text << in.rdbuf();
        // Searched for rather than compared whole, because two of the three rows also keep their
        // [Old] section.
        EXPECT_NE(text.str().find("[K]\n@=v\n"), std::string::npos) << text.str();
        // The file keeps its mode; a new one is the user's alone.
        EXPECT_EQ(modeOf(target) & 07777, row.kind == PathKind::DanglingLink ? 0600u : 0640u);
        // Renaming a finished file onto path would replace the link itself. The link must stay,
        // with the new content in the file it names.
        if (path != target) {
            EXPECT_TRUE(std::filesystem::is_symlink(path));
        }
        return;
    }
    // An update reports an unsuitable path as a write error, even where reading the same path
    // gives REGDB_E_READREGDB further down.
    EXPECT_EQ(update.result, REGDB_E_WRITEREGDB);
    EXPECT_NE(update.description.find(path), std::string::npos) << update.description;
    EXPECT_NE(update.description.find(row.refusal), std::string::npos) << update.description;
    // Nothing replaced, nothing made beside it.
    EXPECT_EQ(modeOf(path), before);
    // The read-only file is the one refused path with text to compare. Opening the FIFO here would
    // block the test process, which no timer guards.
    if (row.kind == PathKind::ReadOnlyFile) {
        EXPECT_EQ(registryText(), "[Old]\n@=1\n");
    } else {
        EXPECT_FALSE(std::filesystem::exists(path + ".lock"));
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    // Reading does not hang or run on either.
    const BoundedOutcome read = runBounded([] {
        HRESULT result = S_OK;
        readRegistry(&result);
        return result;
    });
    ASSERT_TRUE(read.finished);
    // A read-only file is refused for writing but still read normally.
    EXPECT_EQ(read.result, row.kind == PathKind::ReadOnlyFile ? S_OK : REGDB_E_READREGDB) << read.description;
}

INSTANTIATE_TEST_SUITE_P(Paths, RegistryPathKind,
                         ::testing::Values(PathKindCase{"RegularFile", PathKind::RegularFile, nullptr},
                                           PathKindCase{"LinkToAFile", PathKind::LinkToFile, nullptr},
                                           PathKindCase{"DanglingLink", PathKind::DanglingLink, nullptr},
                                           PathKindCase{"Folder", PathKind::Folder, "is a folder"},
                                           PathKindCase{"Fifo", PathKind::Fifo, "is a FIFO"},
                                           PathKindCase{"ReadOnlyFile", PathKind::ReadOnlyFile, "is read-only"},
                                           PathKindCase{"DevNull", PathKind::DevNull, "is a device"},
                                           PathKindCase{"DevFull", PathKind::DevFull, "is a device"}),
                         [](const ::testing::TestParamInfo<PathKindCase>& info) { return info.param.name; });

// The system's own nodes exist without root, so reading is covered here even where the device rows
// above are skipped. The refusal must rest on the file type: /dev/null read as a file would look
// like an empty registry.
TEST_F(RegistryFile, TheSystemsDevicesAreRefusedWithoutReading)
{
    // Reading only: a write that went wrong would replace the system's file.
    for (const char* device : {"/dev/null", "/dev/full", "/dev/zero"}) {
        ::setenv("QOMA_COM_REGISTRY", device, 1);
        const BoundedOutcome read = runBounded([] {
            HRESULT result = S_OK;
            readRegistry(&result);
            return result;
        });
        ASSERT_TRUE(read.finished) << device;
        EXPECT_EQ(read.result, REGDB_E_READREGDB) << device;
        EXPECT_NE(read.description.find("is a device"), std::string::npos) << read.description;
    }
}

TEST_F(RegistryFile, AnOversizedFileIsNeitherReadNorReplaced)
{
    // The text is 9 bytes before the x's, 1048576 of them and a line feed: 1048586 bytes, ten over
    // the limit of 1048576.
    const std::string text = "[K]\nName=" + std::string(1 << 20, 'x') + "\n";
    writeRegistryText(text);
    HRESULT read = S_OK;
    EXPECT_FALSE(readRegistry(&read));
    EXPECT_EQ(read, REGDB_E_READREGDB);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    Bstr description;
    info->GetDescription(description.out());
    EXPECT_NE(description.utf8().find("larger than the limit"), std::string::npos) << description.utf8();
    // The update fails with the read error because it must read the file before it can change it.
    EXPECT_EQ(setK(), REGDB_E_READREGDB);
    EXPECT_EQ(registryText(), text);
}

} // namespace
