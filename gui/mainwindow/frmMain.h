#pragma once
// The main window's form: the menu bar and the toolbar built from the entry
// tables, the MDI area for the child windows, the status box (error list,
// its clear button, the power-stage lamp) and the two-panel status bar, all
// drawn from MainWindowLogic's state; each event goes to the logic in one
// line. The placement is the logic's, in twips.

#include "mainwindow/EditCommands.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/QtEditTarget.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QCheckBox;
class QDockWidget;
class QListWidget;
class QMenu;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

namespace qoma::gui {

struct AppState;
class frmProgress;
class StatusBoxPanel;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // The about box's component version text.
    frmMain(AppState& state, MainWindowLogic& logic, std::function<QString()> componentVersion = {});
    ~frmMain() override;

    MainWindowLogic& logic() { return logic_; }
    frmProgress& progressForm() { return *progress_; }
    QMdiArea& mdiArea() { return *mdiArea_; }
    // A menu entry or toolbar button (by key); null when there is none.
    QAction* entry(const QString& name) const { return entries_.value(name); }
    QAction* button(const QString& key) const { return buttons_.value(key); }
    // The second status panel's text.
    QString errorPanelText() const;
    // The status box, status bar and toolbar together, in twips.
    double barsTwips() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBox();
    void fitStatusBox();
    void connectEntry(QAction* action, const QString& name);
    void listChildWindows(QMenu& windowMenu);
    // 0 cascade, 1 one above the other, 2 side by side, 3 the icons.
    void arrange(int code);
    void cascade();
    void arrangeIcons();
    // Moves a child window whole into the area, as far as it fits.
    void placeWhole(QMdiSubWindow& frame);
    void placeShownWhole();
    void render();
    // The toolbar's and status bar's pictures by key, each made once.
    const QIcon& icon(const QString& key);
    void applyPlacement();
    void showRelayWindow();
    void showAbout();
    void tellResize();

    AppState& state_;
    MainWindowLogic& logic_;
    std::function<QString()> componentVersion_;
    QHash<QString, QAction*> entries_;
    // The command of each entry, which its toolbar button runs too: the
    // button follows its own rule ("Save" is usable whenever "Save as..."
    // is) and must not be stopped by its entry's state.
    QHash<QString, std::function<void()>> commands_;
    QHash<QString, QAction*> buttons_;
    QHash<QString, QIcon> icons_;
    // What the Connect button and the status bar show now: a redraw that
    // changes neither sets nothing.
    QString shownConnectIcon_;
    bool errorPictureShown_ = false;
    QList<QAction*> childWindowEntries_;
    QMdiArea* mdiArea_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QDockWidget* statusBox_ = nullptr;
    QCheckBox* withComponent_ = nullptr;
    QCheckBox* forceComDialog_ = nullptr;
    QListWidget* errorList_ = nullptr;
    StatusBoxPanel* driveStatus_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QLabel* errorIcon_ = nullptr;
    QLabel* errorPanel_ = nullptr;
    frmProgress* progress_ = nullptr;
    QtTextClipboard clipboard_;
    std::unique_ptr<EditCommands> edit_;
    // Gives the menu's shortcuts the keys before a child's text field; it
    // goes before the entries do.
    std::unique_ptr<QObject> menuShortcuts_;
    // The placement last applied; the logic's changes at load move the window.
    Placement applied_{-1, -1, -1, -1};
};

} // namespace qoma::gui
