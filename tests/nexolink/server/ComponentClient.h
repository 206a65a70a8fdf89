#pragma once
// A client of the component as any program would be one: it registers
// libnexolink.so into a registration file of its own (qoma-regsvr), creates
// the communication manager by ProgID and reads the error info the calls
// leave. It sees the type library's headers and the COM client calls only.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "com/Bstr.h"
#include "com/Client.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/Server.h"
#include "platform/com/support/TempRegistry.h"
#include "typelib/Nexolink.h"

namespace qoma::testing {

inline std::string componentLibraryPath()
{
    char resolved[PATH_MAX];
    const std::string path = std::string(QOMA_PROGRAM_DIR) + "/libnexolink.so";
    return ::realpath(path.c_str(), resolved) ? resolved : path;
}

// Runs qoma-regsvr quietly with the given option ("" or "-u"); its exit code.
inline int runRegsvr(const std::string& option, const std::string& library)
{
    const std::string command =
        "'" + std::string(QOMA_PROGRAM_DIR) + "/qoma-regsvr' -s " + option + " '" + library + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The loaded library's own answer, asked without loading it again.
inline HRESULT canUnloadNow()
{
    void* handle = ::dlopen(componentLibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return E_UNEXPECTED;
    auto canUnload = reinterpret_cast<qoma::com::DllCanUnloadNowFunction>(::dlsym(handle, "DllCanUnloadNow"));
    const HRESULT answer = canUnload != nullptr ? canUnload() : E_UNEXPECTED;
    ::dlclose(handle);
    return answer;
}

// What the thread's error info said, taken (and so cleared) from the thread.
struct ErrorInfoSeen {
    bool present = false;
    std::string description;
    std::string source;
    GUID iid{};
};

inline ErrorInfoSeen takeErrorInfo()
{
    ErrorInfoSeen seen;
    qoma::com::ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK) return seen;
    seen.present = true;
    qoma::com::Bstr description, source;
    info->GetDescription(description.out());
    info->GetSource(source.out());
    info->GetGUID(&seen.iid);
    seen.description = description.utf8();
    seen.source = source.utf8();
    return seen;
}

class ComponentClient : public TempRegistry {
protected:
    static constexpr const char16_t* kProgId = u"Nexolink.CommunicationManagerInterface";
    static constexpr const char16_t* kVersionedProgId = u"Nexolink.CommunicationManagerInterface.1";

    void SetUp() override
    {
        TempRegistry::SetUp();
        ASSERT_EQ(runRegsvr("", componentLibraryPath()), 0);
        SetErrorInfo(0, nullptr);
    }

    // A copy of the component in a folder of the test's own, registered in
    // place of the shared one. Once loaded the component stays for the
    // process and keeps its manager's choices (a chosen protocol cannot be
    // unchosen); the copy loads afresh, so objects created from now on
    // start from a manager no earlier test has touched. Without its
    // dictionaries the copy cannot load its error texts.
    void registerOwnCopy(bool withDictionaries)
    {
        namespace fs = std::filesystem;
        const fs::path module = fs::path(folder) / "component";
        fs::create_directory(module);
        fs::copy_file(componentLibraryPath(), module / "libnexolink.so");
        fs::create_symlink(fs::path(QOMA_PROGRAM_DIR) / "libqomacom.so", module / "libqomacom.so");
        if (withDictionaries) fs::create_directory_symlink(fs::path(QOMA_PROGRAM_DIR) / "xml", module / "xml");
        EXPECT_EQ(runRegsvr("", (module / "libnexolink.so").string()), 0);
    }

    template <class I>
    HRESULT create(std::u16string_view name, qoma::com::ComPtr<I>& out)
    {
        return qoma::com::createObject(name, qoma::com::iidOf<I>(), out.putVoid());
    }

    // The manager, with a data path of the test's own (which loads the
    // component's error texts).
    qoma::com::ComPtr<Nexolink::ICommunicationManager> managerWithDataPath()
    {
        qoma::com::ComPtr<Nexolink::ICommunicationManager> manager;
        EXPECT_EQ(create(kProgId, manager), S_OK);
        if (manager) {
            qoma::com::Bstr path(qoma::com::utf8ToUtf16(folder));
            EXPECT_EQ(manager->put_dataPath(path.get()), S_OK);
        }
        return manager;
    }
};

} // namespace qoma::testing
