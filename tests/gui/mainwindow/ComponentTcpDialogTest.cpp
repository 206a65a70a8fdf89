// End to end over Modbus TCP: the program's Connection > ModbusTCP command
// through the real component, whose connection dialog the test answers as a
// technician would (the drive's IP address typed, OK), against the simulated
// drive on port 502 of a loopback address of the test's own. Skipped with the
// reason where port 502 cannot be bound.
#include "ProgramFixture.h"
#include "link/ComponentDrive.h"
#include "link/SampleDrive.h"

#include "qoma/sim/TcpFrontEnd.h"

#include "com/qt/QtApartmentPump.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace qoma::guitest {
namespace {

using namespace gui;

// Control ids of the component's connection dialog.
constexpr int kOk = 1;
constexpr int kIpAddress = 288;
constexpr int kDialogTurns = 500; // of 20 ms

struct RegisteredTcpDrive {
    ComponentRegistration component;
    sim::DriveCore drive;
    std::unique_ptr<sim::TcpFrontEnd> tcp;
    const qoma::testing::ProcessLoopback address{78};
    std::string whyNoDrive;
    qoma::com::QtApartmentPump pump;

    RegisteredTcpDrive()
    {
        sim::TcpSettings settings;
        settings.address = address.text();
        try {
            tcp = std::make_unique<sim::TcpFrontEnd>(drive, settings);
        } catch (const std::exception& e) {
            whyNoDrive = "no drive on " + address.text() + ":502: " + e.what();
        }
    }
};

QWidget* dialogControl(QDialog& dialog, int id)
{
    for (QWidget* child : dialog.findChildren<QWidget*>())
        if (child->property("controlId").toInt() == id) return child;
    return nullptr;
}

class ComponentTcpDialogTest : public RegisteredTcpDrive, public ProgramFixture {};

TEST_F(ComponentTcpDialogTest, TheMenusModbusTcpConnectsThroughTheComponentsDialog)
{
    if (!tcp) GTEST_SKIP() << whyNoDrive;
    ASSERT_TRUE(component.registered());
    ASSERT_TRUE(driveFromSampleFile(drive, kServoSample));
    ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    // The program folder holds the folders "xml" and "log", as an installed
    // program's does (its dictionaries lie in "xml"): the settings file's
    // folder and the component's log folder.
    ASSERT_TRUE(QDir(test.state.programFolder).mkpath(QStringLiteral("xml")));
    ASSERT_TRUE(QDir(test.state.programFolder).mkpath(QStringLiteral("log")));
    load();
    // The component is one per process: a settings folder an earlier test
    // gave it goes, and the settings go where the program's start puts
    // them, under the data path.
    link.setLastSettingsPath(QString());

    // The dialog's modal loop runs inside the menu command: answer it from a timer.
    bool answered = false;
    int turns = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++turns > kDialogTurns) poll.stop();
            return;
        }
        poll.stop();
        auto* ip = qobject_cast<QLineEdit*>(dialogControl(*dialog, kIpAddress));
        auto* ok = qobject_cast<QPushButton*>(dialogControl(*dialog, kOk));
        if (!ip || !ok) {
            dialog->reject();
            return;
        }
        ip->setText(QString::fromStdString(address.text()));
        ok->click();
        answered = true;
    });
    poll.start();
    form->findChild<QAction*>(QStringLiteral("mnuConnectModbusTCP"))->trigger();

    EXPECT_TRUE(answered);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_EQ(link.protocolName(), "ModbusTCP");
    EXPECT_EQ(drive.value(1, 10), 3u);
    EXPECT_GE(list.countAll(), 300);
    EXPECT_TRUE(window->statusPanelText().startsWith(QStringLiteral("Connected: ")))
        << window->statusPanelText().toStdString();
    // Where a serial link names its baud rate the status line has what the
    // component's base gives for Modbus TCP: its one rate text, empty; not
    // the drive's address.
    EXPECT_TRUE(window->statusPanelText().startsWith(QStringLiteral("Connected: Ethernet,#248,,")))
        << window->statusPanelText().toStdString();
    EXPECT_FALSE(window->statusPanelText().contains(QString::fromStdString(address.text())))
        << window->statusPanelText().toStdString();

    // The component's data path is the program folder: the settings of the
    // dialog are written into its folder "xml", and the component's log is
    // open in the folder "log".
    QFile settings(test.state.programFolder + QStringLiteral("/xml/LastSettings.xml"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(settings.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("<IpAddress>%1</IpAddress>").arg(address.number())))
        << written.toStdString();
    EXPECT_TRUE(QFileInfo::exists(test.state.programFolder + QStringLiteral("/log/Applikation.log")));

    window->VerbindungTrennen(false);
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
}

} // namespace
} // namespace qoma::guitest
