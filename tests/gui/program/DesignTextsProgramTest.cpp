// The position-capture window and the record window keep their design
// texts, German and English as designed (the record window's tool tips
// and labels through their string-table numbers): each text where the
// program, connected to the drive, shows it.
#include "SerialRecordsProgram.h"
#include "support/Artefacts.h"

#include "io/IoWindows.h"
#include "io/frmCapture.h"
#include "params/ParaListe.h"
#include "params/parameter.h"
#include "sequence/MotionSequenceWindow.h"
#include "sequence/frmSatzbearbeitung.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace qoma::guitest {
namespace {

using namespace gui;

class DesignTexts : public SerialRecordsProgram {};

// One row of the table below: the expected text, a place name for the failure message, and a
// function that fetches the text. The fetch takes the program as its argument and runs only in the
// loop at the end, so the rows can be written down without touching a window.
struct TextRow {
    const char16_t* text;
    const char* where;
    std::function<QString(Program&)> shown;
};

// Dereferences the form pointer without a look at it, so a caller must have opened the capture
// window first; the test asserts that before it uses this.
frmCapture& capture(Program& program)
{
    return *program.ioWindows().captureForm();
}

// The same precondition holds for the record window: its form has to exist, which the test asserts
// after showForMenu().
frmSatzbearbeitung& records(Program& program)
{
    return *program.sequenceWindow().form();
}

TEST_F(DesignTexts, EachShowsWhereItWasDesigned)
{
    MainWindowLogic& main = load();
    connect(main);
    main.menuCommand(QStringLiteral("mnuCapture"));
    ASSERT_NE(program.ioWindows().captureForm(), nullptr);
    // The table reads rows[0] and rows[1], so another count ends the test here and not in an
    // access past the end.
    ASSERT_EQ(capture(program).rows.size(), 2u);
    // The record mode box keeps its design entries where the description
    // names no record modes (this drive's description names them).
    parameter* mode = program.parameters().getParameterByName(QStringLiteral("DATSET_MODE"));
    ASSERT_NE(mode, nullptr);
    // Display texts and values are emptied together, and before showForMenu() brings the window
    // up, so that it finds no record modes in the description.
    mode->darstCollDisplay.clear();
    mode->darstCollValue.clear();
    ASSERT_GT(program.sequenceWindow().showForMenu(), 0);
    ASSERT_NE(program.sequenceWindow().form(), nullptr);

    const TextRow rows[] = {
        {u"Schnelle Positionserfassung", "capture window's caption",
         [](Program& p) { return capture(p).windowTitle(); }},
        {u"Status", "capture window's status frame", [](Program& p) { return capture(p).frameStatus->title(); }},
        {u"Einheit - CAP1", "first capture unit's frame", [](Program& p) { return capture(p).rows[0]->title(); }},
        {u"Einheit - CAP2", "second capture unit's frame", [](Program& p) { return capture(p).rows[1]->title(); }},
        {u"Motion Sequence Mode", "record window's caption", [](Program& p) { return records(p).windowTitle(); }},
        {u"markierten Datensatz zu Antrieb senden", "send button's tool tip",
         [](Program& p) { return records(p).sendButton->toolTip(); }},
        {u"markierten Datensatz von Antrieb laden", "receive button's tool tip",
         [](Program& p) { return records(p).receiveButton->toolTip(); }},
        {u"Alle Satzdaten zu Antrieb senden", "send-all button's tool tip",
         [](Program& p) { return records(p).sendAllButton->toolTip(); }},
        {u"Alle Satzdaten von Antrieb laden", "receive-all button's tool tip",
         [](Program& p) { return records(p).receiveAllButton->toolTip(); }},
        {u"Gerätesatzdaten in EEPROM speichern", "memory button's tool tip",
         [](Program& p) { return records(p).eepromSaveButton->toolTip(); }},
        {u"Close", "invisible close button", [](Program& p) { return records(p).CloseButton->text(); }},
        {u"Name", "label over the record mode box", [](Program& p) { return records(p).lblSatzbetriebsart->text(); }},
        {u"Direkte Satzauswahl", "record mode box's first entry",
         [](Program& p) { return records(p).cbSatzbetrieb->itemText(0); }},
        {u"Sequenzielle Satzbearbeitung", "record mode box's second entry",
         [](Program& p) { return records(p).cbSatzbetrieb->itemText(1); }},
        {u"Satznummer", "label of the record-number box", [](Program& p) { return records(p).lblSatznummer->text(); }},
        {u"teach-in", "teach-in button", [](Program& p) { return records(p).cbTeachin->text(); }},
        {u"Forced value", "label over the record grid", [](Program& p) { return records(p).lblDatensaetze->text(); }},
    };
    // EXPECT lets the loop go on, so one run names every text that differs, each with its place
    // from the trace.
    for (const TextRow& row : rows) {
        SCOPED_TRACE(row.where);
        EXPECT_EQ(row.shown(program), QString::fromUtf16(row.text));
    }
    EXPECT_FALSE(records(program).CloseButton->isVisible());
    // The rows above look at entries 0 and 1 only; the count shows that no further entry stands
    // behind the two designed ones.
    EXPECT_EQ(records(program).cbSatzbetrieb->count(), 2);
    // Reached after a text mismatch too, as only the ASSERTs further up end the test early.
    saveArtefact(capture(program), QStringLiteral("program-capture-window"));
    saveArtefact(records(program), QStringLiteral("program-record-window"));
}

} // namespace
} // namespace qoma::guitest
