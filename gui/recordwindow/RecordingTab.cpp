// The recording tab: up to four signals picked or typed, the timebase, the
// samples per signal, and the trigger signal combo of the trigger tab.
#include "recordwindow/RecordWindowLogic.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/NumberReading.h"
#include "core/services/MessageService.h"
#include "recorder/RecorderNumbers.h"

#include <cmath>

namespace qoma::gui {

namespace {

const QString kForm = QStringLiteral("frmAufzeichnung");

// The timebase text in microseconds: "250 µs" 250, "  1 ms" 1000, "  1 s " 1000000.
double timebaseMicroseconds(const QString& listText)
{
    // List texts may be padded with blanks; without the trim the part before the first blank would
    // be empty. A unit other than ms or s leaves the number as it is.
    const QString t = listText.trimmed();
    double v = Util::readNumber(t.section(QLatin1Char(' '), 0, 0));
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const QString unit = blank < 0 ? t : t.mid(blank + 1);
    if (unit == QStringLiteral("ms")) v *= 1000;
    else if (unit == QLatin1String("s")) v *= 1000000;
    return v;
}

} // namespace

// Shares the recorder's samples evenly among the listed signals, rounded down: 1000 samples for 3
// signals give 333 each, and with a timebase value of 250 a duration of 83250. An empty list shows
// 0 for both and never reaches the division. Without a valid timebase entry the duration keeps its
// last text. It calls changed() itself, so a caller that ends with it needs no call of its own.
void RecordWindowLogic::refreshSamplesText()
{
    const qsizetype n = state_.listSignale.size();
    if (n <= 0) {
        state_.labelSamplesWert = QStringLiteral("0");
        state_.lblDauer = QStringLiteral("0 µsec");
    } else {
        const double samples = std::floor(rec_.gRecording.Samples.wert / double(n));
        state_.labelSamplesWert = signedNumberText(samples);
        const int entry = state_.cbTimebase.index;
        if (entry >= 0 && entry < kTimebaseCount) {
            const double duration = std::floor(samples * rec_.gRecording.gTimebaseVal[entry]);
            state_.lblDauer = signedNumberText(duration) + QStringLiteral(" µsec");
        }
    }
    changed();
}

void RecordWindowLogic::cbSignale_Click(int entry)
{
    guarded(app_, kForm, QStringLiteral("cbSignale_Click"), [this, entry] {
        if (entry >= 0 && entry < state_.cbSignale.items.size()) state_.cbSignale.text = state_.cbSignale.items[entry];
        // A full list stays as it was and only the box is shown. Duplicates are not looked for: an
        // entry picked twice takes two places.
        if (state_.listSignale.size() < kMaxSignals) {
            state_.listSignale << state_.cbSignale.text;
        } else {
            app_.messages->show(MessageIcon::None, app_.gProgramTitle, str(3451), MessageButtons::Ok);
        }
        state_.cbSignale.index = -1;
        state_.cbSignale.text = str(3450);
        refreshSamplesText();
    });
}

void RecordWindowLogic::cbSignale_Enter(const QString& typed)
{
    guarded(app_, kForm, QStringLiteral("cbSignale_KeyPress"), [this, typed] {
        state_.cbSignale.text = typed;
        // Checked before anything is appended, so a full list is left alone. The typed text stays
        // in the combo here, while a pick puts the prompt back.
        if (state_.listSignale.size() >= kMaxSignals) {
            changed();
            app_.messages->show(MessageIcon::None, app_.gProgramTitle, str(3451), MessageButtons::Ok);
            return;
        }
        state_.listSignale << typed;
        state_.cbSignale.text = str(3450);
        // Shown so while a refusal's box is open.
        changed();
        // Only whether the text parses counts; the parsed object is dropped.
        cntrlParam scratch;
        if (!ParseSignalToParam(state_.listSignale.last(), scratch)) {
            app_.messages->show(MessageIcon::None, QStringLiteral("Unzulässiges Signal"),
                                QStringLiteral("Wrong signal parameter!"), MessageButtons::Ok);
            // Takes back the text appended above, so the samples are shared among the signals that
            // were there before.
            state_.listSignale.removeLast();
        }
        // The Enter path refreshes the samples text as a pick does.
        refreshSamplesText();
    });
}

void RecordWindowLogic::cbSignale_Change(const QString& text)
{
    // Only kept: a redraw while the user types must not put the prompt back.
    state_.cbSignale.text = text;
}

void RecordWindowLogic::listSignale_DblClick(int selected)
{
    guarded(app_, kForm, QStringLiteral("listSignale_DblClick"), [this, selected] {
        if (!state_.listSignale.isEmpty() && selected >= 0 && selected < state_.listSignale.size())
            state_.listSignale.removeAt(selected);
        // After a removal the later rows move up, and an old index would point at another signal.
        state_.listSelection = -1;
        refreshSamplesText();
    });
}

void RecordWindowLogic::RemoveAllSignal()
{
    guarded(app_, kForm, QStringLiteral("RemoveAllSignal"), [this] {
        state_.listSignale.clear();
        state_.listSelection = -1;
        changed();
    });
}

void RecordWindowLogic::cbTimebase_Click(int entry)
{
    guarded(app_, kForm, QStringLiteral("cbTimebase_Click"), [this, entry] {
        if (entry < 0 || entry >= state_.cbTimebase.items.size()) return;
        state_.cbTimebase.index = entry;
        // Kept in microseconds; takeDelay hands it to delayTicks to turn the delay into ticks.
        rec_.gTrigger.Dialog.valTimebase = timebaseMicroseconds(state_.cbTimebase.items[entry]);
        changed();
    });
}

void RecordWindowLogic::cbTrigger_Change(const QString& text)
{
    state_.cbTrigger.text = text;
    const int entry = int(state_.cbTrigger.items.indexOf(text));
    // A text that matches no item leaves the index as it was, so checkTriggerText sets -1 itself
    // before it puts the prompt in.
    if (entry != state_.cbTrigger.index && entry >= 0) state_.cbTrigger.index = entry;
    rec_.gTrigger.Dialog.valTriggerText = text;
    changed();
}

void RecordWindowLogic::cbTrigger_Click(int entry)
{
    guarded(app_, kForm, QStringLiteral("cbTrigger_Click"), [this, entry] {
        if (entry >= 0 && entry < state_.cbTrigger.items.size()) {
            state_.cbTrigger.index = entry;
            state_.cbTrigger.text = state_.cbTrigger.items[entry];
        }
        rec_.gTrigger.Dialog.valTriggerText = state_.cbTrigger.text;
        changed();
    });
}

void RecordWindowLogic::cbTrigger_Enter()
{
    guarded(app_, kForm, QStringLiteral("cbTrigger_KeyPress"), [this] { checkTriggerText(); });
}

void RecordWindowLogic::cbTrigger_LostFocus()
{
    // Only a text with a dot, as a typed address has, is checked on leaving; an unlisted text
    // without one would otherwise bring up the refusal's box whenever the focus goes.
    if (state_.cbTrigger.text.contains(QLatin1Char('.'))) cbTrigger_Enter();
}

// Accepts a text that is in the list or parses as an address of the form "50.4"; otherwise a box
// is shown and the prompt takes the text's place.
void RecordWindowLogic::checkTriggerText()
{
    const QString s = state_.cbTrigger.text;
    const auto refuse = [this] {
        app_.messages->show(MessageIcon::None, QStringLiteral("Unzulässiger Trigger"),
                            QStringLiteral("Wrong trigger parameter!"), MessageButtons::Ok);
    };
    if (!s.contains(QLatin1Char('.'))) {
        if (isTriggerTextInList()) return;
        state_.cbTrigger.index = -1;
        // Goes through cbTrigger_Change because that also overwrites valTriggerText, which may
        // still hold the refused text.
        cbTrigger_Change(str(3450));
        refuse();
        return;
    }
    cntrlParam scratch;
    if (ParseTriggerToParam(s, scratch)) {
        rec_.gTrigger.Dialog.valTriggerText = s;
        // A typed address stands for itself, not for a list item, so no item stays chosen.
        state_.cbTrigger.index = -1;
        changed();
        return;
    }
    // A list item may itself contain a dot, so a text that does not parse still passes when it is
    // listed.
    if (isTriggerTextInList()) return;
    refuse();
    state_.cbTrigger.index = -1;
    cbTrigger_Change(str(3450));
}

} // namespace qoma::gui
