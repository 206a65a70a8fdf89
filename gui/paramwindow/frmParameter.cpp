/*
 * Draws the parameter window from the logic's state and forwards the user's events to it. A
 * handler calls the logic, the logic calls onChange, and render() then brings buttons, warnings,
 * tree, placement and visibility in line with the state. The form itself runs the in-place
 * editing: it keeps at most one persistent editor open, remembered by editorCell_ and editorKind_,
 * and holds typed text as pending until Enter or the next grid click commits it. Commits go
 * through the delegate into the grid's model, and the logic is told afterwards.
 */
#include "paramwindow/frmParameter.h"
#include "core/forms/VisiblePlace.h"

#include <algorithm>

#include "core/AppState.h"
#include "core/forms/ControlText.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/Twips.h"
#include "paramwindow/ParameterGridModel.h"
#include "paramwindow/ValueEditorDelegate.h"
#include "params/paraGruppe.h"
#include "params/parameter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace qoma::gui {

namespace {

constexpr int kCaption = 2014;
constexpr int kGridHead = 2021;
constexpr int kGridToolTip = 3394;
// Design places in twips.
constexpr int kTreeTop = 1080;
constexpr int kTreeWidth = 4050;
constexpr int kGridLeft = 4080;
constexpr int kMarginPixels = 10;
// Widths of the value, unit and range columns; the others fit their padded heads.
constexpr int kValueWidth = 2200;
constexpr int kUnitWidth = 700;
constexpr int kRangeWidth = 1380;
// Room beside a text in its control or cell, in pixels.
constexpr int kTextMarginPixels = 16;

QToolButton* pictureButton(QWidget* parent, const char* name, int x, int tip, QStyle::StandardPixmap pixmap)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(twipsToPixels(x), twipsToPixels(120), twipsToPixels(548), twipsToPixels(553));
    button->setIcon(parent->style()->standardIcon(pixmap));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(QString::number(tip));
    // Disabled until render() finds buttonsEnabled set in the logic's state.
    button->setEnabled(false);
    return button;
}

QLabel* warningPicture(QWidget* parent, const char* name, int y)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(QLatin1String(name));
    picture->setGeometry(twipsToPixels(4320), twipsToPixels(y), twipsToPixels(240), twipsToPixels(240));
    picture->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    return picture;
}

QLabel* warningLine(QWidget* parent, const char* name, int y, int width, int tag)
{
    auto* line = new QLabel(parent);
    line->setObjectName(QLatin1String(name));
    line->setGeometry(twipsToPixels(4680), twipsToPixels(y), twipsToPixels(width), twipsToPixels(255));
    line->setProperty(kTagProperty, QString::number(tag));
    return line;
}

void separator(QWidget* parent, int x)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(twipsToPixels(x), twipsToPixels(120), 2, twipsToPixels(600));
}

} // namespace

