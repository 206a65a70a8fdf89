#pragma once
// A transport whose answers the test scripts: each exchange takes the next
// scripted answer (or fails with a code) and records the request's bytes.

#include "hardware/HardwareInterface.h"

#include <deque>
#include <string>
#include <vector>

namespace protocoltest {

class ScriptedTransport : public Nexolink::HardwareInterface {
public:
    struct Step {
        bool ok = true;
        int32_t code = 0;
        std::vector<uint8_t> answer;
    };

    // An answer given as text (an RTU-style answer, as the serial library returns it).
    void answerText(const std::string& text) { steps.push_back({true, 0, {text.begin(), text.end()}}); }
    void answerBytes(std::vector<uint8_t> bytes) { steps.push_back({true, 0, std::move(bytes)}); }
    void fail(int32_t code) { steps.push_back({false, code, {}}); }

    int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>&) override { return 0; }
    int32_t openInterface() override
    {
        ++opens;
        return openResult;
    }
    int32_t closeInterface() override
    {
        ++closes;
        return 1;
    }
    Nexolink::TransportResult transfer(const Nexolink::GenericParameters& request,
                                       Nexolink::GenericParameters& answer) override
    {
        const auto& data = request.getData();
        requests.emplace_back(data.begin(), data.end());
        if (steps.empty())
            return Nexolink::TransportResult::failed(0xFFFF, corvane::WString("no answer scripted"));
        const Step step = steps.front();
        steps.pop_front();
        if (!step.ok)
            return Nexolink::TransportResult::failed(step.code, corvane::WString("scripted failure"));
        answer.setData(step.answer);
        return Nexolink::TransportResult::answered();
    }

    // The request texts (up to their terminating zero).
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& r : requests)
            out.emplace_back(r.c_str());
        return out;
    }

    std::deque<Step> steps;
    std::vector<std::string> requests;
    int32_t openResult = 1;
    int opens = 0;
    int closes = 0;
};

}  // namespace protocoltest
