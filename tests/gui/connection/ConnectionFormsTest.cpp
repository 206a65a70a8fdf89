// The device link's forms offscreen: captions from the string table, the
// rules the logic gives drawn, the keyboard's tab order, and each rendered to
// a PNG for review.
#include "RtuLibraryDouble.h"
#include "params/GdbFixture.h"
#include "params/ObjectAccessDouble.h"
#include "support/FakeShell.h"
#include "support/Artefacts.h"
#include "support/ColumnFit.h"
#include "support/ManualPollTimer.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include "connection/ConnectionOptionsLogic.h"
#include "core/forms/SpinButtons.h"
#include "connection/ObjAccessLogic.h"
#include "connection/VerbindSerLogic.h"
#include "connection/frmConnectionOptions.h"
#include "connection/frmObjAccess.h"
#include "connection/frmPBConnect.h"
#include "connection/frmVerbindSer.h"
#include "core/services/CommunicationManagerServices.h"
#include "core/forms/Twips.h"
#include "link/ConnectSteps.h"
#include "link/Modbus.h"
#include "link/Schicht2ser.h"
#include "link/Schicht4.h"
#include "link/TermiosLine.h"
#include "link/VerbindCanLogic.h"
#include "link/VerbindPbdpLogic.h"
#include "mainwindow/frmVerbindCAN.h"
#include "mainwindow/frmVerbindPBDP.h"
#include "params/GdbReader.h"
#include "params/ParaListe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace qoma::guitest {
namespace {

using namespace gui;

// The widgets Tab reaches from the first one, in order (a widget inside a
// spin box or an editable combo box counts as that box).
QList<QWidget*> tabWalk(QWidget& window, QWidget* first, int steps)
{
    // Focus can only be moved and read back in an active window, so the window is shown and
    // activated first. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QList<QWidget*> reached;
    // The focus is noted before Tab is pressed, so the first entry is the starting widget itself.
    // The last Tab moves on past the last widget noted, and the focus ends there.
    for (int i = 0; i < steps; ++i) {
        QWidget* focus = QApplication::focusWidget();
        // A line edit inside a combo or spin box is noted as that box, so the expected lists can
        // name the form's own members.
        if (focus && qobject_cast<QLineEdit*>(focus) && focus->parentWidget() &&
            (qobject_cast<QComboBox*>(focus->parentWidget()) || qobject_cast<QAbstractSpinBox*>(focus->parentWidget())))
            focus = focus->parentWidget();
        reached << focus;
        // The key goes to the widget that really has the focus, not to the box noted for it above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return reached;
}

// The serial dialog's logic on top of a test state and an RTU library double. GoogleTest builds a
// new fixture for each test, so link state and settings do not carry over from one to the next.
class SerialDialogForm : public ::testing::Test {
protected:
    // The constructor body runs after the members below are built. Clearing here is early enough
    // because the stored values are taken in Form_Load, which the tests call later.
    SerialDialogForm() { TestSettings::clear(); }
    // The members are built in the order they stand here and destroyed in reverse. The state comes
    // first because the others refer to it; steps needs link and list, and logic needs modbus,
    // ascii and steps.
    TestState test;
    RtuLibraryDouble library;
    Modbus modbus{test.state, library};
    TermiosLine line;
    Schicht2ser ascii{test.state, line};
    ParaListe list{ParameterContext{&test.state, nullptr}};
    // The factory hands out an empty pointer, so no real communication manager is created for this
    // link.
    Schicht4 link{test.state, list, [] { return qoma::com::ComPtr<Nexolink::ICommunicationManager>(); }};
    ConnectSteps steps{test.state, link, list};
    VerbindSerLogic logic{test.state, modbus, ascii, steps};
};

TEST_F(SerialDialogForm, ShowsItsControlsInTheirTabOrderAndTheGuardRules)
{
    // The form is built before Form_Load. The test hands it no values itself: what the logic loads
    // has to reach the widgets through the tie between the two.
    frmVerbindSer form(test.state, logic);
    logic.Form_Load();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Connection"));
    EXPECT_EQ(form.PortFrame->title(), QStringLiteral("Serial port"));
    EXPECT_EQ(form.ConnectRS485Button->text(), QStringLiteral("Connect"));
    EXPECT_TRUE(form.ConnectRS485Button->isDefault());
    // No stored settings: the design's texts, point-to-point without an address.
    EXPECT_EQ(form.cbProtocol->currentIndex(), 0);
    EXPECT_EQ(form.cbProtocol->currentText(), QStringLiteral("Modbus Point-to-Point"));
    // isVisibleTo asks whether the control would show if the form did. The form is not shown yet,
    // so isVisible would be false for every control and prove nothing.
    EXPECT_FALSE(form.AdrTextbox->isVisibleTo(&form));
    EXPECT_FALSE(form.AdrUpDown->isVisibleTo(&form));
    EXPECT_EQ(form.BaudrCombo->currentText(), QStringLiteral("19200"));
    EXPECT_EQ(form.FormatCombo->currentText(), QStringLiteral("E,8,1"));
    form.show();
    // Every entry of every list shows whole in its field, inside the dialog.
    for (const QComboBox* combo : {form.PortCombo, form.BaudrCombo, form.FormatCombo, form.cbProtocol}) {
        // initFrom fills in only the general part of the option, such as rectangle, state and
        // font. Editable and frame belong to the combo box and are set by hand, or the style would
        // work out the edit field for another kind of box.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = true;
        // The room is the width of the edit field alone, without frame and arrow, since that is
        // where the chosen text is drawn.
        const int room =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
        for (int i = 0; i < combo->count(); ++i) {
            SCOPED_TRACE(combo->itemText(i).toStdString());
            EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->itemText(i)), room);
        }
        // The right edge is mapped into the form's coordinates, which holds even for a combo box
        // nested in a frame.
        EXPECT_LE(combo->mapTo(&form, QPoint(combo->width(), 0)).x(), form.width());
    }
    saveArtefact(form, QStringLiteral("connection-frmVerbindSer"));

