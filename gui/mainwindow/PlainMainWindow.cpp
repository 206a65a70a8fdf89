#include "mainwindow/PlainMainWindow.h"

#include "core/AppState.h"
#include "core/DebugOut.h"
#include "core/LocalizeForm.h"
#include "core/ProtocolSetting.h"
#include "core/StringIds.h"
#include "core/Twips.h"
#include "core/VersionText.h"
#include "core/frmError.h"
#include "core/frmProgress.h"
#include "link/CommunicationManagerServices.h"
#include "link/OwnLink.h"
#include "mainwindow/ConnectCommand.h"
#include "mainwindow/MainWindowStrings.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>

namespace qoma::gui {
namespace {

const QString kCaption = QStringLiteral("QOMA");
// Three blanks between the status text and the diagnosis text.
const QString kStatusGap = QStringLiteral("   ");

} // namespace

PlainMainWindow::PlainMainWindow(AppState& state, CommunicationManagerServices& protocol)
    : state_(state), protocol_(protocol)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    resize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea_);

    // Captions carry their string numbers; MDIForm_Load puts in the texts.
    QMenu* file = menuBar()->addMenu(QStringLiteral("%1 Datei").arg(str::kFileMenu));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* exit = file->addAction(QStringLiteral("%1 Ende").arg(str::kExit));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    exit->setShortcut(QKeySequence::Quit);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    buildConnectionMenu();

    auto* errors = new QDockWidget(QStringLiteral("Parameterfehler"), this);
    errors->setObjectName(QStringLiteral("ErrorListDock"));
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
    statusBar()->addWidget(statusPanel_, 1);
    statusBar()->addWidget(errorIcon_);
    statusBar()->addWidget(errorPanel_, 1);

    setTabOrder(mdiArea_, errorList_);

    testConectTimer_.setInterval(kConnectionTestMilliseconds);
    connect(&testConectTimer_, &QTimer::timeout, this, [this] {
        if (!DummyFuncActive() && !state_.gCommBusy) DoDummyRead();
    });
    // The status poll belongs to the real main window; here it only keeps time.
    statusTimer_.setInterval(kStatusPollMilliseconds);
}

void PlainMainWindow::buildConnectionMenu()
{
    QMenu* connection = menuBar()->addMenu(QStringLiteral("%1 Verbindung").arg(str::kConnectionMenu));
    connection->setObjectName(QStringLiteral("mnuConnection"));
    connectRs485_ = connection->addAction(QStringLiteral("%1 ModbusRS485").arg(str::kConnectModbusSerial));
    connectRs485_->setObjectName(QStringLiteral("mnuConnectRS485"));
    connect(connectRs485_, &QAction::triggered, this,
            [this] { mnuConnectProtocol_Click(QString::fromUtf16(protocol::kModbusRs485)); });
    connectTcp_ = connection->addAction(QStringLiteral("%1 ModbusTCP").arg(str::kConnectModbusTcp));
    connectTcp_->setObjectName(QStringLiteral("mnuConnectModbusTCP"));
    connect(connectTcp_, &QAction::triggered, this,
            [this] { mnuConnectProtocol_Click(QString::fromUtf16(protocol::kModbusTcp)); });
    connection->addSeparator();
    disconnect_ = connection->addAction(QStringLiteral("%1 Trennen").arg(str::kDisconnect));
    disconnect_->setObjectName(QStringLiteral("mnuDisconnect"));
    connect(disconnect_, &QAction::triggered, this, [this] { VerbindungTrennen(false); });
    aktualisiereMenu();
}

void PlainMainWindow::addProgressCancel()
{
    progressCancel_ = new QPushButton(QStringLiteral("%1 Abbrechen").arg(str::kCancel), progress_);
    progressCancel_->setObjectName(QStringLiteral("cmdCancel"));
    progressCancel_->setProperty(kTagProperty, QString::number(str::kCancel));
    connect(progressCancel_, &QPushButton::clicked, this, [this] {
        if (connect_) connect_->cancel();
    });
}

void PlainMainWindow::setConnectCommand(ConnectCommand* command)
{
    connect_ = command;
    aktualisiereMenu();
}

PlainMainWindow::~PlainMainWindow()
{
    if (state_.gMainForm == this) state_.gMainForm = nullptr;
}

