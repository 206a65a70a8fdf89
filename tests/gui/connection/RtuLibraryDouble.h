/*
 * Stands in for the real library behind the gui::RtuLibrary interface, so code above it can be
 * tested without a port. A call is first appended to the shared list, then answered from the fail
 * texts the test has set or, for object reads and writes, from the drive. The fail texts stay in
 * force until the test clears them. Reads and writes do not look at the open flag, so a test that
 * cares about the order checks it in the recorded calls.
 */
#pragma once
// A serial Modbus library in the test's hands: reads and writes reach a
// simulated drive's dictionary directly (no line), every call is recorded,
// and each export can be told to fail with a text and diagnostic word.

#include "link/RtuLibrary.h"

#include "qoma/sim/DriveCore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qoma::guitest {

class RtuLibraryDouble : public gui::RtuLibrary {
public:
    explicit RtuLibraryDouble(sim::DriveCore* drive = nullptr) : drive_(drive) {}

    // One record shape serves calls with different arguments; fields a call does not fill stay 0,
    // which matters when comparing whole records.
    struct Call {
        QString what; // "open", "read", "write", "direct", "guardStart", "guardStop", "close"
        quint16 slave = 0;
        quint16 firstRegister = 0;
        quint32 value = 0;
        bool operator==(const Call&) const = default;
    };
    QList<Call> calls;
    // The next transactions fail with this text and diagnostic word.
    QByteArray failText;
    quint16 failDiagnostic = 0;
    QByteArray openFailText;
    QByteArray guardStartFailText;
    QByteArray directAnswer;
    QString errcodesFolder;
    bool open = false;

    QByteArray mbOpen(quint16 port, quint32 baud, quint16 mode) override
    {
        // The port is kept in slave, the mode in firstRegister and the baud rate in value.
        calls.append({QStringLiteral("open"), port, static_cast<quint16>(mode), baud});
        open = openFailText.isEmpty();
        return openFailText;
    }
    void mbClose() override
    {
        calls.append({QStringLiteral("close")});
        open = false;
    }
    gui::RtuAnswer mbReadObj(quint16 slave, quint16 firstRegister) override
    {
        calls.append({QStringLiteral("read"), slave, firstRegister});
        gui::RtuAnswer answer = failed();
        if (answer.error.isEmpty() && drive_) {
            // A register number is index x 256 + subindex x 2: 7430 gives index 29 and, from the
            // remainder 6, subindex 3. Without a drive the answer is value 0 and no error.
            const auto result = drive_->read(firstRegister / 256, (firstRegister % 256) / 2);
            if (!result.ok()) return refused(result.diagnostic);
            answer.value = result.value;
        }
        return answer;
    }
    gui::RtuAnswer mbWriteObj(quint16 slave, quint16 firstRegister, quint32 value) override
    {
        calls.append({QStringLiteral("write"), slave, firstRegister, value});
        gui::RtuAnswer answer = failed();
        // A set failText keeps the write from the drive, so its value stays unchanged although the
        // call is recorded.
        if (answer.error.isEmpty() && drive_) {
            const auto result = drive_->write(firstRegister / 256, (firstRegister % 256) / 2, value);
            if (!result.ok()) return refused(result.diagnostic);
        }
        return answer;
    }
    QByteArray mbDirect(const QByteArray& requestHex, quint32 answerSize, QByteArray& answerHex) override
    {
        // The request is part of the name, so callsOf finds it only by the full text, "direct:"
        // and the hex digits.
        calls.append({QStringLiteral("direct:") + QString::fromLatin1(requestHex), 0, 0, answerSize});
        answerHex = directAnswer;
        return directAnswer.isEmpty() ? QByteArray("ERRDLL:got no response   65535") : QByteArray();
    }
    gui::RtuAnswer mbGuardStart(quint16 slave, quint16 guardRegister, quint32 intervalMs) override
    {
        calls.append({QStringLiteral("guardStart"), slave, guardRegister, intervalMs});
        // A text of its own lets the guard fail while reads and writes still succeed.
        return {guardStartFailText, failDiagnostic, 0};
    }
    QByteArray mbGuardStop() override
    {
        calls.append({QStringLiteral("guardStop")});
        return {};
    }
    void mbSetErrcodesiniPath(const QString& folder) override { errcodesFolder = folder; }
    std::optional<std::pair<quint32, quint32>> mbGetVersionLib() override
    {
        return std::make_pair(0x00010007u, 0x08022008u);
    }

    QList<Call> callsOf(const QString& what) const
    {
        QList<Call> found;
        for (const Call& call : calls)
            if (call.what == what) found.append(call);
        return found;
    }

private:
    gui::RtuAnswer failed() const { return {failText, failText.isEmpty() ? quint16(0) : failDiagnostic, 0}; }
    static gui::RtuAnswer refused(quint16 diagnostic)
    {
        return {QByteArray("ERRDLL: exception received"), diagnostic, 0};
    }

    // Not owned: the drive must outlive this object. May be null.
    sim::DriveCore* drive_;
};

} // namespace qoma::guitest