    // Qt emits activated only when a user picks an entry, not when the index is set from code. The
    // test therefore sends the signal itself to stand for the user's choice.
    form.cbProtocol->setCurrentIndex(1);
    emit form.cbProtocol->activated(1);
    EXPECT_TRUE(form.AdrTextbox->isVisibleTo(&form));
    EXPECT_TRUE(form.AdrUpDown->isVisibleTo(&form));
    // The address box is a stop here because multidrop has just been chosen. The spin buttons
    // beside the two number boxes are missing on purpose: Tab passes them by.
    const QList<QWidget*> expected = {form.PortCombo, form.BaudrCombo,    form.FormatCombo,        form.cbProtocol,
                                      form.AdrTextbox, form.Check1,        form.NodeGuardTimer,     form.ConnectRS485Button,
                                      form.AbbruchButton};
    EXPECT_EQ(tabWalk(form, form.PortCombo, expected.size()), expected);

    // The first click sets the guard time to 0, disables its box and hides the spin buttons. The
    // second does not leave the 0 standing but brings 5, and box and buttons return.
    form.Check1->click();
    EXPECT_EQ(logic.NodeGuardTimer(), QStringLiteral("0"));
    EXPECT_EQ(form.NodeGuardTimer->text(), QStringLiteral("0"));
    EXPECT_FALSE(form.NodeGuardTimer->isEnabled());
    EXPECT_FALSE(form.NodeGuardTimerUpDown->isVisibleTo(&form));
    form.Check1->click();
    EXPECT_EQ(logic.NodeGuardTimer(), QStringLiteral("5"));
    EXPECT_TRUE(form.NodeGuardTimer->isEnabled());
    EXPECT_TRUE(form.NodeGuardTimerUpDown->isVisibleTo(&form));
}

TEST_F(SerialDialogForm, StoredSettingsComeBackAndAStoredZeroGuardBecomesFive)
{
    // QSettings objects for the same place share their values within one process, so the logic
    // sees what is written here without a sync.
    QSettings settings(QStringLiteral("TARVELIN"), QStringLiteral("QOMA"));
    settings.setValue(QStringLiteral("VerbSer/Obj1"), QStringLiteral("COM4"));
    settings.setValue(QStringLiteral("VerbSer/Obj2"), QStringLiteral("38400"));
    settings.setValue(QStringLiteral("VerbSer/Obj3"), QStringLiteral("N,8,2"));
    settings.setValue(QStringLiteral("VerbSer/Obj4"), QStringLiteral("12"));
    settings.setValue(QStringLiteral("VerbSer/Obj5"), QStringLiteral("0"));
    // The stored protocol is the list index: 1 is the second entry, Modbus Multidrop.
    settings.setValue(QStringLiteral("VerbSer/Obj6"), QStringLiteral("1"));
    frmVerbindSer form(test.state, logic);
    logic.Form_Load();
    EXPECT_EQ(form.PortCombo->currentText(), QStringLiteral("COM4"));
    EXPECT_EQ(form.BaudrCombo->currentText(), QStringLiteral("38400"));
    EXPECT_EQ(form.FormatCombo->currentText(), QStringLiteral("N,8,2"));
    EXPECT_EQ(form.AdrTextbox->text(), QStringLiteral("12"));
    EXPECT_EQ(form.cbProtocol->currentText(), QStringLiteral("Modbus Multidrop"));
    EXPECT_EQ(logic.NodeGuardTimer(), QStringLiteral("5"));
    EXPECT_EQ(form.NodeGuardTimer->text(), QStringLiteral("5"));
    // Expert mode is switched on before the second load, because the load itself decides whether a
    // stored 0 stands or becomes 5.
    test.state.gExpertMode = true;
    // The 0 is stored afresh, so the second half of the test does not depend on what the first
    // load may have done with the key.
    settings.setValue(QStringLiteral("VerbSer/Obj5"), QStringLiteral("0"));
    logic.Form_Load();
    EXPECT_EQ(logic.NodeGuardTimer(), QStringLiteral("0"));
    EXPECT_EQ(form.NodeGuardTimer->text(), QStringLiteral("0"));
}

