#include "mainwindow/frmMain.h"
#include "core/forms/VisiblePlace.h"

#include "core/AppState.h"
#include "core/StringIds.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/Twips.h"
#include "core/forms/frmError.h"
#include "core/forms/frmProgress.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/MainWindowStrings.h"
#include "mainwindow/MenuEntries.h"
#include "mainwindow/QtEditTarget.h"
#include "mainwindow/StatusBoxPanel.h"
#include "mainwindow/frmAbout.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qoma::gui {
namespace {

constexpr int kStatusBoxTwips = 1500;
constexpr int kIconPixels = 20;
// Room for the list's item padding beside the text.
constexpr int kListTextMargin = 12;
// The error list shows at least this many entries.
constexpr int kListRows = 3;

// The design caption: the text's number and a German word, replaced by the
// localisation.
QString designCaption(int text)
{
    return QStringLiteral("%1 ").arg(text, 4, 10, QLatin1Char('0'));
}

// A menu entry's shortcut goes to its entry also while a text field of a
// child window has the focus: the field does not take the keys it would
// handle itself (Ctrl+A, Ctrl+C, Ctrl+D, Ctrl+E, ...). Entries that are
// disabled leave their keys to the field.
class MenuShortcutsFirst : public QObject {
public:
    MenuShortcutsFirst(QWidget& window, const QHash<QString, QAction*>& entries)
        : window_(window), entries_(entries)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride) return false;
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &window_) return false;
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* action : entries_) {
            if (action->isEnabled() && action->isVisible() && action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
        return false;
    }

private:
    QWidget& window_;
    const QHash<QString, QAction*> entries_;
};

} // namespace

frmMain::frmMain(AppState& state, MainWindowLogic& logic, std::function<QString()> componentVersion)
    : state_(state), logic_(logic), componentVersion_(std::move(componentVersion))
{
    setObjectName(QStringLiteral("frmMain"));
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    mdiArea_->setBackground(palette().dark());
    // A child window larger than the area keeps its size: the area scrolls.
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A window opened shows in the normal state, also while the active one is maximised.
    mdiArea_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // Every child window that opens is placed whole in the area (see eventFilter).
    mdiArea_->viewport()->installEventFilter(this);
    setCentralWidget(mdiArea_);

    buildMenus();
    menuShortcuts_ = std::make_unique<MenuShortcutsFirst>(*this, entries_);
    buildToolbar();
    buildStatusBox();

    statusPanel_ = new QLabel(QString::fromUtf16(kNotConnected), this);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel1"));
    errorIcon_ = new QLabel(this);
    errorIcon_->setObjectName(QStringLiteral("StatusPanel2Icon"));
    errorPanel_ = new QLabel(QString::fromUtf16(kErrorPanelDesign), this);
    errorPanel_->setObjectName(QStringLiteral("StatusPanel2"));
    errorPanel_->setToolTip(QString::fromUtf16(kErrorPanelDesign));
    statusBar()->setObjectName(QStringLiteral("sbStatusBar"));
    statusBar()->addWidget(statusPanel_, 1);
    statusBar()->addWidget(errorIcon_);
    statusBar()->addWidget(errorPanel_, 1);
    for (QLabel* panel : {statusPanel_, errorPanel_}) panel->installEventFilter(this);

    setTabOrder(mdiArea_, errorList_);

    progress_ = new frmProgress(logic_.progress(), state_.strings, this);
    localizeForm(*this, state_.strings);
    fitStatusBox();

    logic_.form.show = [this] { show(); };
    logic_.form.showRelayWindow = [this] { showRelayWindow(); };
    logic_.form.showAbout = [this] { showAbout(); };
    logic_.form.closeChildWindows = [this](const std::function<bool(const QString&)>& unloads) {
        for (QMdiSubWindow* child : mdiArea_->subWindowList())
            if (unloads(child->widget() ? child->widget()->objectName() : QString())) child->close();
    };
    logic_.form.activeChildName = [this] {
        QMdiSubWindow* active = mdiArea_->activeSubWindow();
        return active && active->widget() ? active->widget()->objectName() : QString();
    };
    logic_.form.arrange = [this](int code) { arrange(code); };
    logic_.form.close = [this] { close(); };
    logic_.form.resize = [this](double width, double height) {
        resize(twipsToPixels(int(width)), twipsToPixels(int(height)));
    };
    edit_ = std::make_unique<EditCommands>(clipboard_);
    edit_->activeControl = [this] { return activeEditTarget(*mdiArea_); };
    logic_.setCommand(QLatin1String(menu::kEditCut), [this] { edit_->mnuEditCut_Click(); });
    logic_.setCommand(QLatin1String(menu::kEditCopy), [this] { edit_->mnuEditCopy_Click(); });
    logic_.setCommand(QLatin1String(menu::kEditPaste), [this] { edit_->mnuEditPaste_Click(); });
    logic_.onChange = [this] { render(); };
    render();
}

