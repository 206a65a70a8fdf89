#pragma once
// A transport that hands out scripted answers and keeps every request bag
// whole (identifier keys included), for the telegram and frame tests of the
// maker's RS485 protocol and of CANopen.

#include "hardware/HardwareInterface.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace protocoltest {

class RecordingTransport : public Nexolink::HardwareInterface {
public:
    void answer(std::vector<uint8_t> bytes) { answers.push_back(std::move(bytes)); }
    void answerText(const std::string& text) { answers.push_back(std::vector<uint8_t>(text.begin(), text.end())); }
    // An exchange that gets no answer.
    void silence() { answers.push_back(std::nullopt); }

    int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>&) override { return 0; }
    int32_t openInterface() override
    {
        log.push_back("open " + std::to_string(getBaudrate()));
        return 1;
    }
    int32_t closeInterface() override
    {
        log.push_back("close");
        return 1;
    }
    Nexolink::TransportResult transfer(const Nexolink::GenericParameters& request,
                                       Nexolink::GenericParameters& answerBag) override
    {
        requests.push_back(request);
        if (answers.empty() || !answers.front()) {
            if (!answers.empty())
                answers.pop_front();
            return Nexolink::TransportResult::failed();
        }
        answerBag.setData(*answers.front());
        answers.pop_front();
        return Nexolink::TransportResult::answered();
    }

    // The data of every request as text (the maker's telegrams).
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& r : requests)
            out.emplace_back(r.getData().begin(), r.getData().end());
        return out;
    }
    int32_t intKey(std::size_t request, uint32_t key) const
    {
        int32_t value = -1;
        requests.at(request).getInt(key, value);
        return value;
    }

    std::deque<std::optional<std::vector<uint8_t>>> answers;
    std::vector<Nexolink::GenericParameters> requests;
    std::vector<std::string> log;
};

}  // namespace protocoltest