// The address and guard-time boxes are text boxes: what is typed, or was
// stored, stands as it is, beyond the spin buttons' range too. A spin button
// steps the box's number within its range: the address from 0 to 247, the
// guard time up to 10 and down to 1, or to 0 in expert mode.
TEST_F(SerialDialogForm, TheBoxesKeepTheirTextsAndTheSpinButtonsStepWithinTheirRange)
{
    QSettings settings(QStringLiteral("TARVELIN"), QStringLiteral("QOMA"));
    settings.setValue(QStringLiteral("VerbSer/Obj1"), QStringLiteral("COM4"));
    settings.setValue(QStringLiteral("VerbSer/Obj4"), QStringLiteral("300"));
    settings.setValue(QStringLiteral("VerbSer/Obj5"), QStringLiteral("30"));
    // Multidrop, so that the address box and its spin buttons are shown and can be worked.
    settings.setValue(QStringLiteral("VerbSer/Obj6"), QStringLiteral("1"));
    frmVerbindSer form(test.state, logic);
    logic.Form_Load();
    EXPECT_EQ(form.AdrTextbox->text(), QStringLiteral("300"));
    EXPECT_EQ(form.NodeGuardTimer->text(), QStringLiteral("30"));
    EXPECT_EQ(logic.state().address, QStringLiteral("300"));
    EXPECT_EQ(logic.NodeGuardTimer(), QStringLiteral("30"));

    enum Field { Address, Guard };
    // A step first brings the number into the range and then moves it. Address 300 counts as 247,
    // so one up stays at 247 and one down gives 246; guard 30 counts as 10, so one down gives 9.
    // Text that is no number counts as 0: address "abc" goes up to 1, while the guard time is
    // first lifted to its lower limit 1 and goes up to 2. With 0 steps the typed text stands
    // unchanged.
    const struct {
        Field field;
        const char* typed;
        int steps; // clicks: up when above 0, down when below
        bool expert;
        // Expected both in the box and in the logic's state.
        const char* shown;
    } rows[] = {
        {Address, "300", 0, false, "300"}, {Address, "9999", 0, false, "9999"}, {Address, "abc", 0, false, "abc"},
        {Address, "", 0, false, ""},       {Address, "300", 1, false, "247"},   {Address, "300", -1, false, "246"},
        {Address, "5", 1, false, "6"},     {Address, "5", -2, false, "3"},      {Address, "0", -1, false, "0"},
        {Address, "abc", 1, false, "1"},   {Guard, "30", 0, false, "30"},       {Guard, "2.5", 0, false, "2.5"},
        {Guard, "30", -1, false, "9"},     {Guard, "10", 1, false, "10"},       {Guard, "1", -1, false, "1"},
        {Guard, "1", -1, true, "0"},       {Guard, "abc", 1, false, "2"},
    };
    form.show();
    saveArtefact(form, QStringLiteral("connection-frmVerbindSer-multidrop"));
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.field == Address ? "address " : "guard ") + row.typed + " " +
                     std::to_string(row.steps) + (row.expert ? " expert" : ""));
        // The mode is set anew for each row, since it decides the guard time's lower limit: one
        // down from 1 stays at 1 normally and gives 0 in expert mode. The load after it starts the
        // row from loaded values rather than from the texts of the row before.
        test.state.gExpertMode = row.expert;
        logic.Form_Load();
        QLineEdit* box = row.field == Address ? form.AdrTextbox : form.NodeGuardTimer;
        SpinButtons* spin = row.field == Address ? form.AdrUpDown : form.NodeGuardTimerUpDown;
        // The box is emptied and filled with key events, as a user would do it, so the logic has
        // to follow through the form. A row with an empty text ends after the Delete.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QLatin1String(row.typed));
        // The sign picks the button and the amount gives the number of clicks; -2 presses down
        // twice, taking 5 to 3.
        for (int i = 0; i < std::abs(row.steps); ++i) (row.steps > 0 ? spin->up : spin->down)->click();
        EXPECT_EQ(box->text(), QLatin1String(row.shown));
        // Box and logic are compared separately, as either could change without the other.
        EXPECT_EQ(row.field == Address ? logic.state().address : logic.NodeGuardTimer(), QLatin1String(row.shown));
    }
}

// The serial disconnect, lost link or not, forgets the error list a
// parameter file brought; with no serial link up it does nothing.
TEST_F(SerialDialogForm, TheDisconnectForgetsTheFaultsOfAParameterFile)
{
    int dropped = 0;
    logic.dropFaultsFromFile = [&dropped] { ++dropped; };
    // No link has been set up at this point, so the callback must not run even though the call
    // reports a lost link.
    logic.verbindungTrennenSerial(true);
    EXPECT_EQ(dropped, 0);
    for (const bool linkLost : {true, false}) {
        // The disconnect leaves the kind at offline, so it has to be set again for the second
        // pass, or that pass would do nothing.
        test.state.gConnectionKind = connectionkind::kModbus;
        logic.verbindungTrennenSerial(linkLost);
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    }
    // One call for each pass of the loop and none for the call made while offline.
    EXPECT_EQ(dropped, 2);
}

