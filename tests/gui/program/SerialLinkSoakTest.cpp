// The program's own serial links against the simulated drive for minutes
// of polling with every polled window open: the serial Modbus library and
// the maker's ASCII protocol each hold, and a message box open in the
// middle stops no poll for good and loses no link.
#include "connection/SerialProgram.h"
#include "support/LinkSoak.h"
#include "support/ModalWindowAnswer.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

namespace qoma::guitest {
namespace {

using namespace gui;

struct SerialSoakRow {
    const char* name;
    const char* port;
    const char* baud;
    int protocol; // the dialog's entry; none takes the ASCII protocol
    qint16 kind;
    bool boxInTheMiddle;
};

const SerialSoakRow kSerialSoakRows[] = {
    {"OwnModbusRtu", "COM21", "38400", verbser::kMultidrop, connectionkind::kModbus, false},
    {"OwnAscii", "COM22", "19200", -1, connectionkind::kOwnRs485, false},
    {"OwnAsciiUnderABox", "COM22", "19200", -1, connectionkind::kOwnRs485, true},
};

class SerialLinkSoak : public SerialProgramTest, public ::testing::WithParamInterface<SerialSoakRow> {};

TEST_P(SerialLinkSoak, HoldsThroughMinutesOfPollingWithEveryWindowOpen)
{
    const SerialSoakRow& row = GetParam();
    storeSerialSettings(QString::fromLatin1(row.port), QString::fromLatin1(row.baud), QStringLiteral("E,8,1"),
                        QStringLiteral("1"), QStringLiteral("2"), row.protocol);
    MainWindowLogic& main = load();
    main.Show();
    {
        ModalWindowAnswer connect("frmVerbindSer", [](QWidget& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        main.mnuConnect_Click();
    }
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, row.kind);
    test.messages.shown.clear();

    SoakOptions options;
    options.boxInTheMiddle = row.boxInTheMiddle;
    // The library's Modbus exchange holds the program until it ends; the
    // ASCII line's wait lets events run, late answers inside it.
    if (row.kind == connectionkind::kOwnRs485) options.lateAnswer = std::chrono::milliseconds(25);
    holdLinkWithEveryWindowOpen(program, test, drive, options);

    main.VerbindungTrennen(false);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
}

INSTANTIATE_TEST_SUITE_P(Table, SerialLinkSoak, ::testing::ValuesIn(kSerialSoakRows),
                         [](const ::testing::TestParamInfo<SerialSoakRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace qoma::guitest
