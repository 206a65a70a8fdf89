// The position-capture window in the program, connected to the simulated
// drive over its own serial Modbus link, its poll ticking as its timer
// does: a text typed into a list of the active window stays while the poll
// runs; the lists show the drive's choice again only on the first tick
// after the window became active, and on every tick while another window is.
#include "SerialRecordsProgram.h"

#include "core/QtPollTimer.h"
#include "io/IoWindows.h"
#include "io/frmCapture.h"
#include "mainwindow/MenuEntries.h"
#include "mainwindow/frmMain.h"
#include "params/ParaListe.h"
#include "params/parameter.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <algorithm>

namespace qoma::guitest {
namespace {

using namespace gui;

class CaptureProgram : public SerialRecordsProgram {
protected:
    std::ptrdiff_t writes() const
    {
        const auto log = drive.accessLog();
        return std::count_if(log.begin(), log.end(),
                             [](const auto& access) { return access.kind == sim::AccessKind::Write; });
    }
    std::ptrdiff_t readsOf(const parameter& p) const
    {
        const auto log = drive.accessLog();
        return std::count_if(log.begin(), log.end(), [&p](const auto& access) {
            return access.kind == sim::AccessKind::Read && access.index == std::uint16_t(p.Index) &&
                   access.subindex == std::uint16_t(p.subindex);
        });
    }
    // The drive's own choice, as if made at its panel.
    void driveChooses(const parameter& p, std::uint32_t value)
    {
        drive.locked([&](sim::ObjectDictionary& objects) {
            if (auto* entry = objects.find(std::uint16_t(p.Index), std::uint16_t(p.subindex))) entry->value = value;
        });
    }
    QString activeChild()
    {
        const QMdiSubWindow* current = program.mainForm()->mdiArea().currentSubWindow();
        return current && current->widget() ? current->widget()->objectName() : QString();
    }
};

TEST_F(CaptureProgram, ATextTypedIntoAListStaysWhileThePollTicks)
{
    MainWindowLogic& main = load();
    main.Show();
    connect(main);
    // The first status poll loads the operation panel and brings the
    // parameter window up.
    main.StatusAktualisieren();
    main.menuCommand(QString::fromLatin1(menu::kCapture));
    frmCapture* capture = program.ioWindows().captureForm();
    ASSERT_NE(capture, nullptr);
    ASSERT_FALSE(capture->rows.empty());
    // The status poll sets the window's poll going.
    main.StatusAktualisieren();
    auto* poll = dynamic_cast<QtPollTimer*>(&program.ioWindows().captureStatus().pollTimer());
    ASSERT_NE(poll, nullptr);
    ASSERT_TRUE(poll->isActive());
    ASSERT_EQ(poll->interval(), 300);
    ASSERT_EQ(activeChild().toStdString(), "frmCapture");
    const parameter* config = program.parameters().getParameterByName(QStringLiteral("CAPT_CAP1CONFIG"));
    const parameter* counter = program.parameters().getParameterByName(QStringLiteral("CAPT_CAP1COUNTER"));
    ASSERT_TRUE(config && counter);
    QComboBox& list = *capture->rows.front()->cbCapConf;
    ASSERT_EQ(list.currentText().toStdString(), "Rising edge");
    ASSERT_TRUE(poll->timeout());

    // The window active: typed, then three ticks (0.9 s) that poll the
    // counters; the text stays, the focus too, and nothing is written.
    clickInto(list);
    type(QStringLiteral("Fal"));
    driveChooses(*config, 2);
    drive.clearAccessLog();
    for (int tick = 0; tick < 3; ++tick) {
        ASSERT_TRUE(poll->timeout());
        EXPECT_EQ(list.lineEdit()->text().toStdString(), "Fal") << "tick " << tick;
        EXPECT_EQ(QApplication::focusWidget(), &list);
    }
    EXPECT_EQ(readsOf(*counter), 3);
    EXPECT_EQ(readsOf(*config), 0);
    EXPECT_EQ(writes(), 0);

    // Another window active: every tick shows the drive's choice.
    main.menuCommand(QString::fromLatin1(menu::kParaFenster));
    ASSERT_NE(activeChild().toStdString(), "frmCapture");
    ASSERT_TRUE(poll->timeout());
    EXPECT_EQ(list.currentText().toStdString(), "Both edges");
    driveChooses(*config, 1);
    ASSERT_TRUE(poll->timeout());
    EXPECT_EQ(list.currentText().toStdString(), "Falling edge");

    // Active again: the first tick shows the drive's choice once, later
    // ones leave a typed text alone.
    main.menuCommand(QString::fromLatin1(menu::kCapture));
    ASSERT_EQ(activeChild().toStdString(), "frmCapture");
    driveChooses(*config, 0);
    ASSERT_TRUE(poll->timeout());
    EXPECT_EQ(list.currentText().toStdString(), "Rising edge");
    clickInto(list);
    type(QStringLiteral("Bo"));
    driveChooses(*config, 2);
    for (int tick = 0; tick < 2; ++tick) {
        ASSERT_TRUE(poll->timeout());
        EXPECT_EQ(list.lineEdit()->text().toStdString(), "Bo") << "tick " << tick;
    }
    EXPECT_EQ(writes(), 0);
}

} // namespace
} // namespace qoma::guitest