// Settings written by hand, without the quotes the program writes around a
// text with commas: each field shows as written, the line format among them.
TEST_F(SerialDialogForm, HandWrittenSettingsShowAsWritten)
{
    {
        // The inner block ends the stream's life, which flushes and closes the file before
        // Form_Load reads it.
        std::filesystem::create_directories(TestSettings::file().parent_path());
        std::ofstream file(TestSettings::file());
        // QSettings reads an unquoted INI value with commas as a list of strings. O,8,1 therefore
        // arrives in three pieces and has to come out as one text again.
        file << "[VerbSer]\nObj1=COM3\nObj2=9600\nObj3=O,8,1\nObj4=7\nObj5=3\nObj6=1\nObj7=0\n";
    }
    frmVerbindSer form(test.state, logic);
    logic.Form_Load();
    EXPECT_EQ(logic.state().format, QStringLiteral("O,8,1"));
    EXPECT_EQ(form.FormatCombo->currentText(), QStringLiteral("O,8,1"));
    EXPECT_EQ(form.PortCombo->currentText(), QStringLiteral("COM3"));
    EXPECT_EQ(form.BaudrCombo->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(form.AdrTextbox->text(), QStringLiteral("7"));
    EXPECT_EQ(logic.NodeGuardTimer(), QStringLiteral("3"));
}

// Keeps the protocol name in a plain member, so a test can set the starting protocol and read back
// what the dialog chose. It starts with ModbusRS485, which is why that option is the one checked
// after loading.
class ManagerDouble : public CommunicationManagerServices {
public:
    QString protocolName() override { return name; }
    void setProtocolName(const QString& chosen) override { name = chosen; }
    QString name = QStringLiteral("ModbusRS485");
};

TEST(ConnectionOptionsForm, ShowsTheListedProtocolsAndKeepsItsTabOrder)
{
    TestState test;
    ManagerDouble manager;
    // The function stands for the list of available protocols. ModbusTCP is not in it, so its
    // option must be disabled, while DeviceNetCan can be chosen.
    ConnectionOptionsLogic logic(test.state, manager, [] { return QStringList{"ModbusRS485", "DeviceNetCan"}; });
    frmConnectionOptions form(logic);
    logic.Form_Load();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Options"));
    EXPECT_TRUE(form.optModbusRS485->isChecked());
    EXPECT_FALSE(form.optModbusTCP->isEnabled());
    EXPECT_TRUE(form.optDeviceNetCan->isEnabled());
    form.show();
    saveArtefact(form, QStringLiteral("connection-frmConnectionOptions"));
    // The DeviceNetCan option is enabled and still no stop of its own: radio buttons that exclude
    // each other share one tab stop in Qt, the checked one.
    const QList<QWidget*> expected = {form.optModbusRS485, form.btnConnect, form.btnOK, form.btnCancel};
    EXPECT_EQ(tabWalk(form, form.optModbusRS485, expected.size()), expected);
    // Choosing the option and pressing OK go together: the name is checked after OK, which must
    // both pass the choice to the manager and close the dialog.
    form.optDeviceNetCan->click();
    form.btnOK->click();
    EXPECT_EQ(manager.name, QStringLiteral("DeviceNetCan"));
    EXPECT_FALSE(form.isVisible());
}

// Adapter and master libraries that take every call and bring nothing.
class QuietCanLibrary : public CanLightLibrary {
public:
    quint32 CAN_Init(int, quint16, int, int, quint32, quint16) override { return PCANLIGHT_OK; }
    quint32 CAN_Close(int) override { return PCANLIGHT_OK; }
    // The message is left untouched, so the result has to say that the queue is empty. With an OK
    // the caller would take its own unfilled message for a received one.
    quint32 CAN_Read(int, PcanLightMsg&) override { return PCANLIGHT_QRCVEMPTY; }
    quint32 CAN_Write(int, PcanLightMsg&) override { return PCANLIGHT_OK; }
};

// Answers every DP function with success and leaves the interface block as the caller filled it.
class QuietDpLibrary : public DpLibrary {
public:
    quint16 call(DpFunction, dpn_interface&) override { return DPN_NO_ERROR; }
};

// The device link's dialogs take no road their descriptions do not give:
// Escape leaves each open, Enter presses no button where the dialog has no
// default one, and an editable combo box keeps what was typed, completing
// nothing from its list.
TEST_F(SerialDialogForm, TheDialogsTakeNoRoadOfTheToolkitsOwn)
{
    QuietCanLibrary canLibrary;
    Schicht4can can(test.state, canLibrary);
    // No answer comes from the quiet library, so a wait would run its full time. With 0 the test
    // is not held up.
    can.timeoutMilliseconds = 0;
    VerbindCanLogic canLogic(test.state, can, canLibrary, steps);
    QuietDpLibrary dpLibrary;
    Schicht4pbdp dp(test.state, dpLibrary);
    VerbindPbdpLogic dpLogic(test.state, dp, link, steps);
    // Set to 0 for the same reason: no slave will report itself ready here.
    dpLogic.slaveReadyMilliseconds = 0;
    ManagerDouble manager;
    ConnectionOptionsLogic optionsLogic(test.state, manager, [] { return QStringList{"ModbusRS485"}; });

    frmVerbindSer serial(test.state, logic);
    logic.Form_Load();
    frmConnectionOptions options(optionsLogic);
    optionsLogic.Form_Load();
    frmVerbindCAN canForm(test.state, canLogic, nullptr);
    canLogic.Form_Load();
    frmVerbindPBDP dpForm(test.state, dpLogic, nullptr);
    dpLogic.Form_Load();

    // Each row names the widget that has the focus when the keys arrive. None of them is a button,
    // so a button pressed by Enter could only be one the dialog picked by itself.
    const struct {
        const char* name;
        QDialog* dialog;
        QWidget* focus;
        bool enterPressesNothing; // false: the serial dialog's Connect is its default button
    } dialogs[] = {
        {"frmVerbindSer", &serial, serial.Check1, false},
        {"frmConnectionOptions", &options, options.optModbusRS485, true},
        {"frmVerbindCAN", &canForm, canForm.AdrTextbox, true},
        {"frmVerbindPBDP", &dpForm, dpForm.SlvAdr, true},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        d.dialog->show();
        d.dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.dialog));
        d.focus->setFocus();
        // A QDialog closes on Escape unless it is told otherwise, so staying visible shows that
        // the dialog handles the key itself.
        QTest::keyClick(d.focus, Qt::Key_Escape);
        EXPECT_TRUE(d.dialog->isVisible());
        if (d.enterPressesNothing) {
            // The spies are held by pointer because a QSignalSpy is a QObject and cannot be copied
            // into a vector.
            std::vector<std::unique_ptr<QSignalSpy>> clicks;
            // Push buttons in a QDialog are auto-default unless switched off, and Enter may press
            // one of them though none was made the default. Hence a spy on each push button,
            // nested ones included.
            for (QPushButton* button : d.dialog->findChildren<QPushButton*>())
                clicks.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
            QTest::keyClick(d.focus, Qt::Key_Return);
            for (const auto& spy : clicks) EXPECT_EQ(spy->count(), 0);
            EXPECT_TRUE(d.dialog->isVisible());
        }
        // Hidden again so that the next dialog can become the active window.
        d.dialog->hide();
    }

    // A prefix of a list entry typed stays the text.
    const auto type = [](QComboBox* combo, const QString& text) {
        combo->window()->activateWindow();
        // A failed ASSERT leaves only this lambda. The test is marked as failed but goes on with
        // the lines after the call.
        ASSERT_TRUE(QTest::qWaitForWindowActive(combo->window()));
        combo->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(combo->lineEdit(), text);
    };
    serial.show();
    // With Qt's usual completion the box would extend a typed "N" to a list entry that begins with
    // it, and the logic would receive the longer text. Checking the logic's state shows that the
    // short text is also what it works with.
    type(serial.BaudrCombo, QStringLiteral("9"));
    type(serial.FormatCombo, QStringLiteral("N"));
    EXPECT_EQ(logic.state().baudRate, QStringLiteral("9"));
    EXPECT_EQ(logic.state().format, QStringLiteral("N"));
    serial.hide();
    canForm.show();
    type(canForm.BaudCombo, QStringLiteral("5"));
    type(canForm.HardwareCombo, QStringLiteral("LPT1 E"));
    EXPECT_EQ(canLogic.state().baud, QStringLiteral("5"));
    EXPECT_EQ(canLogic.state().hardware, QStringLiteral("LPT1 E"));
    canForm.hide();
}

