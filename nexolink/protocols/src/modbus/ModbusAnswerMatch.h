#pragma once
// Whether a Modbus answer belongs to its request, decided before any field of
// it is taken. Request and answer are bytes in the RTU layout without CRC,
// device address first.
//
// Any answer must come from the addressed unit and name the request's
// function. An exception answer is exactly address, function with bit 7 set
// and its code. A normal answer has the shape its function gives: a register
// read the byte count of the registers asked and exactly that much data; a
// register write the echo of its register and count; diagnostics the echo of
// the sub-function and one data word; identification the echo of its MEI type
// and read code; function 90 the echo of its two leading bytes and a status.

#include <cstdint>
#include <span>

namespace Nexolink::ModbusAnswer {

enum class Match {
    Answer,    // the request's own normal answer
    Exception, // the request's own exception answer
    Foreign,   // another request's answer, another unit's, or a broken one
};

Match match(std::span<const uint8_t> request, std::span<const uint8_t> answer);

} // namespace Nexolink::ModbusAnswer
