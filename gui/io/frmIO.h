#pragma once
// The fixed IO window's form: inputs, outputs and analogue channels in their
// frames, with the column headers and the warning; rows are the IO row
// widgets. Its close asks about forced signals first.

#include "io/IoRowWidgets.h"
#include "io/IoWindowLogic.h"

#include <QWidget>

#include <array>

class QGroupBox;
class QLabel;

namespace qoma::gui {

class frmIO : public QWidget {
public:
    frmIO(AppState& app, IoWindowLogic& logic, QWidget* owner = nullptr);

    QGroupBox* frameInput = nullptr;
    QGroupBox* frameOutput = nullptr;
    QGroupBox* frameAnalog = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* lblWarnung = nullptr;
    std::array<DigIORowWidget*, 8> rows{};
    std::array<AnaIORowWidget*, IoWindowLogic::kChannels> channels{};

    void render();
    // Set by the program: the window unloads (after the logic's question).
    std::function<void()> unload;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    IoWindowLogic& logic_;
};

} // namespace qoma::gui
