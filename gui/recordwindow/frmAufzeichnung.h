#pragma once
// The recording window's form: the 16-button toolbar, the status label, the
// chart with the upload progress over it, and the configuration tab strip
// with the recording, trigger and tune frames, drawn from
// RecordWindowLogic's state; each event goes to the logic in one line. Its
// layout keeps the window's height fitted to toolbar, chart and tab strip,
// one settled geometry per resize.

#include "recordwindow/RecordWindowLayout.h"
#include "recordwindow/RecordWindowLogic.h"

#include <QWidget>

#include <array>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabBar;
class QToolBar;

namespace qoma::gui {

struct AppState;
class QCustomPlotChart;

class frmAufzeichnung : public QWidget {
    Q_OBJECT
public:
    // Design sizes in twips.
    static constexpr int kWidth = 15240;
    static constexpr int kHeight = 9015;

    // chart: the window's chart, which the logic was given; the form takes it.
    frmAufzeichnung(AppState& state, RecordWindowLogic& logic, QCustomPlotChart* chart, QWidget* parent = nullptr);
    ~frmAufzeichnung() override;

    RecordWindowLogic& logic() { return logic_; }
    // The layout for the current size (resizeScope).
    void resizeScope();
    // The deepest the layout ran inside itself (1: never nested).
    int deepestLayout() const { return deepestLayout_; }
    // The toolbar button of an index 1 to 16.
    QAction* toolButton(int index) const { return buttons_[index - 1]; }
    // The place in twips of the window that holds the form.
    RecordPlacement placement() const;
    // The sizes (twips) that give the main window's minimum size for it.
    RecordingWindowSizes minimumSizeInputs() const;

    QToolBar* Toolbar = nullptr;
    QCustomPlotChart* iPlotX1 = nullptr;
    QFrame* progressFrame = nullptr;
    QProgressBar* progressBar = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* labelFSCStatus = nullptr;
    QTabBar* tabStrip = nullptr;
    std::array<QFrame*, 3> tabFrame{};
    // Recording tab
    QLabel* labelSingnal = nullptr;
    QListWidget* listSignale = nullptr;
    QLabel* lblLoeschHinweis = nullptr;
    QLabel* labelAvailable = nullptr;
    QComboBox* cbSignale = nullptr;
    QLabel* labelTimebase = nullptr;
    QComboBox* cbTimebase = nullptr;
    // Trigger tab
    QLabel* labelTrigger = nullptr;
    QComboBox* cbTrigger = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* labelSlope = nullptr;
    QComboBox* cbSlope = nullptr;
    QLabel* labelVal = nullptr;
    QLabel* labelVal1 = nullptr;
    QLineEdit* txtVal1 = nullptr;
    QLabel* labelUnitVal1 = nullptr;
    QLabel* labelVal2 = nullptr;
    QLineEdit* txtVal2 = nullptr;
    QLabel* labelUnitVal2 = nullptr;
    QLabel* labelDelay = nullptr;
    QLabel* labelTime = nullptr;
    QLineEdit* txtDelay = nullptr;
    QLabel* lblUnitDelay = nullptr;
    QLabel* lblFilter = nullptr;
    QLineEdit* txtFilter = nullptr;
    // Tune tab
    QLabel* labelReference = nullptr; // heading over the reference signal's values
    QLabel* lblControl = nullptr;     // heading over the loop's count and range
    QLabel* labelType = nullptr;
    QComboBox* cbTuneTyp = nullptr;
    QLabel* labelSignal = nullptr;
    QComboBox* cbTuneSignal = nullptr;
    QLabel* labelAmp = nullptr;
    QLineEdit* txtAmp = nullptr;
    QLabel* labelUnitAmp = nullptr;
    QLabel* labelOffset = nullptr;
    QLineEdit* txtOffset = nullptr;
    QLabel* labelUnitOffset = nullptr;
    QLabel* labelPeriod = nullptr;
    QLineEdit* txtPeriod = nullptr;
    QLabel* labelCount = nullptr;
    QLineEdit* txtCount = nullptr;
    QLabel* labelRange = nullptr;
    QLineEdit* txtRange = nullptr;
    QLabel* labelAutostart = nullptr;
    std::array<QRadioButton*, 2> optionAutostart{};
    QPushButton* buttonStart = nullptr;
    QLabel* lblTuneHinweis = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildRecordingTab();
    void buildTriggerTab();
    void buildTuneTab();
    void connectEvents();
    void render();
    void layoutWindow();
    QMdiSubWindow* subWindow() const;

    AppState& state_;
    RecordWindowLogic& logic_;
    std::array<QAction*, kToolbarButtons> buttons_{};
    QList<QWidget*> inputs_;
    bool inLayout_ = false;
    int layoutDepth_ = 0;
    int deepestLayout_ = 0;
    bool rendering_ = false;
};

} // namespace qoma::gui
