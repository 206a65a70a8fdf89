// The communication manager's folders, documents and settings file. The
// manager is one per process: the environment below builds it once, with a
// module folder of its own and a program folder named "de".

#include "nexolink/environment/EnvironmentTestSupport.h"

#include "common/ErrorHandler.h"
#include "model/CommunicationManager.h"
#include "environment/ComponentFolders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace Nexolink {
namespace {

namespace fs = std::filesystem;
using corvane::WString;
using corvane::XmlDom;
using testing::folderText;
using testing::readBytes;
using testing::shippedXml;
using testing::TempFolder;
using testing::text;
using testing::writeText;

// Prepares the process before the manager is first built. The order in SetUp matters:
// dictionaries, current directory and both path overrides must be in place before getInstance(),
// because the build already reads and creates files. The folders are static so that tests can
// reach them without the environment object, which GoogleTest owns.
class ManagerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        root_ = std::make_unique<TempFolder>();
        languageFolder_ = root().path() / "module" / "xml" / "de";
        fs::create_directories(languageFolder_);
        // The shipped English files stand in for the German ones, except for the translation
        // dictionary written below. Its "Verbindung" therefore shows which folder was read.
        for (const char* name :
             {"Nexo_Err.xml", "Nexo_Err.xsd", "Nexo_Trans.xsd", "Protocol_Err.xml", "Protocol_Err.xsd"}) {
            fs::copy_file(shippedXml() / "EN" / name, languageFolder_ / name);
        }
        writeText(languageFolder_ / "Nexo_Trans.xml",
                  "<Dictionary><Label id='LABEL_CONNECTION'>Verbindung</Label></Dictionary>");
        fs::create_directories(root().path() / "cwd");
        // With no path set, the build makes its "xml" folder relative to the current directory.
        // Without this change of directory it would land wherever the test program was started.
        ASSERT_EQ(chdir((root().path() / "cwd").c_str()), 0);
        setModuleDirectoryOverride(text(root().path() / "module"));
        setProgramPathOverride(text(root().path() / "de" / "qoma"));
        // Called for its effect alone: this first call builds the manager while everything above
        // is in place.
        CommunicationManager::getInstance();
    }
    // Removes the folder tree while the manager lives on, so nothing may use its files after this.
    void TearDown() override { root_.reset(); }

    static const TempFolder& root() { return *root_; }
    static const fs::path& languageFolder() { return languageFolder_; }

private:
    static inline std::unique_ptr<TempFolder> root_;
    static inline fs::path languageFolder_;
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new ManagerEnvironment);

CommunicationManager& manager()
{
    return CommunicationManager::getInstance();
}

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A data folder that holds its "xml" folder already, as a program's does.
        fs::create_directories(data_.path() / "xml");
        // Cleared first, because a last-settings path left by an earlier test would win over the
        // data path set next and the test would work in a foreign folder.
        manager().setLastSettingsPath(WString());
        ASSERT_EQ(manager().setDataPath(text(data_.path())), S_OK);
    }
    TempFolder data_;
};

TEST_F(ManagerTest, DictionariesComeFromTheLanguageFolderOfTheModule)
{
    EXPECT_EQ(getModuleDirectory().toUtf8(), folderText(ManagerEnvironment::root().path() / "module"));
    WString value;
    ASSERT_NE(manager().getTranslationDom(), nullptr);
    ASSERT_TRUE(manager().getTranslationDom()->readValue("Dictionary/Label", "id=LABEL_CONNECTION", value));
    EXPECT_EQ(value.toUtf8(), "Verbindung");
    ASSERT_NE(manager().getProtocolErrorDom(), nullptr);
    EXPECT_TRUE(manager().getProtocolErrorDom()->readValue("Protocol/Modbus/Label", "id=0x00000002", value));
    // The error texts too, loaded by setting the data path.
    EXPECT_EQ(corvane::ErrorHandler::getInstance().getErrorText(0x80040909).toUtf8(),
              "The XML file cannot be written: no file name.");
}

