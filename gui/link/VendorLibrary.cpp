/*
 * Finds a function's address by name, loading the library on the first request and keeping the
 * module for later ones. A failed load keeps nothing, so the next request tries again.
 */
#include "link/VendorLibrary.h"

#include "qoma/loader/Module.h"
#include "qoma/loader/ModuleNames.h"

#include <QDir>
#include <QFileInfo>

namespace qoma::gui {

VendorLibrary::VendorLibrary(QString programFolder, QString name)
    : programFolder_(std::move(programFolder)), name_(std::move(name))
{}

// Defined here because the header only declares Module, and deleting it through the unique_ptr
// needs the complete type.
VendorLibrary::~VendorLibrary() = default;

void* VendorLibrary::entry(const char* function)
{
    const std::string file = qoma::loader::libraryFileName(name_.toStdString());
    if (!module_) {
        const QFileInfo beside(QDir(programFolder_).filePath(QString::fromStdString(file)));
        if (!programFolder_.isEmpty() && beside.isFile())
            module_ = qoma::loader::Module::load(beside.absoluteFilePath().toStdString());
        // Also reached when the file in the program folder exists but did not load.
        if (!module_) module_ = qoma::loader::Module::load(file);
        if (!module_)
            throw LinkFailure(QStringLiteral("The library %1 cannot be loaded: %2")
                                  .arg(QString::fromStdString(file),
                                       QString::fromStdString(qoma::loader::Module::lastLoadError())));
    }
    void* address = module_->symbol(function);
    if (!address)
        throw LinkFailure(QStringLiteral("The library %1 has no function %2")
                              .arg(QString::fromStdString(file), QString::fromLatin1(function)));
    return address;
}

} // namespace qoma::gui
