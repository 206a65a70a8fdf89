// The recording window across a closed link: an upload under way ends as
// failed when the link closes, and the reload after the next connect keeps
// the user's signal selection and draws the earlier recording again.
#include "recordwindow/RecordWindowLogic.h"

#include "core/AppState.h"
#include "recordwindow/RecorderCommands.h"

namespace qoma::gui {

void RecordWindowLogic::connectionChanged()
{
    const bool uploading = state_.progressVisible;
    if (uploading && app_.gUseComponent) {
        try {
            recorder_.stopUpload();
        } catch (...) {
            // The device may be gone with the link; nothing is left to stop.
        }
    }
    state_.progressValue = 100;
    state_.progressVisible = false;
    // Nothing is known of the recorder without a link: no "Uploading" left standing.
    state_.statusText.clear();
    state_.statusColor = statuscolor::kNeutral;
    changed();
}

void RecordWindowLogic::keepAcrossReload(const QStringList& selection)
{
    // The drive may have lost its slots with the link (power cut): the
    // user's signals stay chosen where this drive knows them.
    QStringList kept;
    for (const QString& line : selection) {
        const bool byAddress = line.size() >= 4 && line[3] == QLatin1Char(':');
        if (byAddress || state_.cbSignale.items.contains(line)) kept << line;
    }
    if (!kept.isEmpty() && kept != state_.listSignale) {
        state_.listSignale = kept;
        GetListboxToSiganls();
        refreshSamplesText();
    }
    // The new load's chart is empty: the recording fetched before is drawn again.
    if (rec_.gOrsaParam.channelCount() > 0) Zeichnen();
    changed();
}

} // namespace qoma::gui