// One pass through the window: read an object, monitor it, walk the tab order and delete the row.
// The test state, the manager and the object double replace the device.
TEST(ObjAccessForm, DrawsTheLogicAndKeepsItsTabOrder)
{
    TestSettings::clear();
    TestState test;
    test.state.gExpertMode = true;
    ManagerDouble manager;
    test.state.gCommunicationManager = &manager;
    ObjectAccessDouble access;
    // The double keeps its objects by index and subindex, with the value as the hex text a read
    // returns.
    access.objects[{28, 2}] = QStringLiteral("00000021");
    ParaListe list{ParameterContext{&test.state, nullptr}};
    ManualPollTimer timer;
    ObjAccessLogic logic(test.state, access, list, manager, timer);
    // The job can only be set once the logic exists, because it calls back into it. From then on a
    // monitor poll happens when the test fires the timer, so no real time passes.
    timer.job = [&logic] { logic.MonTimer_Timer(); };
    frmObjAccess form(test.state, logic);
    logic.show();
    EXPECT_EQ(form.lblHeaderVal->text(), test.state.str(3650));
    EXPECT_EQ(form.MonFlexGrid->columnCount(), 5);
    EXPECT_EQ(form.MonFlexGrid->rowCount(), 6);
    EXPECT_EQ(form.MonFlexGrid->horizontalHeaderItem(1)->text(), QStringLiteral("Modbus"));
    // The Modbus address is the index times 256 plus twice the subindex: 28 * 256 + 2 * 2 = 7172
    // names object 28.2.
    QTest::keyClicks(form.MbAdrTextbox, QStringLiteral("7172"));
    form.LesenButton->click();
    // The same value in two forms: hex 21 is 2 * 16 + 1 = 33.
    EXPECT_EQ(form.WertTextbox->text(), QStringLiteral("33"));
    EXPECT_EQ(form.HexWertText->text(), QStringLiteral("00000021"));
    // The button enters the address in the first free row at once; the value appears with the next
    // poll, hence the timer.fire() before the value is checked.
    form.MonitorButton->click();
    EXPECT_EQ(form.MonFlexGrid->item(0, 1)->text(), QStringLiteral("7172"));
    timer.fire();
    EXPECT_EQ(form.MonFlexGrid->item(0, 2)->text(), QStringLiteral("33"));
    // The hex box is not in the list, so Tab must go from the value box straight to the read
    // button.
    const QList<QWidget*> expected = {form.ObjNameList, form.MbAdrTextbox, form.WertTextbox, form.LesenButton,
                                      form.SchreibenButton, form.MonitorButton, form.MonInactiveCheck, form.MonFlexGrid};
    EXPECT_EQ(tabWalk(form, form.ObjNameList, expected.size()), expected);
    saveArtefact(form, QStringLiteral("connection-frmObjAccess"));

    // Delete in the grid removes the row.
    form.MonFlexGrid->setCurrentCell(0, 0);
    QTest::keyClick(form.MonFlexGrid, Qt::Key_Delete);
    // The cell item must still be there after the Delete: the row is emptied, while the grid keeps
    // its cells.
    EXPECT_TRUE(form.MonFlexGrid->item(0, 1)->text().isEmpty());
}

