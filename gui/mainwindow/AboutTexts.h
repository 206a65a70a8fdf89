#pragma once
// The about box's texts: the program's title and version and the version of
// the communication component in use.

#include <QString>

namespace qoma::gui {

struct AppState;

struct AboutTexts {
    QString caption;
    QString title;
    QString version;
    // "Nexolinke Version: " and the component's version; the design text
    // "Version Nexolink" when the component gives none.
    QString componentVersion;
    QString description;
};

AboutTexts aboutTexts(const AppState& state, const QString& componentVersion);

} // namespace qoma::gui
