// The texts the error memory window, the device information window and the
// recording window show (their load, layout, status poll, recording and
// trigger tabs), each where it shows, in the program as main builds it: a
// parameter file with an error memory opened offline, then a connect over the
// own serial Modbus link to the simulated drive.
#include "connection/SerialProgram.h"
#include "support/ModalWindowAnswer.h"

#include "diagnostics/frmDeviceInfo.h"
#include "diagnostics/frmFehlerspeicher.h"
#include "files/LoadSave.h"
#include "program/DiagnosticsWindows.h"
#include "program/RecordingWiring.h"
#include "qoma/sim/DriveBehaviours.h"
#include "recordwindow/RecordWindow.h"
#include "recordwindow/frmAufzeichnung.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <functional>

namespace qoma::guitest {
namespace {

using namespace gui;

// A column's header as the grid shows it (the layout's text without its blanks).
QString header(const QAbstractItemView& grid, int column)
{
    // Takes the base class of both QTableView and QTableWidget, so one helper serves all grids
    // here. Only headers are trimmed: the history's device status cell is compared with its
    // leading blanks.
    return grid.model()->headerData(column, Qt::Horizontal).toString().trimmed();
}

class DiagnosticsAndRecordingTexts : public SerialProgramTest {
protected:
    // The drive belongs to the base class and so exists already; its behaviours are in place
    // before a test body can load or connect anything.
    DiagnosticsAndRecordingTexts() { sim::addDriveBehaviours(drive); }

