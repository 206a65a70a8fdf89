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
#include "mainwindow/ProtocolChoice.h"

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
namespace {

const QString kCaption = QStringLiteral("QOMA");
// Three blanks between the status text and the diagnosis text.
const QString kStatusGap = QStringLiteral("   ");

} // namespace

PlainMainWindow::PlainMainWindow(AppState& state, ProtocolChoice& protocol) : state_(state), protocol_(protocol)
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
        if (!dummyFuncActive_ && !state_.gCommBusy) DoDummyRead();
    });
    // The status poll belongs to the real main window; here it only keeps time.
    statusTimer_.setInterval(kStatusPollMilliseconds);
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
    progress_->load();
    localizeForm(*this, state_.strings);
    showStatus(state_.str(str::kOffline));
    if (state_.gAutoConnect) {
        protocol_.setProtocolName(state_.gAutoProtocol);
        showStatus(state_.str(str::kAutoConnectNotBuilt) + state_.gAutoProtocol);
    } else if (const QString stored = Util::loadProtocolName(state_); !stored.isEmpty()) {
        protocol_.setProtocolName(stored);
    }
}

void PlainMainWindow::aktualisiereMenu()
{
    // The plain window's one menu entry is always available.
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
    // No link is built yet, so there is no drive to test whatever the
    // connection kind; DummyFuncActive stays False.
}

void PlainMainWindow::VerbindungTrennen(bool)
{
    testConectTimer_.stop();
    state_.gConnectionKind = 0;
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
