#include "diagnostics/FehlerspeicherLogic.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/Guarded.h"
#include "core/services/PollTimer.h"
#include "diagnostics/WindowPlace.h"
#include "link/OwnLink.h"

#include <QScopeGuard>

#include <algorithm>

namespace qoma::gui {

namespace {

const QString kForm = QStringLiteral("frmFehlerspeicher");
const QString kLastFault = QStringLiteral("last fault");
const QString kLastFaultMinus = QStringLiteral("last fault - ");
constexpr int kFaultBits = 32;
constexpr int kWarningBits = 16;

// "00" for a fault bit, "01" for a warning bit, then the bit in two digits.
QString signalCode(bool warning, int bit)
{
    return QString::fromLatin1(warning ? "01" : "00") + QStringLiteral("%1").arg(bit, 2, 10, QChar(u'0'));
}

} // namespace

FehlerspeicherLogic::FehlerspeicherLogic(AppState& state, Fehlerspeicher& memory, FaultSections& sections,
                                         PollTimer& timer)
    : app_(state), memory_(memory), sections_(sections), timer_(timer)
{
    memory_.setDisplay(this);
}

FehlerspeicherLogic::~FehlerspeicherLogic()
{
    memory_.setDisplay(nullptr);
}

void FehlerspeicherLogic::changed()
{
    if (onChange) onChange();
}

bool FehlerspeicherLogic::connected() const
{
    return app_.gConnectionKind != connectionkind::kOffline;
}

void FehlerspeicherLogic::ensureLoaded()
{
    if (!state_.loaded) Form_Load();
}

void FehlerspeicherLogic::Form_Load()
{
    if (form.setBusy) form.setBusy(true);
    const auto busy = qScopeGuard([this] {
        if (form.setBusy) form.setBusy(false);
    });
    guarded(app_, kForm, QStringLiteral("Form_Load "), [&] {
        const WindowPlace place = readWindowPlace(app_, kForm);
        const bool visible = state_.visible;
        const quint64 revision = state_.historyRevision;
        state_ = State{};
        state_.historyRevision = revision + 1;
        state_.loaded = true;
        state_.visible = visible;
        state_.left = place.left;
        state_.top = place.top;
        flagFirstCounter_ = false;
        timer_.setInterval(kRefreshMilliseconds);
        timer_.start();
        changed();
        LesenStarten();
    });
}

bool FehlerspeicherLogic::Form_QueryUnload(int unloadMode, double left, double top, bool minimised)
{
    // A failure while the place is saved ends the procedure before the close
    // box is looked at: the unload is not refused.
    const bool saved = guarded(app_, kForm, QStringLiteral(" Form_QueryUnload "), [&] {
        if (!minimised) saveWindowPlace(app_, kForm, {left, top});
    });
    if (saved && unloadMode == kUserClose) {
        state_.visible = false;
        changed();
        if (form.hide) form.hide();
        return true;
    }
    timer_.stop();
    state_.loaded = false;
    state_.visible = false;
    changed();
    if (form.hide) form.hide();
    return false;
}

void FehlerspeicherLogic::tmrFehlerSpeicher_Timer()
{
    if (state_.visible) LesenStarten();
}

void FehlerspeicherLogic::ClearButton_Click()
{
    const qint16 kind = app_.gConnectionKind;
    if (kind == connectionkind::kOwnRs485 || kind == connectionkind::kModbus) memory_.FehlerspeicherLoeschen();
}

void FehlerspeicherLogic::mnuFktFehlerspeicherLoeschen_Click()
{
    memory_.FehlerspeicherLoeschen();
}

void FehlerspeicherLogic::mnuFktFehlerspeicher_Click()
{
    guarded(app_, QStringLiteral("frmMain"), QStringLiteral("mnuFktFehlerspeicher_Click"), [&] {
        ensureLoaded();
        state_.noSelAfterLoad = true;
        state_.recordedVisible = false;
        showWindow();
        LesenStarten();
    });
}

void FehlerspeicherLogic::showWindow()
{
    state_.visible = true;
    changed();
    if (form.show) form.show();
}

void FehlerspeicherLogic::LesenStarten()
{
    // One refresh at a time: a tick while the link waits for the drive finds one under way.
    if (refreshing_) return;
    refreshing_ = true;
    const auto done = qScopeGuard([this] { refreshing_ = false; });
    guarded(app_, kForm, QStringLiteral("LesenStarten "), [&] {
        if (!connected()) return;
        // The file's list only: its mark is the menu refresh's to clear.
        sections_.gFileErrList.reset();
        std::shared_ptr<ErrParaListe> list = memory_.FehlerspeicherLesen();
        if (!list) return;
        shown_ = std::move(list);
        shownFromFile_ = false;
        state_.runningTime = shown_->ActBetriebstundenZaehler;
        rebuildHistory();
    });
}

void FehlerspeicherLogic::QrxFehlerspeicherAnzeigen()
{
    guarded(app_, kForm, QStringLiteral("QrxFehlerspeicherAnzeigen "), [&] {
        if (connected()) return;
        if (!sections_.gFileErrList) sections_.gFileErrList = std::make_shared<ErrParaListe>();
        shown_ = sections_.gFileErrList;
        shownFromFile_ = true;
        rebuildHistory();
    });
}

void FehlerspeicherLogic::rebuildHistory()
{
    const int kept = state_.selectedRow >= 1 && state_.selectedRow <= kKeptSelectionRows ? state_.selectedRow : 0;
    // Each entry is named by how many faults came after it (the entry read
    // last is "last fault"), and the rows are sorted by that text: "last
    // fault" first, then "last fault - 1", "last fault - 10", ..., "last
    // fault - 2", as a text order has it. The count is taken from the
    // entry's place in the list, not from the number its position text
    // holds: a list shown again holds "last fault - k" there (no number),
    // and a file's list whose first section had fault number 0 starts at 2;
    // either would label several entries "last fault" (a plainly wrong result).
    QList<HistoryRow> rows;
    const qsizetype n = shown_->FehlerListe.size();
    rows.reserve(std::max<qsizetype>(n, 1));
    for (qsizetype i = 0; i < n; ++i) {
        ErrParameter& e = shown_->FehlerListe[i];
        const qsizetype back = n - 1 - i;
        e.errNumPos = back > 0 ? kLastFaultMinus + QString::number(back) : kLastFault;
        rows.append({e.errNumPos, e.errText, e.errDeviceStatus});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const HistoryRow& a, const HistoryRow& b) { return a.position < b.position; });
    if (rows.isEmpty()) rows.append(HistoryRow{});
    state_.history = rows;
    ++state_.historyRevision;
    state_.selectedRow = kept >= 1 && kept <= n ? kept : 1;
    changed();
    if (!state_.noSelAfterLoad) flxHistory_Click(state_.selectedRow);
    flxActFehlerAnzeigen(*shown_);
}

