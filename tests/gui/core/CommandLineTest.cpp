// The command line parsed into the program-wide state.
#include "core/AppState.h"
#include "core/CommandLine.h"
#include "core/ExpertCode.h"

#include "support/RowNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qoma::guitest::PrintTo;

using qoma::gui::AppState;
using qoma::gui::cmdline_args;
using qoma::gui::ExpertCode;

// A cheap hash of the built-in code, so the table runs quickly.
const ExpertCode& expertCode()
{
    // Built on the first call and then shared by the rows, so the hash is computed once. The
    // dereference relies on fromHash accepting what hashOf has just produced.
    static const ExpertCode code = *ExpertCode::fromHash(ExpertCode::hashOf(QStringLiteral("318205"), 1));
    return code;
}

struct LineCase {
    const char* name;
    const char16_t* line;
    bool autoConnect;
    const char* protocol;
    const char* configPath;
    bool expert;
    // How often the parser is expected to call the login callback, which happens when /EXPERT
    // comes without the right code.
    int logins;
    const char* startFile;
};

class CommandLine : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, SetsTheStartGlobals)
{
    const auto& c = GetParam();
    AppState state;
    // Start file and auto-connect begin with values that the Empty row expects to be gone, so the
    // parser has to reset them and not just set what it finds.
    state.gStartFile = QStringLiteral("stale");
    state.gAutoConnect = true;
    int logins = 0;
    // The callback only counts, so a row can tell a code that was accepted (expert mode on, no
    // login) from one that was not (expert mode off, one login).
    cmdline_args(state, QString::fromUtf16(c.line), expertCode(), [&] { ++logins; });
    EXPECT_EQ(state.gAutoConnect, c.autoConnect);
    EXPECT_EQ(state.gAutoProtocol.toStdString(), c.protocol);
    EXPECT_EQ(state.gAutoConfigPath.toStdString(), c.configPath);
    EXPECT_EQ(state.gExpertMode, c.expert);
    EXPECT_EQ(logins, c.logins);
    EXPECT_EQ(state.gStartFile.toStdString(), c.startFile);
}

// A value runs up to the next blank followed by a slash. "/PROTOCOL=Modbus TCP  /AUTO" therefore
// keeps one of its two blanks, and in "/EXPERT=318205 drive2.qrx" the code becomes "318205
// drive2.qrx", which does not match and leads to a login. A line counts as a parameter file when
// it ends in .qrx in any case, so a trailing blank is enough to prevent it.
const LineCase kLines[] = {
    {"Empty", u"", false, "", "", false, 0, ""},
    {"AutoProtocolConfig", u"/AUTO /PROTOCOL=ModbusRS485 /CONFIG=C:\\cfg", true, "ModbusRS485", "C:\\cfg", false, 0,
     ""},
    {"ConfigWithoutEqualsIsTheOption", u"/CONFIG", false, "", "/CONFIG", false, 0, ""},
    {"ValueUpToTheFirstEquals", u"/CONFIG=a=b", false, "", "a=b", false, 0, ""},
    {"ValueKeepsBlanks", u"/PROTOCOL=Modbus TCP  /AUTO", true, "Modbus TCP ", "", false, 0, ""},
    {"LowerCaseIgnored", u"/auto", false, "", "", false, 0, ""},
    {"PrefixCountsAsKeyword", u"/AUTOSTART", true, "", "", false, 0, ""},
    {"UnknownOptionIgnored", u"/VERBOSE /AUTO", true, "", "", false, 0, ""},
    {"ExpertWithCode", u"/EXPERT=318205", false, "", "", true, 0, ""},
    {"ExpertWithWrongCode", u"/EXPERT=318206", false, "", "", false, 1, ""},
    {"ExpertCodeWithTrailingText", u"/EXPERT=3182051", false, "", "", false, 1, ""},
    {"ExpertAlone", u"/EXPERT", false, "", "", false, 1, ""},
    {"QuotedParameterFile", u"\"C:\\Drives\\axis 1.qrx\"", false, "", "", false, 0, "C:\\Drives\\axis 1.qrx"},
    {"ParameterFileExtensionAnyCase", u"/home/user/axis.QrX", false, "", "", false, 0, "/home/user/axis.QrX"},
    {"ParameterFileWithTrailingBlank", u"/home/user/axis.qrx ", false, "", "", false, 0, ""},
    // After options the whole line is the file's name; its options count as well.
    {"AutoBeforeAParameterFile", u"/AUTO C:\\x.qrx", true, "", "", false, 0, "/AUTO C:\\x.qrx"},
    {"ExpertCodeBeforeAParameterFile", u"/EXPERT=318205 drive2.qrx", false, "", "", false, 1,
     "/EXPERT=318205 drive2.qrx"},
    {"OptionsBeforeAnAbsolutePathWithBlanks", u"/AUTO /PROTOCOL=ModbusRS485 /home/tech/axis 1.qrx", true,
     "ModbusRS485", "", false, 0, "/AUTO /PROTOCOL=ModbusRS485 /home/tech/axis 1.qrx"},
    {"ValueBeforeAFileWithBlanks", u"/CONFIG=/tmp/cfg /AUTO axis 1.qrx", true, "", "/tmp/cfg", false, 0,
     "/CONFIG=/tmp/cfg /AUTO axis 1.qrx"},
    {"ValueKeepsItsBlanksBeforeAnAbsolutePath", u"/PROTOCOL=Modbus TCP  /tmp/x.qrx", false, "Modbus TCP ", "",
     false, 0, "/PROTOCOL=Modbus TCP  /tmp/x.qrx"},
    {"LoneQuote", u"\"", false, "", "", false, 0, ""},
    {"NoSlashAtAll", u"AUTO", false, "", "", false, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, CommandLine, testing::ValuesIn(kLines), qoma::test::RowName());

TEST(CommandLineText, ArgumentsAfterTheProgramJoinedByBlanks)
{
    // The first argument is the program itself and is dropped, so a start without arguments gives
    // the empty line.
    EXPECT_EQ(qoma::gui::commandLineText({QStringLiteral("qoma")}), "");
    EXPECT_EQ(qoma::gui::commandLineText(
                  {QStringLiteral("qoma"), QStringLiteral("/AUTO"), QStringLiteral("/PROTOCOL=ModbusRS485")}),
              "/AUTO /PROTOCOL=ModbusRS485");
    // No quotes are added around an argument with a blank. The joined line no longer shows where
    // arguments end, which is why the parser has to cope with blanks inside file names.
    EXPECT_EQ(qoma::gui::commandLineText({QStringLiteral("qoma"), QStringLiteral("/tmp/my axis.qrx")}),
              "/tmp/my axis.qrx");
}

} // namespace
