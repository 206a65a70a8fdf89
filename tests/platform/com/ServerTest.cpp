/*
 * Takes the toy server library through the whole path from registration to use. qoma-regsvr, run
 * as a process of its own, writes the classes to the temporary registration file; the client
 * functions in this process then look a class up there, load the library and call its objects.
 * ServerTest registers the library before each test, while RegsvrFailure gives the tool a file it
 * cannot use and examines its messages. The library can stay loaded from one test to the next, so
 * an object that is never released would upset the tests on unloading.
 */
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <vector>

#include "com/Client.h"
#include "com/ErrorInfo.h"
#include "com/Server.h"
#include "platform/com/support/TempRegistry.h"
#include "platform/com/toyserver/ToyInterfaces.h"

// Handed to posix_spawn so that the tool sees the same QOMA_COM_REGISTRY as this process and both
// work on one file.
extern char** environ;

using namespace qoma::com;

namespace {

// The resolved path is what the tests expect in the InprocServer32 key, and what ServerModule uses
// to find the library already loaded.
std::string toyServerPath()
{
    char resolved[PATH_MAX];
    const std::string path = std::string(QOMA_PROGRAM_DIR) + "/" + kToyServerFile;
    return ::realpath(path.c_str(), resolved) ? resolved : path;
}

// Gives the tool's exit code, or -1 when it did not start or was ended by a signal. Callers that
// expect success must therefore compare with 0.
int runRegsvr(std::vector<std::string> args)
{
    const std::string program = std::string(QOMA_PROGRAM_DIR) + "/qoma-regsvr";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    // Taken after the insertion above, which moves the strings and would leave earlier pointers
    // dangling.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the tool with its standard error going to a file; the exit code, and
// what it wrote there.
int runRegsvrCapturing(std::vector<std::string> args, const std::string& errorFile, std::string& errors)
{
    const std::string program = std::string(QOMA_PROGRAM_DIR) + "/qoma-regsvr";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    // When the tool did not start, errors keeps what the caller passed in.
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Read after waitpid, when the tool has written its last line.
    std::ifstream in(errorFile);
    errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Loaded server library handle without loading it anew.
struct ServerModule {
    // RTLD_NOLOAD gives a handle if the library is already in the process and null if not, so the
    // handle doubles as the answer to "is it loaded?". A handle counts as a use of the library,
    // hence the dlclose in the destructor: without it this check would itself keep the library
    // loaded.
    void* handle = ::dlopen(toyServerPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ~ServerModule()
    {
        if (handle) ::dlclose(handle);
    }
    // Needs a handle that is not null, so a test asserts that first. E_FAIL stands for a missing
    // export and differs from both regular answers, S_OK and S_FALSE.
    HRESULT canUnloadNow() const
    {
        auto f = reinterpret_cast<DllCanUnloadNowFunction>(::dlsym(handle, "DllCanUnloadNow"));
        return f ? f() : E_FAIL;
    }
};

class ServerTest : public TempRegistry {
protected:
    void SetUp() override
    {
        // The base must go first: it prepares the temporary registry that the tool is about to
        // write to.
        TempRegistry::SetUp();
        ASSERT_EQ(runRegsvr({"-s", toyServerPath()}), 0);
    }
    // Derives the interface id from the pointer's type, so the two cannot disagree.
    template <class I>
    HRESULT create(std::u16string_view name, ComPtr<I>& out)
    {
        return createObject(name, iidOf<I>(), out.putVoid());
    }
};

// These keys form the chain a client follows: a name leads to the class id, and the class id leads
// to the library's full path under InprocServer32. The name without a version also points to the
// current version through CurVer.
TEST_F(ServerTest, ToolWritesTheClassKeys)
{
    const auto data = readRegistry();
    ASSERT_TRUE(data);
    const std::string clsid = guidToString(CLSID_ToyCounter);
    EXPECT_EQ(data->value("Qoma.ToyCounter.1"), "ToyCounter Class");
    EXPECT_EQ(data->value("Qoma.ToyCounter.1\\CLSID"), clsid);
    EXPECT_EQ(data->value("Qoma.ToyCounter\\CLSID"), clsid);
    EXPECT_EQ(data->value("Qoma.ToyCounter\\CurVer"), "Qoma.ToyCounter.1");
    EXPECT_EQ(data->value("CLSID\\" + clsid), "ToyCounter Class");
    EXPECT_EQ(data->value("CLSID\\" + clsid + "\\ProgID"), "Qoma.ToyCounter.1");
    EXPECT_EQ(data->value("CLSID\\" + clsid + "\\VersionIndependentProgID"), "Qoma.ToyCounter");
    EXPECT_TRUE(data->hasKey("CLSID\\" + clsid + "\\Programmable"));
    EXPECT_EQ(data->value("CLSID\\" + clsid + "\\InprocServer32"), toyServerPath());
    EXPECT_EQ(data->value("CLSID\\" + clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(data->value("CLSID\\" + clsid + "\\TypeLib"), guidToString(LIBID_ToyLib));
    EXPECT_EQ(data->value("TypeLib\\" + guidToString(LIBID_ToyLib) + "\\1.0"), "Toy library");
    EXPECT_EQ(data->value("Interface\\" + guidToString(IID_IToyCounter)), "IToyCounter");
}

// The foreign key is added after registering, so the tool has to remove its own keys from a file
// that something else has changed meanwhile.
TEST_F(ServerTest, ToolUnregistersAndKeepsForeignKeys)
{
    ASSERT_EQ(updateRegistry([](RegistryData& d) { return d.setValue("Other.Class", "@", "keep") ? S_OK : E_FAIL; }),
              S_OK);
    ASSERT_EQ(runRegsvr({"-u", "-s", toyServerPath()}), 0);
    const auto data = readRegistry();
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->hasKey("Qoma.ToyCounter.1"));
    EXPECT_FALSE(data->hasKey("Qoma.ToyCounter"));
    EXPECT_FALSE(data->hasKey("CLSID\\" + guidToString(CLSID_ToyCounter)));
    // The type library's own key must go, not just the "1.0" below it.
    EXPECT_FALSE(data->hasKey("TypeLib\\" + guidToString(LIBID_ToyLib)));
    EXPECT_FALSE(data->hasKey("Interface\\" + guidToString(IID_IToyCounter)));
    EXPECT_EQ(data->value("Other.Class"), "keep");
    ComPtr<IToyCounter> counter;
    // The name is gone, so creation already fails at the lookup, whether or not the library is
    // still loaded.
    EXPECT_EQ(create(u"Qoma.ToyCounter", counter), CO_E_CLASSSTRING);
}

TEST_F(ServerTest, ToolRefusesBadUse)
{
    EXPECT_NE(runRegsvr({}), 0);
    EXPECT_NE(runRegsvr({folder + "/missing.so"}), 0);
    EXPECT_NE(runRegsvr({std::string(QOMA_PROGRAM_DIR) + "/libqomacom.so"}), 0); // no server exports
}

// Covers the name with its version, the one without, a name in lower case, and the class id in
// braces in place of a name.
TEST_F(ServerTest, CreatedByEveryNameAndCalledThroughTheVtable)
{
    for (const char16_t* name :
         {u"Qoma.ToyCounter.1", u"Qoma.ToyCounter", u"qoma.toycounter", u"{3F0B7C52-6A1E-4C55-8C0E-1E5A2B7D9A11}"}) {
        ComPtr<IToyCounter> counter;
        ASSERT_EQ(create(name, counter), S_OK) << toUtf8(std::u16string_view(name));
        LONG value = 0;
        EXPECT_EQ(counter->increment(5, &value), S_OK);
        EXPECT_EQ(counter->increment(2, &value), S_OK);
        // 5 + 2 = 7 on each pass shows that each name gave a new object; a shared one would have
        // reached 14 on the second.
        EXPECT_EQ(value, 7);
        Bstr text;
        Bstr second("two");
        EXPECT_EQ(counter->describe(1, second.get(), 3, text.out()), S_OK);
        EXPECT_EQ(text.utf8(), "1|two|3");
    }
}

TEST_F(ServerTest, CalledThroughIDispatchByName)
{
    ComPtr<IDispatch> counter;
    ASSERT_EQ(create(u"Qoma.ToyCounter", counter), S_OK);
    // The arguments stand in call order, as the text "-4|x y|9" confirms, although
    // IDispatch::Invoke itself expects them last first.
    Variant args[] = {Variant(LONG{-4}), Variant("x y"), Variant(SHORT{9})};
    Variant text;
    ASSERT_EQ(invokeByName(counter.get(), u"Describe", DISPATCH_METHOD, args, &text), S_OK);
    EXPECT_EQ(toUtf8(text.bstrVal), "-4|x y|9");
    Variant label[] = {Variant("set by name")};
    ASSERT_EQ(invokeByName(counter.get(), u"label", DISPATCH_PROPERTYPUT, label, nullptr), S_OK);
    Variant read;
    // Reading a property takes no arguments, hence the empty span.
    ASSERT_EQ(invokeByName(counter.get(), u"label", DISPATCH_PROPERTYGET, std::span<VARIANT>(), &read), S_OK);
    EXPECT_EQ(toUtf8(read.bstrVal), "set by name");
}

// Each stage of creation has its own code: an unknown name, a class id without a registration, a
// library that does not know the class, and a library that cannot be loaded. The same key is
// rewritten from step to step to move the failure along.
TEST_F(ServerTest, CreationFailuresAreTold)
{
    ComPtr<IToyCounter> counter;
    EXPECT_EQ(create(u"No.Such.Class", counter), CO_E_CLASSSTRING);
    EXPECT_EQ(CoCreateInstance(CLSID_ToyUnknown, nullptr, CLSCTX_INPROC_SERVER, IID_IToyCounter, counter.putVoid()),
              REGDB_E_CLASSNOTREG);
    // Registered to our library, which does not make that class.
    const std::string unknown = "CLSID\\" + guidToString(CLSID_ToyUnknown) + "\\InprocServer32";
    ASSERT_EQ(
        updateRegistry([&](RegistryData& d) { return d.setValue(unknown, "@", toyServerPath()) ? S_OK : E_FAIL; }),
        S_OK);
    EXPECT_EQ(CoCreateInstance(CLSID_ToyUnknown, nullptr, CLSCTX_INPROC_SERVER, IID_IToyCounter, counter.putVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
    // A missing library, and a path that is not a full one.
    for (const std::string& path : {folder + "/gone.so", std::string(kToyServerFile)}) {
        // The second path is a bare file name. dlopen would search the system's library folders
        // for one, so the registry entry has to be refused unless it is a full path.
        ASSERT_EQ(updateRegistry([&](RegistryData& d) { return d.setValue(unknown, "@", path) ? S_OK : E_FAIL; }),
                  S_OK);
        EXPECT_EQ(CoCreateInstance(CLSID_ToyUnknown, nullptr, CLSCTX_INPROC_SERVER, IID_IToyCounter, counter.putVoid()),
                  CO_E_DLLNOTFOUND)
            << path;
    }
    ComPtr<IDispatch> wrongInterface;
    // Calls createObject directly because create() would ask for the pointer's own interface. The
    // class is found and made here; what fails is the request for an interface it does not have.
    EXPECT_EQ(createObject(u"Qoma.ToySingleton", IID_IToyCounter, wrongInterface.putVoid()), E_NOINTERFACE);
}

// The names with and without a version lead to the same object. Both pointers have the same
// interface type, so comparing them is meaningful, and the value set through one is read through
// the other.
TEST_F(ServerTest, SingletonFactoryHandsOutOneObject)
{
    ComPtr<IToySingleton> first, second;
    ASSERT_EQ(create(u"Qoma.ToySingleton", first), S_OK);
    ASSERT_EQ(create(u"Qoma.ToySingleton.1", second), S_OK);
    EXPECT_EQ(first.get(), second.get());
    ASSERT_EQ(first->put_value(31), S_OK);
    LONG value = 0;
    second->get_value(&value);
    EXPECT_EQ(value, 31);
}

// Runs for the ordinary factory and the singleton's, which must follow the same rules. The outer
// object is a real one, so the refusal is about aggregation and not about a bad argument.
TEST_F(ServerTest, FactoriesRefuseAggregationAndNullOut)
{
    for (const CLSID& clsid : {CLSID_ToyCounter, CLSID_ToySingleton}) {
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.putVoid()), S_OK);
        ComPtr<IUnknown> outer;
        ASSERT_EQ(createObject(u"Qoma.ToyCounter", IID_IUnknown, outer.putVoid()), S_OK);
        // Starts as a value that is not null, to show that the failing call clears the out
        // pointer.
        void* object = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(factory->CreateInstance(outer.get(), IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
    }
}

// Walks through what keeps a library in use: living objects, a held factory, a server lock and a
// client's hold on the singleton. The answer must be S_FALSE while one of them remains and S_OK as
// soon as the last is gone.
TEST_F(ServerTest, CanUnloadFollowsObjectsLocksAndFactories)
{
    ComPtr<IToyCounter> counter;
    ASSERT_EQ(create(u"Qoma.ToyCounter", counter), S_OK);
    // Opened after the first object exists, as the handle would be null before. It keeps the
    // library in memory for the whole test, so the export can still be called when no object is
    // left.
    ServerModule module;
    ASSERT_NE(module.handle, nullptr);
    EXPECT_EQ(module.canUnloadNow(), S_FALSE);
    ComPtr<IToyCounter> second;
    ASSERT_EQ(create(u"Qoma.ToyCounter", second), S_OK);
    counter.reset();
    EXPECT_EQ(module.canUnloadNow(), S_FALSE); // one object still lives
    second.reset();
    EXPECT_EQ(module.canUnloadNow(), S_OK);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_ToyCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.putVoid()),
              S_OK);
    EXPECT_EQ(module.canUnloadNow(), S_FALSE); // a held factory
    // The lock counts on its own, apart from references to the factory.
    factory->LockServer(TRUE);
    IClassFactory* raw = factory.detach();
    raw->Release();
    EXPECT_EQ(module.canUnloadNow(), S_FALSE); // the server lock
    raw->LockServer(FALSE);
    EXPECT_EQ(module.canUnloadNow(), S_OK);

    ComPtr<IToySingleton> single;
    ASSERT_EQ(create(u"Qoma.ToySingleton", single), S_OK);
    EXPECT_EQ(module.canUnloadNow(), S_FALSE); // a client holds the singleton
    // Only the client's reference counts: once it is released the library may go, even though the
    // same class hands out one shared object.
    single.reset();
    EXPECT_EQ(module.canUnloadNow(), S_OK);
}

// The inner block ends the counter's life before the second CoFreeUnusedLibraries; the first one
// must leave the library alone because the counter still lives in it.
TEST_F(ServerTest, UnusedLibraryIsUnloaded)
{
    {
        ComPtr<IToyCounter> counter;
        ASSERT_EQ(create(u"Qoma.ToyCounter", counter), S_OK);
        CoFreeUnusedLibraries();
        // The temporary closes its handle at the end of this statement, so looking does not keep
        // the library loaded for the next step.
        EXPECT_NE(ServerModule().handle, nullptr); // still in use
    }
    CoFreeUnusedLibraries();
    EXPECT_EQ(ServerModule().handle, nullptr);
    ComPtr<IToyCounter> again; // and loaded again on demand
    EXPECT_EQ(create(u"Qoma.ToyCounter", again), S_OK);
}

TEST_F(ServerTest, ErrorInfoOfAFailingCallNamesTheClass)
{
    ComPtr<IToyCounter> counter;
    ASSERT_EQ(create(u"Qoma.ToyCounter", counter), S_OK);
    // The argument becomes the low half of the code: 0x8004 marks a failure with an interface's
    // own meaning, and 0x0701 is 1793, the number in the description below.
    EXPECT_EQ(counter->failWith(0x0701), qoma::com::hresult(0x80040701));
    LONG value = 0;
    EXPECT_EQ(counter->increment(1, &value), S_OK); // a success leaves it alone
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    Bstr description, source;
    info->GetDescription(description.out());
    info->GetSource(source.out());
    EXPECT_EQ(description.utf8(), "toy failure 1793");
    // The source is the name with its version, even though the object was created by the name
    // without one.
    EXPECT_EQ(source.utf8(), "Qoma.ToyCounter.1");
    // COM clients ask this interface whether error info left by a call comes from the interface
    // they used.
    const auto support = counter.as<ISupportErrorInfo>();
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IToyCounter), S_OK);
}

// A registration file the tool cannot use: it says which file, which line
// and why, and leaves the file as it was.
struct ToolFailureCase {
    const char* name;
    const char* text; // of the registration file; null: a folder takes its place
    // Applied to a file with text; the folder row does not use it.
    mode_t mode;
    const char* reason; // what the message says besides the file's name
};

void PrintTo(const ToolFailureCase& row, std::ostream* out)
{
    *out << row.name;
}

// One byte over the bound of 1 MiB.
const std::string kOversizedRegistry = "[K]\nName=" + std::string((1 << 20) - 9, 'x') + "\n";

// Builds on TempRegistry, not ServerTest, whose SetUp would first register the library
// successfully.
class RegsvrFailure : public TempRegistry, public ::testing::WithParamInterface<ToolFailureCase> {};

TEST_P(RegsvrFailure, NamesTheFileTheLineAndTheReason)
{
    const ToolFailureCase& row = GetParam();
    if (row.text) {
        // The text goes in before the mode is set, as a 0444 file could not be written afterwards
        // by an ordinary user.
        writeRegistryText(row.text);
        ::chmod(registryFile.c_str(), row.mode);
    } else {
        std::filesystem::create_directory(registryFile);
    }
    std::string errors;
    EXPECT_NE(runRegsvrCapturing({toyServerPath()}, folder + "/stderr.txt", errors), 0);
    // The file's own words first, then what failed.
    const std::string first = errors.substr(0, errors.find('\n'));
    // The first line must begin with the tool's name and the quoted path, and carry the reason on
    // that same line.
    EXPECT_EQ(first.rfind("qoma-regsvr: '" + registryFile + "'", 0), 0u) << errors;
    EXPECT_NE(first.find(row.reason), std::string::npos) << errors;
    // The leading line feed requires this message to start a later line of its own, after the one
    // about the file.
    EXPECT_NE(errors.find("\nqoma-regsvr: DllRegisterServer of " + toyServerPath() + " failed"), std::string::npos)
        << errors;
    // A refused file keeps its text byte for byte; in the folder's case there is none to compare.
    if (row.text) {
        EXPECT_EQ(registryText(), row.text);
    }
}

// The oversized text is 9 bytes of "[K]\nName=", 1048567 x's and a line feed, which makes the
// 1048577 bytes named in the message. The row stores just a pointer to it, so that string has to
// live as long as the tests.
INSTANTIATE_TEST_SUITE_P(Files, RegsvrFailure,
                         ::testing::Values(ToolFailureCase{"StrayCarriageReturn", "[A]\n@=1\n[B]\n@=x\ry\n", 0600,
                                                           "line 4: value holds a carriage return"},
                                           ToolFailureCase{"LineWithoutEqualsSign", "[A]\nbroken\n", 0600,
                                                           "line 2: line without '='"},
                                           ToolFailureCase{"ReadOnlyFile", "[A]\n@=1\n", 0444, "is read-only"},
                                           ToolFailureCase{"FolderInItsPlace", nullptr, 0, "is a folder"},
                                           ToolFailureCase{"OverItsBound", kOversizedRegistry.c_str(), 0600,
                                                           "holds 1048577 bytes, larger than the limit of 1048576 bytes"}),
                         [](const ::testing::TestParamInfo<ToolFailureCase>& info) { return info.param.name; });

} // namespace
