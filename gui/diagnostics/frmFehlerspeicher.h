#pragma once
// The error memory window, the thin form of FehlerspeicherLogic: the current
// faults, the fault history and the picked entry's recorded values in three
// grids, the running time and the button that clears the history. A child
// of the main window's MDI area; its close box hides it, the main window's
// unload of its child windows unloads it (the widgets stay, hidden, until
// the next load fills them anew).

#include "diagnostics/FehlerspeicherLogic.h"

#include <QWidget>

#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;

namespace qoma::gui {

struct AppState;
class ErrorHistoryModel;

class frmFehlerspeicher : public QWidget {
    Q_OBJECT
public:
    // Design size in twips.
    static constexpr int kWidth = 8175;
    static constexpr int kHeight = 9630;

    frmFehlerspeicher(const AppState& state, FehlerspeicherLogic& logic, QWidget* parent = nullptr);
    ~frmFehlerspeicher() override;

    QGroupBox* Frame1 = nullptr;
    QTableWidget* flxActFehler = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* lblAktBtrbStd = nullptr;
    QLabel* txtAktBtrStdCounter = nullptr;
    QPushButton* ClearButton = nullptr;
    QLabel* lblFaultHistory = nullptr;
    // The history may hold any number of entries: a view of its rows.
    QTableView* flxHistory = nullptr;
    QLabel* lblZusatzInfo = nullptr;
    QTableWidget* flxZusatzInfo = nullptr;

    QSize sizeHint() const override;
    // The unload from code (a connection change, the program's end).
    void unload();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void queryUnload(int unloadMode);
    void draw();
    void drawHistory();
    void placeControls();
    // The window itself or, inside the MDI area, its frame.
    QWidget& frame();

    FehlerspeicherLogic& logic_;
    ErrorHistoryModel* historyRows_ = nullptr;
    // The history's revision the grid shows; none drawn yet.
    std::optional<quint64> drawnHistory_;
    bool drawing_ = false;
};

} // namespace qoma::gui
