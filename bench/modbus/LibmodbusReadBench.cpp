// libmodbus as the Modbus TCP client, sending exactly the requests our
// protocol sends for the bench dictionary: for an index above 128 the
// selection written to 22.10 (function 16), then the object's two registers
// read (function 3), high word first.
#include "BenchDictionary.h"
#include "Benchmarks.h"
#include "protocols/modbus/FieldbusProtocolModbusBase.h"

#include <modbus/modbus.h>

namespace qoma::bench {

namespace {

using Nexolink::FieldbusProtocolModbusBase;

// Uses our protocol's own mapping, so both clients address the same registers.
int objectRegister(int index, int subindex)
{
    uint32_t number = 0;
    FieldbusProtocolModbusBase::objectRegister(index, subindex, number);
    return static_cast<int>(number);
}

class LibmodbusClient final : public DictionaryClient {
public:
    // Takes over a connected context; the destructor closes and frees it.
    explicit LibmodbusClient(modbus_t* ctx) : ctx_(ctx) {}
    ~LibmodbusClient() override
    {
        // Close comes first, since modbus_free releases only the memory and not the socket.
        modbus_close(ctx_);
        modbus_free(ctx_);
    }
    bool readAll() override
    {
        const int selectRegister =
            objectRegister(qoma::sim::DriveCore::kIndirectIndex, qoma::sim::DriveCore::kIndirectSelect);
        for (int i = 0; i < kIndexes; ++i) {
            const int index = kFirstIndex + i;
            for (int s = 1; s <= kSubindexes; ++s) {
                if (index > FieldbusProtocolModbusBase::kLastDirectIndex) {
                    // Subindex first, then index: object 130.2 is selected by writing {2, 130}.
                    const uint16_t selection[2] = {static_cast<uint16_t>(s), static_cast<uint16_t>(index)};
                    // libmodbus returns the number of registers handled, so anything but 2 is a
                    // failure.
                    if (modbus_write_registers(ctx_, selectRegister, 2, selection) != 2) return false;
                }
                uint16_t words[2] = {};
                // Words 0x0001 and 0x0002 make 65538. Shifting as uint32_t avoids signed overflow,
                // and the cast brings negatives back: 0xFFFF twice is -1.
                if (modbus_read_registers(ctx_, objectRegister(index, s), 2, words) != 2 ||
                    static_cast<int32_t>(uint32_t{words[0]} << 16 | words[1]) != expectedValue(i, s))
                    return false;
            }
        }
        return true;
    }

private:
    modbus_t* ctx_;
};

} // namespace

std::unique_ptr<DictionaryClient> connectLibmodbusClient()
{
    modbus_t* ctx = modbus_new_tcp(kTcpAddress, 502);
    if (!ctx) return nullptr;
    // A context that never connected is freed without a close; after success the client owns it.
    if (modbus_set_slave(ctx, kUnit) != 0 || modbus_connect(ctx) != 0) {
        modbus_free(ctx);
        return nullptr;
    }
    return std::make_unique<LibmodbusClient>(ctx);
}

} // namespace qoma::bench
