// Our Modbus TCP protocol reading one object from a transport that answers
// from memory: the CPU time of the exchange path itself, no system call in
// it, to set beside the user CPU per read that the side-by-side benchmark
// measures (which also holds the system calls' own user-side cost).
#include "Benchmarks.h"
#include "hardware/HardwareInterface.h"
#include "hardware/ethernet/ModbusTcpHeader.h"
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"

namespace qoma::bench {

namespace {

using namespace Nexolink;

// Answers every request with object value 7 (a read of two registers).
class MemoryTransport final : public HardwareInterface {
public:
    int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>&) override { return 0; }
    int32_t openInterface() override { return 1; }
    int32_t closeInterface() override { return 1; }

protected:
    TransportResult transfer(const GenericParameters& request, GenericParameters& answer) override
    {
        const auto& asked = request.getData();
        const uint8_t unit = asked[ModbusTcpHeader::kBytes];
        const uint8_t bytes[] = {asked[0], asked[1], 0, 0, 0, 7, unit, 3, 4, 0, 0, 0, 7};
        answer.getData().assign(std::begin(bytes), std::end(bytes));
        return TransportResult::answered();
    }
};

} // namespace

void readOverMemory(benchmark::State& state)
{
    FieldbusProtocolModbusTcp protocol(0);
    protocol.setHardwareInterface(std::make_shared<MemoryTransport>());
    for (auto _ : state) {
        int32_t value = 0;
        if (protocol.readParameter(1, 4, 40, 1, value) != 1 || protocol.getLastErrorCode() != 0 || value != 7) {
            state.SkipWithError("a read failed");
            break;
        }
    }
}

} // namespace qoma::bench
