#pragma once
// Each menu of the main window's menu bar opened and rendered to a PNG
// artefact, "<prefix>-<menu name>", for a reviewer to see the entries'
// states.

#include "support/Artefacts.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace qoma::guitest {

inline int saveMenuArtefacts(QMenuBar& bar, const QString& prefix)
{
    int saved = 0;
    for (QAction* top : bar.actions()) {
        QMenu* menu = top->menu();
        if (!menu) continue;
        menu->popup(bar.mapToGlobal(bar.actionGeometry(top).bottomLeft()));
        if (QTest::qWaitForWindowExposed(menu) &&
            !saveArtefact(*menu, prefix + u'-' + menu->objectName()).isEmpty())
            ++saved;
        menu->close();
    }
    return saved;
}

} // namespace qoma::guitest