frmParameter::frmParameter(AppState& state, ParameterWindowLogic& logic, QMdiArea* area)
    : state_(state), logic_(logic)
{
    setObjectName(QStringLiteral("frmParameter"));
    setProperty(kTagProperty, QString::number(kCaption));
    resize(twipsToPixels(11880), twipsToPixels(4920));

    sendButton_ = pictureButton(this, "sendButton", 120, 2016, QStyle::SP_ArrowUp);
    receiveButton_ = pictureButton(this, "receiveButton", 720, 2017, QStyle::SP_ArrowDown);
    sendAllButton_ = pictureButton(this, "sendAllButton", 1680, 2113, QStyle::SP_FileDialogToParent);
    receiveAllButton_ = pictureButton(this, "receiveAllButton", 2280, 2114, QStyle::SP_FileDialogContentsView);
    eepromSaveButton_ = pictureButton(this, "eepromSaveButton", 3240, 2018, QStyle::SP_DialogSaveButton);
    separator(this, 1440);
    separator(this, 3000);
    separator(this, 4080);
    picWarn_ = warningPicture(this, "picWarn", 480);
    lblNoConfigurationParam_ = warningLine(this, "lblNoConfigurationParam", 480, 5295, 2261);
    picWarnEprom_ = warningPicture(this, "PicWarnEprom", 780);
    lblNotAllParamInEprom_ = warningLine(this, "lblNotAllParamInEprom", 780, 5895, 2375);

    tvwGruppen_ = new QTreeWidget(this);
    tvwGruppen_->setObjectName(QStringLiteral("tvwGruppen"));
    tvwGruppen_->setHeaderHidden(true);
    tvwGruppen_->setGeometry(0, twipsToPixels(kTreeTop), twipsToPixels(kTreeWidth), twipsToPixels(3495));

    flexGrid_ = new ParameterGridView(this);
    flexGrid_->setObjectName(QStringLiteral("flexGrid"));
    flexGrid_->setGeometry(twipsToPixels(kGridLeft), twipsToPixels(kTreeTop), twipsToPixels(7770),
                           twipsToPixels(3495));
    gridModel_ = new ParameterGridModel(logic_, this);
    // Must come before the currentChanged connection below: setModel() gives the view a new
    // selection model, and a connection made to an earlier one would hear nothing.
    flexGrid_->setModel(gridModel_);
    delegate_ = new ValueEditorDelegate(logic_, this);
    flexGrid_->setItemDelegateForColumn(ParameterTableModel::kValue, delegate_);
    // The view starts no edit by itself; openEditor() is the one place that opens an editor, so
    // the form's record of the open cell stays right.
    flexGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flexGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    flexGrid_->verticalHeader()->hide();
    flexGrid_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    flexGrid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    flexGrid_->setWordWrap(false);
    // Grey grid lines; the selected cells black, in the system's highlight-text colour.
    flexGrid_->setStyleSheet(
        QStringLiteral("QTableView { gridline-color: rgb(128,128,128); selection-background-color: rgb(0,0,0); }"));
    flexGrid_->setToolTip(state_.str(kGridToolTip));
    // Lets eventFilter() see the grid's key presses before the grid handles them, which F1 needs.
    flexGrid_->installEventFilter(this);

    // Has to run before the widths are measured below, because the labels get their texts here and
    // the measuring reads them.
    localizeForm(*this, state_.strings);
    // The warning lines keep their design width unless their text needs more.
    for (QLabel* line : {lblNoConfigurationParam_, lblNotAllParamInEprom_})
        line->resize(qMax(line->width(), line->fontMetrics().horizontalAdvance(line->text()) + kTextMarginPixels),
                     line->height());
    // Columns 0, 3 and 5 fit their padded heads; 1, 2 and 4 have fixed widths.
    const QStringList heads = state_.str(kGridHead).split(u'|');
    // mid(1) drops the "<" that stands before each head in the format string. The loop ends at the
    // shorter of heads and columns, so a text with too few or too many heads does no harm.
    for (int column = 0; column < heads.size() && column < ParameterTableModel::kColumnCount; ++column)
        flexGrid_->setColumnWidth(column, fontMetrics().horizontalAdvance(heads[column].mid(1)) + 8);
    flexGrid_->setColumnWidth(ParameterTableModel::kValue, twipsToPixels(kValueWidth));
    flexGrid_->setColumnWidth(ParameterTableModel::kUnit, twipsToPixels(kUnitWidth));
    flexGrid_->setColumnWidth(ParameterTableModel::kRange, twipsToPixels(kRangeWidth));
    // A reset can bring other parameters with longer or shorter ranges, so the column is measured
    // again each time.
    connect(gridModel_, &QAbstractItemModel::modelReset, this, [this] { fitRangeColumn(); });

    connect(sendButton_, &QToolButton::clicked, this, [this] { transfer(&ParameterWindowLogic::sendButton_Click); });
    connect(receiveButton_, &QToolButton::clicked, this,
            [this] { transfer(&ParameterWindowLogic::receiveButton_Click); });
    connect(sendAllButton_, &QToolButton::clicked, this,
            [this] { transfer(&ParameterWindowLogic::sendAllButton_Click); });
    connect(receiveAllButton_, &QToolButton::clicked, this,
            [this] { transfer(&ParameterWindowLogic::receiveAllButton_Click); });
    connect(eepromSaveButton_, &QToolButton::clicked, this, [this] { logic_.eepromSaveButton_Click(); });
    connect(tvwGruppen_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // The item carries its one-based node index, stored by renderTree(), which is the number
        // the logic expects.
        logic_.tvwGruppen_NodeClick(item->data(0, Qt::UserRole).toInt());
    });
    // One mouse click can reach flexGrid_Click() more than once, through currentChanged and then
    // clicked. The handler bears this: the first call clears the pending edit, and the next finds
    // the editor already open on that cell and only refills it.
    connect(flexGrid_, &QTableView::clicked, this, [this](const QModelIndex& index) { flexGrid_Click(index); });
    connect(flexGrid_, &QTableView::activated, this, [this](const QModelIndex& index) { flexGrid_Click(index); });
    // The grid's selection change: a current cell in the value column is a click there.
    connect(flexGrid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.column() == ParameterTableModel::kValue) flexGrid_Click(current);
            });
    connect(flexGrid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { flexGrid_ColResize(); });
    connect(delegate_, &ValueEditorDelegate::committed, this, [this](int row) { logic_.valueCommitted(row); });
    connect(delegate_, &ValueEditorDelegate::textKeyPressed, this, [this](QLineEdit* e) { textKeyPressed(e); });
    connect(delegate_, &ValueEditorDelegate::textEntered, this, [this](QLineEdit* e) { textEntered(e); });
    // textChanged also comes when the delegate fills the box with setText(), so editText_ follows
    // the box's content and not the typing alone. Whether there is something to commit is told by
    // bEditPending_.
    connect(delegate_, &ValueEditorDelegate::textChanged, this, [this](const QString& text) { editText_ = text; });
    connect(delegate_, &ValueEditorDelegate::entryChosen, this, [this](QComboBox* e) { entryChosen(e); });
    connect(delegate_, &ValueEditorDelegate::bitListLeft, this, [this](BitListEditor* e) { bitListLeft(e); });
    // Told once the editor has closed, so the box does not end the edit twice.
    connect(delegate_, &ValueEditorDelegate::refused, this,
            [this](int, const QString& refusal) { logic_.valueRefused(refusal); }, Qt::QueuedConnection);

    // Qt keeps override cursors on a stack, so each call with true needs its own call with false,
    // or the hourglass stays.
    logic_.commands().hourglass = [](bool on) {
        if (on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
    logic_.onChange = [this] { render(); };

    if (area) {
        // The area wraps the form in a frame of its own. From here on placement, window state,
        // showing and hiding apply to that frame; without an area render() leaves all of these
        // alone.
        subWindow_ = area->addSubWindow(this);
        subWindow_->setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        subWindow_->hide();
    }
    render();
}

frmParameter::~frmParameter()
{
    // The logic is held by reference and can outlive the form. onChange captures this form, so a
    // change told after this point would otherwise draw into a destroyed window.
    logic_.onChange = nullptr;
    logic_.commands().hourglass = nullptr;
}

QIcon frmParameter::nodeIcon(int picture)
{
    // Made once: every refresh sets each node's picture, and a new icon
    // would be a new source of pictures to draw and cache.
    if (const auto made = nodeIcons_.constFind(picture); made != nodeIcons_.cend()) return *made;
    QIcon icon;
    if (picture == picture::kDevice) {
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    } else {
        const bool open = picture == picture::kOpen || picture == picture::kOpenChanged;
        QPixmap folder =
            style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon).pixmap(16, 16);
        // Depends on the order of the picture constants: every number above kOpen gets the mark. A
        // new picture must be numbered with this in mind.
        if (picture > picture::kOpen) {
            // The changed mark: a red dot in the corner.
            QPainter painter(&folder);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(Qt::red);
            painter.setPen(Qt::NoPen);
            // The dot starts at 9 and is 7 wide, so it ends at 16, flush with the lower right
            // corner of the 16 by 16 picture.
            painter.drawEllipse(QRectF(9, 9, 7, 7));
        }
        icon = QIcon(folder);
    }
    nodeIcons_.insert(picture, icon);
    return icon;
}

