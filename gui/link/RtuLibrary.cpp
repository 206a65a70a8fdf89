/*
 * Binds the serial Modbus library at run time and wraps its C functions in calls that return Qt
 * types. Each wrapper first asks exports(), which loads the library and looks up its functions
 * once and from then on returns the kept outcome. With the library bound, the wrapper calls
 * through the function pointer and copies the returned text before handing it on. Without it, the
 * transactions answer with the stored reason, while closing, stopping the guard and setting the
 * folder do nothing.
 */
#include "link/RtuLibrary.h"

#include "qoma/loader/Module.h"
#include "qoma/loader/ModuleNames.h"
#include "rtulink/rtulink.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

namespace qoma::gui {

namespace {

// The library's texts are at most 255 characters and their zero.
constexpr std::size_t kTextBuffer = 256;
constexpr quint16 kTwoRegisters = 2;

// The function type comes from the library's header and only the name is looked up, so a library
// whose function has other parameters is not noticed here.
template <typename Function>
Function* bind(const qoma::loader::Module& module, const char* name)
{
    return reinterpret_cast<Function*>(module.symbol(name));
}

} // namespace

struct BoundRtuLibrary::Exports {
    decltype(::mbOpen)* open = nullptr;
    decltype(::mbClose)* close = nullptr;
    decltype(::mbReadObj)* readObj = nullptr;
    decltype(::mbWriteObj)* writeObj = nullptr;
    decltype(::mbDirect)* direct = nullptr;
    decltype(::mbGuardStart)* guardStart = nullptr;
    decltype(::mbGuardStop)* guardStop = nullptr;
    decltype(::mbSetErrcodesiniPath)* setErrcodesiniPath = nullptr;
    decltype(::mbStrCpyErrorString)* strCpyErrorString = nullptr;
    decltype(::mbGetVersionLib)* getVersionLib = nullptr;
};

BoundRtuLibrary::BoundRtuLibrary(QString programFolder) : programFolder_(std::move(programFolder)) {}

// Defined here because the header only declares Exports and Module, and the owning pointers need
// the complete types to delete them.
BoundRtuLibrary::~BoundRtuLibrary() = default;

const BoundRtuLibrary::Exports* BoundRtuLibrary::exports()
{
    // A failed attempt is remembered too: a library put in place later is not found by this
    // object.
    if (tried_) return exports_.get();
    tried_ = true;
    const std::string file = qoma::loader::libraryFileName(kLibraryName);
    const QString beside = QDir(programFolder_).filePath(QString::fromStdString(file));
    // An empty folder is left out because QDir takes an empty path as the current directory.
    if (!programFolder_.isEmpty() && QFileInfo(beside).isFile())
        module_ = qoma::loader::Module::load(QFileInfo(beside).absoluteFilePath().toStdString());
    // Also reached when the file in the program folder exists but could not be loaded.
    if (!module_) module_ = qoma::loader::Module::load(file);
    if (!module_) {
        missingText_ = QByteArray("ERRDLL: ") + QByteArray::fromStdString(file) + " cannot be loaded: " +
                       QByteArray::fromStdString(qoma::loader::Module::lastLoadError());
        missingText_.truncate(static_cast<int>(kTextBuffer) - 1);
        return nullptr;
    }
    auto bound = std::make_unique<Exports>();
    bound->open = bind<decltype(::mbOpen)>(*module_, "mbOpen");
    bound->close = bind<decltype(::mbClose)>(*module_, "mbClose");
    bound->readObj = bind<decltype(::mbReadObj)>(*module_, "mbReadObj");
    bound->writeObj = bind<decltype(::mbWriteObj)>(*module_, "mbWriteObj");
    bound->direct = bind<decltype(::mbDirect)>(*module_, "mbDirect");
    bound->guardStart = bind<decltype(::mbGuardStart)>(*module_, "mbGuardStart");
    bound->guardStop = bind<decltype(::mbGuardStop)>(*module_, "mbGuardStop");
    bound->setErrcodesiniPath = bind<decltype(::mbSetErrcodesiniPath)>(*module_, "mbSetErrcodesiniPath");
    bound->strCpyErrorString = bind<decltype(::mbStrCpyErrorString)>(*module_, "mbStrCpyErrorString");
    bound->getVersionLib = bind<decltype(::mbGetVersionLib)>(*module_, "mbGetVersionLib");
    const bool complete = bound->open && bound->close && bound->readObj && bound->writeObj && bound->direct &&
                          bound->guardStart && bound->guardStop && bound->setErrcodesiniPath &&
                          bound->strCpyErrorString && bound->getVersionLib;
    // One missing function turns the whole library down, so the wrappers need not test single
    // pointers. The text is made before the reset because it takes the path from the module.
    if (!complete) {
        missingText_ = QByteArray("ERRDLL: ") + QByteArray::fromStdString(module_->path()) +
                       " lacks an entry point the program calls";
        missingText_.truncate(static_cast<int>(kTextBuffer) - 1);
        module_.reset();
        return nullptr;
    }
    exports_ = std::move(bound);
    return exports_.get();
}

bool BoundRtuLibrary::bound()
{
    return exports() != nullptr;
}

// Needs a bound library, since it calls through exports_ without a test. A length below 1 gives an
// empty text, which callers read as success; a reported length of 300 is cut to 255, so nothing is
// read past the buffer.
QByteArray BoundRtuLibrary::copied(const char* text) const
{
    std::array<char, kTextBuffer> buffer{};
    const int32_t length = exports_->strCpyErrorString(buffer.data(), text);
    if (length < 1) return {};
    return QByteArray(buffer.data(), std::min<int>(length, static_cast<int>(kTextBuffer) - 1));
}

// Only meaningful after exports() has failed: before that the stored reason is empty and would
// read as success.
RtuAnswer BoundRtuLibrary::unbound() const
{
    RtuAnswer answer;
    answer.error = missingText_;
    return answer;
}

QByteArray BoundRtuLibrary::mbOpen(quint16 port, quint32 baud, quint16 mode)
{
    if (!exports()) return missingText_;
    return copied(exports_->open(port, baud, mode));
}

void BoundRtuLibrary::mbClose()
{
    // The library accepts a close without an open port; without the library
    // there is nothing to close.
    if (exports()) exports_->close();
}

RtuAnswer BoundRtuLibrary::mbReadObj(quint16 slave, quint16 firstRegister)
{
    if (!exports()) return unbound();
    RtuAnswer answer;
    uint32_t words[1] = {0};
    answer.error = copied(exports_->readObj(slave, firstRegister, kTwoRegisters, words, &answer.diagnostic));
    // Taken over even when the call failed, and 0 if the library wrote nothing, so the error has
    // to be looked at before the value.
    answer.value = words[0];
    return answer;
}

RtuAnswer BoundRtuLibrary::mbWriteObj(quint16 slave, quint16 firstRegister, quint32 value)
{
    if (!exports()) return unbound();
    RtuAnswer answer;
    const uint32_t words[1] = {value};
    answer.error = copied(exports_->writeObj(slave, firstRegister, kTwoRegisters, words, &answer.diagnostic));
    // The value handed in, not one read back from the drive; it is set on a failed write as well.
    answer.value = value;
    return answer;
}

QByteArray BoundRtuLibrary::mbDirect(const QByteArray& requestHex, quint32 answerSize, QByteArray& answerHex)
{
    answerHex.clear();
    if (!exports()) return missingText_;
    // Zero-filled so that a call that writes nothing leaves an empty answer instead of stray
    // characters.
    std::vector<char> buffer(answerSize, '\0');
    const QByteArray request = requestHex; // zero-terminated copy
    const QByteArray error = copied(exports_->direct(request.constData(), buffer.data(), answerSize, 1));
    // Digits that fill the buffer come without a terminator: the answer is
    // what the buffer holds up to its first zero, never beyond its size.
    answerHex = QByteArray(buffer.data(), static_cast<qsizetype>(strnlen(buffer.data(), buffer.size())));
    return error;
}

RtuAnswer BoundRtuLibrary::mbGuardStart(quint16 slave, quint16 guardRegister, quint32 intervalMs)
{
    if (!exports()) return unbound();
    RtuAnswer answer;
    answer.error = copied(exports_->guardStart(slave, guardRegister, intervalMs, &answer.diagnostic));
    return answer;
}

QByteArray BoundRtuLibrary::mbGuardStop()
{
    // Without the library no guard can have been started, so this counts as success rather than
    // giving the stored reason.
    if (!exports()) return {};
    return copied(exports_->guardStop());
}

void BoundRtuLibrary::mbSetErrcodesiniPath(const QString& folder)
{
    // The encoded name is a temporary that lives until the call returns, so the pointer is valid
    // only during the call.
    if (exports()) exports_->setErrcodesiniPath(QFile::encodeName(folder).constData());
}

std::optional<std::pair<quint32, quint32>> BoundRtuLibrary::mbGetVersionLib()
{
    if (!exports()) return std::nullopt;
    uint32_t first = 0;
    uint32_t second = 0;
    exports_->getVersionLib(&first, &second);
    return std::make_pair(first, second);
}

} // namespace qoma::gui