frmMain::~frmMain()
{
    for (const char* entry : {menu::kEditCut, menu::kEditCopy, menu::kEditPaste})
        logic_.setCommand(QLatin1String(entry), {});
    logic_.onChange = nullptr;
    logic_.form = {};
}

void frmMain::buildMenus()
{
    for (const menu::Menu& m : menu::menuBar()) {
        QMenu* bar = menuBar()->addMenu(designCaption(m.text));
        bar->setObjectName(QLatin1String(m.name));
        for (int i = 0; i < m.count; ++i) {
            const menu::Entry& e = m.first[i];
            if (!e.name) {
                bar->addSeparator();
                continue;
            }
            QAction* action = bar->addAction(designCaption(e.text));
            const QString name = QLatin1String(e.name);
            action->setObjectName(name);
            if (*e.shortcut) action->setShortcut(QKeySequence(QLatin1String(e.shortcut)));
            entries_.insert(name, action);
            connectEntry(action, name);
        }
    }
    // The Window menu also lists the open child windows.
    QMenu* windowMenu = menuBar()->findChild<QMenu*>(QStringLiteral("mnuWindow"));
    connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu] { listChildWindows(*windowMenu); });
    entry(QLatin1String(menu::kFileExit))->setMenuRole(QAction::QuitRole);
    entry(QLatin1String(menu::kViewToolbar))->setCheckable(true);
    // Disabled at design and never enabled.
    for (const char* never : {menu::kEditUndo, menu::kHelpContents, menu::kHelpSearch})
        entry(QLatin1String(never))->setEnabled(false);
    entry(QLatin1String(menu::kDataset))->setVisible(false);
}

void frmMain::connectEntry(QAction* action, const QString& name)
{
    using namespace menu;
    const auto is = [&name](const char* n) { return name == QLatin1String(n); };
    std::function<void()> run;
    if (is(kFileExit))
        run = [this] { logic_.mnuFileExit_Click(); };
    else if (is(kConnectRs485))
        run = [this] { logic_.mnuConnectProtocol_Click(QStringLiteral("ModbusRS485")); };
    else if (is(kConnectModbusTcp))
        run = [this] { logic_.mnuConnectProtocol_Click(QStringLiteral("ModbusTCP")); };
    else if (is(kConnectCan))
        run = [this] { logic_.mnuConnectProtocol_Click(QStringLiteral("DeviceNetCan")); };
    else if (is(kDisconnect))
        run = [this] { logic_.mnuDisconnect_Click(); };
    else if (is(kViewToolbar))
        run = [this] { logic_.mnuViewToolbar_Click(); };
    else if (is(kWindowCascade))
        run = [this] { logic_.form.arrange(0); };
    else if (is(kWindowTileHorizontal))
        run = [this] { logic_.form.arrange(1); };
    else if (is(kWindowTileVertical))
        run = [this] { logic_.form.arrange(2); };
    else if (is(kWindowArrangeIcons))
        run = [this] { logic_.form.arrange(3); };
    else if (is(kConnectionOptions))
        run = [this] { logic_.mnuConnectionOptions_Click(); };
    else if (is(kHelpAbout))
        run = [this] { logic_.mnuHelpAbout_Click(); };
    else if (is(kEditUndo) || is(kHelpContents) || is(kHelpSearch))
        return;
    else
        run = [this, name] { logic_.menuCommand(name); };
    commands_.insert(name, run);
    connect(action, &QAction::triggered, this, [run] { run(); });
}