// The manager's build made the "xml" folder below the current directory, no
// path being set then; setting a path makes none.
TEST_F(ManagerTest, OnlyTheBuildMakesTheSettingsFolder)
{
    EXPECT_TRUE(fs::is_directory(ManagerEnvironment::root().path() / "cwd" / "xml"));
    TempFolder other;
    // Two missing levels, so that even a parent folder created on the way would be noticed.
    const fs::path fresh = other.path() / "not" / "yet";
    manager().setDataPath(text(fresh));
    manager().setLastSettingsPath(text(fresh));
    EXPECT_FALSE(fs::exists(fresh));
    // The document names its file although the folder does not exist; a missing folder is no
    // obstacle to setting the path.
    EXPECT_EQ(manager().getLastSettingsDom()->getFileName().toUtf8(), folderText(fresh) + "xml/LastSettings.xml");
    manager().setLastSettingsPath(WString());
    manager().setDataPath(WString());
    // With both paths empty the name becomes relative to the current directory, the same place the
    // build used.
    EXPECT_EQ(manager().getLastSettingsDom()->getFileName().toUtf8(), "xml/LastSettings.xml");
}

// A '$' stands for the test's data folder, which does not exist yet when the rows are built. The
// name becomes part of the test's name, so it must consist of letters, digits or underscores.
struct PathCase {
    std::string name;
    std::string given;
    std::string stored;
};

// GoogleTest finds this function by the type of its argument and prints the row's name in messages
// in place of its bytes.
void PrintTo(const PathCase& row, std::ostream* out)
{
    *out << row.name;
}

class ManagerPathTest : public ManagerTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(ManagerPathTest, PathsAreTrimmedAndEndWithASlash)
{
    // Replaces the first '$' by the folder: "$/" becomes the folder's path with a slash behind it.
    // A pattern without '$', such as " \n", comes back unchanged.
    auto fill = [this](std::string pattern) {
        const std::size_t at = pattern.find('$');
        if (at != std::string::npos) pattern.replace(at, 1, data_.path().string());
        return pattern;
    };
    manager().setDataPath(WString::fromUtf8(fill(GetParam().given)));
    EXPECT_EQ(manager().getDataPath().toUtf8(), fill(GetParam().stored));
    // For the empty rows the last-settings path falls back to the data path. That was just set
    // from the same row and is empty too, so one expected value serves both checks.
    manager().setLastSettingsPath(WString::fromUtf8(fill(GetParam().given)));
    EXPECT_EQ(manager().getLastSettingsPath().toUtf8(), fill(GetParam().stored));
}

