#pragma once
// The parameter window's form: the five transfer buttons with their warning
// lines, the group tree (tvwGruppen) and the grid (flexGrid, a table view of
// the logic's group model) with the in-place editors, drawn from
// ParameterWindowLogic's state; each event goes to the logic in one line.
// It lives in the main window's MDI area; the user's close hides it.

#include "paramwindow/ParameterWindowLogic.h"
#include "paramwindow/ValueEditors.h"

#include <QHash>
#include <QIcon>
#include <QPersistentModelIndex>

#include <initializer_list>
#include <memory>

#include <QTableView>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qoma::gui {

struct AppState;
class BitListEditor;
class ParameterGridModel;
class ValueEditorDelegate;
class parameter;

// The grid: opens editors only when the form asks, and follows column
// widths at once when the header reports a resize. A key typed on it does
// not look for a row: only Enter and F1 mean something there.
class ParameterGridView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    void followEditors() { updateEditorGeometries(); }
    void keyboardSearch(const QString&) override {}
};

class frmParameter : public QWidget {
    Q_OBJECT
public:
    frmParameter(AppState& state, ParameterWindowLogic& logic, QMdiArea* area = nullptr);
    ~frmParameter() override;

    ParameterWindowLogic& logic() { return logic_; }
    ParameterGridView& grid() { return *flexGrid_; }
    QTreeWidget& tree() { return *tvwGruppen_; }
    QMdiSubWindow* subWindow() const { return subWindow_; }

    // Grid events: a click on a cell, Enter on the current one, a current
    // cell moved into the value column: a pending text edit is committed,
    // then the cell's editor opens.
    void flexGrid_Click(const QModelIndex& index);
    // The header's column resize: an open editor follows its cell.
    void flexGrid_ColResize();
    // The program's end: the place kept (unless never shown or minimised),
    // the window gone from sight.
    void unload();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void renderTree();
    void closeEditorsUncommitted();
    // Closes the open editor when it is one of those kinds.
    void closeEditor(std::initializer_list<EditorKind> kinds);
    void openEditor(const QModelIndex& valueCell);
    bool isOpenEditor(const QWidget* editor) const;
    void textKeyPressed(QLineEdit* editor);
    void textEntered(QLineEdit* editor);
    void commitPendingText();
    std::shared_ptr<parameter> shownParameter(int row) const;
    void entryChosen(QComboBox* editor);
    void bitListLeft(BitListEditor* editor);
    void fitRangeColumn();
    void transfer(void (ParameterWindowLogic::*command)());
    // A tree node's picture, made once for each kind.
    QIcon nodeIcon(int picture);

    AppState& state_;
    ParameterWindowLogic& logic_;
    QMdiSubWindow* subWindow_ = nullptr;
    QToolButton* sendButton_ = nullptr;
    QToolButton* receiveButton_ = nullptr;
    QToolButton* sendAllButton_ = nullptr;
    QToolButton* receiveAllButton_ = nullptr;
    QToolButton* eepromSaveButton_ = nullptr;
    QLabel* picWarn_ = nullptr;
    QLabel* lblNoConfigurationParam_ = nullptr;
    QLabel* picWarnEprom_ = nullptr;
    QLabel* lblNotAllParamInEprom_ = nullptr;
    QTreeWidget* tvwGruppen_ = nullptr;
    ParameterGridView* flexGrid_ = nullptr;
    ParameterGridModel* gridModel_ = nullptr;
    ValueEditorDelegate* delegate_ = nullptr;
    // The value cell whose editor is open, and its kind.
    QPersistentModelIndex editorCell_;
    EditorKind editorKind_ = EditorKind::Text;
    // The text edit: pending from a key typed in the text box until the next
    // click in the grid or Enter; the parameter it was typed for, the text
    // box's text (kept while a refill hides it) and the value cell's text
    // remembered at the last click without a pending edit.
    bool bEditPending_ = false;
    std::weak_ptr<parameter> editParameter_;
    QString editText_;
    QString sOldValue_;
    // What the tree shows, so that a refresh rebuilds it only when it changed.
    QList<TreeNode> shownNodes_;
    QHash<int, QIcon> nodeIcons_;
    int editorsClosed_ = 0;
    int gridHomed_ = 0;
    bool rendering_ = false;
    // The normal placement is set; the showings whose state is set.
    bool placed_ = false;
    int shownShowings_ = 0;
};

} // namespace qoma::gui
