#pragma once
// A vendor library the program's own links bind by name on first use: from
// the program folder first, then by the system's search. A library or entry
// point that cannot be found raises a LinkFailure that names it, which the
// connect reports as a message.

#include "link/OwnLink.h"

#include <QString>

#include <memory>

namespace qoma::loader {
class Module;
}

namespace qoma::gui {

class VendorLibrary {
public:
    // name: the library as the program names it ("pcan_usb.dll").
    VendorLibrary(QString programFolder, QString name);
    ~VendorLibrary();
    VendorLibrary(const VendorLibrary&) = delete;
    VendorLibrary& operator=(const VendorLibrary&) = delete;

    // The entry point; throws LinkFailure when the library or it is missing.
    void* entry(const char* function);
    template <typename Function>
    Function bound(const char* function)
    {
        return reinterpret_cast<Function>(entry(function));
    }

private:
    QString programFolder_;
    QString name_;
    std::unique_ptr<qoma::loader::Module> module_;
};

} // namespace qoma::gui
