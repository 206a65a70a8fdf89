/*
 * Fills the about box's strings from the application state; the component's version alone is
 * passed in by the caller, and an empty one selects a fixed text, so no label stands without a
 * number.
 */
#include "mainwindow/AboutTexts.h"

#include "core/AppState.h"
#include "core/VersionText.h"
#include "mainwindow/MainWindowStrings.h"

namespace qoma::gui {

AboutTexts aboutTexts(const AppState& state, const QString& componentVersion)
{
    AboutTexts texts;
    texts.caption = state.str(str::kAboutCaption);
    texts.title = state.str(str::kAboutTitle);
    texts.version = Util::versionString(state);
    texts.componentVersion = componentVersion.isEmpty() ? QStringLiteral("Version Nexolink")
                                                        : QStringLiteral("Nexolinke Version: ") + componentVersion;
    texts.description = state.str(str::kAboutDescription);
    return texts;
}

} // namespace qoma::gui
