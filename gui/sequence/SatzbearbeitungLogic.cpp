/*
 * Runs the record window without touching a widget: handlers change the view state, the records
 * and the sequence control, then report the change so that a form can redraw. The load builds the
 * record list and grid, binds the control, selects the mode and starts a poll, which refreshes the
 * acknowledge texts and the buttons and stops itself once the connection is gone. Edits go into a
 * parameter's user value and show yellow until it equals the device value; the transfer handlers
 * move values between list and drive. Record numbers count from 0 while grid row 0 is the header,
 * so record n sits in row n + 1.
 */
#include "sequence/SatzbearbeitungLogic.h"

#include "core/AppState.h"
#include "core/GuiError.h"
#include "core/Guarded.h"
#include "core/NumberReading.h"
#include "core/TextHelpers.h"
#include "core/ValueConversions.h"
#include "core/Wait.h"
#include "core/services/MessageService.h"
#include "core/services/PollTimer.h"
#include "core/services/ProgressSink.h"
#include "params/ParaListe.h"
#include "params/TypedValue.h"
#include "sequence/ModuleSatzbearbeitung.h"
#include "sequence/RecordNames.h"
#include "sequence/SequenceEditorState.h"

#include "core/SettingsKeys.h"

#include <QSettings>

#include <climits>
#include <cmath>