void frmParameter::renderTree()
{
    const ParameterTree& tree = logic_.tree();
    // The items are rebuilt only when the number of nodes or a key, text, tag or parent differs
    // from what was last shown. Otherwise only icons and the highlighted node are updated, so
    // branches the user opened or closed stay as they are; bold and expanded are applied at a
    // rebuild only.
    bool sameShape = shownNodes_.size() == tree.nodes().size();
    for (qsizetype i = 0; sameShape && i < shownNodes_.size(); ++i) {
        const TreeNode& a = shownNodes_[i];
        const TreeNode& b = tree.nodes()[i];
        sameShape = a.key == b.key && a.text == b.text && a.tag == b.tag && a.parent == b.parent;
    }
    if (!sameShape) {
        tvwGruppen_->clear();
        QList<QTreeWidgetItem*> items;
        for (int i = 1; i <= tree.count(); ++i) {
            const TreeNode& node = tree.node(i);
            // parent is a one-based node index, with 0 for a root, while items counts from zero: a
            // node with parent 1 goes under items[0]. A parent must therefore stand before its
            // children in the tree's list.
            auto* item = node.parent ? new QTreeWidgetItem(items[node.parent - 1]) : new QTreeWidgetItem(tvwGruppen_);
            item->setText(0, controlText(node.text));
            item->setData(0, Qt::UserRole, i);
            QFont font = item->font(0);
            font.setBold(node.bold);
            item->setFont(0, font);
            items.append(item);
        }
        // A second pass, so that each item already has its children when it is expanded.
        for (int i = 1; i <= tree.count(); ++i) items[i - 1]->setExpanded(tree.node(i).expanded);
    }
    QTreeWidgetItemIterator it(tvwGruppen_);
    for (; *it; ++it) {
        const int index = (*it)->data(0, Qt::UserRole).toInt();
        if (!tree.exists(index)) continue;
        (*it)->setIcon(0, nodeIcon(tree.node(index).picture));
        // Setting the current item raises no itemClicked, so this does not come back to the logic
        // as a click on the node.
        if (index == logic_.iSelectedNode && tvwGruppen_->currentItem() != *it) tvwGruppen_->setCurrentItem(*it);
    }
    shownNodes_ = tree.nodes();
}

