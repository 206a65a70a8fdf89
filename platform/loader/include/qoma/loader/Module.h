#pragma once

#include <memory>
#include <string>

namespace qoma::loader {

// One loaded shared library; unloaded when the object goes.
class Module {
public:
    // Loads the file at the path, or by the system's search when the text
    // has no "/". The name is used as given (see libraryFileName). Nothing
    // when it cannot be loaded; lastLoadError() then says why.
    static std::unique_ptr<Module> load(const std::string& path);
    static std::string lastLoadError();

    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The entry point of that name (decorated names are mapped, see
    // exportName); null when the library has none.
    void* symbol(const std::string& name) const;
    // The path of the file the system loaded.
    std::string path() const;

private:
    explicit Module(void* handle) : handle_(handle) {}
    void* handle_;
};

} // namespace qoma::loader