    // The servo's sample parameter file with two fault sections.
    QString fileWithFaults()
    {
        // The sample is only read; the changed copy goes into the test's own program folder. An
        // empty path stands for a file that could not be opened, which the test asserts against
        // before it loads anything.
        QFile sample(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/samples/qoma212490_00260.qrx"));
        if (!sample.open(QIODevice::ReadOnly)) return {};
        // The first section is the one the history check reads back as "12:03:45-0000001A-3" in
        // row 1. 43425 seconds are 12 h (43200) plus 225 s, which is 3 min 45 s; 26 is 1A in
        // hexadecimal, padded to eight digits; the 3 from 51,2 comes last. Whoever changes these
        // numbers has to change that expected text too.
        const QByteArray faults = "[FAULT_1]\r\n51,1,29953\r\n51,2,3\r\n51,4,43425\r\n51,3,26\r\n\r\n"
                                  "[FAULT_2]\r\n51,1,12817\r\n51,2,1\r\n51,4,5\r\n51,3,0\r\n\r\n";
        const QString path = QDir(test.state.programFolder).filePath(QStringLiteral("faults.qrx"));
        // Closed by its destructor when the function returns, which writes out what is still
        // buffered before the caller loads the file.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return {};
        // The sections go in directly before the [Monitoring] heading, which is put back behind
        // them. A sample without that heading would be copied unchanged, and the history rows
        // would then miss their faults.
        out.write(sample.readAll().replace("[Monitoring]", faults + "[Monitoring]"));
        return path;
    }
};

// Unlike a stored string, the function reads the widget only when the loop calls it. The expected
// text is UTF-8, the encoding toStdString() gives, so that a text such as "250 µs" compares equal.
struct Shown {
    const char* where;
    std::function<QString()> text;
    const char* expected;
};

TEST_F(DiagnosticsAndRecordingTexts, EachTextShowsWhereItBelongs)
{
    MainWindowLogic& main = load();
    // The window is loaded before the parameter file, so it is already there when the file brings
    // its faults. The pointer is checked because the offline rows dereference it.
    program.diagnostics().loadErrorMemoryForm();
    frmFehlerspeicher* memory = program.diagnostics().errorMemoryForm();
    ASSERT_NE(memory, nullptr);
    const QString file = fileWithFaults();
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(program.loadSave().loadParameterFile(file));
    // No message box is expected while the file loads; each one shown becomes a failure with its
    // own text, and the test still goes on.
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();

    // Offline, the file's error memory.
    const QAbstractItemModel& history = *memory->flxHistory->model();
    // The lambdas capture the window and its model by reference, so both must live until the loop
    // below has run. In the history, row 0 is the most recent fault and row 1 the one before it.
    const Shown offline[] = {
        {"error memory: caption", [&] { return memory->windowTitle(); }, "Error memory"},
        {"error memory: frame 1", [&] { return memory->Frame1->title(); }, "Current fault"},
        {"error memory: frame 2", [&] { return memory->Frame2->title(); }, "Last fault"},
        {"error memory: running time label", [&] { return memory->lblAktBtrbStd->text(); }, "Running time"},
        {"error memory: running time before a read", [&] { return memory->txtAktBtrStdCounter->text(); },
         "----:--:--"},
        {"error memory: clear button", [&] { return memory->ClearButton->text(); }, "Delete error history"},
        {"error memory: history label", [&] { return memory->lblFaultHistory->text(); }, "Fault history"},
        {"error memory: values label", [&] { return memory->lblZusatzInfo->text(); }, "Additional information"},
        {"current faults: column 0", [&] { return header(*memory->flxActFehler, 0); }, "No."},
        {"current faults: column 1", [&] { return header(*memory->flxActFehler, 1); }, "Fault"},
        {"history: column 0", [&] { return header(*memory->flxHistory, 0); }, "Number"},
        {"history: column 1", [&] { return header(*memory->flxHistory, 1); }, "Fault history"},
        {"history: column 2", [&] { return header(*memory->flxHistory, 2); }, "Device status"},
        {"history: the most recent fault", [&] { return history.index(0, 0).data().toString(); }, "last fault"},
        {"history: the one before", [&] { return history.index(1, 0).data().toString(); }, "last fault - 1"},
        {"history: its device status", [&] { return history.index(1, 2).data().toString(); },
         "      12:03:45-0000001A-3"},
        {"recorded values: column 0", [&] { return header(*memory->flxZusatzInfo, 0); }, "Code"},
        {"recorded values: column 1", [&] { return header(*memory->flxZusatzInfo, 1); }, "Description"},
        {"recorded values: column 2", [&] { return header(*memory->flxZusatzInfo, 2); }, "Value"},
        {"recorded values: column 3", [&] { return header(*memory->flxZusatzInfo, 3); }, "Unit"},
    };
    // Has to run before the connect: these rows describe the unconnected program, such as the
    // running time that still shows "----:--:--" because nothing has been read from a drive.
    for (const Shown& row : offline) EXPECT_EQ(row.text().toStdString(), row.expected) << row.where;

    // Connected: the device information and the recording window.
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    // Must exist before the menu click: the dialog is modal and holds mnuConnect_Click() until it
    // is answered. The settings were stored just before, so pressing the button is all the dialog
    // needs.
    ModalWindowAnswer connect("frmVerbindSer", [](QWidget& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
    });
    main.mnuConnect_Click();
    // The windows below are filled from the connected drive, so without a Modbus connection the
    // test stops here.
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    // The list of shown boxes is not emptied after the offline part, so a box from there would be
    // reported a second time here.
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    main.menuCommand(QStringLiteral("mnuFktDeviceInfo"));
    frmDeviceInfo* info = program.diagnostics().deviceInfoForm();
    // The connected rows dereference this pointer many times, so a window that did not open ends
    // the test at this point.
    ASSERT_NE(info, nullptr);
    main.menuCommand(QStringLiteral("mnuAufzeichnung"));
    // The window object and its form are separate: the caption is read from the subwindow, while
    // tabs, boxes and tool buttons are read from the form.
    RecordWindow& recording = program.recordingWiring().window();
    frmAufzeichnung* form = recording.form();
    ASSERT_NE(form, nullptr);
    // The status poll's tick: the recorder's status and the tune note.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->labelFSCStatus->text().isEmpty(); }, 10000));
    // The entries are copied once the status poll has ticked. QStringList::value() gives an empty
    // string past the end, so a list shorter than the eight slopes read below shows up as a plain
    // mismatch.
    const QStringList slopes = [&] {
        QStringList items;
        for (int i = 0; i < form->cbSlope->count(); ++i) items << form->cbSlope->itemText(i);
        return items;
    }();
    // Copied in the same way; the rows look at positions 0, 8 and 13, so the box needs at least
    // fourteen entries.
    const QStringList timebases = [&] {
        QStringList items;
        for (int i = 0; i < form->cbTimebase->count(); ++i) items << form->cbTimebase->itemText(i);
        return items;
    }();
    // Tabs are counted from 0 in the code and from 1 in the row names, whereas toolButton() is
    // called with 1 to 16. The rows marked "slope none" hold because the test chooses no slope
    // before reading them. Combo box texts are not trimmed, so the last time base keeps its blanks
    // as "  5 s ". Of the delay label only the first five characters count, and whatever follows
    // "Delay" is left open.
    const Shown connected[] = {
        {"device information: caption", [&] { return info->windowTitle(); }, "Device information"},
        {"device information: frame device", [&] { return info->frameDevice->title(); }, "Device"},
        {"device information: frame motor (design text)", [&] { return info->frameMotor->title(); }, "Motor"},
        {"device information: frame software", [&] { return info->frameSoftware->title(); }, "Software"},
        {"device information: frame hardware", [&] { return info->frameHardware->title(); }, "Hardware"},
        {"device information: manufacturer", [&] { return info->lblHersteller->text(); }, "Manufacturer"},
        {"device information: device type", [&] { return info->lblGeraeteTyp->text(); }, "Device Type"},
        {"device information: material number", [&] { return info->lblMatNr->text(); }, "Material no."},
        {"device information: serial number", [&] { return info->lblSerienNr->text(); }, "Serial no."},
        {"device information: motor type", [&] { return info->lblMotorTyp->text(); }, "Motor type"},
        {"device information: motor name", [&] { return info->MotorNameLabel->text(); }, "Motor name"},
        {"device information: motor serial number", [&] { return info->lblSerienMotor->text(); }, "Serial no."},
        {"device information: sensor type", [&] { return info->lblSensortyp->text(); }, "Sensor type"},
        {"device information: program number", [&] { return info->lblProgNr->text(); }, "Program no."},
        {"device information: version", [&] { return info->lblProgVers->text(); }, "Version"},
        {"device information: date", [&] { return info->lblProgDat->text(); }, "Date"},
        {"device information: hardware heading 1", [&] { return info->lblP[0]->text(); }, "Component"},
        {"device information: hardware heading 2", [&] { return info->HwInfoLabel[0]->text(); }, "Type"},
        {"device information: hardware heading 3", [&] { return info->lblR[0]->text(); }, "Revision"},
        {"recording: caption", [&] { return recording.subWindow()->windowTitle(); }, "Recording"},
        {"recording: tab 1", [&] { return form->tabStrip->tabText(0); }, "Recording"},
        {"recording: tab 2", [&] { return form->tabStrip->tabText(1); }, "Trigger"},
        {"recording: tab 3", [&] { return form->tabStrip->tabText(2); }, "Tuning"},
        {"recording: status", [&] { return form->labelFSCStatus->text(); }, "Stopped"},
        {"recording tab: signal list", [&] { return form->labelSingnal->text(); }, "Signal"},
        {"recording tab: signal box", [&] { return form->labelAvailable->text(); }, "Available signals"},
        {"recording tab: signal box's text", [&] { return form->cbSignale->currentText(); }, "Select signal"},
        {"recording tab: time base", [&] { return form->labelTimebase->text(); }, "Timebase"},
        {"recording tab: the hint", [&] { return form->lblLoeschHinweis->text(); },
         "<-Double-click to delete signal from the list."},
        {"recording tab: first time base", [&] { return timebases.value(0); }, "250 µs"},
        {"recording tab: 100 ms", [&] { return timebases.value(8); }, "100 ms"},
        {"recording tab: last time base", [&] { return timebases.value(13); }, "  5 s "},
        {"trigger tab: trigger", [&] { return form->labelTrigger->text(); }, "Trigger"},
        {"trigger tab: trigger box", [&] { return form->cbTrigger->itemText(0); }, "none Trigger"},
        {"trigger tab: clear", [&] { return form->Command1->text(); }, "Clear"},
        {"trigger tab: slope", [&] { return form->labelSlope->text(); }, "Slope"},
        {"trigger tab: slope none", [&] { return slopes.value(0); }, "none"},
        {"trigger tab: slope rising", [&] { return slopes.value(1); }, "rising edge"},
        {"trigger tab: slope both", [&] { return slopes.value(3); }, "rising/falling edge"},
        {"trigger tab: binary or", [&] { return slopes.value(4); }, "Binary OR"},
        {"trigger tab: binary and", [&] { return slopes.value(5); }, "Binary AND"},
        {"trigger tab: in window", [&] { return slopes.value(6); }, "In window"},
        {"trigger tab: out window", [&] { return slopes.value(7); }, "Out Window"},
        {"trigger tab: value 1 (slope none)", [&] { return form->labelVal1->text(); }, "Value ="},
        {"trigger tab: heading (slope none)", [&] { return form->labelVal->text(); }, "Unit"},
        {"trigger tab: unit 1", [&] { return form->labelUnitVal1->text(); }, "unit"},
        {"trigger tab: delay", [&] { return form->labelDelay->text().left(5); }, "Delay"},
        {"trigger tab: time", [&] { return form->labelTime->text(); }, "Time="},
        {"trigger tab: delay unit", [&] { return form->lblUnitDelay->text(); }, "ms"},
        {"trigger tab: filter", [&] { return form->lblFilter->text(); }, "Filter ="},
        {"tune tab: the note", [&] { return form->lblTuneHinweis->text(); },
         "TUNE only possible, if 'Command=Active' and 'Enable=Active'"},
        {"toolbar 1", [&] { return form->toolButton(1)->toolTip(); }, "Start acquisition"},
        {"toolbar 2", [&] { return form->toolButton(2)->toolTip(); }, "Cancel acquisition"},
        {"toolbar 3", [&] { return form->toolButton(3)->toolTip(); }, "Zoom +"},
        {"toolbar 4", [&] { return form->toolButton(4)->toolTip(); }, "Zoom -"},
        {"toolbar 5", [&] { return form->toolButton(5)->toolTip(); }, "Zoom manual"},
        {"toolbar 6", [&] { return form->toolButton(6)->toolTip(); }, "Zoom into marked rectangle"},
        {"toolbar 7", [&] { return form->toolButton(7)->toolTip(); }, "Cursor 1 on/off"},
        {"toolbar 8", [&] { return form->toolButton(8)->toolTip(); }, "Change cursor 1 type"},
        {"toolbar 9", [&] { return form->toolButton(9)->toolTip(); }, "Cursor 2 on/off"},
        {"toolbar 10", [&] { return form->toolButton(10)->toolTip(); }, "Change cursor 2 type"},
        {"toolbar 11", [&] { return form->toolButton(11)->toolTip(); }, "Graphic view"},
        {"toolbar 12", [&] { return form->toolButton(12)->toolTip(); }, "Invert the picture"},
        {"toolbar 13", [&] { return form->toolButton(13)->toolTip(); }, "Table view"},
        {"toolbar 14", [&] { return form->toolButton(14)->toolTip(); }, "Enter description (256 chars)"},
        {"toolbar 15", [&] { return form->toolButton(15)->toolTip(); }, "Configuration show/hide"},
        {"toolbar 16", [&] { return form->toolButton(16)->toolTip(); }, "Print acquisition"},
    };
    // The texts are fetched only now, so both windows have to stay open until the loop ends. A
    // mismatch names its row and the remaining rows are still checked.
    for (const Shown& row : connected) EXPECT_EQ(row.text().toStdString(), row.expected) << row.where;
}

} // namespace
} // namespace qoma::guitest
