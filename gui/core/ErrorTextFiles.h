#pragma once
// The error-code files of the program folder (errcodes.ini, sigerror.ini):
// their section "Errortext" read once and again only when a file changed,
// for every road that names a code (a file's error memory names thousands).
// The program's state holds the one instance; copies of the state share it.

#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace qoma::gui::Util {

class ErrorTextFiles {
public:
    // The value of key in section "Errortext" of the file at path, as the
    // private-profile reader gives it; none without file, section or key.
    std::optional<std::string> value(const QString& path, const std::string& key) const;
    // How often the files were read so far.
    int reads() const;

private:
    struct Sections;
    // Made on the first lookup.
    mutable std::shared_ptr<Sections> sections_;
};

} // namespace qoma::gui::Util
