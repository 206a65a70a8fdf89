#include "program/OwnFieldbusLinks.h"

#include "core/AppState.h"
#include "core/services/MainWindowServices.h"
#include "link/CanLightLibrary.h"
#include "link/DpLibrary.h"
#include "link/Schicht4.h"
#include "link/Schicht4can.h"
#include "link/Schicht4pbdp.h"
#include "link/VerbindCanLogic.h"
#include "link/VerbindPbdpLogic.h"
#include "mainwindow/ConnectCommand.h"
#include "mainwindow/frmVerbindCAN.h"
#include "mainwindow/frmVerbindPBDP.h"

#include <QRegularExpression>

namespace qoma::gui {

namespace {
const QString kCan = QStringLiteral("CAN");
const QString kPbdp = QStringLiteral("PBDP");
} // namespace

OwnFieldbusLinks::OwnFieldbusLinks(AppState& state, Schicht4& link, ConnectSteps& steps, ConnectCommand& command)
    : state_(state),
      canLibrary_(std::make_unique<BoundCanLightLibrary>(state.programFolder)),
      dpLibrary_(std::make_unique<BoundDpLibrary>(state.programFolder)),
      can_(std::make_unique<Schicht4can>(state, *canLibrary_)),
      pbdp_(std::make_unique<Schicht4pbdp>(state, *dpLibrary_)),
      canLogic_(std::make_unique<VerbindCanLogic>(state, *can_, *canLibrary_, steps)),
      pbdpLogic_(std::make_unique<VerbindPbdpLogic>(state, *pbdp_, link, steps))
{
    link.setOwnLink(connectionkind::kCan, can_.get());
    link.setOwnLink(connectionkind::kProfibus, pbdp_.get());
    command.disconnectOwnFieldbus = [this](bool linkLost) {
        if (state_.gConnectionKind == connectionkind::kCan)
            canLogic_->verbindungTrennenCAN(linkLost);
        else
            pbdpLogic_->verbindungTrennenPBDP(linkLost);
        // The windows of the drive that went (operation panel, record window
        // with its read timer) go with the link, as after every other
        // disconnect, also on PROFIBUS-DP: left loaded, the record window's
        // timer would run on into the next link, reading for a drive that went.
        if (state_.gConnectionKind == connectionkind::kOffline && state_.gMainForm)
            state_.gMainForm->unloadAll(false);
    };
    command.testOwnFieldbus = [this] {
        if (state_.gConnectionKind == connectionkind::kCan)
            canLogic_->DoDummyRead();
        else
            pbdpLogic_->DoDummyRead();
    };
}

OwnFieldbusLinks::~OwnFieldbusLinks() = default;

void OwnFieldbusLinks::loadForms(QWidget* owner)
{
    canLogic_->Form_Load();
    pbdpLogic_->Form_Load();
    canForm_ = std::make_unique<frmVerbindCAN>(state_, *canLogic_, owner);
    pbdpForm_ = std::make_unique<frmVerbindPBDP>(state_, *pbdpLogic_, owner);
    // A dialog hides itself after a connect: the menus then follow the open link.
    canLogic_->hide = [this] {
        canForm_->hide();
        refreshMenus();
    };
    // Unloading ends the dialog and brings it back as loaded afresh.
    canLogic_->unload = [this] {
        canForm_->hide();
        canLogic_->Form_Load();
    };
    pbdpLogic_->hide = [this] {
        pbdpForm_->hide();
        refreshMenus();
    };
    pbdpLogic_->unload = [this] {
        pbdpForm_->hide();
        pbdpLogic_->Form_Load();
    };
}

void OwnFieldbusLinks::refreshMenus()
{
    if (state_.gMainForm) state_.gMainForm->aktualisiereMenu();
}

QString OwnFieldbusLinks::switchedDialog(const QString& commandLine)
{
    static const QRegularExpression option(QStringLiteral("(?:^|\\s)/OWNLINK=(\\S+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto match = option.match(commandLine);
    return match.hasMatch() ? match.captured(1).toUpper() : QString();
}

bool OwnFieldbusLinks::openDialog(const QString& name)
{
    QDialog* form = nullptr;
    if (name == kCan) form = canForm_.get();
    if (name == kPbdp) form = pbdpForm_.get();
    if (!form) return false;
    // The own links carry this connection, not the component.
    state_.gUseComponent = false;
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    return true;
}

} // namespace qoma::gui
