#pragma once
// The drive's nameplate beyond the identification objects: serial number,
// production date, motor and sensor configuration, the mainboard's module
// code, the motor's name and serial number, and the hardware revisions of
// its components. The revisions (7500.9 to 7512.9, every second index) and
// the motor name's hardware copy (7510.12 to 7516.12) answer only while the
// access level object holds the access code; below it they are refused.

#include "qoma/sim/DriveBehaviour.h"

#include <array>
#include <cstdint>
#include <string>

namespace qoma::sim {

struct NameplateData {
    std::uint32_t serialHigh = 12;          // 1.22
    std::uint32_t date = 0x01032026;        // 1.24, digits dd mm yyyy as they stand
    std::uint32_t motorConfiguration = 1000123; // 6.7
    std::uint32_t sensorType = 2;           // 6.8
    std::uint32_t mainboard = 0x12030456;   // 6.2: module code, revision, variant
    std::string motorName = "QSM60-2 servo 3k"; // 6.3 to 6.6, and behind the access level
    std::uint32_t motorSerial = 4711;       // 54.1
    std::array<std::uint32_t, 7> revisions = {0x12030456, 0x21010010, 0x31000001, 0x41020000,
                                              0x51000002, 0x61010003, 0x71000000};
    std::uint32_t accessCode = 0x5A3C;      // raises the level in 1.13
};

class Nameplate : public DriveBehaviour {
public:
    static constexpr std::uint16_t kAccessLevelIndex = 1;
    static constexpr std::uint16_t kAccessLevelSub = 13;
    static constexpr std::uint16_t kFirstRevisionIndex = 7500;
    static constexpr std::uint16_t kRevisionSub = 9;
    static constexpr std::uint16_t kFirstMotorNameIndex = 7510;
    static constexpr std::uint16_t kMotorNameSub = 12;

    explicit Nameplate(NameplateData data = {}) : data_(std::move(data)) {}

    void defineObjects(ObjectDictionary& objects) override;
    std::optional<WriteRefusal> checkRead(const ObjectDictionary& objects, std::uint16_t index,
                                          std::uint16_t subindex) override;

private:
    static bool isHidden(std::uint16_t index, std::uint16_t subindex);

    NameplateData data_;
};

} // namespace qoma::sim
