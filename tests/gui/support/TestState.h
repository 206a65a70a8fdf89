#pragma once
// The program-wide state of a test: the program's own string table, a
// scripted message service and a program folder of its own.

#include "core/AppState.h"
#include "fixtures/TempFolder.h"
#include "support/ScriptedMessages.h"

#include <QString>

namespace qoma::guitest {

class TestState {
public:
    TestState()
    {
        state.strings = gui::StringTable::fromResource();
        state.programFolder = QString::fromStdString(folder.path().string());
        state.messages = &messages;
        state.debuggerOutput = [this](const QByteArray& line) { debugLines.append(line); };
    }

    std::filesystem::path programFile(const char* name) const { return folder.path() / name; }

    testing::TempFolder folder{"qoma-gui-program"};
    ScriptedMessages messages;
    QList<QByteArray> debugLines;
    gui::AppState state;
};

} // namespace qoma::guitest
