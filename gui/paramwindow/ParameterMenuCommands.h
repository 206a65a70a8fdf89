#pragma once
// The main window's Parameter menu: it opens the parameter window, reaches
// its transfers, and asks before the three drive-wide resets (factory
// settings end with a disconnect; the two parameter resets load all
// parameters again afterwards).

#include <QList>

#include <functional>

namespace qoma::gui {

struct AppState;
class ParameterWindowLogic;

class ParameterMenuCommands {
public:
    ParameterMenuCommands(AppState& state, ParameterWindowLogic& window) : state_(state), window_(window) {}

    void mnuParaFenster_Click();
    void mnuWerkseintellungen_Click();
    void mnuParaReset_Click();
    void mnuCtrlParaReset_Click();

    // The main window's disconnect command.
    std::function<void()> disconnect;
    // The hourglass on (true) and off.
    std::function<void(bool)> hourglass;

private:
    // The plain OK/Cancel question of the resets; true on OK.
    bool confirmed(const QList<int>& paragraphs);
    void resetThenReceive(const std::function<bool()>& reset);

    AppState& state_;
    ParameterWindowLogic& window_;
};

} // namespace qoma::gui
