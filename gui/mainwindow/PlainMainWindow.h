#pragma once
// The plain main window's form: menus (File, Connection), the MDI area, the
// error list, the two status panels and the progress window, drawn from
// MainWindowLogic's state; each event goes to the logic in one line.

#include <QMainWindow>

class QAction;
class QLabel;
class QListWidget;
class QMdiArea;

namespace qoma::gui {

struct AppState;
class MainWindowLogic;
class frmProgress;

class PlainMainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Design size in twips.
    static constexpr int kWidth = 14400;
    static constexpr int kHeight = 9600;

    PlainMainWindow(AppState& state, MainWindowLogic& logic);
    ~PlainMainWindow() override;

    MainWindowLogic& logic() { return logic_; }
    frmProgress& progressForm() { return *progress_; }
    // The second status panel's text.
    QString errorPanelText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildConnectionMenu();
    void render();
    void showRelayWindow();

    AppState& state_;
    MainWindowLogic& logic_;
    QAction* connectRs485_ = nullptr;
    QAction* connectTcp_ = nullptr;
    QAction* disconnect_ = nullptr;
    QMdiArea* mdiArea_ = nullptr;
    QListWidget* errorList_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QLabel* errorIcon_ = nullptr;
    QLabel* errorPanel_ = nullptr;
    frmProgress* progress_ = nullptr;
};

} // namespace qoma::gui