// Each monitor column as wide as the texts the window puts in it, whatever
// the object: its value as its display gives it (a hex text, an IP address,
// the most negative 32-bit number), an object outside the list as an
// unsigned 32-bit number, "ERROR" after a failed read; its name, address,
// unit and object value text.
TEST(ObjAccessForm, EachMonitorColumnIsWideEnoughForItsTexts)
{
    TestSettings::clear();
    TestState test;
    ManagerDouble manager;
    test.state.gCommunicationManager = &manager;
    ObjectAccessDouble access;
    ParaListe list{ParameterContext{&test.state, nullptr}};
    // The list reads through the same double as the logic, so both see the same objects.
    list.setObjectAccess(&access);
    // The sample's status word shown in hex.
    QStringList gdb = gdbText(kSmallGdb).split(QStringLiteral("\r\n"));
    // Inserted directly below the section's head, so the line belongs to that section whatever
    // follows it.
    gdb.insert(gdb.indexOf(QStringLiteral("[ParameterText]")) + 1, QStringLiteral("28,2,Status word,,2"));
    // parseGdb returns a value only when something went wrong; an empty result means that the text
    // was taken.
    ASSERT_FALSE(parseGdb(gdb.join(QStringLiteral("\r\n")).toLatin1(), list).has_value());
    struct Row {
        const char* address;
        std::pair<qint16, qint16> object;
        const char* value; // object value text; none: the read fails
        const char* shown;
    };
    // The same bits must show differently by object: FFFFFFFF is an IP address for 40.1 and
    // 4294967295 for 50.1. The addresses follow index * 256 + subindex * 2, for example 51 * 256 +
    // 2 = 13058 for 51.1.
    const Row rows[] = {
        {"7172", {28, 2}, "0000ABCD", "0x0000ABCD"},
        {"10242", {40, 1}, "FFFFFFFF", "255.255.255.255"},
        {"7682", {30, 1}, "80000000", "-2147483648"},
        {"12802", {50, 1}, "FFFFFFFF", "4294967295"},
        {"13058", {51, 1}, nullptr, "ERROR"},
    };
    ManualPollTimer timer;
    ObjAccessLogic logic(test.state, access, list, manager, timer);
    timer.job = [&logic] { logic.MonTimer_Timer(); };
    frmObjAccess form(test.state, logic);
    logic.show();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (const Row& row : rows) {
        // A row without a value leaves its object out of the double, so the read fails and the
        // grid must show ERROR.
        if (row.value) access.objects[row.object] = QString::fromLatin1(row.value);
        form.MbAdrTextbox->setFocus();
        // Selecting everything first makes the typed address replace the one of the row before
        // instead of being added to it.
        QTest::keyClick(form.MbAdrTextbox, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form.MbAdrTextbox, QString::fromLatin1(row.address));
        // Each click takes the next grid row, so row r of the grid belongs to entry r of the
        // table. The five entries fit in the six rows.
        form.MonitorButton->click();
    }
    // A single poll must fill all five rows, the failing one included.
    timer.fire();
    QApplication::processEvents();
    saveArtefact(form, QStringLiteral("connection-frmObjAccess-every-value-form"));
    const QTableWidget& grid = *form.MonFlexGrid;
    for (int r = 0; r < static_cast<int>(std::size(rows)); ++r) {
        SCOPED_TRACE(rows[r].address);
        EXPECT_EQ(grid.item(r, 2)->text(), QString::fromLatin1(rows[r].shown));
        // Every column is checked, not just the value, because name, address, unit and object
        // value text vary with the object too.
        for (int c = 0; c < grid.columnCount(); ++c)
            EXPECT_TRUE(columnShowsWhole(grid, c, grid.item(r, c)->text()))
                << "column " << c << " (" << grid.columnWidth(c) << " pixels): " << grid.item(r, c)->text().toStdString();
    }
}

