#pragma once
// A transport that answers from the fuzz input. Each exchange takes the next
// step of the script:
//   flags (1 byte)  bit 0: the exchange fails; bit 1: an integer key is set
//                   in the answer bag (the DeviceNet master's general error)
//   code (2 bytes)  the transport's last error code
//   [key (1), value (2)]  when bit 1 is set
//   length (1), data       the answer's bytes
// An exhausted script fails every further exchange, as a silent line does.

#include "hardware/HardwareInterface.h"
#include "support/FuzzInput.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace qoma::fuzz {

class ScriptedTransport : public Nexolink::HardwareInterface {
public:
    // The code of an exchange the script has no step for: no answer.
    static constexpr std::int32_t kNoAnswer = 0x1205;
    // A protocol that keeps asking is cut off after this many exchanges.
    static constexpr std::size_t kMaxSteps = 64;

    void load(FuzzInput& input);

    std::int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>&) override { return 0; }
    std::int32_t openInterface() override { return 1; }
    std::int32_t closeInterface() override { return 1; }

protected:
    Nexolink::TransportResult transfer(const Nexolink::GenericParameters& request,
                                       Nexolink::GenericParameters& answer) override;

private:
    struct Step {
        bool ok = true;
        std::int32_t code = 0;
        std::optional<std::pair<std::uint32_t, std::int32_t>> intKey;
        std::vector<std::uint8_t> data;
    };
    std::deque<Step> steps_;
};

} // namespace qoma::fuzz
