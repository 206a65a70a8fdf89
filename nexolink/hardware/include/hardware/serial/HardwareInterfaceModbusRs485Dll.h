#pragma once
// Modbus RTU on an RS485 line through our serial Modbus library, loaded at
// run time ("rtulink.dll", i.e. librtulink.so, first from the component's
// folder). Requests travel as hexadecimal text through the library's raw
// request export, which adds and checks the CRC; the library serialises the
// exchanges of every thread with its own lock. A failed exchange carries the
// library's text and the number it ends in.

#include "hardware/HardwareInterface.h"

#include <chrono>
#include <memory>
#include <optional>

namespace Nexolink {

class DllWrapper;
class ComPortEnumerator;

class HardwareInterfaceModbusRs485Dll : public HardwareInterface {
public:
    static constexpr const char* kLibraryName = "rtulink.dll";
    // The answer buffer the library fills and the answer bag then holds: a
    // reply (without CRC) of at most 58 bytes. The digits of a reply that
    // fills it have no zero behind them; readers stop at its end.
    static constexpr uint32_t kAnswerBufferBytes = 116;
    static constexpr uint32_t kReadTotalTimeoutMs = 500;
    static constexpr uint32_t kWriteTotalTimeoutMs = 500;

    // Throws when the library or one of its entry points is missing.
    HardwareInterfaceModbusRs485Dll();
    HardwareInterfaceModbusRs485Dll(const HardwareInterfaceModbusRs485Dll& other);
    ~HardwareInterfaceModbusRs485Dll() override;

    int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>& interfaces) override;
    // 1 when the library opened the port, else 0.
    int32_t openInterface() override;
    // 1 when the library closed the port, else 0 (it refuses to close a port
    // that is not open).
    int32_t closeInterface() override;

    // The line mode the settings (SerialKeys) give: parity "E" 4, "O" 6,
    // else 0; bit 0 for two stop bits.
    uint16_t lineMode() const;
    corvane::WString getLibraryVersionText() const;

    // The next exchange starts only once the refused reply's own reply can
    // no longer come (one read time after the request's own, counted from
    // the request); the library drops what came meanwhile.
    void answerRefused() override;

protected:
    TransportResult transfer(const GenericParameters& request, GenericParameters& answer) override;

private:
    using MbText = const char*;
    MbText (*mbOpen)(uint16_t, uint32_t, uint16_t) = nullptr;
    MbText (*mbClose)() = nullptr;
    MbText (*mbDirect)(const char*, char*, uint32_t, uint16_t) = nullptr;
    MbText (*mbWriteObj)(uint16_t, uint16_t, uint32_t, const uint32_t*, uint16_t*) = nullptr;
    MbText (*mbReadObj)(uint16_t, uint16_t, uint16_t, uint32_t*, uint16_t*) = nullptr;
    MbText (*getTimeout)(uint32_t*, uint32_t*, uint32_t*) = nullptr;
    MbText (*setTimeout)(uint32_t, uint32_t, uint32_t) = nullptr;
    uint32_t* (*mbGetVersionLib)(uint32_t*, uint32_t*) = nullptr;

    std::shared_ptr<DllWrapper> library;
    std::shared_ptr<ComPortEnumerator> enumerator;
    // Until then the reply to a request whose reply was refused may come late.
    std::chrono::steady_clock::time_point lateUntil{};
    // When the last request was handed to the library; nothing when the
    // library may have held it back, waiting out a reply it did not take.
    std::optional<std::chrono::steady_clock::time_point> handedAt;
    // The last exchange failed: the library may hold the next request back.
    bool heldBackMaybe = false;
};

} // namespace Nexolink