namespace qoma::gui {

namespace {

const QString kForm = QStringLiteral("frmSatzbearbeitung");

namespace strid {
constexpr int kCaptionHeader = 2404;
constexpr int kTriggerHeader = 3654;
constexpr int kLoading = 3653;
constexpr int kXend = 3645;
constexpr int kXerr = 3646;
constexpr int kStoreSilent = 3671;
constexpr int kStoreUnfinished = 3672;
} // namespace strid

// The mode box's entries as designed, until the drive's record modes replace them.
const QString kDirectSelection = QStringLiteral("Direkte Satzauswahl");
const QString kSequentialRecords = QStringLiteral("Sequenzielle Satzbearbeitung");

constexpr int kProgressTimer = 1000;
constexpr char kLeftKey[] = "Windows/frmSatzbearbeitung_Left";
constexpr char kTopKey[] = "Windows/frmSatzbearbeitung_Top";
constexpr char kWidthKey[] = "Windows/frmSatzbearbeitung_Width";
constexpr char kHeightKey[] = "Windows/frmSatzbearbeitung_Height";

// QSettings can be neither copied nor moved, so the object has to be built directly in the
// caller's place; keep this a single return expression.
QSettings userSettings(const AppState& state)
{
    return QSettings(QString::fromLatin1(settings::kOrganisation), state.gAppName);
}
constexpr int kReferenceValidBit = 5; // bit 21 of the status word, in its high word

} // namespace

// The editor pointer is dereferenced here and must not be null; the progress source, the poll
// timer and the status word source may be missing and are tested before each use.
SatzbearbeitungLogic::SatzbearbeitungLogic(Surroundings surroundings)
    : s_(std::move(surroundings)), editor_(*s_.editor)
{
    state_.modeEntries = designModes();
}

QStringList SatzbearbeitungLogic::designModes() const
{
    return {kDirectSelection, kSequentialRecords};
}

// Runs a handler's body with the running count raised. Handlers call one another, so the count
// nests, and the window's owner frees an unloaded window only when nothing of it runs any more.
// The change is reported after a failed body too, because it may have altered part of the state;
// the result is false then.
bool SatzbearbeitungLogic::guard(const char* procedure, const std::function<void()>& fn)
{
    ++running_;
    const bool ok = guarded(editor_.app, kForm, QString::fromLatin1(procedure), fn);
    --running_;
    changed();
    return ok;
}

void SatzbearbeitungLogic::changed()
{
    if (onChange) onChange();
}

bool SatzbearbeitungLogic::connected() const
{
    return editor_.app.gConnectionKind != 0;
}

// Tests the acknowledge word as last read and reads nothing itself. The value passes through 64
// bits first: a word with its top bit set, such as 2147483648, does not fit a signed 32-bit
// integer, and converting the floating-point value to one directly would be undefined.
bool SatzbearbeitungLogic::xendSet() const
{
    return Util::isBitSet(ackbit::kEnd, static_cast<qint32>(static_cast<qint64>(editor_.gDatacontrol.Ack.param().wertGeraet)));
}

std::optional<int> SatzbearbeitungLogic::markedRecord() const
{
    return state_.markedNumber;
}

void SatzbearbeitungLogic::setTransferButtons(bool enabled)
{
    state_.transferButtonsEnabled = enabled;
}

void SatzbearbeitungLogic::clearNumberColumn()
{
    for (int row = 1; row < state_.flxDatensatz.Rows(); ++row)
        if (GridCell* cell = state_.flxDatensatz.cell(row, seqcol::kNumber)) cell->back = gridcolour::kDefault;
}

void SatzbearbeitungLogic::endProgress()
{
    // Also after a failed or empty load: the progress display never stays up.
    if (ProgressSink* progress = s_.progress ? s_.progress() : nullptr) {
        progress->SetProgressBase(1000);
        progress->SetProgressKonst1(100);
        progress->unload();
    }
    editor_.app.gIoProgressMode = false;
}

// Every entry point that may be reached before the window was shown calls this first; it loads the
// window but leaves it hidden.
void SatzbearbeitungLogic::ensureLoaded()
{
    if (!state_.loaded) Form_Load();
}

bool SatzbearbeitungLogic::Form_Load()
{
    bool hasRecords = false;
    // Set before the work starts: the load lets events run, and a call to ensureLoaded from there
    // would otherwise begin a second load. It also stays set when the load fails or finds no
    // records, so the load is not repeated until Form_Unload has reset the state.
    state_.loaded = true;
    loading_ = true;
    if (!guard("Form_Load", [&] { hasRecords = load(); })) hasRecords = false;
    loading_ = false;
    endProgress();
    changed();
    return hasRecords;
}

// The order matters: the outputs flag decides the grid's columns, the records must exist before
// the grid is built, and the control must be bound before its mode and active record are used.
// With no records it gives false before the control is bound and before the poll is started.
bool SatzbearbeitungLogic::load()
{
    AppState& app = editor_.app;
    if (ProgressSink* progress = s_.progress ? s_.progress() : nullptr) {
        app.gIoProgressMode = true;
        progress->show();
        progress->resetBar();
        progress->startProgressTimer(kProgressTimer);
        progress->SetProgressKonst1(5);
        progress->setProductCode(app.str(strid::kLoading));
        progress->setProgressText(QString()); // what an earlier job left there goes
        progress->SetProgressBase(35);
        progress->SetProgressZahl(0);
        progress->SetProgressKonst2(10);
        Util::letEventsRun();
    }
    state_.flxDatensatz.setFormatString(app.str(strid::kCaptionHeader));
    {
        const QSettings settings = userSettings(app);
        const Placement design;
        const auto number = [&settings](const char* key, int fallback) {
            const double kept = Util::readNumber(settings.value(QString::fromLatin1(key), fallback).toString());
            // A number no int holds (1e300 written by hand) is no place: the
            // design's (made an int, it would be an undefined number: a
            // plainly wrong place).
            return std::fabs(kept) < INT_MAX ? static_cast<int>(kept) : fallback;
        };
        state_.placement = {number(kLeftKey, design.left), number(kTopKey, design.top),
                            number(kWidthKey, design.width), number(kHeightKey, design.height)};
    }
    editor_.gDataOutAvailable = s_.module->IsDataOut();
    // Records already in the list, read from a parameter file, are kept; the drive's list is built
    // only when there are none.
    if (editor_.gDatenliste.count() == 0) s_.module->erzeugeDatensatzListe();
    if (editor_.recordsOfNoDrive && connected()) {
        // A parameter file's records kept while no window held them, read
        // offline or on a connection that has ended: their device values are
        // no value of this drive. Shown as they are, a file's value would
        // pass for the drive's and a send would skip it (corrupted data);
        // every field shows as an unsent edit instead, which a send writes.
        for (const auto& record : editor_.gDatenliste.NewEnum()) record->forgetDeviceValues(editor_);
        editor_.recordsOfNoDrive = false;
    }
    state_.wide = editor_.gDataOutAvailable;
    if (!erzeugeDatensatzFlexgrid()) return false;
    // Binding the control reads the drive's mode; records from a file keep the file's.
    const double fileMode = editor_.gDatacontrol.Mode.param().wertUser;
    s_.module->erzeugeDatacontrol();
    if (editor_.gRecordsFromFile) editor_.gDatacontrol.Mode.param().wertUser = fileMode;
    endProgress();

    // Fills the mode box's entries, so it has to run before a mode is selected: the index is
    // checked against these entries.
    editor_.gDatacontrol.setzeBetriebsart(state_.modeEntries);
    const parameter& mode = editor_.gDatacontrol.Mode.param();
    const double modeValue = editor_.gRecordsFromFile ? mode.wertUser : mode.wertGeraet;
    // Cleared before the selection, which can throw: the file's mode counts for one load only, and
    // later ones take the drive's value.
    editor_.gRecordsFromFile = false;
    selectMode(static_cast<int>(std::lround(modeValue)));

    RecordGrid& grid = state_.flxDatensatz;
    // The active record's number becomes a row: record 3 is marked in row 4.
    const int active = static_cast<int>(Util::readNumber(editor_.gDatacontrol.Actnum.param().getValueAsString()));
    grid.setRow(active + 1);
    grid.setCol(seqcol::kNumber);
    if (connected()) grid.setCellBackColor(gridcolour::kMarked);
    const double actnum = editor_.gDatacontrol.Actnum.param().wertGeraet;
    // Besides marking the row this fixes the number the transfer and teach-in buttons work on. A
    // negative active number, which stands for no record, is replaced by 0 because the number
    // check refuses values below 0.
    txtSollPos_Change(QString::number(actnum < 0 ? 0 : static_cast<qint64>(actnum)));
    setValueAlignments();

    if (connected()) {
        setTransferButtons(editor_.gRecordTransferEnabled);
        if (s_.timerLesewerte) {
            s_.timerLesewerte->setInterval(kPollMilliseconds);
            s_.timerLesewerte->start();
        }
    } else {
        setTransferButtons(false);
        state_.numberBoxVisible = false;
        if (s_.timerLesewerte) {
            s_.timerLesewerte->setInterval(0);
            s_.timerLesewerte->stop();
        }
        clearNumberColumn();
        state_.teachInEnabled = false;
    }
    return true;
}

void SatzbearbeitungLogic::selectMode(int index)
{
    // A mode the box has no entry for cannot be selected: a run-time error
    // for the caller's handler. -1 selects none.
    if (index < -1 || index >= state_.modeEntries.size()) throw GuiError(380, QStringLiteral("Invalid property value"));
    if (index == -1) {
        state_.modeIndex = -1;
        return;
    }
    // Goes through the click handler, so a mode set by the program has the same effects on the
    // parameter and the columns as one picked by the user.
    cbSatzbetrieb_Click(index);
}

void SatzbearbeitungLogic::show()
{
    ensureLoaded();
    state_.visible = true;
    changed();
}

// Stores the placement, except for a minimised window, whose last stored place remains. A close by
// the user only hides the window and leaves its records and edits in place. The owner's unload
// passes false instead and calls Form_Unload next.
void SatzbearbeitungLogic::Form_QueryUnload(bool userClose, bool minimised, const Placement& current)
{
    if (!minimised) {
        state_.placement = current;
        QSettings settings = userSettings(editor_.app);
        settings.setValue(QString::fromLatin1(kLeftKey), QString::number(current.left));
        settings.setValue(QString::fromLatin1(kTopKey), QString::number(current.top));
        settings.setValue(QString::fromLatin1(kWidthKey), QString::number(current.width));
        settings.setValue(QString::fromLatin1(kHeightKey), QString::number(current.height));
    }
    if (!userClose) return;
    state_.visible = false;
    changed();
}

void SatzbearbeitungLogic::Form_Unload()
{
    // The records go with their edits, so the next load reads the drive anew;
    // their numbers stay for the save, which names them as left out.
    guard("Form_Unload", [this] {
        for (const auto& record : editor_.gDatenliste.NewEnum()) editor_.recordsDiscarded << record->number();
        editor_.gDatenliste.RemoveAll();
        editor_.recordsOfNoDrive = false;
    });
    // Outside the guard, so the poll stops even when clearing the records failed.
    if (s_.timerLesewerte) s_.timerLesewerte->stop();
    // The fresh state also drops the loaded flag. A poll tick that is still waiting inside a read
    // while the link closes sees this on its return and leaves at once instead of working on the
    // emptied list.
    state_ = State{};
    state_.modeEntries = designModes();
    changed();
}

void SatzbearbeitungLogic::CloseButton_Click()
{
    state_.visible = false;
    changed();
}

// Starts the poll without asking for a connection; offline, the next tick ends it again through
// stopPolling.
void SatzbearbeitungLogic::Form_GotFocus()
{
    if (!s_.timerLesewerte) return;
    s_.timerLesewerte->setInterval(kPollMilliseconds);
    s_.timerLesewerte->start();
}

// The first record's alignment is used for whole columns, so an empty list has nothing to take it
// from. Next record and delay are left alone while the grid shows only its 10 reduced columns.
void SatzbearbeitungLogic::setValueAlignments()
{
    if (editor_.gDatenliste.count() == 0) return;
    const int alignment = editor_.gDatenliste.item(1).DataAlignment;
    RecordGrid& grid = state_.flxDatensatz;
    for (const int col : {seqcol::kTarget, seqcol::kSpeed, seqcol::kAccel, seqcol::kDecel}) grid.setColAlignment(col, alignment);
    if (grid.Cols() > seqcol::kReducedColumns) {
        grid.setColAlignment(seqcol::kNext, alignment);
        grid.setColAlignment(seqcol::kDelay, alignment);
    }
    if (editor_.gDataOutAvailable) {
        grid.setColAlignment(seqcol::kOutStart, alignment);
        grid.setColAlignment(seqcol::kOutEnd, alignment);
    }
}

// Rebuilds the data rows from the list and tells each field which cell shows it. The old rows are
// removed down to the header and one remaining row, the records are appended, and then that
// remaining row goes. With 5 records the grid passes through 2 and 7 rows to end at 6. With an
// empty list it gives false and the remaining row stays.
bool SatzbearbeitungLogic::erzeugeDatensatzFlexgrid()
{
    bool built = false;
    guarded(editor_.app, kForm, QStringLiteral("erzeugeDatensatzFlexgrid"), [&] {
        RecordGrid& grid = state_.flxDatensatz;
        while (grid.Rows() >= 3) grid.RemoveItem(2);
        if (editor_.gDataOutAvailable)
            grid.setFormatString(editor_.app.str(strid::kCaptionHeader) + editor_.app.str(strid::kTriggerHeader));
        int p = 0;
        for (const auto& record : editor_.gDatenliste.NewEnum()) {
            ++p;
            const auto text = [](const tParam& field) { return field.param().getValueAsString(); };
            // AddItem places texts by position, so this sequence must follow the column numbers,
            // units included.
            QStringList cells{text(record->Nummer), text(record->Typ),   text(record->Target()), record->TargetUnit,
                              text(record->Speed),  record->SpeedUnit,   text(record->Accel),    record->AccelUnit,
                              text(record->Decel),  record->DecelUnit,   text(record->After),    text(record->Delay),
                              record->DelayUnit,    text(record->Cond)};
            if (editor_.gDataOutAvailable) cells << text(record->OutStrt) << text(record->OutEnd);
            using namespace seqcol;
            // The home target and the other target share the target column with the one in use, so
            // a later change of the record's type finds its target field already tied to the right
            // cell.
            const std::pair<tParam*, int> places[] = {
                {&record->Nummer, kNumber}, {&record->Typ, kType},     {&record->Target(), kTarget},
                {&record->TargetHome, kTarget}, {&record->TargetOther, kTarget}, {&record->Speed, kSpeed},
                {&record->Accel, kAccel},   {&record->Decel, kDecel}, {&record->After, kNext},
                {&record->Delay, kDelay},   {&record->Cond, kCond}};
            for (const auto& [field, col] : places) {
                field->IndCol = static_cast<qint16>(col);
                // This is the row after the leftover one is gone: the first record is appended as
                // row 2 but keeps 1 here, and the removal below moves it there.
                field->IndRow = static_cast<qint16>(p);
            }
            if (editor_.gDataOutAvailable) {
                record->OutStrt.IndCol = kOutStart;
                record->OutStrt.IndRow = static_cast<qint16>(p);
                record->OutEnd.IndCol = kOutEnd;
                record->OutEnd.IndRow = static_cast<qint16>(p);
            }
            grid.AddItem(cells.join(u'\t') + u'\t');
        }
        if (p == 0) return;
        setValueAlignments();
        grid.RemoveItem(1);
        editor_.gDatenliste.updateFlxListe(editor_, grid, true, -1);
        built = true;
    });
    return built;
}

// Takes the entry as the mode parameter's user value and then goes by that value, not by the
// index: 0 means the reduced view. An index without an entry is ignored here, whereas selectMode
// throws for it.
void SatzbearbeitungLogic::cbSatzbetrieb_Click(int index)
{
    if (index < 0 || index >= state_.modeEntries.size()) return;
    state_.modeIndex = index;
    parameter& mode = editor_.gDatacontrol.Mode.param();
    mode.setValueAsString(state_.modeEntries[index]);
    updCbBoxParamColor();
    RecordGrid& grid = state_.flxDatensatz;
    // Remembered only while the grid shows its full column count, so that the full view's headers
    // can be put back after a spell in the reduced view.
    if (grid.Cols() == editor_.gRecordGridCols) savedFormatString_ = grid.FormatString();
    if (mode.wertUser == 0) {
        editor_.gReducedRecordMode = true;
        grid.setCols(seqcol::kReducedColumns);
    } else {
        editor_.gReducedRecordMode = false;
        grid.setCols(editor_.gRecordGridCols);
        erzeugeDatensatzFlexgrid();
        editor_.gDatenliste.updateFlxListe(editor_, grid, true, -1);
        // The rebuilt rows are new cells without a mark, so the wanted record is marked again.
        txtSollPos_Change(state_.txtSollPos);
        if (!savedFormatString_.isEmpty()) grid.setFormatString(savedFormatString_);
    }
    changed();
}

void SatzbearbeitungLogic::UpDown1_Step(int steps)
{
    // Two rows come off, one for the header and one because numbers start at 0: 8 records make 9
    // rows and a highest number of 7. The inner maximum keeps the upper bound from falling below
    // the lower one, which the clamp requires, when only the header is there.
    const int value = std::clamp(state_.upDownValue + steps, 0, std::max(0, state_.flxDatensatz.Rows() - 2));
    if (value != state_.upDownValue) UpDown1_Change(value);
}

void SatzbearbeitungLogic::UpDown1_Change(int value)
{
    state_.upDownValue = value;
    txtSollPos_Change(QString::number(value));
}

// Makes the text the wanted record if it passes the check, otherwise falls back to the last
// accepted number. With 8 records the limit is 7: "9" is refused and an up-down value of 3 is
// tried instead, which marks row 4. The row turns green only on a connection; the number itself is
// kept offline too.
void SatzbearbeitungLogic::txtSollPos_Change(const QString& text)
{
    guard("txtSollPos_Change", [&] {
        state_.txtSollPos = text;
        RecordGrid& grid = state_.flxDatensatz;
        // The number checked is the number marked and later sent: read by its
        // leading digits, "2a", "-1" or a blank-led text would mark and send
        // another record than the one typed (unsafe input).
        TypedValueRule rule;
        rule.minimum = 0;
        rule.maximum = grid.Rows() - 2;
        const std::optional<double> checked = checkTypedValue(editor_.app, text, rule).value;
        if (!checked) {
            // The up-down's value stands in; when that is refused too, the box keeps it.
            const QString fallback = QString::number(state_.upDownValue);
            // Ends after one repetition: the second call gets the fallback itself as its text, so
            // a further refusal returns.
            if (text != fallback) txtSollPos_Change(fallback);
            return;
        }
        const int number = static_cast<int>(*checked);
        state_.markedNumber = number;
        state_.upDownValue = number;
        // Old marks go first, so that no more than one row is green.
        clearNumberColumn();
        grid.setRow(number + 1);
        if (connected()) {
            grid.setCol(seqcol::kNumber);
            grid.setCellBackColor(gridcolour::kMarked);
            setTechInButton();
        }
    });
}

void SatzbearbeitungLogic::setTechInButton()
{
    // Teach-in is enabled only when the marked record's type has the user value 1, so an edited
    // type counts before it is sent. The button is also hidden here, until a poll tick shows it
    // again by the status word.
    guard("setTechInButton", [this] {
        const std::optional<int> marked = markedRecord();
        if (!marked) return;
        Datensatz* record = nullptr;
        const tParam* type = editor_.gDatenliste.GetDatasatzParam(*marked + 1, seqcol::kType, record);
        if (!type) return;
        state_.teachInVisible = false;
        state_.teachInEnabled = type->param().wertUser == 1;
    });
}

void SatzbearbeitungLogic::timerLesewerte_Timer()
{
    guard("timerLesewerte_Timer", [this] {
        // An unloaded window polls nothing. Offline the reads answer from
        // the parameter list; the tick then stops the poll.
        if (!state_.loaded) return;
        Datacontrol& control = editor_.gDatacontrol;
        AppState& app = editor_.app;
        // A read may lose the link, which unloads this window before it returns.
        const auto stillHere = [this] { return state_.loaded; };
        const bool ackRead = control.Ack.param().receiveFromDevice();
        if (!stillHere()) return;
        if (ackRead) {
            const auto ack = static_cast<qint32>(static_cast<qint64>(control.Ack.param().wertGeraet));
            state_.lblXend = Util::isBitSet(ackbit::kEnd, ack) ? app.str(strid::kXend) : QString();
            state_.lblXerr = Util::isBitSet(ackbit::kError, ack) ? app.str(strid::kXerr) : QString();
            control.CurNextCond.param().receiveFromDevice();
            if (!stillHere()) return;
            // Kept for nextConditionText, which answers from here without a read of its own.
            sWeiterschaltbedingung = control.CurNextCond.param().getValueAsString();
        }
        const bool activeRead = control.Actnum.param().receiveFromDevice();
        if (!stillHere()) return;
        if (activeRead) state_.numberBoxVisible = true;
        // Must run before the status word is evaluated, because it hides the teach-in button that
        // the status bit then shows again.
        setTechInButton();
        const QString status = s_.statusWordString ? s_.statusWordString() : QString();
        // The first four hex digits are the high word: "00200000" gives 0020, in which bit 5 is
        // set, and that is bit 21 of the whole word.
        const auto high = static_cast<qint16>(Util::hexToValue(status.left(4), u"INT16"));
        state_.teachInVisible = Util::isBitSet16(kReferenceValidBit, high);
        if (connected()) {
            editor_.gRecordTransferEnabled = true;
            setTransferButtons(true);
            return;
        }
        stopPolling();
    });
}

// Puts the window into its offline look. The marked record's number is kept and only its colour
// goes.
void SatzbearbeitungLogic::stopPolling()
{
    setTransferButtons(false);
    state_.numberBoxVisible = false;
    clearNumberColumn();
    state_.teachInEnabled = false;
    if (s_.timerLesewerte) {
        s_.timerLesewerte->setInterval(0);
        s_.timerLesewerte->stop();
    }
    editor_.gRecordTransferEnabled = false;
}

// Repaints the whole row, not just the given cell, since an edit of one field may change others.
// It walks the current cell along the row and sets it back to the given column; callers that need
// another current cell must restore it themselves. Starting at column 1 leaves the mark in the
// number column untouched.
void SatzbearbeitungLogic::updateParamColor(int row, int col)
{
    guard("updateParamColor", [&] {
        RecordGrid& grid = state_.flxDatensatz;
        grid.setRow(row);
        grid.setCol(col);
        Datensatz* record = nullptr;
        if (!editor_.gDatenliste.GetDatensatz(row, col, record)) return;
        for (int i = 1; i < grid.Cols(); ++i) {
            grid.setCol(i);
            // Bit i stands for column i, so bit 4 blanks the speed. This test comes first: an
            // empty column is painted grey on grey, which hides its text, and does not show as
            // unsent even if its values differ.
            if (Util::isBitSet(i, record->ColEmptyBits)) {
                grid.setCellBackColor(gridcolour::kEmpty);
                grid.setCellForeColor(gridcolour::kEmpty);
            } else if (seqcol::isUnitColumn(i)) {
                grid.setCellBackColor(gridcolour::kReadOnlyBack);
                grid.setCellForeColor(gridcolour::kReadOnlyText);
            } else if (const tParam* field = record->GetDataParam(i)) {
                if (field->userDiffersFromDevice()) {
                    grid.setCellBackColor(gridcolour::kUnsent);
                    // Repainting only ever takes this flag down; it is raised through
                    // setRecordEditsChecked.
                    editor_.gNoUnsentEdits = false;
                } else if (field->param().isWritable) {
                    grid.setCellForeColor(gridcolour::kBlack);
                    grid.setCellBackColor(gridcolour::kWritable);
                } else {
                    grid.setCellForeColor(gridcolour::kReadOnlyText);
                    grid.setCellBackColor(gridcolour::kReadOnlyBack);
                }
            }
        }
        grid.setCol(col);
    });
}

// The mode box's counterpart to updateParamColor. It returns the unsent colour when the mode
// differs from the drive's value and 0 in the other cases.
quint32 SatzbearbeitungLogic::updCbBoxParamColor()
{
    const tParam& mode = editor_.gDatacontrol.Mode;
    if (mode.userDiffersFromDevice()) {
        state_.modeBack = gridcolour::kUnsent;
        editor_.gNoUnsentEdits = false;
        return state_.modeBack;
    }
    if (mode.param().isWritable) {
        state_.modeBack = gridcolour::kWritable;
    } else {
        state_.modeFore = gridcolour::kReadOnlyText;
    }
    return 0;
}

// A click in the number column moves the mark only after a mouse release, and uses that release
// up.
void SatzbearbeitungLogic::flxDatensatz_MouseUp()
{
    mouseUpSeen_ = true;
}

// A click in the number column chooses the wanted record; elsewhere it opens the editor that fits
// the field: a list for fields with a fixed set of values, a text box for others except bit lists.
// Both the field and its record must be writable and the column must have a meaning for the
// record's type.
void SatzbearbeitungLogic::flxDatensatz_Click(int row, int col)
{
    guard("flxDatensatz_Click", [&] {
        RecordGrid& grid = state_.flxDatensatz;
        grid.setRow(row);
        grid.setCol(col);
        if (col == seqcol::kNumber && row >= 1) {
            // The mark moves only while the shown acknowledge text says the sequence has ended and
            // transfers are enabled.
            if (state_.lblXend.isEmpty() || !editor_.gRecordTransferEnabled || !mouseUpSeen_) return;
            if (const std::optional<int> marked = markedRecord())
                if (GridCell* previous = grid.cell(*marked + 1, seqcol::kNumber)) previous->back = gridcolour::kDefault;
            if (connected())
                if (GridCell* cell = grid.cell(row, seqcol::kNumber)) cell->back = gridcolour::kMarked;
            txtSollPos_Change(QString::number(row - 1));
            grid.setCol(col);
            mouseUpSeen_ = false;
            return;
        }
        Datensatz* record = nullptr;
        tParam* field = editor_.gDatenliste.GetDatasatzParam(row, col, record);
        if (!field || !record) return;
        const bool editable = field->isWritable && record->isWritable && !field->isColEmptyBit;
        const QString cellText = grid.TextMatrix(row, col);
        state_.cbAuswahl.visible = false;
        state_.txtEingabe.visible = false;
        if (editable && field->param().darstmodus == darst::kValueList) {
            state_.cbAuswahl = CellEditor{true, row, col, cellText, field->param().darstCollDisplay};
        } else if (editable && field->param().darstmodus != darst::kBitList && col > 0) {
            state_.txtEingabe = CellEditor{true, row, col, QString(), {}, grid.cell(row, col)->back,
                                           grid.cell(row, col)->alignment};
            swallowFirstChange_ = true;
            // Opening the editor sends two changes that are not typing. The blank uses up the
            // first swallow flag and sets the second; the cell's own text, say "100", uses up the
            // second and clears the changed flag. The next change, say "1005", is the first to
            // reach the parameter.
            txtEingabe_Change(QStringLiteral(" "));
            txtEingabe_Change(cellText);
        }
        // Remembered so that closing the list can refresh this record's target cell; a click on
        // another column clears it.
        if (col == seqcol::kType) {
            typeEditRow_ = row;
            typeEditRecord_ = record;
        } else {
            typeEditRow_ = 0;
            typeEditRecord_ = nullptr;
        }
    });
}

// Works on the grid's current cell, which the click set, and notes that cell's position for the
// loss of focus, when the current cell may already be a different one.
void SatzbearbeitungLogic::txtEingabe_Change(const QString& text)
{
    guard("txtEingabe_Change", [&] {
        state_.txtEingabe.text = text;
        RecordGrid& grid = state_.flxDatensatz;
        const int r = grid.Row();
        const int c = grid.Col();
        if (swallowFirstChange_) {
            swallowFirstChange_ = false;
            swallowSecondChange_ = true;
            editRow_ = r;
            editCol_ = c;
            return;
        }
        if (swallowSecondChange_) {
            swallowSecondChange_ = false;
            editorChanged_ = false;
            editRow_ = r;
            editCol_ = c;
            return;
        }
        editorChanged_ = true;
        Datensatz* record = nullptr;
        tParam* field = editor_.gDatenliste.GetDatasatzParam(r, c, record);
        if (!field) return;
        // Each keystroke that passes the check is taken; one that does not
        // leaves the value as it was.
        takeTypedCell(r, c, field->param(), text);
        updateParamColor(r, c);
        // The text box lies over the cell, so it takes the colour the repainting has just chosen.
        state_.txtEingabe.back = grid.cell(r, c)->back;
        editRow_ = r;
        editCol_ = c;
    });
}

void SatzbearbeitungLogic::txtEingabe_Enter()
{
    // Counts as a change even without typing, so that a target is written back to its cell in the
    // parameter's own form; the arrow keys leave the flag as it is.
    editorChanged_ = true;
    txtEingabe_LostFocus();
}

void SatzbearbeitungLogic::txtEingabe_Arrow()
{
    txtEingabe_LostFocus();
}

void SatzbearbeitungLogic::txtEingabe_LostFocus()
{
    guard("txtEingabe_LostFocus", [this] { lostFocusOfText(); });
}

// Only an edited target is written back here. The current cell is saved first and restored at the
// end, because updateParamColor moves it to the edited cell while a click may already have chosen
// another.
void SatzbearbeitungLogic::lostFocusOfText()
{
    state_.txtEingabe.visible = false;
    RecordGrid& grid = state_.flxDatensatz;
    const int row = grid.Row();
    const int col = grid.Col();
    if (editCol_ == seqcol::kTarget && editorChanged_) {
        Datensatz* record = nullptr;
        const tParam* target = editor_.gDatenliste.GetDatasatzParam(editRow_, seqcol::kTarget, record);
        if (!target) return;
        grid.setTextMatrix(editRow_, seqcol::kTarget, target->param().getValueAsString());
        updateParamColor(editRow_, seqcol::kTarget);
    }
    grid.setRow(row);
    grid.setCol(col);
}

void SatzbearbeitungLogic::cbAuswahl_Click(const QString& text)
{
    if (!state_.cbAuswahl.visible) return;
    guard("cbAuswahl_Click", [&] {
        RecordGrid& grid = state_.flxDatensatz;
        const int r = grid.Row();
        const int c = grid.Col();
        Datensatz* record = nullptr;
        tParam* field = editor_.gDatenliste.GetDatasatzParam(r, c, record);
        if (!field) return;
        state_.cbAuswahl.text = text;
        const QString shown = field->param().setValueAsString(text);
        // A new type changes which columns have a meaning, so the empty bits are worked out before
        // the row is refreshed from the record. The repainting below then covers the whole row and
        // shows the columns that became empty or usable.
        if (c == seqcol::kType && record) {
            record->updateColEmptyBits(editor_);
            record->isWritable = true;
            record->updateDatensatz(editor_, grid, r);
            setTechInButton();
            record->getTarget();
        }
        grid.setTextMatrix(r, c, shown);
        updateParamColor(r, c);
        state_.cbAuswahl.visible = false;
    });
}

void SatzbearbeitungLogic::cbAuswahl_Enter()
{
    cbAuswahl_LostFocus();
}

void SatzbearbeitungLogic::cbAuswahl_LostFocus()
{
    guard("cbAuswahl_LostFocus", [this] { lostFocusOfList(); });
}

void SatzbearbeitungLogic::lostFocusOfList()
{
    state_.cbAuswahl.visible = false;
    // After a change of type the record may answer with another target field, so the target cell
    // is filled again from the one now in use.
    if (typeEditRecord_ && typeEditRow_ > 0)
        state_.flxDatensatz.setTextMatrix(typeEditRow_, seqcol::kTarget,
                                          typeEditRecord_->Target().param().getValueAsString());
}

// Sends or receives one record, or all of them when the number is negative. Nothing happens unless
// the last acknowledge word has the end bit set. The transfer buttons are off while values move,
// so that no second transfer is started from them, and the wanted record is marked again at the
// end because repainting and rebuilding affect its row.
void SatzbearbeitungLogic::transfer(bool send, int record)
{
    if (!xendSet()) return;
    guard(send ? (record < 0 ? "sendAllButton_Click" : "sendButton_Click")
               : (record < 0 ? "receiveAllButton_Click" : "receiveButton_Click"),
          [&] {
              RecordGrid& grid = state_.flxDatensatz;
              setTransferButtons(false);
              if (send) {
                  editor_.gDatenliste.sendDataListe(editor_, record);
                  editor_.gDatacontrol.sendDatacontrol();
                  updCbBoxParamColor();
                  editor_.gDatenliste.updateFlxListe(editor_, grid, true, record);
              } else {
                  editor_.gDatenliste.receiveDataListe(editor_, record, [this] {
                      editor_.gDatenliste.updateFlxListe(editor_, state_.flxDatensatz, true, -1);
                      setTechInButton();
                  });
                  editor_.gDatacontrol.receiveDatacontrol();
                  updCbBoxParamColor();
                  const int index = static_cast<int>(std::lround(editor_.gDatacontrol.Mode.param().wertGeraet));
                  // The drive's mode may differ from the one in the box; selecting it changes the
                  // columns, so this comes before the grid is rebuilt.
                  if (index != state_.modeIndex) selectMode(index);
                  erzeugeDatensatzFlexgrid();
                  editor_.gDatenliste.updateFlxListe(editor_, grid, true, -1);
              }
              // Repaint the values sent or taken, then mark the record again.
              for (const auto& r : editor_.gDatenliste.NewEnum())
                  if (record < 0 || r->number() == record) r->updateIncPosition(grid);
              txtSollPos_Change(state_.txtSollPos);
              setTransferButtons(true);
          });
}

void SatzbearbeitungLogic::sendButton_Click()
{
    if (const std::optional<int> marked = markedRecord()) transfer(true, *marked);
}

void SatzbearbeitungLogic::receiveButton_Click()
{
    if (const std::optional<int> marked = markedRecord()) transfer(false, *marked);
}

void SatzbearbeitungLogic::sendAllButton_Click()
{
    transfer(true, -1);
}

void SatzbearbeitungLogic::receiveAllButton_Click()
{
    transfer(false, -1);
}

void SatzbearbeitungLogic::eepromSaveButton_Click()
{
    setTransferButtons(false);
    // Reported before the work, so that the buttons are shown as disabled during the wait. They
    // come back after the guard, whatever the outcome of the store.
    changed();
    guard("eepromSaveButton_Click", [this] { dataSaveEeprom(); });
    setTransferButtons(true);
    changed();
}

// Starts the store by writing 1 and then waits for the drive to read 0. It returns quietly when
// the sequence has not ended or the parameter list does not know the store object.
void SatzbearbeitungLogic::dataSaveEeprom()
{
    if (!xendSet()) return;
    AppState& app = editor_.app;
    qint16 index = 0;
    qint16 subindex = 0;
    if (!editor_.list.getIndexSubindex(QString::fromUtf16(seqname::kParamStore), index, subindex)) return;
    parameter* store = editor_.list.getParameter(index, subindex);
    if (!store) return;
    const auto fail = [&app](const QString& text) {
        if (app.messages) app.messages->show(MessageIcon::Critical, app.gAppName, text, MessageButtons::Ok);
    };
    store->wertUser = 1;
    // A refused write is told by the device link.
    if (!store->sendToDevice()) return;
    // The drive reads 1 until its memory holds the data: read again at once,
    // until it reads 0. The wait's bound: a drive that never gets there
    // within the limit, or stops answering, ends it with a message.
    const qint64 end = clock() + storeLimitMilliseconds;
    while (true) {
        if (!store->receiveFromDevice()) {
            fail(app.str(strid::kStoreSilent));
            return;
        }
        if (store->wertGeraet == 0) return;
        // Checked only after a read, so there is at least one read, and a store found finished
        // just past the limit still counts as done.
        if (clock() >= end) break;
    }
    fail(app.str(strid::kStoreUnfinished).arg(storeLimitMilliseconds));
}

// Writes the marked record's number to the teach-in object, then reads that record's target back
// into its cell: record 2 updates row 3. If the write is refused, the target stays as it was.
void SatzbearbeitungLogic::cbTeachin_Click()
{
    guard("cbTeachin_Click", [this] {
        const std::optional<int> marked = markedRecord();
        if (!marked) return;
        const int n = *marked;
        parameter& teach = editor_.gDatacontrol.Teachin.param();
        teach.wertUser = n;
        if (!teach.sendToDevice()) return;
        Datensatz* record = nullptr;
        tParam* target = editor_.gDatenliste.GetDatasatzParam(n + 1, seqcol::kTarget, record);
        // With no record behind the marked number there is no target to read back; the exception
        // ends the handler and the guard takes it.
        if (!target || !record) throw GuiError(91, QStringLiteral("Object variable or With block variable not set"));
        record->Nummer.param().sendToDevice();
        target->param().receiveFromDevice();
        state_.flxDatensatz.setTextMatrix(n + 1, seqcol::kTarget, target->param().getValueAsString());
        updateParamColor(n + 1, seqcol::kTarget);
    });
}

// Looks at painted colours, not at the parameters, so it is only as current as the last
// repainting. Columns hidden in the reduced view and the mode box are not looked at. The grid's
// current cell is moved by the search and not restored.
bool SatzbearbeitungLogic::isAnyFieldYellow()
{
    ensureLoaded();
    bool yellow = false;
    guard("isAnyFieldYellow", [&] {
        RecordGrid& grid = state_.flxDatensatz;
        for (int row = 1; row < grid.Rows() && !yellow; ++row) {
            grid.setRow(row);
            for (int col = 1; col < grid.Cols(); ++col) {
                grid.setCol(col);
                if (grid.CellBackColor() == gridcolour::kUnsent) {
                    yellow = true;
                    break;
                }
            }
        }
    });
    return yellow;
}

bool SatzbearbeitungLogic::recordEditsChecked() const
{
    return editor_.gNoUnsentEdits;
}

void SatzbearbeitungLogic::setRecordEditsChecked(bool checked)
{
    editor_.gNoUnsentEdits = checked;
}

int SatzbearbeitungLogic::recordCount()
{
    ensureLoaded();
    return state_.flxDatensatz.Rows() - 1;
}

std::optional<quint32> SatzbearbeitungLogic::acknowledge()
{
    ensureLoaded();
    return editor_.gDatacontrol.acknowledgeWord();
}

std::optional<double> SatzbearbeitungLogic::readActiveRecord()
{
    ensureLoaded();
    return Datacontrol::readBound(editor_.gDatacontrol.Actnum);
}

std::optional<double> SatzbearbeitungLogic::readSingleStep()
{
    ensureLoaded();
    return Datacontrol::readBound(editor_.gDatacontrol.Step);
}

bool SatzbearbeitungLogic::sendSingleStep(bool on)
{
    ensureLoaded();
    parameter& step = editor_.gDatacontrol.Step.param();
    // An empty name means the step object is not bound, so there is nothing to send to.
    if (step.ShortName.isEmpty()) return false;
    step.wertUser = on ? 1 : 0;
    return step.sendToDevice();
}

QString SatzbearbeitungLogic::nextConditionText()
{
    ensureLoaded();
    return sWeiterschaltbedingung;
}

bool SatzbearbeitungLogic::directRecordSelection() const
{
    return editor_.gReducedRecordMode;
}

void SatzbearbeitungLogic::markActiveRecord(int record)
{
    ensureLoaded();
    // The marker is kept apart from the marked record: it shows where the sequence stands, record
    // 0 in row 1, and does not change the number the transfer buttons use.
    state_.markerRow = record + 1;
    changed();
}

} // namespace qoma::gui