void frmParameter::render()
{
    // Focus moves and window changes made below can raise signals that end in onChange again. Such
    // a nested call returns here, and the outer pass goes on with the state it refers to.
    if (rendering_) return;
    rendering_ = true;
    const auto& s = logic_.state();
    // The state counts these requests instead of flagging them, so nobody has to reset a flag. A
    // count that went from 3 to 5 since the last pass closes the editors once.
    if (editorsClosed_ != s.editorsClosed) {
        editorsClosed_ = s.editorsClosed;
        closeEditorsUncommitted();
    }
    if (gridHomed_ != s.gridHomed) {
        gridHomed_ = s.gridHomed;
        // The name column is chosen so that the currentChanged handler, which acts on the value
        // column only, opens no editor.
        flexGrid_->setCurrentIndex(gridModel_->index(0, ParameterTableModel::kName));
    }
    for (QToolButton* button : {sendButton_, receiveButton_, sendAllButton_, receiveAllButton_, eepromSaveButton_})
        button->setEnabled(s.buttonsEnabled);
    picWarn_->setVisible(s.noConfigurationWarning);
    lblNoConfigurationParam_->setVisible(s.noConfigurationWarning);
    picWarnEprom_->setVisible(s.eepromWarning);
    lblNotAllParamInEprom_->setVisible(s.eepromWarning);
    // The design widths are for another font: each line as wide as its text.
    for (QLabel* line : {lblNoConfigurationParam_, lblNotAllParamInEprom_})
        line->resize(std::max(line->width(), line->sizeHint().width()), std::max(line->height(), line->sizeHint().height()));
    renderTree();
    // The address column's head is part of the state and can change without the rows changing, so
    // the heads are repainted on every pass.
    flexGrid_->horizontalHeader()->viewport()->update();
    if (subWindow_) {
        // Done once, after the load and before the first showing. Repeated at later passes it
        // would pull the window back from where the user has moved it.
        if (s.loaded && !placed_) {
            // The load sets the normal placement, under the window's state.
            placed_ = true;
            const WindowPlace& design = ParameterWindowLogic::kDefaultPlace;
            restoreWindowPlace(*subWindow_, {s.place.left, s.place.top, s.place.width, s.place.height},
                               KeptIn::Twips, KeptPlace{design.left, design.top, design.width, design.height});
        }
        // The window's state is set at a showing only: a refresh leaves the
        // state the user gave it.
        if (s.visible && s.showings != shownShowings_) {
            // Read before the count is taken over in the next line; afterwards no showing would
            // look like the first, and the window would not open maximised.
            const bool first = shownShowings_ == 0;
            shownShowings_ = s.showings;
            switch (s.showing) {
            case ParameterWindowLogic::Showing::Maximised: subWindow_->showMaximized(); break;
            case ParameterWindowLogic::Showing::Normal: subWindow_->showNormal(); break;
            case ParameterWindowLogic::Showing::AsItStands:
                // Maximised at design.
                if (first) subWindow_->showMaximized();
                else subWindow_->show();
                break;
            }
            subWindow_->setFocus();
        } else if (!s.visible && subWindow_->isVisible()) {
            subWindow_->hide();
        }
    }
    rendering_ = false;
}

