// The status box's drive part on the main window's form, against the
// simulated drive: each drive state drawn (lamp, texts, switches, stop
// fault) and saved as a picture; the switches and buttons reach the drive.
#include "DriveFixture.h"
#include "core/forms/Twips.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/ProtocolChoice.h"
#include "mainwindow/frmMain.h"
#include "support/Artefacts.h"
#include "support/TestSettings.h"

#include "qoma/sim/DriveStateMachine.h"

#include <QDir>
#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace qoma::guitest {
namespace {

using namespace gui;
using namespace sim::drivestate;

// Puts the window together by hand instead of through the program: the logic gets the drive's
// parameter list and access from the base fixture, and the window is built on that logic. The
// window is therefore declared after the logic and is destroyed before it.
class StatusBoxForm : public DriveFixture {
protected:
    StatusBoxForm()
    {
        TestSettings::clear();
        // The part after the equals sign is the text the stop fault label must show for error
        // 0xA305. QFile buffers the write; the file is closed when this object goes at the end of
        // the constructor, before a test body raises the fault.
        QFile errcodes(QDir(test.state.programFolder).filePath(QStringLiteral("errcodes.ini")));
        EXPECT_TRUE(errcodes.open(QIODevice::WriteOnly));
        errcodes.write("[Errortext]\r\nEA305=A305: Following error\r\n");
        // The window loads as offline, so loading it involves no connecting. The kind is changed
        // to Modbus by hand afterwards, and the menu refresh that follows carries the change to
        // the form.
        test.state.gConnectionKind = connectionkind::kOffline;
        logic = std::make_unique<MainWindowLogic>(test.state, protocol);
        logic->setDrive(&list, &access);
        window = std::make_unique<frmMain>(test.state, *logic);
        test.state.gMainForm = logic.get();
        logic->MDIForm_Load();
        logic->Show();
        // The design's size, which the test's small screen would bound.
        window->resize(twipsToPixels(13000), twipsToPixels(10000));
        test.state.gConnectionKind = connectionkind::kModbus;
        logic->aktualisiereMenu();
    }
    // The state is part of the base class and outlives the logic, so its plain pointer is cleared
    // here, before the members are destroyed.
    ~StatusBoxForm() override { test.state.gMainForm = nullptr; }

    template <typename T>
    T* child(const char* name)
    {
        // The search goes through all nested children and needs both the object name and the type
        // to match, so T must be the widget's class or one of its bases.
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* label) { return child<QLabel>(label)->text(); }
    void picture(const QString& name)
    {
        saveArtefact(*window->findChild<QDockWidget*>(QStringLiteral("StatusBox")), QStringLiteral("statusbox-") + name);
    }

    // At the window's default size the status box shows whole: no scrolling,
    // every text as wide as it needs, the error list's hint included.
    void expectWhole(const char* when)
    {
        SCOPED_TRACE(when);
        // Pending layout and show events have to run first, or the sizes below would be those from
        // before the last text change.
        QApplication::processEvents();
        auto* box = window->findChild<QDockWidget*>(QStringLiteral("StatusBox"));
        auto* scroll = box->findChild<QScrollArea*>(QStringLiteral("StatusBoxScroll"));
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        for (QWidget* w : box->findChildren<QWidget*>()) {
            // Hidden widgets are skipped because a layout need not give them their size. The stop
            // fault label is exempt from the size check even while it shows.
            if (!w->isVisible() || w->objectName() == QStringLiteral("StopFaultLabel")) continue;
            // A label counts only when it has text; buttons and group boxes are measured in any
            // case.
            const bool texted = (qobject_cast<QLabel*>(w) && !static_cast<QLabel*>(w)->text().isEmpty()) ||
                                qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w);
            if (!texted) continue;
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
            EXPECT_GE(w->height(), w->sizeHint().height()) << w->objectName().toStdString();
        }
        auto* list = box->findChild<QListWidget*>(QStringLiteral("ErrorList"));
        // Guards the item(0) calls below, which would give null on an empty list.
        ASSERT_GT(list->count(), 0);
        // The first entry must end inside the visible area: with its left edge at 2 and a text 180
        // pixels wide, the viewport needs at least 182.
        EXPECT_GE(list->viewport()->width(), list->visualItemRect(list->item(0)).left() +
                                                 list->fontMetrics().horizontalAdvance(list->item(0)->text()));
    }

    ProtocolChoice protocol;
    std::unique_ptr<MainWindowLogic> logic;
    std::unique_ptr<frmMain> window;
};