INSTANTIATE_TEST_SUITE_P(Paths, ManagerPathTest,
                         ::testing::Values(PathCase{"Plain", "$", "$/"}, PathCase{"WithSlash", "$/", "$/"},
                                           PathCase{"WithBlanks", " \t$\r\n", "$/"}, PathCase{"Empty", "", ""},
                                           PathCase{"BlanksOnly", " \n", ""}),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST_F(ManagerTest, TheLastSettingsPathWinsOverTheDataPath)
{
    TempFolder other;
    // No last-settings path is set at this point, so the getter answers with the data path.
    EXPECT_EQ(manager().getLastSettingsPath().toUtf8(), folderText(data_.path()));
    manager().setLastSettingsPath(text(other.path()));
    EXPECT_EQ(manager().getLastSettingsPath().toUtf8(), folderText(other.path()));
    EXPECT_EQ(manager().getDataPath().toUtf8(), folderText(data_.path()));
    EXPECT_EQ(manager().getLastSettingsDom()->getFileName().toUtf8(),
              folderText(other.path()) + "xml/LastSettings.xml");
    EXPECT_EQ(manager().getLastSettingsDom()->getSchemaLocation().toUtf8(),
              folderText(other.path()) + "xml/LastSettings.xsd");

    TempFolder third;
    manager().setDataPath(text(third.path())); // changes nothing while a last-settings path is set
    EXPECT_EQ(manager().getLastSettingsPath().toUtf8(), folderText(other.path()));

    // Clearing the winning path brings the third folder to light: the data path was stored above
    // although it had no effect then.
    manager().setLastSettingsPath(WString());
    EXPECT_EQ(manager().getLastSettingsPath().toUtf8(), folderText(third.path()));
    EXPECT_EQ(manager().getLastSettingsDom()->getFileName().toUtf8(),
              folderText(third.path()) + "xml/LastSettings.xml");
}

TEST_F(ManagerTest, SettingsAreWrittenWhereTheyGoAndReadBack)
{
    TempFolder settings;
    const fs::path folder = settings.path() / "some" / "where";
    // Setting a path makes no folder, so "xml" must exist before updateFile() can write into it.
    fs::create_directories(folder / "xml");
    manager().setLastSettingsPath(text(folder));

    std::shared_ptr<XmlDom> dom = manager().getLastSettingsDom();
    // A branch ends with a slash and keys are simply appended, as in "ComParameter/ModbusTCP/" +
    // "NodeGuard/Interval". A key with a slash in it makes a nested element.
    const WString tcp = CommunicationManager::getSettingsBranch("ModbusTCP", false);
    const WString scan = CommunicationManager::getSettingsBranch("ModbusRS485", true);
    ASSERT_TRUE(dom->writeValue(tcp + "IpAddress", "192.168.0.5"));
    ASSERT_TRUE(dom->writeValue(tcp + "NodeGuard/Interval", "3"));
    ASSERT_TRUE(dom->writeValue(scan + "ScanRange", "1-5"));
    ASSERT_TRUE(dom->updateFile()) << dom->getLastErrorText().toUtf8();

    // The file names its schema; with the shipped one beside it, it validates.
    const fs::path file = folder / "xml" / "LastSettings.xml";
    fs::copy_file(shippedXml() / "LastSettings.xsd", folder / "xml" / "LastSettings.xsd");
    XmlDom check(text(file), WString());
    EXPECT_TRUE(check.parseFile(true)) << check.getLastErrorText().toUtf8();

    manager().setLastSettingsPath(text(folder)); // a fresh document from the file
    // Even the same path gives a new document. The old one is still held in dom, so the new one
    // cannot have its address, and the values read below come from the file and not from memory.
    ASSERT_NE(manager().getLastSettingsDom(), dom);
    WString value;
    ASSERT_TRUE(manager().getLastSettingsDom()->readValue(tcp + "NodeGuard/Interval", "", value));
    EXPECT_EQ(value.toUtf8(), "3");
    // The path is spelled out here so that the element name of the scan branch is checked
    // independently of getSettingsBranch().
    ASSERT_TRUE(manager().getLastSettingsDom()->readValue("ComParameter/ModbusRS485_NetworkScan/ScanRange", "", value));
    EXPECT_EQ(value.toUtf8(), "1-5");
}

TEST_F(ManagerTest, AFailedSettingsWriteLeavesTheOldFileIntact)
{
    const fs::path file = data_.path() / "xml" / "LastSettings.xml";
    writeText(file, "<ComParameter><ModbusTCP><IpAddress>10.0.0.1</IpAddress></ModbusTCP></ComParameter>");
    // SetUp read the settings before this file was there; setting the same path once more makes
    // the manager load it.
    manager().setDataPath(text(data_.path()));
    const std::string before = readBytes(file);
    std::shared_ptr<XmlDom> dom = manager().getLastSettingsDom();
    // XML 1.0 does not allow the character U+0001. The document in memory still accepts the value,
    // so the failure comes later, in updateFile(), which is the step under test.
    ASSERT_TRUE(dom->writeValue("ComParameter/ModbusTCP/IpAddress", WString(std::u16string(u"\u0001"))));
    EXPECT_FALSE(dom->updateFile());
    // Compared byte by byte, so that a file cut short or emptied by the failed write would show.
    EXPECT_EQ(readBytes(file), before);
}

// A settings file that is there but does not read whole: read up to its
// fault and written back, everything after the fault would be gone.
struct UnreadableSettings {
    const char* name;
    std::string content; // empty: a folder stands in the file's place
};

// Gives failure messages the row's name in place of its content.
void PrintTo(const UnreadableSettings& row, std::ostream* out)
{
    *out << row.name;
}

class UnreadableSettingsFile : public ManagerTest, public ::testing::WithParamInterface<UnreadableSettings> {
protected:
    fs::path file() const { return data_.path() / "xml" / "LastSettings.xml"; }
    // For the folder case the subfolder "inside" serves as a mark by which holdsTheOriginal()
    // knows the folder again after it was renamed.
    void putInPlace() const
    {
        if (GetParam().content.empty())
            fs::create_directories(file() / "inside");
        else
            writeText(file(), GetParam().content);
    }
    // The names beside the settings file that hold what was set aside.
    std::vector<fs::path> setAside() const
    {
        std::vector<fs::path> found;
        // rfind() with start position 0 tests for a prefix. What follows the prefix is left open,
        // since it has to differ from one file to the next.
        for (const auto& entry : fs::directory_iterator(data_.path() / "xml"))
            if (entry.path().filename().string().rfind("LastSettings.xml.unreadable-", 0) == 0)
                found.push_back(entry.path());
        // A directory is listed in no fixed order; sorting gives the test a stable one.
        std::sort(found.begin(), found.end());
        return found;
    }
    bool holdsTheOriginal(const fs::path& path) const
    {
        // A folder has no bytes to compare, so its mark is looked for. A file must match its
        // original content exactly.
        if (GetParam().content.empty()) return fs::is_directory(path / "inside");
        return fs::is_regular_file(path) && readBytes(path) == GetParam().content;
    }
};

TEST_P(UnreadableSettingsFile, IsSetAsideUntouchedAndTheSettingsStartAfresh)
{
    putInPlace();
    manager().setDataPath(text(data_.path()));
    std::vector<fs::path> kept = setAside();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(holdsTheOriginal(kept[0]));
    // symlink_status() does not follow links, so even a dangling link left under the old name
    // would count as present.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file())));

    // Nothing of the file is taken: not even what came before its fault.
    std::shared_ptr<XmlDom> dom = manager().getLastSettingsDom();
    WString value;
    EXPECT_FALSE(dom->readValue("ComParameter/ModbusTCP/IpAddress", "", value));
    // The fresh document must be usable at once, and writing it must not touch the file set aside.
    ASSERT_TRUE(dom->writeValue("ComParameter/ModbusRS485/DeviceAddress", "3"));
    ASSERT_TRUE(dom->updateFile()) << dom->getLastErrorText().toUtf8();
    EXPECT_TRUE(holdsTheOriginal(kept[0]));

    // A second unreadable file goes beside the first, which stays as it was.
    fs::remove_all(file());
    // The file written above had to go first: the folder case cannot create a folder where a
    // regular file stands. The content is the same as the first time, so the two set-aside names
    // cannot depend on content alone.
    putInPlace();
    manager().setDataPath(text(data_.path()));
    kept = setAside();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(holdsTheOriginal(kept[0]));
    EXPECT_TRUE(holdsTheOriginal(kept[1]));
}

// ComParameter and ModbusTCP are left open for the rows to complete. The address in front is well
// formed, so a reader that keeps what it got before the fault would be caught by the test.
const std::string kBeforeTheFault = "<ComParameter><ModbusTCP><IpAddress>10.0.0.1</IpAddress>";

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSettingsFile,
    ::testing::Values(
        UnreadableSettings{"NullCharacterPartWay",
                           kBeforeTheFault + "<EthernetPort>&#0;</EthernetPort></ModbusTCP>"
                                             "<ModbusRS485><DeviceAddress>7</DeviceAddress></ModbusRS485></ComParameter>"},
        UnreadableSettings{"UnclosedElement", kBeforeTheFault + "</ComParameter>"},
        UnreadableSettings{"NoXmlAtAll", "LastSettings"},
        UnreadableSettings{"FolderInItsPlace", ""}),
    [](const ::testing::TestParamInfo<UnreadableSettings>& info) { return std::string(info.param.name); });