void frmMain::arrange(int code)
{
    if (code == 0) {
        cascade();
        return;
    }
    if (code == 3) {
        arrangeIcons();
        return;
    }
    // 1: one above the other, 2: side by side, over the whole area.
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* child : mdiArea_->subWindowList())
        if (child->isVisible() && !child->isMinimized()) shown << child;
    if (shown.isEmpty()) return;
    const QRect area = mdiArea_->viewport()->rect();
    const int count = static_cast<int>(shown.size());
    for (int i = 0; i < count; ++i) {
        shown[i]->showNormal();
        if (code == 1)
            shown[i]->setGeometry(0, area.height() * i / count, area.width(), area.height() / count);
        else
            shown[i]->setGeometry(area.width() * i / count, 0, area.width() / count, area.height());
    }
    // A window of fixed size keeps it in its tile: moved whole into the area.
    placeShownWhole();
}

void frmMain::cascade()
{
    // Each window keeps its size (the area's own cascade would give each its
    // size hint: a window without a layout becomes a bare title bar, and
    // that place would be stored). Stepped from the area's corner by a title
    // bar's height in their stacking order, so the one in front stays in front.
    QPoint at(0, 0);
    for (QMdiSubWindow* child : mdiArea_->subWindowList(QMdiArea::StackingOrder)) {
        if (!child->isVisible() || child->isMinimized()) continue;
        if (child->isMaximized()) child->showNormal();
        child->move(at);
        child->raise();
        const int step = child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child);
        at += QPoint(step, step);
    }
    placeShownWhole();
}

void frmMain::placeShownWhole()
{
    for (QMdiSubWindow* child : mdiArea_->subWindowList())
        if (child->isVisible()) placeWhole(*child);
}

void frmMain::placeWhole(QMdiSubWindow& frame)
{
    if (frame.isMaximized() || frame.isMinimized()) return;
    // The room of the area, less a scroll bar where some window reaches
    // beyond it (the area shows the bar a moment later).
    const QSize most = mdiArea_->maximumViewportSize();
    bool tooWide = frame.width() > most.width();
    bool tooHigh = frame.height() > most.height();
    for (QMdiSubWindow* other : mdiArea_->subWindowList()) {
        if (other == &frame || !other->isVisible() || other->isMinimized() || other->isMaximized()) continue;
        const QRect at = other->geometry();
        tooWide = tooWide || at.left() < 0 || at.right() >= most.width();
        tooHigh = tooHigh || at.top() < 0 || at.bottom() >= most.height();
    }
    QSize room = most;
    if (tooHigh) room.rwidth() -= mdiArea_->verticalScrollBar()->sizeHint().width();
    if (tooWide) room.rheight() -= mdiArea_->horizontalScrollBar()->sizeHint().height();
    const auto within = [](int at, int length, int roomLength) { return std::clamp(at, 0, std::max(0, roomLength - length)); };
    frame.move(within(frame.x(), frame.width(), room.width()), within(frame.y(), frame.height(), room.height()));
    // The area counts its scroll range anew at a frame's move, not at its
    // show: told of one, it scrolls to a window larger than itself.
    QMoveEvent moved(frame.pos(), frame.pos());
    QCoreApplication::sendEvent(&frame, &moved);
}