// One continuous session: each step starts from the drive state the step before it left, so steps
// cannot be reordered or taken out singly.
TEST_F(StatusBoxForm, DrawsEachDriveStateAndSendsItsCommands)
{
    picture(QStringLiteral("connected-unread"));
    // The form takes over the drive's state with this poll; the picture above was taken before it.
    logic->StatusAktualisieren();
    EXPECT_EQ(text("StatusEnableLabel"), "POWER DISABLED");
    // The trailing blanks are part of the text: this one and the quick stop text below are both
    // padded to 19 characters.
    EXPECT_EQ(text("StatusNoLabel"), "[4] Rdy Switch On  ");
    EXPECT_EQ(text("LabelAccessInfo"), "QOMA");
    EXPECT_EQ(text("LabelDeviceInterface"), "DEVcmdinterf=Modbus");
    EXPECT_EQ(text("LabelHalt"), "HALT=inactive");
    EXPECT_TRUE(child<QRadioButton>("ActiveOption0")->isChecked());
    // Enabling stays locked until exclusive access is taken; the click on ActiveOption1 further
    // down unlocks it.
    EXPECT_FALSE(child<QRadioButton>("EnableOption1")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("FaultResetButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("StopButton")->isEnabled());
    EXPECT_EQ(child<QLabel>("StatusPicture")->palette().color(QPalette::Window), QColor(255, 128, 64));
    picture(QStringLiteral("disabled"));

    // The switches reach the drive (developer mode: no confirmation).
    test.state.gDeveloperMode = true;
    QTest::mouseClick(child<QRadioButton>("ActiveOption1"), Qt::LeftButton);
    // The value is read from the simulated drive, not the form. No poll is called after the click,
    // so the click itself must also have refreshed the label checked next.
    EXPECT_EQ(drive.value(kMandIndex, kAccessExclusiveSub), 1u);
    EXPECT_EQ(text("LabelAccessInfo"), "Exclusive QOMA");
    ASSERT_TRUE(child<QRadioButton>("EnableOption1")->isEnabled());
    QTest::mouseClick(child<QRadioButton>("EnableOption1"), Qt::LeftButton);
    // The status word is masked first, because bits outside the state mask must not affect the
    // comparison.
    EXPECT_EQ(drive.value(kStdIndex, kStatusWordSub).value_or(0) & kStateMask, kOperationEnabled);
    EXPECT_EQ(text("StatusEnableLabel"), "POWER ENABLED");
    EXPECT_TRUE(child<QRadioButton>("EnableOption1")->isChecked());
    EXPECT_EQ(child<QLabel>("StatusPicture")->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_TRUE(logic->EnableActive());
    picture(QStringLiteral("enabled-exclusive"));

    QTest::mouseClick(child<QPushButton>("StopButton"), Qt::LeftButton);
    EXPECT_EQ(text("StatusNoLabel"), "[7] Quick Stop     ");
    // Halt is written straight into the drive, past the window, so the label can only follow after
    // the next poll.
    ASSERT_TRUE(drive.write(kStdIndex, kControlWordSub, kSetHalt).ok());
    logic->StatusAktualisieren();
    EXPECT_EQ(text("LabelHalt"), "HALT=active");
    picture(QStringLiteral("quick-stop-halt"));

    // The fault is raised inside the drive under its lock. A305 is the code whose text the
    // constructor put into errcodes.ini.
    drive.locked([&](sim::ObjectDictionary& objects) { handles.stateMachine->raiseFault(objects, 0xA305); });
    logic->StatusAktualisieren();
    EXPECT_EQ(text("StatusEnableLabel"), "FAULT");
    EXPECT_TRUE(child<QLabel>("StopFaultLabel")->isVisible());
    EXPECT_EQ(text("StopFaultLabel"), "A305: Following error");
    EXPECT_EQ(child<QLabel>("StatusPicture")->palette().color(QPalette::Window), QColor(255, 0, 0));
    expectWhole("fault");
    saveArtefact(*window, QStringLiteral("mainwindow-default-size-fault"));
    picture(QStringLiteral("fault"));
    QTest::mouseClick(child<QPushButton>("FaultResetButton"), Qt::LeftButton);
    EXPECT_FALSE(child<QLabel>("StopFaultLabel")->isVisible());
    EXPECT_EQ(text("StatusEnableLabel"), "POWER DISABLED");

    // Offline: the grey look and the switches off (the menu refresh); the
    // status poll clears the drive state's text; the other labels keep the
    // last drive's texts.
    drive.locked([&](sim::ObjectDictionary& objects) { handles.stateMachine->raiseFault(objects, 0xA305); });
    // The fault is raised a second time so that the window goes offline with a stop fault on
    // display.
    logic->StatusAktualisieren();
    ASSERT_TRUE(child<QLabel>("StopFaultLabel")->isVisible());
    // Keeps the texts of the last connected poll for comparison after the change to offline.
    const QString halt = text("LabelHalt"), position = text("LabelFault"), access = text("LabelAccessInfo"),
                  deviceInterface = text("LabelDeviceInterface");
    // Only the connection kind changes; the simulated drive goes on and is still in its fault. A
    // form that kept reading it would show FAULT instead of the POWER DISABLED expected below.
    test.state.gConnectionKind = connectionkind::kOffline;
    logic->aktualisiereMenu();
    logic->StatusAktualisieren();
    EXPECT_FALSE(child<QRadioButton>("ActiveOption1")->isEnabled());
    EXPECT_FALSE(child<QLabel>("StatusEnableLabel")->isEnabled());
    EXPECT_EQ(text("StatusEnableLabel"), "POWER DISABLED");
    EXPECT_EQ(child<QLabel>("StatusPicture")->palette().color(QPalette::Window), QColor(128, 128, 128));
    EXPECT_EQ(text("StatusNoLabel"), QString());
    EXPECT_EQ(text("LabelHalt"), halt);
    EXPECT_EQ(text("LabelFault"), position);
    EXPECT_EQ(text("LabelAccessInfo"), access);
    EXPECT_EQ(text("LabelDeviceInterface"), deviceInterface);
    EXPECT_TRUE(child<QLabel>("StopFaultLabel")->isVisible());
    EXPECT_TRUE(child<QPushButton>("StopButton")->isEnabled());
    expectWhole("offline");
    picture(QStringLiteral("offline"));
}

} // namespace
} // namespace qoma::guitest
