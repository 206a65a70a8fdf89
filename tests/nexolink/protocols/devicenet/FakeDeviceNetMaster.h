/*
 * Serves two kinds of request through one transfer call, told apart by the operation in the
 * request bag: a lookup of an error code's text, and an attribute access. An attribute access is
 * logged, offered to the `respond` hook and, if the hook declines, settled from the attribute
 * table, which writes also update. The tables, the hook and both logs are public, so a test fills
 * them before the exchange and inspects them after it.
 */
#pragma once
// A DeviceNet master transport that answers from a table of attributes, the
// way the drive answers explicit messages, and records every request bag.
// Tests override single answers with `respond`.

#include "hardware/devicenet/DeviceNetKeys.h"
#include "hardware/HardwareInterface.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace devicenettest {

namespace Keys = Nexolink::DeviceNetKeys;

struct ExplicitRequest {
    int32_t macId = 0, service = 0, classId = 0, instance = 0, attribute = 0;
    std::vector<uint8_t> data;
};

struct ExplicitAnswer {
    int32_t generalError = 0; // 0 success, -1 no answer, else the status
    // Reaches the caller only when generalError is 0; transfer drops it otherwise.
    std::vector<uint8_t> data;
};

class FakeDeviceNetMaster : public Nexolink::HardwareInterface {
public:
    int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>&) override { return 0; }
    int32_t openInterface() override { return 1; }
    int32_t closeInterface() override { return 1; }

    Nexolink::TransportResult transfer(const Nexolink::GenericParameters& request,
                                       Nexolink::GenericParameters& answer) override
    {
        int32_t operation = 0;
        request.getInt(Keys::kOperation, operation);
        if (operation == Keys::kOperationErrorText) {
            int32_t code = 0;
            request.getInt(Keys::kGeneralError, code);
            // Logged before the lookup, so codes without a text are recorded too.
            textRequests.push_back(code);
            const auto text = texts.find(code);
            if (text == texts.end()) return Nexolink::TransportResult::failed();
            answer.setData({text->second.begin(), text->second.end()});
            return Nexolink::TransportResult::answered();
        }
        ExplicitRequest r;
        request.getInt(Keys::kMacId, r.macId);
        request.getInt(Keys::kService, r.service);
        request.getInt(Keys::kClass, r.classId);
        request.getInt(Keys::kInstance, r.instance);
        request.getInt(Keys::kAttribute, r.attribute);
        r.data = request.getData();
        // Logged before `respond` runs, so a hook that calls count() already finds the current
        // request included.
        requests.push_back(r);
        // An unset hook must not be called, as an empty std::function throws. A hook returning
        // nullopt leaves the request to the table; one that answers a write keeps the table
        // unchanged.
        std::optional<ExplicitAnswer> reply = respond ? respond(r) : std::nullopt;
        if (!reply) reply = fromTable(r);
        // Set on success as well as on failure, so the status is in the answer bag either way.
        answer.setInt(Keys::kGeneralError, reply->generalError);
        if (reply->generalError != 0) return Nexolink::TransportResult::failed();
        answer.setData(reply->data);
        return Nexolink::TransportResult::answered();
    }

    // Requests for one attribute (class, attribute) so far.
    std::size_t count(int32_t classId, int32_t attribute) const
    {
        std::size_t n = 0;
        // Reads and writes count alike, whatever the instance or MAC ID.
        for (const auto& r : requests) n += r.classId == classId && r.attribute == attribute;
        return n;
    }

    std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> attributes; // (class, attribute) -> bytes
    std::function<std::optional<ExplicitAnswer>(const ExplicitRequest&)> respond;
    std::map<int32_t, std::string> texts{{-1, "No response from the device"},
                                         {0x08, "Service not supported"},
                                         {0x1F, "Vendor specific error"},
                                         {0x42, "Drive error 42"}};
    std::vector<ExplicitRequest> requests;
    std::vector<int32_t> textRequests;

private:
    ExplicitAnswer fromTable(const ExplicitRequest& r)
    {
        const auto key = std::make_pair(r.classId, r.attribute);
        // A write creates the entry if it is absent, and a later read returns the same bytes. Any
        // other service is handled as a read.
        if (r.service == 0x10) {
            attributes[key] = r.data;
            return {};
        }
        const auto found = attributes.find(key);
        // An attribute missing from the table makes transfer fail with status 0x16. The default
        // texts have no entry for 0x16, so asking for its text fails too.
        if (found == attributes.end()) return {0x16, {}};
        return {0, found->second};
    }
};

} // namespace devicenettest