void frmMain::arrangeIcons()
{
    // The minimised child windows in rows from the area's bottom left corner,
    // left to right; the others stay where they are.
    const QRect area = mdiArea_->viewport()->rect();
    int left = 0;
    int bottom = area.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow* child : mdiArea_->subWindowList()) {
        if (child->isHidden() || !child->isMinimized()) continue;
        const QSize size = child->size();
        if (left > 0 && left + size.width() > area.width()) {
            left = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        child->move(left, bottom - size.height());
        left += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
}

void frmMain::listChildWindows(QMenu& windowMenu)
{
    for (QAction* listed : childWindowEntries_) windowMenu.removeAction(listed);
    qDeleteAll(childWindowEntries_);
    childWindowEntries_.clear();
    // Windows loaded hidden (the error memory at start) are not listed.
    QList<QMdiSubWindow*> children;
    for (QMdiSubWindow* child : mdiArea_->subWindowList())
        if (!child->isHidden()) children << child;
    if (children.isEmpty()) return;
    childWindowEntries_ << windowMenu.addSeparator();
    int number = 0;
    for (QMdiSubWindow* child : children) {
        QAction* listed = windowMenu.addAction(QStringLiteral("&%1 %2").arg(++number).arg(child->windowTitle()));
        listed->setCheckable(true);
        listed->setChecked(child == mdiArea_->activeSubWindow());
        connect(listed, &QAction::triggered, this, [this, child] { mdiArea_->setActiveSubWindow(child); });
        childWindowEntries_ << listed;
    }
}

void frmMain::buildToolbar()
{
    toolbar_ = addToolBar(QStringLiteral("tbToolBar"));
    toolbar_->setObjectName(QStringLiteral("tbToolBar"));
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(24, 24));
    toolbar_->installEventFilter(this);
    for (const menu::Button& b : menu::toolbar()) {
        if (!b.key) {
            toolbar_->addSeparator();
            continue;
        }
        const QString key = QLatin1String(b.key);
        // The Connect button's picture comes with the protocol.
        QAction* button = b.stateOf || b.command ? toolbar_->addAction(icon(key), key) : toolbar_->addAction(key);
        button->setObjectName(QStringLiteral("tb") + key);
        if (b.toolTip) button->setToolTip(designCaption(b.toolTip));
        buttons_.insert(key, button);
        if (b.command) {
            const QString command = QLatin1String(b.command);
            connect(button, &QAction::triggered, this, [this, command] {
                if (const auto run = commands_.value(command)) run();
            });
        } else {
            connect(button, &QAction::triggered, this, [this] { logic_.mnuConnect_Click(); });
        }
    }
    button(QStringLiteral("Dataset"))->setVisible(false);
    // Presses on the buttons count as presses on the toolbar.
    for (QAction* b : std::as_const(buttons_))
        if (QWidget* w = toolbar_->widgetForAction(b)) w->installEventFilter(this);

    // Developer switches, never shown: only code changes them.
    forceComDialog_ = new QCheckBox(QStringLiteral("force Parameter Dialog"), toolbar_);
    forceComDialog_->setObjectName(QStringLiteral("checkForceComParameterDialog"));
    withComponent_ = new QCheckBox(QStringLiteral("with Component"), toolbar_);
    withComponent_->setObjectName(QStringLiteral("checkWithNexolink"));
    for (QCheckBox* hidden : {forceComDialog_, withComponent_}) toolbar_->addWidget(hidden)->setVisible(false);
    connect(withComponent_, &QCheckBox::toggled, this, [this](bool on) { logic_.checkWithNexolink_Click(on); });
    connect(forceComDialog_, &QCheckBox::toggled, this,
            [this](bool on) { logic_.checkForceComParameterDialog_Click(on); });
}

