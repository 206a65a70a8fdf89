#pragma once
// Per-user settings of a test: the process gets its own XDG_CONFIG_HOME (set
// before Qt starts), and each test begins with the program's settings empty.

#include "core/SettingsKeys.h"

#include <QDir>
#include <QSettings>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace qoma::guitest {

class TestSettings {
public:
    static void prepareProcess()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qoma-gui-config-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a settings folder");
        folder() = pattern;
        setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(pattern));
    }
    static void cleanUpProcess()
    {
        std::error_code ignored;
        if (!folder().empty()) std::filesystem::remove_all(folder(), ignored);
    }
    static std::filesystem::path file()
    {
        return folder() / gui::settings::kOrganisation / (std::string(gui::settings::kApplication) + ".conf");
    }

    // Empties the program's settings; the start of every test that uses them.
    // The program's settings, as the program opens them.
    static QSettings open()
    {
        return QSettings(QString::fromLatin1(gui::settings::kOrganisation),
                         QString::fromLatin1(gui::settings::kApplication));
    }
    static void clear()
    {
        std::error_code ignored;
        std::filesystem::remove(file(), ignored);
        open().clear();
    }
    static void set(const char* key, const QVariant& value) { open().setValue(QString::fromLatin1(key), value); }

private:
    static std::filesystem::path& folder()
    {
        static std::filesystem::path path;
        return path;
    }
};

} // namespace qoma::guitest
