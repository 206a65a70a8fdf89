/*
 * Builds the main window and keeps it in step with the logic object, which holds the state. User
 * actions go to the logic, the logic calls back through onChange, and render then copies its state
 * into the widgets. The logic also reaches the window through a set of form functions, for example
 * to show it or to close its child windows. These callbacks hold a pointer to the window, so they
 * are set once the widgets exist and removed when the window goes.
 */
#include "mainwindow/PlainMainWindow.h"

#include "core/AppState.h"
#include "core/ProtocolNames.h"
#include "core/StringIds.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/Twips.h"
#include "core/forms/frmError.h"
#include "core/forms/frmProgress.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/MainWindowStrings.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>

namespace qoma::gui {

PlainMainWindow::PlainMainWindow(AppState& state, MainWindowLogic& logic) : state_(state), logic_(logic)
{
    setObjectName(QStringLiteral("frmMain"));
    // The design size is in twips, 1440 to the inch, so 14400 by 9600 stands for 10 by about 6.7
    // inches before the conversion to pixels.
    resize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea_);

    // Captions carry their string numbers; the localisation puts in the texts.
    QMenu* file = menuBar()->addMenu(QStringLiteral("%1 Datei").arg(str::kFileMenu));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* exit = file->addAction(QStringLiteral("%1 Ende").arg(str::kExit));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    exit->setShortcut(QKeySequence::Quit);
    // Goes through close() rather than quitting directly, so that closeEvent runs and the logic
    // can do its unloading.
    connect(exit, &QAction::triggered, this, &QWidget::close);
    buildConnectionMenu();

    auto* errors = new QDockWidget(QStringLiteral("Parameterfehler"), this);
    errors->setObjectName(QStringLiteral("ErrorListDock"));
    // The dock's title holds no string number of its own, unlike the menu captions, so the number
    // travels in the tag property.
    errors->setProperty(kTagProperty, QString::number(str::kParameterError));
    errors->setFeatures(QDockWidget::NoDockWidgetFeatures);
    errorList_ = new QListWidget(errors);
    errorList_->setObjectName(QStringLiteral("ErrorList"));
    errors->setWidget(errorList_);
    addDockWidget(Qt::BottomDockWidgetArea, errors);
    resizeDocks({errors}, {twipsToPixels(1500)}, Qt::Vertical);

    statusPanel_ = new QLabel(this);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel1"));
    errorIcon_ = new QLabel(this);
    errorIcon_->setObjectName(QStringLiteral("StatusPanel2Icon"));
    errorPanel_ = new QLabel(this);
    errorPanel_->setObjectName(QStringLiteral("StatusPanel2"));
    // Both text panels have stretch 1 and share the free width equally; the icon between them
    // takes only the room it needs.
    statusBar()->addWidget(statusPanel_, 1);
    statusBar()->addWidget(errorIcon_);
    statusBar()->addWidget(errorPanel_, 1);

    setTabOrder(mdiArea_, errorList_);

    progress_ = new frmProgress(logic_.progress(), state_.strings, this);
    progress_->offerCancel([this] { logic_.cmdCancel_Click(); });
    // Comes after the menus, dock and panels are built, so that their captions and tags are there
    // to be translated.
    localizeForm(*this, state_.strings);

    // From here on the logic can call into the window. The functions capture this, which is why
    // the destructor has to take them out again.
    logic_.form.show = [this] { show(); };
    logic_.form.showRelayWindow = [this] { showRelayWindow(); };
    logic_.form.closeChildWindows = [this] { mdiArea_->closeAllSubWindows(); };
    logic_.form.activeChildName = [this] {
        // There may be no active child, or one without a widget inside; both give an empty name.
        QMdiSubWindow* active = mdiArea_->activeSubWindow();
        return active && active->widget() ? active->widget()->objectName() : QString();
    };
    logic_.onChange = [this] { render(); };
    render();
}

// The logic is only referenced and may live longer than the window. Clearing its callbacks here
// keeps it from calling into a destroyed object, and it happens before the base class deletes the
// child widgets.
PlainMainWindow::~PlainMainWindow()
{
    logic_.onChange = nullptr;
    logic_.form = {};
}

void PlainMainWindow::buildConnectionMenu()
{
    QMenu* connection = menuBar()->addMenu(QStringLiteral("%1 Verbindung").arg(str::kConnectionMenu));
    connection->setObjectName(QStringLiteral("mnuConnection"));
    connectRs485_ = connection->addAction(QStringLiteral("%1 ModbusRS485").arg(str::kConnectModbusSerial));
    connectRs485_->setObjectName(QStringLiteral("mnuConnectRS485"));
    connect(connectRs485_, &QAction::triggered, this,
            [this] { logic_.mnuConnectProtocol_Click(QString::fromUtf16(protocol::kModbusRs485)); });
    connectTcp_ = connection->addAction(QStringLiteral("%1 ModbusTCP").arg(str::kConnectModbusTcp));
    connectTcp_->setObjectName(QStringLiteral("mnuConnectModbusTCP"));
    connect(connectTcp_, &QAction::triggered, this,
            [this] { logic_.mnuConnectProtocol_Click(QString::fromUtf16(protocol::kModbusTcp)); });
    connection->addSeparator();
    disconnect_ = connection->addAction(QStringLiteral("%1 Trennen").arg(str::kDisconnect));
    disconnect_->setObjectName(QStringLiteral("mnuDisconnect"));
    connect(disconnect_, &QAction::triggered, this, [this] { logic_.VerbindungTrennen(false); });
}

void PlainMainWindow::render()
{
    const MainWindowLogic::State& s = logic_.state();
    setWindowTitle(s.caption);
    statusPanel_->setText(logic_.statusPanelText());
    connectRs485_->setEnabled(s.connectEnabled);
    connectTcp_->setEnabled(s.connectEnabled);
    disconnect_->setEnabled(s.disconnectEnabled);
    // The panel starts with an empty text, so no icon is set until an error text first arrives.
    // Unchanged texts skip the work.
    if (errorPanel_->text() != s.errorPanelText) {
        const int side = style()->pixelMetric(QStyle::PM_SmallIconSize);
        errorIcon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(side, side));
        errorPanel_->setText(s.errorPanelText);
    }
    const auto entries = s.errorEntries;
    // Compares the count first and then the rows up to the first difference. The list is rebuilt
    // only when something differs, since a rebuild on each render would lose the user's selection.
    bool same = errorList_->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i) same = errorList_->item(i)->text() == entries[i];
    if (!same) {
        errorList_->clear();
        errorList_->addItems(entries);
        // Makes the newest entry the current row and then removes its highlight. For an empty list
        // the row is -1, which Qt takes as no current row.
        errorList_->setCurrentRow(errorList_->count() - 1);
        errorList_->clearSelection();
    }
}

QString PlainMainWindow::errorPanelText() const
{
    return errorPanel_->text();
}

void PlainMainWindow::showRelayWindow()
{
    // The window lives on the stack and exec() blocks until it is closed, so it needs no owner
    // beyond this call.
    frmError window(state_, this);
    window.exec();
}

void PlainMainWindow::closeEvent(QCloseEvent* event)
{
    // The unloading runs while the window and its callbacks still exist. The close is then
    // accepted whatever it did, so it cannot be refused here.
    logic_.MDIForm_Unload();
    event->accept();
}

} // namespace qoma::gui