// The typed value is written by the data type of the object the address
// names, whatever object was read before: a UINT32 object read, then an
// INT16 object (without a monitoring text, so no name selection sets its
// type) typed with 0xFFFF is written as -1; 70000, which an INT16 cannot
// hold, is sent nowhere and is reported where a refused write is.
TEST(ObjAccessForm, AWriteTakesTheTypeOfTheObjectTypedNotOfTheOneReadBefore)
{
    TestSettings::clear();
    TestState test;
    test.state.gExpertMode = true;
    // Collects the reported errors, so the test can tell a refused value from one that was sent.
    FakeShell shell(test.state);
    ManagerDouble manager;
    test.state.gCommunicationManager = &manager;
    ObjectAccessDouble access;
    access.objects[{28, 2}] = QStringLiteral("FFFFFFFF");
    access.objects[{41, 1}] = QStringLiteral("00000005");
    ParaListe list{ParameterContext{&test.state, nullptr}};
    list.setObjectAccess(&access);
    ASSERT_FALSE(parseGdb(gdbText(kSmallGdb).toLatin1(), list).has_value());
    ManualPollTimer timer;
    ObjAccessLogic logic(test.state, access, list, manager, timer);
    frmObjAccess form(test.state, logic);
    logic.show();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const auto typeInto = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        // The keys go to the widget with the focus, so the lambda first makes sure that this is
        // the intended box.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, box);
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focus, Qt::Key_Delete);
        QTest::keyClicks(focus, text);
    };
    // The button is pressed with the keyboard after taking the focus, so the box typed into loses
    // it first, as it does for a user tabbing on.
    const auto click = [](QPushButton* button) {
        button->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    };
    typeInto(form.MbAdrTextbox, QStringLiteral("7172")); // 28.2, UINT32
    click(form.LesenButton);
    // An ASSERT, because the rest means something only if a UINT32 object really was read last.
    ASSERT_EQ(form.WertTextbox->text(), QStringLiteral("4294967295"));

    typeInto(form.MbAdrTextbox, QStringLiteral("10498")); // 41.1, INT16
    // Hex FFFF is 65535 as a UINT32 but -1 as an INT16, so the written text shows which type was
    // used. With the type of the object read before, it would be 65535.
    typeInto(form.WertTextbox, QStringLiteral("0xFFFF"));
    click(form.SchreibenButton);
    ASSERT_EQ(access.writes.size(), 1u);
    EXPECT_EQ(access.writes.back().index, 41);
    EXPECT_EQ(access.writes.back().subindex, 1);
    EXPECT_EQ(access.writes.back().valueText, QStringLiteral("-1"));
    // The box must show the value as it was written, no longer the hex text that was typed.
    EXPECT_EQ(form.WertTextbox->text(), QStringLiteral("-1"));
    EXPECT_TRUE(shell.errors.isEmpty());

    // The address box still holds 10498, so this is again the INT16 object, whose range ends at
    // 32767.
    typeInto(form.WertTextbox, QStringLiteral("70000"));
    click(form.SchreibenButton);
    // The count stays at the one write from before: the value is refused before it reaches the
    // object access.
    EXPECT_EQ(access.writes.size(), 1u) << access.writes.back().valueText.toStdString();
    ASSERT_EQ(shell.errors.size(), 1);
    EXPECT_TRUE(shell.errors[0].contains(QStringLiteral("(41:1)"))) << shell.errors[0].toStdString();
    // The refusal goes to the shell's error list alone, without a message box.
    EXPECT_TRUE(test.messages.shown.empty());
}

// The window has one size, 7755 x 3720 twips, fixed; every control lies
// whole inside it, and the six monitor rows show whole.
TEST(ObjAccessForm, HasItsOneFixedSizeWithEveryControlWhole)
{
    TestSettings::clear();
    TestState test;
    test.state.gExpertMode = true;
    ManagerDouble manager;
    test.state.gCommunicationManager = &manager;
    ObjectAccessDouble access;
    ParaListe list{ParameterContext{&test.state, nullptr}};
    ManualPollTimer timer;
    ObjAccessLogic logic(test.state, access, list, manager, timer);
    frmObjAccess form(test.state, logic);
    logic.show();
    form.show();
    // Lets pending layout work finish, so the sizes measured below are the final ones.
    QApplication::processEvents();
    // A twip is 1/1440 inch. At 96 pixels per inch that makes 15 twips to a pixel, so the window
    // is 517 x 248 pixels.
    const QSize design(twipsToPixels(7755), twipsToPixels(3720));
    EXPECT_EQ(form.size(), design);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(form.minimumSize(), design);
    EXPECT_EQ(form.maximumSize(), design);
    for (QWidget* control : std::initializer_list<QWidget*>{
             form.ObjNameList, form.Frame1, form.MbAdrTextbox, form.WertTextbox, form.HexWertText, form.LesenButton,
             form.SchreibenButton, form.MonitorButton, form.MonInactiveCheck, form.MonFlexGrid}) {
        SCOPED_TRACE(control->objectName().toStdString());
        // A control's own position is relative to its parent, which may be a frame, so it is
        // mapped to the form before the rectangles are compared.
        const QRect inForm(control->mapTo(&form, QPoint(0, 0)), control->size());
        EXPECT_TRUE(form.rect().contains(inForm)) << inForm.x() << "," << inForm.y() << " " << inForm.width() << "x"
                                                  << inForm.height();
        // Lying inside the form is not enough: a control squeezed below its minimum height would
        // cut off its text.
        EXPECT_GE(control->height(), control->minimumSizeHint().height());
    }
    // The header's length is the height of all its rows together. The viewport must be at least
    // that high, or the last row would be cut or need scrolling.
    const int rows = form.MonFlexGrid->verticalHeader()->length();
    EXPECT_GE(form.MonFlexGrid->viewport()->height(), rows);
    saveArtefact(form, QStringLiteral("connection-frmObjAccess-fixed"));
}

