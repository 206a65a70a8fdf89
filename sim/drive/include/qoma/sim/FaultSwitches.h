#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qoma::sim {

// Faults of the flash target. Telegrams are counted from 1 among the flash
// target's own requests since the switches were set.
struct FlashFaults {
    // Refuse this telegram with an exception, leaving it undone.
    std::optional<unsigned> exceptionOnTelegram;
    // Leave this telegram unanswered and undone.
    std::optional<unsigned> silenceOnTelegram;
    // The erase never reports the last section erased.
    bool eraseNeverEnds = false;
    // All sections are erased at this erase-state query (instead of by time).
    std::optional<unsigned> eraseEndsAfterPolls;
    // The drive expects another test word, so it refuses the one it gets.
    bool wrongTestWord = false;
};

// Faults a front end applies to its answers while they are switched on.
struct FaultSwitches {
    bool noAnswer = false;
    std::chrono::milliseconds lateAnswer{0}; // added before the answer goes out
    bool wrongAddress = false;               // answer carries another address
    bool wrongFunction = false;              // answer carries another function code
    std::optional<std::size_t> answerBytes;  // cut the answer to this many bytes
    bool badCrc = false;
    // Answer names another object: the ASCII answer's index (its low byte
    // + 1), a Modbus write echo's first register (+ 1).
    bool wrongObject = false;
    // Refuse every object read and write with code 0: an ASCII abort answer
    // with error number 0, a Modbus exception with code 0 (the diagnostic
    // register left as it is).
    bool refuseWithCodeZero = false;
    // Refuse every object read and write with this exception code (0: off),
    // leaving this value in the diagnostic register.
    std::uint8_t exceptionCode = 0;
    std::uint16_t exceptionDiagnostic = 0;
    // Answer the diagnostic request with this exception code (0: off).
    std::uint8_t diagnosticExceptionCode = 0;
    // After this many answered requests the link goes dead (no answers).
    std::optional<unsigned> deadAfterAnswers;
    // Output after the answer that answers nothing, which a serial link must
    // discard before its next request: the answer once more, or this many
    // bytes of junk; each strayGap after the answer (long after a client has
    // read it, well past the line's silence), then silence.
    bool answerTwice = false;
    std::size_t junkAfterAnswer = 0;
    std::chrono::milliseconds strayGap{20};
    // This many bytes of junk the moment a request is heard, the answer
    // behind them (lateAnswer holds it back); Modbus RTU only.
    std::size_t junkBeforeAnswer = 0;
    // The next this many identification requests (function 43) are answered
    // first, the moment each is heard, with a frame that is not their answer
    // (identificationForeignFrame), and with their own answer
    // identificationLateBy later; Modbus RTU only.
    unsigned identificationsBehindForeignFrame = 0;
    enum class ForeignIdentificationFrame {
        AnotherRequestsReply, // a read reply of two registers
        AnotherMeiType,       // function 43 of MEI type 13, no objects
        CutIdentification     // the identification's first five bytes
    };
    ForeignIdentificationFrame identificationForeignFrame = ForeignIdentificationFrame::AnotherRequestsReply;
    std::chrono::milliseconds identificationLateBy{100};
    // Refuse the recorder upload's end request (its answer carries the
    // refused status); the upload stays open as it was.
    bool refuseUploadEnd = false;
    FlashFaults flash;
};

// The junk of junkAfterAnswer: no address, command or line end of a frame.
inline std::vector<std::uint8_t> junkBytes(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = i % 2 == 0 ? 0xFF : 0x00;
    return bytes;
}

} // namespace qoma::sim
