#include <gtest/gtest.h>

#include <set>

#include "com/Registry.h"
#include "com/Server.h"
#include "platform/com/support/TempRegistry.h"

using namespace qoma::com;

namespace {

TEST(RegistryData, ParseSerializeRoundTrip) {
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
  EXPECT_EQ(again->serialize(), data->serialize());
}

TEST(RegistryData, ValuesKeepEqualsSignsAndSpaces) {
  auto data = RegistryData::parse("[K]\n@=/path with spaces/a=b.so\n");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->value("K"), "/path with spaces/a=b.so");
}

struct MalformedCase {
  const char* name;
  const char* text;
  const char* error;  // the line and the reason
};

// Rows are named by their name alone, in test names and failure reports.
void PrintTo(const MalformedCase& row, std::ostream* out) { *out << row.name; }

class RegistryMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(RegistryMalformed, TextIsRefusedNamingTheLine) {
  std::string error;
  EXPECT_FALSE(RegistryData::parse(GetParam().text, &error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RegistryMalformed,
    ::testing::Values(MalformedCase{"ValueOutsideASection", "@=value outside\n", "line 1: value outside a section"},
                      MalformedCase{"UnterminatedSection", "[Key\n", "line 1: unterminated section name"},
                      MalformedCase{"NoEqualsSign", "[Key]\nno equals sign\n", "line 2: line without '='"},
                      MalformedCase{"EmptyValueName", "[Key]\n=empty name\n", "line 2: invalid value name"},
                      MalformedCase{"EmptySection", "[]\n", "line 1: invalid key path"},
                      MalformedCase{"StrayCarriageReturnInValue", "[Key]\n@=a\rb\n",
                                    "line 2: value holds a carriage return"},
                      MalformedCase{"TwoCarriageReturnsAtTheEnd", "[Key]\nName=v\r\r\n[Next]\n",
                                    "line 2: value holds a carriage return"},
                      MalformedCase{"CarriageReturnInLastLine", "[Key]\n@=ok\nName=a\rb",
                                    "line 3: value holds a carriage return"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST(RegistryData, CrLfLineEndsAreAccepted) {
  auto data = RegistryData::parse("[Key]\r\n@=value\r\nName=other\r\n");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->value("Key"), "value");
  EXPECT_EQ(data->value("Key", "Name"), "other");
}

TEST(RegistryData, RemoveTreeTakesSubkeysOnly) {
  RegistryData data;
  data.setValue("A", "@", "parent");
  data.setValue("A\\K", "@", "a");
  data.setValue("A\\K\\Sub", "@", "x");
  data.setValue("A\\KZ", "@", "sibling");  // its path starts with the removed one's text
  data.setValue("A\\KZ\\Sub", "@", "y");
  data.removeTree("a\\k");
  EXPECT_FALSE(data.hasKey("A\\K"));
  EXPECT_FALSE(data.hasKey("A\\K\\Sub"));
  EXPECT_EQ(data.value("A\\KZ"), "sibling");
  EXPECT_EQ(data.value("A\\KZ\\Sub"), "y");
  EXPECT_EQ(data.value("A"), "parent");
}

TEST(RegistryData, LineBreaksCannotBeWritten) {
  RegistryData data;
  EXPECT_FALSE(data.setValue("K", "@", "two\nlines"));
  EXPECT_FALSE(data.setValue("K]\n[Injected", "@", "x"));
  EXPECT_FALSE(data.hasKey("K"));
}

using RegistryFile = TempRegistry;

TEST_F(RegistryFile, PathFromEnvironmentOrUserConfig) {
  EXPECT_EQ(registryPath(), registryFile);
  ::unsetenv("QOMA_COM_REGISTRY");
  EXPECT_EQ(registryPath(), folder + "/config/QOMA/com-registry.ini");
}

TEST_F(RegistryFile, UpdateCreatesFoldersAndWritesWholeFile) {
  ::unsetenv("QOMA_COM_REGISTRY");
  ASSERT_EQ(updateRegistry([](RegistryData& d) { return d.setValue("K", "@", "v") ? S_OK : E_FAIL; }), S_OK);
  const auto data = readRegistry();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->value("K"), "v");
  // No temporary file is left beside it.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder + "/config/QOMA"))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"com-registry.ini", "com-registry.ini.lock"}));
}

TEST_F(RegistryFile, MalformedFileIsNeitherReadNorOverwritten) {
  writeRegistryText("[Broken\n");
  HRESULT read = S_OK;
  EXPECT_FALSE(readRegistry(&read));
  EXPECT_EQ(read, REGDB_E_READREGDB);
  EXPECT_EQ(updateRegistry([](RegistryData& d) { return d.setValue("K", "@", "v") ? S_OK : E_FAIL; }),
            REGDB_E_READREGDB);
  EXPECT_EQ(registryText(), "[Broken\n");
}

TEST_F(RegistryFile, FailedChangeLeavesFileAsItWas) {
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
  const char* description;  // of the class registered
  bool fileInTheWay;        // a folder takes the registration file's place
};

void PrintTo(const UnwritableCase& row, std::ostream* out) { *out << row.name; }

class RegistrationNotWritten : public TempRegistry, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(RegistrationNotWritten, GivesTheWriteError) {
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

}  // namespace