// Each name chosen in the list with the mouse shows its own object in the
// address, value and hex boxes, the second and later choices as the first.
TEST(ObjAccessForm, EachChosenNameShowsItsOwnObjectInTheBoxes)
{
    TestSettings::clear();
    TestState test;
    ManagerDouble manager;
    test.state.gCommunicationManager = &manager;
    ObjectAccessDouble access;
    access.objects[{28, 2}] = QStringLiteral("00000021");
    access.objects[{29, 3}] = QStringLiteral("00000064");
    access.objects[{30, 1}] = QStringLiteral("00000BB8");
    ParaListe list{ParameterContext{&test.state, nullptr}};
    list.setObjectAccess(&access);
    QStringList gdb = gdbText(kSmallGdb).split(QStringLiteral("\r\n"));
    // The third field is not what the list shows: this object appears there as Kp and the next one
    // as Nmax. Both lines go directly below the section's head, so the one inserted second stands
    // first.
    gdb.insert(gdb.indexOf(QStringLiteral("[Monitoring]")) + 1, QStringLiteral("29,3,Speed gain"));
    gdb.insert(gdb.indexOf(QStringLiteral("[Monitoring]")) + 1, QStringLiteral("30,1,Top speed"));
    ASSERT_FALSE(parseGdb(gdb.join(QStringLiteral("\r\n")).toLatin1(), list).has_value());
    ManualPollTimer timer;
    ObjAccessLogic logic(test.state, access, list, manager, timer);
    frmObjAccess form(test.state, logic);
    logic.show();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The two inserted objects and the one the sample already monitors.
    ASSERT_EQ(form.ObjNameList->count(), 3);
    // Status comes first and again last, so going back to an earlier name is covered too. Each row
    // can be worked out: 29 * 256 + 3 * 2 = 7430, and hex BB8 is 3000.
    const struct {
        const char* name;
        const char* address;
        const char* value;
        const char* hex;
    } choices[] = {
        {"Status", "7172", "33", "00000021"},
        {"Nmax", "7682", "3000", "00000BB8"},
        {"Kp", "7430", "100", "00000064"},
        {"Status", "7172", "33", "00000021"},
    };
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.name);
        const auto found = form.ObjNameList->findItems(QString::fromLatin1(choice.name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // A mouse click on the viewport, because visualItemRect gives its rectangle in viewport
        // coordinates. The selection thus changes the way it does for a user, not by a call from
        // code.
        QTest::mouseClick(form.ObjNameList->viewport(), Qt::LeftButton, {},
                          form.ObjNameList->visualItemRect(found[0]).center());
        EXPECT_EQ(form.MbAdrTextbox->text().toStdString(), choice.address);
        EXPECT_EQ(form.WertTextbox->text().toStdString(), choice.value);
        EXPECT_EQ(form.HexWertText->text().toStdString(), choice.hex);
    }
}

// The PROFIBUS-DP trace window: its caption, the one text with its column
// heads and a vertical scroll bar, a fixed size; a trace line changes nothing.
TEST(PBConnectForm, ShowsItsHeadsAndTakesTraceLinesWithoutEffect)
{
    TestState test;
    QMdiArea area;
    area.resize(900, 600);
    // Created with new because addSubWindow below puts it into a subwindow of the area, which then
    // owns and deletes it.
    auto* form = new frmPBConnect(test.state.strings);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("PBDP-Comunication"));
    ASSERT_NE(form->Text1, nullptr);
    // The heads end with a line break, and nothing else is in the text at the start.
    EXPECT_EQ(form->Text1->toPlainText(), QStringLiteral("DIR   PKE  SIX   IDX  D0  D1  D2  D3\n"));
    EXPECT_EQ(form->Text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form->Text1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    // The whole text is compared before and after, so a line added, replaced or cleared would be
    // noticed.
    const QString before = form->Text1->toPlainText();
    form->PutStr(QStringLiteral("OUT  1001  01  0001  00  00  00  00"));
    EXPECT_EQ(form->Text1->toPlainText(), before);
    // With these flags the subwindow gets a title bar and a close button but no minimize or
    // maximize button, in keeping with the fixed size.
    QMdiSubWindow* child = area.addSubWindow(form, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    area.show();
    child->show();
    saveArtefact(*child, QStringLiteral("connection-frmPBConnect"));
}

} // namespace
} // namespace qoma::guitest