// The close that does not come from the user. The place is read while the frame still stands as
// the user left it, and the logic's answer is not looked at, so the frame is hidden in any case.
// Without a frame there is nothing to store or hide.
void frmParameter::unload()
{
    if (!subWindow_) return;
    const WindowPlace current{double(pixelsToTwips(subWindow_->x())), double(pixelsToTwips(subWindow_->y())),
                              double(pixelsToTwips(subWindow_->width())), double(pixelsToTwips(subWindow_->height()))};
    logic_.Form_QueryUnload(false, current, subWindow_->isMinimized());
    subWindow_->hide();
}

void frmParameter::fitRangeColumn()
{
    // A range wider than the column's design width widens it: the texts
    // are not cut, the grid has room to the right.
    int widest = 0;
    const QFontMetrics metrics = flexGrid_->fontMetrics();
    for (int row = 0; row < gridModel_->rowCount(); ++row)
        widest = qMax(widest, metrics.horizontalAdvance(
                                  gridModel_->index(row, ParameterTableModel::kRange).data().toString()));
    // A widest text of 200 pixels asks for 216. With short ranges or no rows the column returns to
    // its design width, because the maximum is taken afresh from that width and not from the
    // present one.
    flexGrid_->setColumnWidth(ParameterTableModel::kRange,
                              qMax(twipsToPixels(kRangeWidth), widest + kTextMarginPixels));
}

void frmParameter::closeEditorsUncommitted()
{
    // Ended without a commit: the rows it was opened on are about to go. A
    // pending text edit stays pending.
    closeEditor({EditorKind::Text, EditorKind::ValueList, EditorKind::BitList});
}

// Closes the open editor only if its kind is among kinds; another kind stays open. A persistent
// index becomes invalid when its row goes or the model is reset, and then only the record of the
// cell is cleared.
void frmParameter::closeEditor(std::initializer_list<EditorKind> kinds)
{
    if (!editorCell_.isValid()) {
        editorCell_ = QPersistentModelIndex();
        return;
    }
    if (std::find(kinds.begin(), kinds.end(), editorKind_) == kinds.end()) return;
    const QModelIndex cell = editorCell_;
    // Cleared before the closing, with the cell kept in a local copy. Signals the editor raises
    // while it goes, such as its check list losing the focus, then fail isOpenEditor() and commit
    // nothing.
    editorCell_ = QPersistentModelIndex();
    flexGrid_->closePersistentEditor(cell);
}

