#include <gtest/gtest.h>

#include <set>

#include "com/Registry.h"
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

TEST(RegistryData, MalformedTextIsRefused) {
  for (const char* text : {"@=value outside\n", "[Key\n", "[Key]\nno equals sign\n", "[Key]\n=empty name\n", "[]\n"})
    EXPECT_FALSE(RegistryData::parse(text)) << text;
}

TEST(RegistryData, RemoveTreeTakesSubkeysOnly) {
  RegistryData data;
  data.setValue("CLSID\\{A}", "@", "a");
  data.setValue("CLSID\\{A}\\ProgID", "@", "x");
  data.setValue("CLSID\\{AB}", "@", "other");  // shares the prefix text, not the key
  data.removeTree("clsid\\{a}");
  EXPECT_FALSE(data.hasKey("CLSID\\{A}\\ProgID"));
  EXPECT_TRUE(data.hasKey("CLSID\\{AB}"));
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

}  // namespace