void PlainMainWindow::MDIForm_Load()
{
    state_.gWaitCursorEnabled = true;
    Util::debugOut(state_, QStringLiteral("VersionInfo: QOMA.exe(") + Util::versionString(state_) + u')');
    state_.gCommunicationManager = &protocol_;
    progress_ = new frmProgress(state_, this);
    addProgressCancel();
    progress_->load();
    localizeForm(*this, state_.strings);
    // Placed once its caption is known: right, above the bar, inside the frame.
    progressCancel_->adjustSize();
    const int margin = twipsToPixels(240);
    progressCancel_->move(progress_->width() - progressCancel_->width() - margin,
                          progress_->height() - progressCancel_->height() - 2 * margin);
    showStatus(state_.str(str::kOffline));
    if (state_.gAutoConnect) {
        protocol_.setProtocolName(state_.gAutoProtocol);
        if (!state_.gAutoConfigPath.isEmpty()) protocol_.setLastSettingsPath(state_.gAutoConfigPath);
        if (connect_)
            mnuConnect_Click();
        else
            showStatus(state_.str(str::kAutoConnectNotBuilt) + state_.gAutoProtocol);
    } else if (const QString stored = Util::loadProtocolName(state_); !stored.isEmpty()) {
        protocol_.setProtocolName(stored);
    }
}

void PlainMainWindow::mnuConnect_Click()
{
    if (connect_) connect_->mnuConnect_Click();
    aktualisiereMenu();
}

void PlainMainWindow::mnuConnectProtocol_Click(const QString& protocolName)
{
    protocol_.setProtocolName(protocolName);
    updateConnectButton();
    mnuConnect_Click();
}

void PlainMainWindow::aktualisiereMenu()
{
    const bool busy = connect_ && connect_->connecting();
    const bool offline = state_.gConnectionKind == connectionkind::kOffline;
    connectRs485_->setEnabled(connect_ && offline && !busy);
    connectTcp_->setEnabled(connect_ && offline && !busy);
    disconnect_->setEnabled(connect_ && (!offline || busy));
}

void PlainMainWindow::unloadAll(bool)
{
    if (progress_) progress_->unload();
    mdiArea_->closeAllSubWindows();
}

void PlainMainWindow::showStatus(const QString& text)
{
    statusText_ = text;
    redrawStatus();
}

void PlainMainWindow::showStatusAdd(const QString& text)
{
    statusText_ += text;
    redrawStatus();
}

void PlainMainWindow::redrawStatus()
{
    statusPanel_->setText(statusText_ + kStatusGap + diagnosisText_);
}

QString PlainMainWindow::statusPanelText() const
{
    return statusPanel_->text();
}

QString PlainMainWindow::errorPanelText() const
{
    return errorPanel_->text();
}

void PlainMainWindow::setTheIfxPathname(const QString& fileName)
{
    state_.gParameterFileName = fileName;
    setWindowTitle(fileName.isEmpty() ? kCaption : kCaption + QStringLiteral(" - [") + fileName + u']');
}

void PlainMainWindow::updateConnectButton()
{
    Util::saveProtocolName(state_, protocol_.protocolName());
}

void PlainMainWindow::displayAbortError(const QString& text)
{
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize);
    errorIcon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(side, side));
    errorPanel_->setText(text);
    while (errorList_->count() > kMaxErrorEntries) delete errorList_->takeItem(0);
    errorList_->addItem(text);
    errorList_->setCurrentRow(errorList_->count() - 1);
    errorList_->clearSelection();
}

void PlainMainWindow::activateMsgBox()
{
    frmError window(state_, this);
    window.exec();
}

void PlainMainWindow::DoDummyRead()
{
    if (connect_) connect_->DoDummyRead();
}

bool PlainMainWindow::DummyFuncActive() const
{
    return connect_ && connect_->DummyFuncActive();
}

void PlainMainWindow::VerbindungTrennen(bool linkLost)
{
    testConectTimer_.stop();
    if (!connect_) {
        state_.gConnectionKind = connectionkind::kOffline;
        return;
    }
    // A disconnect while the connect runs ends that connect.
    if (connect_->connecting())
        connect_->cancel();
    else
        connect_->VerbindungTrennen(linkLost);
    aktualisiereMenu();
}

QStringList PlainMainWindow::ErrorList() const
{
    QStringList entries;
    for (int i = 0; i < errorList_->count(); ++i) entries << errorList_->item(i)->text();
    return entries;
}

QWidget* PlainMainWindow::ActiveForm()
{
    QMdiSubWindow* active = mdiArea_->activeSubWindow();
    return active ? active->widget() : nullptr;
}

void PlainMainWindow::closeEvent(QCloseEvent* event)
{
    if (state_.gConnectionKind != 0) VerbindungTrennen(false);
    unloadAll(true);
    event->accept();
}

} // namespace qoma::gui