void frmParameter::openEditor(const QModelIndex& valueCell)
{
    const parameter* p = logic_.model().parameterAt(valueCell.row());
    if (!p) return;
    const EditorKind kind = editorKindFor(*p);
    if (editorCell_.isValid() && editorCell_ == valueCell && editorKind_ == kind) {
        // Open there already: it shows the cell again.
        QWidget* editor = flexGrid_->indexWidget(valueCell);
        delegate_->setEditorData(editor, valueCell);
        // flexGrid_Click() switched this off shortly before; since the click was on the same cell,
        // the head's button must work again.
        if (auto* bits = qobject_cast<BitListEditor*>(editor)) bits->toggling = true;
        return;
    }
    closeEditor({EditorKind::Text, EditorKind::ValueList, EditorKind::BitList});
    editorKind_ = kind;
    editorCell_ = valueCell;
    // Kept open by the form alone: the view neither commits it when its
    // current cell moves nor closes it. The keyboard focus stays where it is.
    flexGrid_->openPersistentEditor(valueCell);
}

void frmParameter::flexGrid_Click(const QModelIndex& index)
{
    if (!index.isValid()) return;
    // The bit list's head no longer follows its button.
    if (editorCell_.isValid() && editorKind_ == EditorKind::BitList)
        if (auto* bits = qobject_cast<BitListEditor*>(flexGrid_->indexWidget(editorCell_))) bits->toggling = false;
    const int row = index.row();
    // Without a pending edit the clicked row's value is noted as the text to compare with later.
    // If the cell showed 10 and the box now holds 12, the next click commits 12; if 10 was typed
    // again, the texts are equal and nothing is committed.
    if (bEditPending_) {
        bEditPending_ = false;
        if (editText_ != sOldValue_) commitPendingText();
    } else {
        sOldValue_ = gridModel_->index(row, ParameterTableModel::kValue).data().toString();
    }
    // Stands after the commit on purpose: a click on a row without a parameter still ends the
    // pending edit, it just opens no editor.
    if (!logic_.model().parameterAt(row)) return;
    if (index.column() != ParameterTableModel::kValue || !(gridModel_->flags(index) & Qt::ItemIsEditable)) {
        // An open bit-list head stays where it is.
        closeEditor({EditorKind::Text, EditorKind::ValueList});
        return;
    }
    openEditor(index);
}

// The model gives out a plain pointer, so the group's list is searched for the shared pointer that
// owns the same object. The result is empty when the row has no parameter, no group is selected or
// the group does not hold it.
std::shared_ptr<parameter> frmParameter::shownParameter(int row) const
{
    const parameter* p = logic_.model().parameterAt(row);
    if (!p || !logic_.aktuelleGruppe) return {};
    for (const auto& candidate : logic_.aktuelleGruppe->ParaListe)
        if (candidate.get() == p) return candidate;
    return {};
}

bool frmParameter::isOpenEditor(const QWidget* editor) const
{
    // A key or a signal of an editor already closed, still going, is no one's.
    return editorCell_.isValid() && flexGrid_->indexWidget(editorCell_) == editor;
}

void frmParameter::textKeyPressed(QLineEdit* editor)
{
    if (!isOpenEditor(editor)) return;
    // The delegate tells of the key before the box has handled it, so the new text is not known
    // yet and arrives later through textChanged. A cursor key marks the edit pending too; the
    // comparison in flexGrid_Click() then finds the text unchanged.
    bEditPending_ = true;
    editParameter_ = shownParameter(editorCell_.row());
}

void frmParameter::textEntered(QLineEdit* editor)
{
    if (!isOpenEditor(editor)) return;
    // The delegate reports Enter as a key press first, which has just set this mark. Left set, the
    // next click in the grid would treat the finished edit as still pending.
    bEditPending_ = false;
    // Cell and text are copied now, because closeEditor() clears editorCell_ and gives the box up
    // before the commit runs.
    const QModelIndex cell = editorCell_;
    const QString text = editor->text();
    flexGrid_->setFocus();
    editText_.clear();
    closeEditor({EditorKind::Text});
    // Enter commits even when the text equals the old value; only the commit by a click compares
    // the two.
    delegate_->commitText(gridModel_, cell, text);
}

