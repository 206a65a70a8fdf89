// The program with a parameter file of many error-memory sections open
// offline, then connected over its own serial Modbus link to the simulated
// drive: the error memory window's poll runs inside the connect's waits,
// and the window draws its long history only when the history changed, so
// the list never holds up the connect.
#include "connection/SerialProgram.h"
#include "support/ModalWindowAnswer.h"

#include "core/QtPollTimer.h"
#include "diagnostics/FehlerspeicherLogic.h"
#include "diagnostics/frmFehlerspeicher.h"
#include "files/LoadSave.h"
#include "program/DiagnosticsWindows.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

namespace qoma::guitest {
namespace {

using namespace gui;

// Enough for a redraw of the whole history to cost, few enough for a quick test.
constexpr int kSections = 5000;
// The poll's ticks come this often during the connect (its own timer: every 2 s).
constexpr int kTickMilliseconds = 50;

class LargeErrorMemoryProgram : public SerialProgramTest {
protected:
    // The servo's sample parameter file with count fault sections before its monitoring section.
    QString fileWithSections(int count)
    {
        QFile sample(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/samples/qoma212490_00260.qrx"));
        if (!sample.open(QIODevice::ReadOnly)) return {};
        QByteArray sections;
        for (int n = 1; n <= count; ++n)
            sections += "[FAULT_" + QByteArray::number(n) + "]\r\n51,1," + QByteArray::number(0x1100 + n % 8) +
                        "\r\n51,2,3\r\n51,4," + QByteArray::number(n) + "\r\n51,3,0\r\n\r\n";
        const QString path = QDir(test.state.programFolder).filePath(QStringLiteral("many-faults.qrx"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return {};
        out.write(sample.readAll().replace("[Monitoring]", sections + "[Monitoring]"));
        return path;
    }
};

TEST_F(LargeErrorMemoryProgram, AConnectAfterAFileOfManySectionsEndsWithoutRedrawingTheHistoryAtEveryTick)
{
    const QString file = fileWithSections(kSections);
    ASSERT_FALSE(file.isEmpty());
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    MainWindowLogic& main = load();
    program.diagnostics().loadErrorMemoryForm();
    frmFehlerspeicher* form = program.diagnostics().errorMemoryForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(program.loadSave().loadParameterFile(file));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    FehlerspeicherLogic& window = program.diagnostics().errorMemoryWindow();
    ASSERT_TRUE(window.state().visible);
    ASSERT_EQ(window.state().history.size(), kSections);
    ASSERT_EQ(form->flxHistory->model()->rowCount(), kSections);

    // The poll's ticks while the connect waits; a tick the link's busy flag
    // turns away does not count.
    QtPollTimer& poll = program.diagnostics().errorMemoryTimer();
    int ticks = 0;
    int connecting = 0; // the answer may run again inside its own click
    QTimer ticker;
    ticker.setInterval(kTickMilliseconds);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (connecting > 0 && !test.state.gCommBusy && window.state().visible && poll.timeout()) ++ticks;
    });
    ticker.start();
    QSignalSpy historyRedraws(form->flxHistory->model(), &QAbstractItemModel::modelReset);
    ModalWindowAnswer connect("frmVerbindSer", [&connecting](QWidget& dialog) {
        ++connecting;
        dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        --connecting;
    });
    main.mnuConnect_Click();
    ticker.stop();
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();

    // The connect ended connected, the poll ran in its waits, and the history
    // was drawn again only when it changed: at most once for the drive's own
    // memory, not at every tick.
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(test.state.gSetupComplete);
    ASSERT_GE(ticks, 3);
    EXPECT_LE(historyRedraws.size(), 1) << ticks << " ticks";
}

// The error memory window's close box only hides it: the file's error
// memory opened offline shows again from the menu. A connect's unload of the
// main window's child windows unloads it, and it opens blank.
TEST_F(LargeErrorMemoryProgram, TheCloseBoxHidesTheFilesErrorMemoryAndAConnectUnloadsIt)
{
    const QString file = fileWithSections(3);
    ASSERT_FALSE(file.isEmpty());
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    MainWindowLogic& main = load();
    program.diagnostics().loadErrorMemoryForm();
    frmFehlerspeicher* form = program.diagnostics().errorMemoryForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(program.loadSave().loadParameterFile(file));
    // The window's frame in the main window's area (which is not shown here).
    QWidget* frame = form->parentWidget();
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->isHidden());
    const QAbstractItemModel& history = *form->flxHistory->model();
    ASSERT_EQ(history.rowCount(), 3);

    frame->close();
    EXPECT_TRUE(frame->isHidden());
    main.menuCommand(QStringLiteral("mnuFktFehlerspeicher"));
    EXPECT_FALSE(frame->isHidden());
    ASSERT_EQ(history.rowCount(), 3);
    EXPECT_EQ(history.index(0, 0).data().toString(), QStringLiteral("last fault"));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();

    ModalWindowAnswer connect("frmVerbindSer", [](QWidget& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
    });
    main.mnuConnect_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_FALSE(program.diagnostics().errorMemoryWindow().state().loaded);
    EXPECT_TRUE(frame->isHidden());
}

} // namespace
} // namespace qoma::guitest
