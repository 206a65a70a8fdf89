/*
 * Runs the library's calls against the simulated drive and checks both ends: the text, words and
 * diagnostic value the caller gets, and the objects or access log of the drive. Failures are
 * provoked through FaultSwitches set on the drive, which stay in force until they are replaced.
 * Other tests cover the state of the port, the dumped frames and the use from several threads. The
 * fixture opens the port and sets the folder of errcodes.ini before each test.
 */
#include "SimDriveFixture.h"

#include <filesystem>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <vector>
#include <thread>

namespace rtutest {
namespace {

using qoma::sim::AccessKind;
using qoma::sim::AccessRecord;
using qoma::sim::FaultSwitches;

TEST_F(SimDriveTest, WriteThenReadBackObjects)
{
    // Starting from 0xFFFF shows that a successful call stores the 0 itself.
    std::uint16_t diagnostic = 0xFFFF;
    const std::uint32_t value = 0xA1B2C3D4;
    EXPECT_EQ(mbWriteObj(kSlave, reg(130, 5), 2, &value, &diagnostic), nullptr);
    EXPECT_EQ(diagnostic, 0);
    std::uint32_t read = 0;
    diagnostic = 0xFFFF;
    EXPECT_EQ(mbReadObj(kSlave, reg(130, 5), 2, &read, &diagnostic), nullptr);
    EXPECT_EQ(read, value);
    EXPECT_EQ(diagnostic, 0);
    // Several words in one frame, high word of each first.
    const std::uint32_t pair[2] = {0x01020304, 0xFFFFFFFF};
    // A register holds 16 bits, so four of them carry two objects: 40.1 from register 10242 and
    // 40.2 from 10244.
    EXPECT_EQ(mbWriteObj(kSlave, reg(40, 1), 4, pair, &diagnostic), nullptr);
    // Asking the drive itself catches a word order swapped alike in writing and reading, which a
    // read-back alone would not show.
    EXPECT_EQ(drive_.value(40, 1), 0x01020304u);
    EXPECT_EQ(drive_.value(40, 2), 0xFFFFFFFFu);
    // Indirect access: select 130.5 through 22.10, then read 22.11.
    const std::uint32_t select = 5u << 16 | 130;
    // The selector has the subindex in its high word and the index in its low word: 0x00050082 for
    // 130.5.
    EXPECT_EQ(mbWriteObj(kSlave, reg(22, 10), 2, &select, &diagnostic), nullptr);
    EXPECT_EQ(mbReadObj(kSlave, reg(22, 11), 2, &read, &diagnostic), nullptr);
    EXPECT_EQ(read, value);
    // The common address 248 reaches the drive too.
    EXPECT_EQ(mbReadObj(248, reg(1, 1), 2, &read, &diagnostic), nullptr);
    EXPECT_EQ(read, 0x5301u);
}

TEST_F(SimDriveTest, ReadOfThreeRegistersStoresOneWord)
{
    // Three registers make one whole 32-bit word and a half. The marker in the second word shows
    // that the half is not stored, so a caller's buffer needs room for whole words only.
    std::uint32_t words[2] = {0, 0xDEADBEEF};
    std::uint16_t diagnostic = 0;
    EXPECT_EQ(mbReadObj(kSlave, reg(40, 1), 3, words, &diagnostic), nullptr);
    EXPECT_EQ(words[0], 7u);
    EXPECT_EQ(words[1], 0xDEADBEEFu);
}

TEST_F(SimDriveTest, FailuresGiveTheirTexts)
{
    // The silent and cut-off answers are waited for until the read time-out, once for the read and
    // once for the write, so the default total of 2000 would add up.
    shortenTimeouts();
    struct Case {
        const char* name;
        void (*set)(FaultSwitches&);
        std::string readText;
        std::string writeText;
    };
    // An answer cut after one byte fails in its first piece. Cut after three or five bytes it
    // fails in the second, which a read calls packet2 and a write packet3.
    const Case cases[] = {
        {"no answer", [](FaultSwitches& f) { f.noAnswer = true; }, "ERRDLL:got no response   65535",
         "ERRDLL:got no response   65535"},
        {"wrong address", [](FaultSwitches& f) { f.wrongAddress = true; }, "ERRDLL:wrong address received. ",
         "ERRDLL:wrong address received. "},
        {"wrong function", [](FaultSwitches& f) { f.wrongFunction = true; }, "ERRDLL:wrong request code received. ",
         "ERRDLL:wrong request code received. "},
        {"first piece short", [](FaultSwitches& f) { f.answerBytes = 1; },
         "ERRDLL:uncompleted packet1   - received  65535", "ERRDLL:uncompleted packet1   - received  65535"},
        {"second piece short", [](FaultSwitches& f) { f.answerBytes = 5; },
         "ERRDLL:uncompleted packet2   - received  65535", "ERRDLL:uncompleted packet3   - received  65535"},
        {"second piece missing", [](FaultSwitches& f) { f.answerBytes = 3; },
         "ERRDLL:uncompleted packet2 0 - received  65535", "ERRDLL:uncompleted packet3   - received  65535"},
        {"bad crc", [](FaultSwitches& f) { f.badCrc = true; }, "ERRDLL:checksum-error.  65535",
         "ERRDLL:checksum-error.  65535"},
        {"exception with diagnostic",
         [](FaultSwitches& f) {
             // The diagnostic value selects the file's key by its hex digits, 0x42 giving E0042,
             // and the exception code is appended to the text found.
             f.exceptionCode = 4;
             f.exceptionDiagnostic = 0x42;
         },
         "E0042: Overcurrent EXCEPTIONCODE:4", "E0042: Overcurrent EXCEPTIONCODE:4"},
        {"exception, key missing",
         [](FaultSwitches& f) {
             // The file has no E0077, so a text about the file takes its place, still followed by
             // the exception code.
             f.exceptionCode = 2;
             f.exceptionDiagnostic = 0x77;
         },
         "ERRDLL:Error while reading errcodes.ini file EXCEPTIONCODE:2",
         "ERRDLL:Error while reading errcodes.ini file EXCEPTIONCODE:2"},
        {"diagnostic request refused",
         [](FaultSwitches& f) {
             // The two codes differ so that the check below can tell them apart: the diagnostic
             // value must be 1, from the refused second request, not 2 from the first.
             f.exceptionCode = 2;
             f.diagnosticExceptionCode = 1;
         },
         "ERRDLL:Error while reading diagnostic register.  0", "ERRDLL:Error while reading diagnostic register.  0"},
    };
    for (const auto& c : cases) {
        // A fresh set for each case, since a setter only changes its own switches and would
        // otherwise add to those of the case before.
        FaultSwitches faults;
        c.set(faults);
        drive_.setFaults(faults);
        std::uint32_t word = 0;
        const std::uint32_t seven = 7;
        std::uint16_t diagnostic = 0;
        EXPECT_EQ(textOf(mbReadObj(kSlave, reg(40, 1), 2, &word, &diagnostic)), c.readText) << c.name;
        EXPECT_EQ(textOf(mbWriteObj(kSlave, reg(40, 1), 2, &seven, &diagnostic)), c.writeText) << c.name;
        // The diagnostic register's value, or the code of the exception that
        // refused reading it.
        if (faults.exceptionCode != 0) {
            EXPECT_EQ(diagnostic,
                      faults.diagnosticExceptionCode != 0 ? faults.diagnosticExceptionCode : faults.exceptionDiagnostic)
                << c.name;
        }
    }
    // A failed transaction leaves the library ready for the next one.
    drive_.setFaults({});
    std::uint32_t word = 0;
    std::uint16_t diagnostic = 0;
    EXPECT_EQ(mbReadObj(kSlave, reg(40, 1), 2, &word, &diagnostic), nullptr);
    EXPECT_EQ(word, 7u);
}

TEST_F(SimDriveTest, UnknownObjectGivesTheFileTextForTheDiagnosticRegister)
{
    std::uint32_t word = 0;
    std::uint16_t diagnostic = 0;
    EXPECT_EQ(textOf(mbReadObj(kSlave, reg(99, 1), 2, &word, &diagnostic)),
              "E0021: Object does not exist EXCEPTIONCODE:2");
    EXPECT_EQ(diagnostic, 0x21);
    // One failed call makes two exchanges: the refused read, then the library's own request for
    // the diagnostic register, whose 0x21 leads to the key E0021. Comparing the whole log also
    // rules out a repeated read.
    const std::vector<AccessRecord> expected = {
        {AccessKind::Read, 99, 1, 0, 2},
        {AccessKind::Diagnostic, 0, 0, 0x21, 0},
    };
    EXPECT_EQ(drive_.accessLog(), expected);
}

TEST_F(SimDriveTest, LongErrorFileTextsAndFoldersAreCutOrKept)
{
    // A folder far beyond 200 characters still works.
    auto folder = data_.path();
    // Six names of 60 characters with their separators add 366 characters to the path.
    for (int i = 0; i < 6; ++i) folder /= std::string(60, 'a' + i);
    std::filesystem::create_directories(folder);
    // The section and the key are in lower case here, with spaces around the equals sign, and must
    // still be found.
    std::ofstream(folder / "errcodes.ini") << "[errortext]\ne0042 = " << std::string(400, 'x') << "\n";
    // The fixture's own file also has a text for E0042, so the result below shows that the new
    // folder is the one read.
    mbSetErrcodesiniPath(folder.c_str());
    FaultSwitches faults;
    faults.exceptionCode = 4;
    faults.exceptionDiagnostic = 0x42;
    drive_.setFaults(faults);
    std::uint32_t word = 0;
    std::uint16_t diagnostic = 0;
    const auto text = mbReadObj(kSlave, reg(40, 1), 2, &word, &diagnostic);
    ASSERT_NE(text, nullptr);
    // 254 characters of the value plus " EXCEPTIONCODE:4", cut to what a
    // 256-byte buffer holds.
    EXPECT_EQ(std::strlen(text), 255u);
    // The value's 254 characters and the 16 of the suffix would make 270. The cut at 255 leaves
    // just the suffix's leading space.
    EXPECT_EQ(std::string(text), std::string(254, 'x') + " ");
    auto exact = std::make_unique<char[]>(256);
    EXPECT_EQ(mbStrCpyErrorString(exact.get(), text), 255);
}

TEST_F(SimDriveTest, WriteRefusesCountsTheFrameCannotCarry)
{
    const std::uint32_t words[64] = {};
    std::uint16_t diagnostic = 0;
    // Zero and odd counts are refused, and so is 126, which is even but would need 252 data bytes
    // and 9 others, more than the 256 of an RTU frame. 0x10002 must be judged in full: its low 16
    // bits alone, which the text shows, would be the valid count 2.
    for (std::uint32_t count : {0u, 1u, 3u, 125u, 126u, 0x10002u})
        EXPECT_EQ(textOf(mbWriteObj(kSlave, reg(40, 1), count, words, &diagnostic)),
                  "ERRDLL:not allowed register count " + std::to_string(count & 0xFFFF))
            << count;
    // The refusal comes before any request reaches the drive.
    EXPECT_TRUE(drive_.accessLog().empty());
}

TEST_F(SimDriveTest, PortOpenCloseAndTimeouts)
{
    std::uint32_t interval = 0, total = 0, write = 0;
    EXPECT_EQ(GetTimeout(&interval, &total, &write), nullptr);
    EXPECT_EQ(interval, 20u);
    EXPECT_EQ(total, 2000u);
    EXPECT_EQ(write, 1000u);
    EXPECT_EQ(textOf(SetTimeout(5, 0, 5)), "ERRDLL: not allowed value for ReadTotalTimeout 0");
    EXPECT_EQ(GetTimeout(&interval, &total, &write), nullptr);
    // A refused call leaves the earlier total in force.
    EXPECT_EQ(total, 2000u);
    // Opening again while open drops the old handle: the port is exclusive,
    // so a leaked handle would make this open fail.
    EXPECT_EQ(mbOpen(kCom, 9600, 5), nullptr);
    EXPECT_EQ(GetTimeout(&interval, &total, &write), nullptr);
    // Opening sets the time-outs anew, and the interval depends on the rate: 20 at 38400, 40 at
    // 9600.
    EXPECT_EQ(interval, 40u);
    EXPECT_EQ(mbClose(), nullptr);
    // Closing a closed port is reported as an error, not passed over.
    EXPECT_EQ(textOf(mbClose()), "ERRDLL:Error while closing serial interface. ");
    std::uint32_t word = 0;
    std::uint16_t diagnostic = 0;
    EXPECT_EQ(textOf(mbReadObj(kSlave, reg(40, 1), 2, &word, &diagnostic)), "ERRDLL:COM-Port not opened");
    EXPECT_EQ(textOf(mbWriteObj(kSlave, reg(40, 1), 2, &word, &diagnostic)), "ERRDLL:COM-Port not opened");
    EXPECT_EQ(textOf(SetTimeout(20, 100, 100)), "ERRDLL:COM-Port not opened");
    EXPECT_EQ(textOf(GetTimeout(&interval, &total, &write)), "ERRDLL:COM-Port not opened");
    // COM77 has no link, and 12345 is a rate the library does not take. The number at the end of
    // the text tells the two failures apart.
    EXPECT_EQ(textOf(mbOpen(77, 38400, 0)), "ERRDLL:Error while opening serial interface.  2");
    EXPECT_EQ(textOf(mbOpen(kCom, 12345, 0)), "ERRDLL:Error while opening serial interface.  22");
    // Works only if the failed attempts kept no handle on the exclusive port, and gives TearDown
    // an open port to close.
    EXPECT_EQ(mbOpen(kCom, 38400, 0), nullptr);
}

TEST_F(SimDriveTest, DumpsShowRequestAndReply)
{
    mbSetDebug(1);
    std::uint32_t word = 0;
    std::uint16_t diagnostic = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(mbReadObj(kSlave, reg(40, 1), 2, &word, &diagnostic), nullptr);
    const auto out = testing::internal::GetCapturedStdout();
    // The request is slave 01, function 03, register 0x2802 (40 * 256 + 2) and count 2. The reply
    // has 4 data bytes with the value 7. Both end with their CRC, low byte first.
    EXPECT_EQ(out,
              "RTLNKSnd: 010328020002"
              "6C6B"
              "\n"
              "RTLNKRcv: 01030400000007"
              "BBF1"
              "\n");
}

// Which frames are dumped: every request of a transaction; a read's reply
// once its CRC holds, a write's echo also with a wrong CRC, an exception
// reply once its CRC holds; not the diagnostic register's exchange behind an
// exception, and not a direct request's reply to function 3 or 16 (its
// reply to another function is).
TEST_F(SimDriveTest, DumpsOnlyTheFramesTheTransactionDumps)
{
    shortenTimeouts();
    mbSetDebug(1);
    enum class Call { Read, Write, Direct };
    struct Case {
        const char* name;
        Call call;
        const char* direct; // the request of Call::Direct
        void (*set)(FaultSwitches&);
        std::vector<std::string> lines; // each dumped line up to its colon, and the bytes it shows
    };
    const auto none = [](FaultSwitches&) {};
    const auto badCrc = [](FaultSwitches& f) { f.badCrc = true; };
    const auto exception = [](FaultSwitches& f) {
        f.exceptionCode = 4;
        f.exceptionDiagnostic = 0x42;
    };
    // The sizes include the two CRC bytes. A read request is 8 bytes, its reply 3 + 4 + 2 = 9, a
    // write request 7 + 4 + 2 = 13 and an exception reply 5. The direct requests are given without
    // a CRC, so 6 bytes of text show up as 8.
    const Case cases[] = {
        {"Read", Call::Read, nullptr, none, {"RTLNKSnd 8", "RTLNKRcv 9"}},
        {"ReadBadCrc", Call::Read, nullptr, badCrc, {"RTLNKSnd 8"}},
        {"ReadException", Call::Read, nullptr, exception, {"RTLNKSnd 8", "RTLNKRcv 5"}},
        {"Write", Call::Write, nullptr, none, {"RTLNKSnd 13", "RTLNKRcv 8"}},
        {"WriteBadCrc", Call::Write, nullptr, badCrc, {"RTLNKSnd 13", "RTLNKRcv 8"}},
        {"WriteException", Call::Write, nullptr, exception, {"RTLNKSnd 13", "RTLNKRcv 5"}},
        {"DirectRead", Call::Direct, "010328020002", none, {"RTLNKSnd 8"}},
        {"DirectWrite", Call::Direct, "0110280200020400000063", none, {"RTLNKSnd 13"}},
        {"DirectDiagnostic", Call::Direct, "010800020000", none, {"RTLNKSnd 8", "RTLNKRcv 8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultSwitches faults;
        c.set(faults);
        drive_.setFaults(faults);
        // The value to write, the same 0x63 that the DirectWrite text carries. A read overwrites
        // it.
        std::uint32_t word = 0x63;
        std::uint16_t diagnostic = 0;
        char reply[116];
        testing::internal::CaptureStdout();
        if (c.call == Call::Read)
            mbReadObj(kSlave, reg(40, 1), 2, &word, &diagnostic);
        else if (c.call == Call::Write)
            mbWriteObj(kSlave, reg(40, 1), 2, &word, &diagnostic);
        else
            mbDirect(c.direct, reply, sizeof reply, 1);
        const std::string out = testing::internal::GetCapturedStdout();
        drive_.setFaults({});
        std::vector<std::string> lines;
        std::istringstream stream(out);
        for (std::string line; std::getline(stream, line);) {
            const auto colon = line.find(": ");
            ASSERT_NE(colon, std::string::npos) << line;
            // Turns a dumped line into its label and byte count, at two digits a byte. With the
            // colon at 8 and a length of 26, (26 - 8 - 2) / 2 gives "RTLNKSnd 8".
            lines.push_back(line.substr(0, colon) + ' ' + std::to_string((line.size() - colon - 2) / 2));
        }
        EXPECT_EQ(lines, c.lines) << out;
    }
    mbSetDebug(0);
}

TEST_F(SimDriveTest, ConcurrentCallersAreSerialised)
{
    constexpr int kRounds = 20;
    // The two readers expect different values, 7 and 8, so a reply that reached the wrong caller
    // would show.
    auto reader = [](std::uint16_t index, std::uint32_t expected) {
        for (int i = 0; i < kRounds; ++i) {
            std::uint32_t word = 0;
            std::uint16_t diagnostic = 0;
            EXPECT_EQ(mbReadObj(kSlave, reg(40, index), 2, &word, &diagnostic), nullptr);
            EXPECT_EQ(word, expected);
        }
    };
    std::thread first(reader, 1, 7u);
    std::thread second(reader, 2, 8u);
    // Asks for the time-outs of the same open port while the reads are running.
    std::thread timeouts([] {
        for (int i = 0; i < kRounds; ++i) {
            std::uint32_t a = 0, b = 0, c = 0;
            EXPECT_EQ(GetTimeout(&a, &b, &c), nullptr);
        }
    });
    first.join();
    second.join();
    timeouts.join();
}

TEST_F(SimDriveTest, ComposedTextsBelongToTheirThread)
{
    std::promise<void> otherHasText;
    std::promise<void> mainFailed;
    std::string otherText;
    std::thread other([&] {
        char reply[64];
        // Only the pointer is kept here. Its text is read after the main thread has failed too,
        // which is when a shared buffer would have been overwritten.
        const auto text = mbDirect("01zz", reply, sizeof reply, 1);
        otherHasText.set_value();
        // The limit keeps the thread from waiting forever if the main thread never gets that far.
        mainFailed.get_future().wait_for(std::chrono::seconds(10));
        otherText = textOf(text);
    });
    ASSERT_EQ(otherHasText.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    char reply[64];
    // A failure in this thread must not overwrite the other thread's text.
    EXPECT_EQ(textOf(mbDirect("0103zz", reply, sizeof reply, 1)), "ERRDLL:not allowed character at position: 4");
    mainFailed.set_value();
    // Joining first makes otherText complete and free to read here. Position 2 against the main
    // thread's 4 shows whose text it is.
    other.join();
    EXPECT_EQ(otherText, "ERRDLL:not allowed character at position: 2");
}

} // namespace
} // namespace rtutest