void frmParameter::commitPendingText()
{
    const QString text = editText_;
    editText_.clear();
    closeEditor({EditorKind::Text});
    // Into the parameter it was typed for only: after a refill its row may
    // hold another parameter, or the parameter is not shown; then the text
    // is dropped.
    const std::shared_ptr<parameter> p = editParameter_.lock();
    // The reference to the parameter is weak and keeps nothing alive: if the parameter has been
    // freed since the typing, lock() yields null and the row becomes -1.
    const int row = p ? logic_.model().rowOf(p.get()) : -1;
    if (row >= 0) delegate_->commitText(gridModel_, gridModel_->index(row, ParameterTableModel::kValue), text);
}

void frmParameter::entryChosen(QComboBox* editor)
{
    // Choices made while it is hidden or being filled mean nothing.
    const QModelIndex cell = editorCell_;
    if (!isOpenEditor(editor) || editor->isHidden()) return;
    // Must run while the editor is open, as the text is read from it. The delegate marked the
    // combo as chosen before sending the signal; without that mark setModelData() returns without
    // writing.
    delegate_->setModelData(editor, gridModel_, cell);
    flexGrid_->setFocus();
    closeEditor({EditorKind::ValueList});
}

void frmParameter::bitListLeft(BitListEditor* editor)
{
    if (!isOpenEditor(editor)) return;
    const QModelIndex cell = editorCell_;
    // Switched off before the list is hidden and the focus moved: while it is set, another loss of
    // focus by the check list would send listLeft again and start a second commit.
    editor->toggling = false;
    editor->list()->hide();
    delegate_->setModelData(editor, gridModel_, cell);
    flexGrid_->setFocus();
    closeEditor({EditorKind::BitList});
}

// An open editor lies over its cell as a separate widget, so it has to be moved along when a
// column changes its width.
void frmParameter::flexGrid_ColResize()
{
    flexGrid_->followEditors();
}

void frmParameter::transfer(void (ParameterWindowLogic::*command)())
{
    // The row number is kept rather than an index, since the command may refill the grid. It is -1
    // when no cell is current, and row 0 is taken then.
    const int row = flexGrid_->currentIndex().row();
    (logic_.*command)();
    // The row before the command is current again, in the name column, and
    // clicked there: a pending text edit is committed, no editor opens.
    const QModelIndex name = gridModel_->index(qMax(row, 0), 0);
    flexGrid_->setCurrentIndex(name);
    flexGrid_Click(name);
}

void frmParameter::closeEvent(QCloseEvent* event)
{
    // Inside the area the frame holds the position in the area and the outer size, so its place is
    // the one to store; the form's own position is relative to the frame.
    const QWidget* placed = subWindow_ ? static_cast<QWidget*>(subWindow_) : this;
    const WindowPlace current{double(pixelsToTwips(placed->x())), double(pixelsToTwips(placed->y())),
                              double(pixelsToTwips(placed->width())), double(pixelsToTwips(placed->height()))};
    // True means the close is cancelled and the widget must stay; hiding it is then left to the
    // state and render().
    if (logic_.Form_QueryUnload(true, current, placed->isMinimized()))
        event->ignore();
    else
        event->accept();
}

void frmParameter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The grid fills the window less a margin; the tree takes the grid's height.
    const int gridWidth = qMax(0, width() - flexGrid_->x() - kMarginPixels);
    const int gridHeight = qMax(0, height() - flexGrid_->y() - kMarginPixels);
    flexGrid_->resize(gridWidth, gridHeight);
    tvwGruppen_->resize(tvwGruppen_->width(), gridHeight);
}

bool frmParameter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flexGrid_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1) {
            // The row is -1 when no cell is current. Returning true ends the key here, so the grid
            // does not handle it as well.
            logic_.flexGrid_KeyDown_F1(flexGrid_->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qoma::gui