TEST_F(ManagerTest, AMissingOrReadableSettingsFileIsNotSetAside)
{
    // Covers the missing file: the folder is still empty, and this call must not leave anything in
    // it, which the count at the end would show.
    manager().setDataPath(text(data_.path()));
    const fs::path file = data_.path() / "xml" / "LastSettings.xml";
    writeText(file, "<ComParameter><ModbusTCP><IpAddress>10.0.0.1</IpAddress></ModbusTCP></ComParameter>");
    manager().setDataPath(text(data_.path()));
    WString value;
    EXPECT_TRUE(manager().getLastSettingsDom()->readValue("ComParameter/ModbusTCP/IpAddress", "", value));
    EXPECT_EQ(value.toUtf8(), "10.0.0.1");
    // Counts everything in the folder, so a set-aside copy under some other name would be noticed
    // as well. The one entry is the settings file itself.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(data_.path() / "xml")) ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(ManagerTest, ErrorTextsThatDoNotLoadAreReportedButThePathIsTaken)
{
    const fs::path errors = ManagerEnvironment::languageFolder() / "Nexo_Err.xml";
    // The language folder is shared by all tests of the process, so the good text is kept and
    // written back below. Otherwise the setDataPath() check in each later SetUp would fail.
    const std::string good = readBytes(errors);
    writeText(errors, "<Dictionary>");
    TempFolder other;
    // E_FAIL speaks of the error texts alone. The path and the settings document have already
    // changed, so a caller must not take this result to mean that the old path is still in force.
    EXPECT_EQ(manager().setDataPath(text(other.path())), E_FAIL);
    EXPECT_EQ(manager().getDataPath().toUtf8(), folderText(other.path()));
    EXPECT_EQ(manager().getLastSettingsDom()->getFileName().toUtf8(),
              folderText(other.path()) + "xml/LastSettings.xml");
    writeText(errors, good);
    EXPECT_EQ(manager().setDataPath(text(other.path())), S_OK);
}

TEST_F(ManagerTest, AHeldDocumentOutlivesAPathChange)
{
    std::shared_ptr<XmlDom> held = manager().getLastSettingsDom();
    TempFolder other;
    manager().setDataPath(text(other.path()));
    // The manager swaps in a new document and does not alter the old one, which stays alive
    // through the caller's shared pointer.
    EXPECT_NE(manager().getLastSettingsDom(), held);
    EXPECT_TRUE(held->writeValue("ComParameter/ModbusTCP/EthernetPort", "502"));
    // The held document keeps its own file name and therefore still writes to the first folder,
    // not to the one set since.
    EXPECT_TRUE(held->updateFile());
    EXPECT_TRUE(fs::exists(data_.path() / "xml" / "LastSettings.xml"));
}

TEST(ManagerBranches, NameTheProtocolAndTheNetworkScanFlavour)
{
    // The flag adds "_NetworkScan" to the protocol's element, so a normal connection and a scan
    // over the same protocol keep separate settings.
    EXPECT_EQ(CommunicationManager::getSettingsBranch("ModbusRS485", false).toUtf8(), "ComParameter/ModbusRS485/");
    EXPECT_EQ(CommunicationManager::getSettingsBranch("ModbusRS485", true).toUtf8(),
              "ComParameter/ModbusRS485_NetworkScan/");
}

TEST_F(ManagerTest, WorkersCopyPathsAndDocumentsWhileTheClientChangesThem)
{
    TempFolder other;
    std::atomic<bool> done{false};
    // The worker copies the pointer and the path while the other thread replaces them. Each copy
    // must be whole and usable, whichever side of a change it falls on.
    std::thread worker([&] {
        while (!done.load()) {
            std::shared_ptr<XmlDom> dom = manager().getLastSettingsDom();
            const WString path = manager().getLastSettingsPath();
            EXPECT_TRUE(dom != nullptr);
            // Holds because the client sets nothing but non-empty paths in its loop; an empty path
            // here would be a state it never asked for.
            EXPECT_FALSE(path.empty());
            manager().getTranslationDom();
        }
    });
    for (int i = 0; i < 20; ++i) {
        // Even rounds take the data folder and odd ones the other, so the path differs from the
        // previous round's from the second round on.
        manager().setLastSettingsPath(text(i % 2 ? other.path() : data_.path()));
        manager().setDataPath(text(data_.path()));
    }
    // Must come before join(): the worker leaves its loop on this flag alone, and join() would
    // otherwise wait forever.
    done = true;
    worker.join();
}

} // namespace
} // namespace Nexolink
