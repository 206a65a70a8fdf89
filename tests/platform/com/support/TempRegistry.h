/*
 * Creates a fresh folder before each test and removes it afterwards, so registrations cannot leak
 * between tests. The text helpers read and replace the registration file directly.
 */
#pragma once
// A fixture that points the registration file and the user's config folder
// at a temporary folder of the test's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "com/Registry.h"

class TempRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qoma-com-XXXXXX").string();
        // mkdtemp rewrites the X characters in place, so the folder's name is known only after
        // this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        registryFile = folder + "/com-registry.ini";
        ::setenv("QOMA_COM_REGISTRY", registryFile.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("QOMA_COM_REGISTRY");
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string registryText() const
    {
        // A file that does not exist yet reads as empty text.
        std::ifstream in(registryFile);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void writeRegistryText(const std::string& text) const { std::ofstream(registryFile) << text; }

    std::string folder;
    std::string registryFile;
};