void FehlerspeicherLogic::flxHistory_Click(int row)
{
    guarded(app_, kForm, QStringLiteral("flxHistory_Click "), [&] {
        if (row >= 1 && row <= state_.history.size()) state_.selectedRow = row;
        state_.noSelAfterLoad = false;
        state_.recordedVisible = true;
        state_.recorded = {RecordedRow{}};
        if (shown_) {
            const QString picked = state_.history[state_.selectedRow - 1].position;
            for (const ErrParameter& e : shown_->FehlerListe) {
                if (e.errNumPos != picked || e.errParZusLst.isEmpty()) continue;
                state_.recorded.clear();
                for (const ErrParamZusatz& z : e.errParZusLst)
                    state_.recorded.append({z.idFLT, z.fltName, z.fltValue, z.fltUnit});
                break;
            }
        }
        changed();
    });
}

void FehlerspeicherLogic::flxActFehlerAnzeigen(const ErrParaListe& list)
{
    guarded(app_, kForm, QStringLiteral("flxActFehlerAnzeigen "), [&] {
        QList<FaultRow> rows;
        for (int bit = 0; bit < kFaultBits; ++bit)
            if ((list.ActSingnalFehler >> bit) & 1u)
                rows.append({QString::number(bit), Util::getSignalErrorText(app_, signalCode(false, bit)), kRed});
        for (int bit = 0; bit < kWarningBits; ++bit)
            if ((list.ActWarnSingnalFehler >> bit) & 1u)
                rows.append({QString::number(bit), Util::getSignalErrorText(app_, signalCode(true, bit)), kYellow});
        if (rows.isEmpty()) rows.append(FaultRow{});
        state_.currentFaults = rows;
        changed();
    });
}

void FehlerspeicherLogic::showRunningTime(const QString& text)
{
    state_.runningTime = text;
    changed();
}

bool FehlerspeicherLogic::bFlagFirstCounter()
{
    return flagFirstCounter_;
}

void FehlerspeicherLogic::setFlagFirstCounter(bool value)
{
    flagFirstCounter_ = value;
}

void FehlerspeicherLogic::FehlerspeicherLesen()
{
    // The save's reading is the window's refresh, its list taken as the
    // window's: a list read and dropped would mark the drive's memory as
    // read, so the window (its later polls finding nothing changed) and the
    // fault sections written from its list would go on without the faults
    // that reading found (a plainly wrong result).
    ensureLoaded();
    LesenStarten();
}

void FehlerspeicherLogic::hideWindow()
{
    if (!state_.visible) return;
    state_.visible = false;
    changed();
    if (form.hide) form.hide();
}

void FehlerspeicherLogic::writeFehlerspeicherDaten(QStringList& lines)
{
    // Corrupted data mended: a list shown from a parameter file is written
    // only while it is the last loaded file's. Once that file's list is gone
    // (a connect's menu refresh, a disconnect, or a later file's reading
    // dropped it) the list still shown, or kept by a window unloaded since,
    // is another file's error memory, and it would be saved as this one's.
    const bool anotherFiles = shownFromFile_ && shown_ != sections_.gFileErrList;
    sections_.writeFehlerspeicherDaten(anotherFiles ? nullptr : shown_.get(), lines);
}

void FehlerspeicherLogic::readFehlerspeicherDaten(const QStringList& lines)
{
    sections_.readFehlerspeicherDaten(lines);
}

void FehlerspeicherLogic::showFaultsFromFile()
{
    if (connected()) return;
    ensureLoaded();
    showWindow();
    if (const std::shared_ptr<ErrParaListe> list = sections_.FehlerspeicherQrxLesen()) {
        flxActFehlerAnzeigen(*list);
        flagFirstCounter_ = true;
    }
    QrxFehlerspeicherAnzeigen();
}

} // namespace qoma::gui
