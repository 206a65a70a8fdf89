#pragma once
// The exports of the serial Modbus library that the program's own Modbus link
// calls. The library is bound by name on the first call (from the program
// folder first, then by the system's search); when it cannot be loaded every
// call answers with a text that says so, like any other failure of the
// library. Error texts are empty on success.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace qoma::loader {
class Module;
}

namespace qoma::gui {

// The outcome of one transaction: the library's text (empty on success), the
// drive's diagnostic word and, for a read, the value.
struct RtuAnswer {
    QByteArray error;
    quint16 diagnostic = 0;
    quint32 value = 0;
};

class RtuLibrary {
public:
    virtual ~RtuLibrary() = default;
    // mode: 0 = N,8,1; 1 = N,8,2; 4 = E,8,1; 6 = O,8,1.
    virtual QByteArray mbOpen(quint16 port, quint32 baud, quint16 mode) = 0;
    virtual void mbClose() = 0;
    // Two registers as one 32-bit value, high word first.
    virtual RtuAnswer mbReadObj(quint16 slave, quint16 firstRegister) = 0;
    virtual RtuAnswer mbWriteObj(quint16 slave, quint16 firstRegister, quint32 value) = 0;
    // A request as hexadecimal text, the library adding the CRC; the answer
    // as hexadecimal text, written into a buffer of answerSize characters
    // (the whole buffer when the digits fill it).
    virtual QByteArray mbDirect(const QByteArray& requestHex, quint32 answerSize, QByteArray& answerHex) = 0;
    virtual RtuAnswer mbGuardStart(quint16 slave, quint16 guardRegister, quint32 intervalMs) = 0;
    virtual QByteArray mbGuardStop() = 0;
    virtual void mbSetErrcodesiniPath(const QString& folder) = 0;
    // The two version words; nothing without the library.
    virtual std::optional<std::pair<quint32, quint32>> mbGetVersionLib() = 0;
};

class BoundRtuLibrary : public RtuLibrary {
public:
    // The library's file name as the program names it.
    static constexpr char kLibraryName[] = "rtulink.dll";

    explicit BoundRtuLibrary(QString programFolder);
    ~BoundRtuLibrary() override;

    QByteArray mbOpen(quint16 port, quint32 baud, quint16 mode) override;
    void mbClose() override;
    RtuAnswer mbReadObj(quint16 slave, quint16 firstRegister) override;
    RtuAnswer mbWriteObj(quint16 slave, quint16 firstRegister, quint32 value) override;
    QByteArray mbDirect(const QByteArray& requestHex, quint32 answerSize, QByteArray& answerHex) override;
    RtuAnswer mbGuardStart(quint16 slave, quint16 guardRegister, quint32 intervalMs) override;
    QByteArray mbGuardStop() override;
    void mbSetErrcodesiniPath(const QString& folder) override;
    std::optional<std::pair<quint32, quint32>> mbGetVersionLib() override;

    // Whether the library is bound (binding it when it is not yet).
    bool bound();

private:
    struct Exports;
    // Binds on the first call; null (the reason kept) when that failed.
    const Exports* exports();
    // The answer of every transaction while the library is missing.
    RtuAnswer unbound() const;
    // The text a library call returned, copied; empty for none.
    QByteArray copied(const char* text) const;

    QString programFolder_;
    bool tried_ = false;
    QByteArray missingText_;
    std::unique_ptr<qoma::loader::Module> module_;
    std::unique_ptr<Exports> exports_;
};

} // namespace qoma::gui