void frmMain::buildStatusBox()
{
    // A box along the bottom edge without a caption of its own.
    auto* box = new QDockWidget(this);
    statusBox_ = box;
    box->setObjectName(QStringLiteral("StatusBox"));
    box->setFeatures(QDockWidget::NoDockWidgetFeatures);
    box->setTitleBarWidget(new QWidget(box));
    auto* inside = new QWidget(box);
    auto* row = new QHBoxLayout(inside);
    row->setContentsMargins(4, 2, 4, 2);

    driveStatus_ = new StatusBoxPanel(state_, logic_, inside);
    row->addWidget(driveStatus_);

    errorList_ = new QListWidget(inside);
    errorList_->setObjectName(QStringLiteral("ErrorList"));
    QPalette grey = errorList_->palette();
    grey.setColor(QPalette::Base, QColor(192, 192, 192));
    grey.setColor(QPalette::Text, Qt::black);
    errorList_->setPalette(grey);
    // Wide enough for the hint the load puts first, beside a scroll bar.
    errorList_->setMinimumWidth(errorList_->fontMetrics().horizontalAdvance(state_.str(str::kUseDoubleClickToClear)) +
                                2 * errorList_->frameWidth() +
                                errorList_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + kListTextMargin);
    errorList_->setMinimumHeight(kListRows * errorList_->fontMetrics().lineSpacing() + 2 * errorList_->frameWidth());
    connect(errorList_, &QListWidget::itemDoubleClicked, this, [this] { logic_.ErrorList_DblClick(); });
    auto* list = new QVBoxLayout;
    list->setSpacing(2);
    list->addWidget(driveStatus_->stopFaultLabel());
    list->addWidget(errorList_, 1);

    // Under the list, so that the box keeps its width for the drive's values.
    auto* clear = new QPushButton(QStringLiteral("Einträge aus der Liste löschen"), inside);
    clear->setObjectName(QStringLiteral("ClearListe"));
    clear->setProperty(kTagProperty, QString::number(str::kPressToClearList));
    connect(clear, &QPushButton::clicked, this, [this] { logic_.ClearListe_Click(); });
    list->addWidget(clear, 0, Qt::AlignLeft);
    row->addLayout(list, 1);
    row->addWidget(driveStatus_->infoColumn());

    // The drive's controls never widen the main window: a narrow window scrolls them.
    auto* scroll = new QScrollArea(box);
    scroll->setObjectName(QStringLiteral("StatusBoxScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(inside);
    box->setWidget(scroll);
    addDockWidget(Qt::BottomDockWidgetArea, box);
    resizeDocks({box}, {twipsToPixels(kStatusBoxTwips)}, Qt::Vertical);
}

void frmMain::fitStatusBox()
{
    // As high as its localised content: the frames whole, no vertical scrolling.
    auto* scroll = statusBox_->findChild<QScrollArea*>(QStringLiteral("StatusBoxScroll"));
    const int content = scroll->widget()->minimumSizeHint().height();
    scroll->setMinimumHeight(content);
    resizeDocks({statusBox_}, {content + statusBox_->sizeHint().height() - scroll->sizeHint().height()}, Qt::Vertical);
}

const QIcon& frmMain::icon(const QString& key)
{
    // Made once: a new icon is a new source for the pixmap cache, and every
    // picture drawn from it (the disabled one too) would be made again.
    auto found = icons_.find(key);
    if (found == icons_.end())
        found = icons_.insert(key, QIcon(QStringLiteral(":/icons/") + key + QStringLiteral(".svg")));
    return *found;
}

void frmMain::render()
{
    const MainWindowLogic::State& s = logic_.state();
    setWindowTitle(s.caption);
    statusPanel_->setText(logic_.statusPanelText());
    for (auto it = s.menus.entries.cbegin(); it != s.menus.entries.cend(); ++it)
        if (QAction* action = entries_.value(it.key())) action->setEnabled(it.value());
    for (auto it = s.menus.buttons.cbegin(); it != s.menus.buttons.cend(); ++it)
        if (QAction* b = buttons_.value(it.key())) b->setEnabled(it.value());
    entry(QLatin1String(menu::kFileSave))->setEnabled(s.fileSaveEnabled);
    entry(QLatin1String(menu::kDataset))->setVisible(s.datasetVisible);
    button(QStringLiteral("Dataset"))->setVisible(s.datasetVisible);
    entry(QLatin1String(menu::kViewToolbar))->setChecked(s.toolbarVisible);
    toolbar_->setVisible(s.toolbarVisible);
    {
        // Drawing the switches is no click on them.
        const QSignalBlocker quiet1(withComponent_);
        const QSignalBlocker quiet2(forceComDialog_);
        withComponent_->setChecked(s.withComponent);
        forceComDialog_->setChecked(s.forceComDialog);
    }
    if (!s.connectIcon.isEmpty()) {
        QAction* connectButton = button(QStringLiteral("Connect"));
        if (s.connectIcon != shownConnectIcon_) {
            connectButton->setIcon(icon(s.connectIcon));
            shownConnectIcon_ = s.connectIcon;
        }
        connectButton->setToolTip(s.connectToolTip);
    }
    if (!(s.placement == applied_)) applyPlacement();
    driveStatus_->render();

    if (s.errorPictureShown != errorPictureShown_) {
        errorPictureShown_ = s.errorPictureShown;
        const int side = kIconPixels;
        errorIcon_->setPixmap(s.errorPictureShown ? icon(QStringLiteral("Error")).pixmap(side, side) : QPixmap());
    }
    errorPanel_->setText(s.errorPanelText);
    const QStringList& entries = s.errorEntries;
    bool same = errorList_->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i) same = errorList_->item(i)->text() == entries[i];
    if (!same) {
        errorList_->clear();
        errorList_->addItems(entries);
        // The newest entry scrolled into view, none left selected or current.
        if (errorList_->count() > 0) errorList_->scrollToItem(errorList_->item(errorList_->count() - 1));
        errorList_->setCurrentRow(-1);
    }
}

void frmMain::applyPlacement()
{
    const Placement& p = logic_.state().placement;
    applied_ = p;
    const Placement& design = MainWindowLogic::kDefaultPlacement;
    restoreWindowPlace(*this, {p.left, p.top, p.width, p.height}, KeptIn::Twips,
                       KeptPlace{design.left, design.top, design.width, design.height});
}

QString frmMain::errorPanelText() const
{
    return errorPanel_->text();
}

void frmMain::showRelayWindow()
{
    frmError window(state_, this);
    window.exec();
}

void frmMain::showAbout()
{
    frmAbout about(state_, componentVersion_ ? componentVersion_() : QString(), this);
    about.exec();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Each frame the area makes for a child window is watched (told while it
    // is still being built, so by its base class).
    if (watched == mdiArea_->viewport() && event->type() == QEvent::ChildAdded) {
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
    }
    // A child window that opens stands whole in the area, at its place when
    // it fits there (one larger than the area at its top-left corner). Placed
    // once the show has run its course: the area places a window it shows
    // for the first time itself, and a form settles its size on its layout.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(watched)) {
            QTimer::singleShot(0, frame, [this, frame] {
                if (frame->mdiArea() == mdiArea_ && frame->isVisible()) placeWhole(*frame);
            });
        }
    }
    if (event->type() == QEvent::MouseButtonPress && (watched == toolbar_ || watched->parent() == toolbar_))
        logic_.tbToolBar_MouseDown(static_cast<QMouseEvent*>(event)->modifiers() == Qt::ShiftModifier);
    if (event->type() == QEvent::MouseButtonDblClick && (watched == statusPanel_ || watched == errorPanel_))
        logic_.sbStatusBar_PanelDblClick(static_cast<QLabel*>(watched)->text());
    return QMainWindow::eventFilter(watched, event);
}

double frmMain::barsTwips() const
{
    return pixelsToTwips(statusBox_->height() + statusBar()->height() + toolbar_->height());
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    tellResize();
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) tellResize();
}

void frmMain::tellResize()
{
    MainWindowShape now;
    now.show = isMinimized() ? WindowShow::Minimised : isMaximized() ? WindowShow::Maximised : WindowShow::Normal;
    now.width = pixelsToTwips(width());
    now.height = pixelsToTwips(height());
    now.bars = barsTwips();
    logic_.MDIForm_Resize(now);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (logic_.MDIForm_QueryUnload()) {
        event->ignore();
        return;
    }
    const Placement current{static_cast<double>(pixelsToTwips(x())), static_cast<double>(pixelsToTwips(y())),
                            static_cast<double>(pixelsToTwips(width())), static_cast<double>(pixelsToTwips(height()))};
    logic_.MDIForm_Unload(current, isMinimized());
    event->accept();
}

} // namespace qoma::gui
