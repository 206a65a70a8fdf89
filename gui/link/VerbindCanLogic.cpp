#include "link/VerbindCanLogic.h"

#include "core/AppState.h"
#include "core/MessageRelay.h"
#include "core/NumberReading.h"
#include "core/SettingsKeys.h"
#include "core/UserSettings.h"
#include "core/ValueConversions.h"
#include "core/services/MainWindowServices.h"
#include "core/services/MessageService.h"
#include "link/ConnectSteps.h"
#include "link/DialogInput.h"
#include "link/OwnFieldbusStrings.h"

#include <QSettings>

#include <array>
#include <cmath>
#include <limits>

namespace qoma::gui {

namespace {

constexpr char kSection[] = "VerbCAN";
const QString kLineBreak = QStringLiteral("\r\n");
const QString kNotConnected = QStringLiteral("Not connected");
constexpr int kLowestNode = 1;
constexpr int kHighestNode = 127;
constexpr quint32 kHighestPort = 0xFFFF;

struct CanError {
    quint32 mask;
    const char* text;
};

// Positions 0 to 13 are reported; 14 is the mask of every handle error.
constexpr std::array<CanError, 15> kCanErrors = {{
    {0x0001, "XMTFULL: sendbuffer in controller full"},
    {0x0002, "OVERRUN: read Msg in CAN-Controller to late"},
    {0x0004, "BUSLIGHT: Buserror: a errorcounter reached his limit"},
    {0x0008, "BUSHEAVY: Buserror: a errorcounter reached his limit"},
    {0x0010, "BUSOFF: Buserror: Controller is 'Bus-Off'"},
    {0x0020, "QRCVEMPTY: RcvQueue is empty"},
    {0x0040, "QOVERRUN: RcvQueue was read to late"},
    {0x0080, "QXMTFULL: Sendequeue is full"},
    {0x0100, "REGTEST: error while try to check register of SJA100. no hardware detect"},
    {0x0200, "NOVXD: driver not load, no rights for lizens, time for temp liszens is over..."},
    {0x2000, "RESOURCE: could not create resource (FIFO, Client, Timeout)"},
    {0x4000, "ILLPARAMTYPE: wrong parameter"},
    {0x8000, "ILLPARAMVAL: wrong parameter type II"},
    {0x1400, "ILLHW: illegal hardware handle"},
    {0x1C00, "ILLHANDLE: bit mask for handle error"},
}};
constexpr std::size_t kReportedErrors = 14;

struct Rate {
    int kbit;
    quint16 timing;
};
constexpr std::array<Rate, 8> kRates = {{{20, 0x532F},
                                         {50, 0x472F},
                                         {100, 0x432F},
                                         {125, 0x031C},
                                         {250, 0x011C},
                                         {500, 0x001C},
                                         {800, 0x0016},
                                         {1000, 0x0014}}};

struct Adapter {
    const char* text;
    int hardware;
    int hardwareType;
};
constexpr std::array<Adapter, 4> kAdapters = {{{"USB", canhardware::kUsb, 0},
                                               {"LPT1", canhardware::kDongle, PCANLIGHT_HW_DONGLE_SJA},
                                               {"LPT1 EPP", canhardware::kDongle, PCANLIGHT_HW_DONGLE_SJA_EPP},
                                               {"PCI", canhardware::kPci, 0}}};

QString key(int number)
{
    return dialogSettingKey(kSection, number);
}

} // namespace

VerbindCanLogic::VerbindCanLogic(AppState& state, Schicht4can& link, CanLightLibrary& library, ConnectSteps& steps)
    : state_(state), link_(link), library_(library), steps_(steps)
{
    link_.showCanError = [this](quint32 code, const QString& text) { showCanError(code, text); };
    link_.verbindungTrennenCAN = [this](bool linkLost) { verbindungTrennenCAN(linkLost); };
}

QStringList VerbindCanLogic::baudRates()
{
    QStringList rates;
    for (const Rate& rate : kRates) rates << QString::number(rate.kbit);
    return rates;
}

QStringList VerbindCanLogic::hardwareNames()
{
    QStringList names;
    for (const Adapter& adapter : kAdapters) names << QString::fromLatin1(adapter.text);
    return names;
}

quint16 VerbindCanLogic::busTiming(const QString& baudText)
{
    const double kbit = Util::textToValue(baudText);
    for (const Rate& rate : kRates)
        if (kbit == rate.kbit) return rate.timing;
    return 0;
}

void VerbindCanLogic::changed()
{
    if (onChange) onChange();
}

void VerbindCanLogic::Form_Load()
{
    s_ = State{};
    const QSettings settings = userSettingsOf(state_);
    if (!settingText(settings, key(1)).isEmpty()) {
        s_.baud = settingText(settings, key(1));
        s_.address = settingText(settings, key(2));
        s_.hardware = settingText(settings, key(3));
        s_.irq = settingText(settings, key(4));
        s_.ioAddress = settingText(settings, key(5));
        s_.nodeGuard = settingText(settings, key(6));
    }
    showHardwareFields();
    s_.deactivate = false;
    s_.nodeGuardEnabled = true;
    if (s_.nodeGuard == QStringLiteral("0")) s_.nodeGuard = QStringLiteral("5");
    changed();
}

void VerbindCanLogic::saveSettings() const
{
    QSettings settings(QString::fromLatin1(settings::kOrganisation), state_.gAppName);
    settings.setValue(key(1), s_.baud);
    settings.setValue(key(2), s_.address);
    settings.setValue(key(3), s_.hardware);
    settings.setValue(key(4), s_.irq);
    settings.setValue(key(5), s_.ioAddress);
    settings.setValue(key(6), s_.nodeGuard);
}

void VerbindCanLogic::showHardwareFields()
{
    s_.hardwareFieldsVisible = s_.hardware != QStringLiteral("USB") && s_.hardware != QStringLiteral("PCI");
}

void VerbindCanLogic::HardwareCombo_Click(const QString& text)
{
    s_.hardware = text;
    showHardwareFields();
    changed();
}

void VerbindCanLogic::Check1_Click(bool checked)
{
    s_.deactivate = checked;
    s_.nodeGuardEnabled = !checked;
    s_.nodeGuard = checked ? QStringLiteral("0") : QStringLiteral("5");
    changed();
}

void VerbindCanLogic::AbbruchButton_Click()
{
    if (unload) unload();
}

void VerbindCanLogic::refuse(const QString& text)
{
    Util::showMessage(state_, text, state_.str(str::kErrorTitle), 0);
}

std::optional<VerbindCanLogic::Input> VerbindCanLogic::inputValid(int hardware)
{
    Input input;
    // A node id beyond 127 would take another node's SDO channel for its own
    // (the answers of node 200 would be awaited on 0x580 + 200 = 0x648, node
    // 72's request identifier): refused (input handled unsafely).
    const auto node = wholeNumber(s_.address, kLowestNode, kHighestNode);
    if (!node) {
        refuse(state_.str(str::kInvalidNodeId));
        return std::nullopt;
    }
    input.node = *node;
    // Seconds to the millisecond; half of it is the connection test's
    // interval. A time the interval cannot hold (a run-time error of the
    // conversion, whose handling is this program's) is refused.
    TypedValueRule guardRule;
    guardRule.minimum = 0;
    guardRule.maximum = std::numeric_limits<int>::max();
    guardRule.decimals = 3;
    const TypedValueCheck guard = checkTypedValue(state_, s_.nodeGuard, guardRule);
    if (!guard.value) {
        refuse(guard.refusal);
        return std::nullopt;
    }
    input.guardMilliseconds = *guard.value;
    if (hardware != canhardware::kDongle) return input;
    // The port's hexadecimal digits, typed without "0x": any other port
    // would be handed to the adapter's driver (input handled unsafely).
    TypedValueRule portRule;
    portRule.minimum = 1;
    portRule.maximum = kHighestPort;
    portRule.form = TypedForm::Hexadecimal;
    const QString digits = s_.ioAddress.trimmed();
    const auto port = digits.isEmpty() ? std::nullopt : checkedNumber(QStringLiteral("0x") + digits, portRule);
    if (!port) {
        refuse(state_.str(str::kInvalidIoAddress));
        return std::nullopt;
    }
    input.port = static_cast<quint16>(*port);
    // The interrupt is the whole number typed, a 16-bit integer as the
    // adapter's library takes it; one that 16 bits cannot hold is refused,
    // never cut to another line (input handled unsafely).
    const auto irq = wholeNumber(s_.irq, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    if (!irq) {
        refuse(state_.str(str::kInvalidInterrupt));
        return std::nullopt;
    }
    input.irq = static_cast<quint16>(*irq);
    return input;
}

void VerbindCanLogic::ConnectCANButton_Click()
{
    state_.gSetupComplete = false;
    saveSettings();
    const Adapter* adapter = nullptr;
    for (const Adapter& candidate : kAdapters)
        if (s_.hardware == QLatin1String(candidate.text)) adapter = &candidate;
    // The attempt stops here: going on with the adapter of the attempt before,
    // after saying "Invalid hardware", would open hardware the user did not
    // name (input handled unsafely).
    if (!adapter) {
        refuse(state_.str(str::kInvalidHardware));
        return;
    }
    const quint16 timing = busTiming(s_.baud);
    if (timing == 0) {
        refuse(state_.str(str::kInvalidBaudRate));
        return;
    }
    const std::optional<Input> input = inputValid(adapter->hardware);
    if (!input) return;
    link_.gCanHardware = adapter->hardware;
    try {
        library_.CAN_Close(adapter->hardware);
        const quint32 status =
            library_.CAN_Init(adapter->hardware, timing, PCANLIGHT_INIT_STANDARD, adapter->hardwareType,
                              input->port, input->irq);
        if (status != PCANLIGHT_OK) {
            showCanError(status, state_.str(str::kCanInitError));
            return;
        }
        link_.gCanNodeId = input->node;
        if (link_.canTransferObj(false, 1, 1, QStringLiteral("00000000"), 4).isEmpty()) return;
    } catch (const LinkFailure& e) {
        refuse(e.text());
        return;
    }
    state_.gConnectionKind = connectionkind::kCan;
    if (!connectSteps()) return;
    MainWindowServices* window = state_.gMainForm;
    if (window) {
        window->TestConectTimer().setInterval(static_cast<int>(std::lround(input->guardMilliseconds / 2)));
        window->TestConectTimer().start();
        window->showStatus(QStringLiteral("Connected: CAN Adresse=") + s_.address + QStringLiteral(" Baudrate=") +
                           s_.baud + QStringLiteral("kBit/s"));
        window->unloadAll(false);
    }
    state_.gNodeGuarding = !s_.deactivate;
    state_.gSetupComplete = true;
    if (hide) hide();
}

bool VerbindCanLogic::connectSteps()
{
    steps_.canNodeGuardText = s_.nodeGuard;
    if (steps_.openDeviceAccess() && steps_.readDeviceParameters() && steps_.startNodeGuarding()) return true;
    verbindungTrennenCAN(false);
    return false;
}

void VerbindCanLogic::showCanError(quint32 errorCode, const QString& text)
{
    QString list;
    for (std::size_t i = 0; i < kReportedErrors; ++i)
        if (kCanErrors[i].mask & errorCode) list += kLineBreak + QString::fromLatin1(kCanErrors[i].text);
    if (list.isEmpty()) list = kLineBreak + state_.str(str::kUnknownCanError);
    Util::showMessage(state_, text + list, state_.str(str::kErrorTitle), 0);
}

void VerbindCanLogic::verbindungTrennenCAN(bool linkLost)
{
    if (state_.gConnectionKind != connectionkind::kCan) return;
    if (!linkLost) steps_.closeDeviceAccess();
    try {
        library_.CAN_Close(link_.gCanHardware);
    } catch (const LinkFailure&) {
        // Nothing was opened through a library that is not there.
    }
    MainWindowServices* window = state_.gMainForm;
    if (window) {
        window->showStatus(kNotConnected);
        window->TestConectTimer().stop();
    }
    state_.gConnectionKind = connectionkind::kOffline;
    // Guarding ends with the link: left set, the next link that sets no
    // guarding of its own (the serial dialog's simulation) would pass for a
    // guarded one when the operating modes ask (a plainly wrong result).
    state_.gNodeGuarding = false;
    if (state_.messages)
        state_.messages->show(MessageIcon::None, state_.gAppName, state_.str(str::kConnectionBroken),
                              MessageButtons::Ok);
    if (window) {
        window->aktualisiereMenu();
        window->unloadAll(false);
    }
    if (unload) unload();
}

void VerbindCanLogic::DoDummyRead()
{
    // A test that lands inside a running exchange is no sign of a lost link:
    // taken for one, a live link would be closed as lost (a plainly wrong
    // result).
    if (state_.gConnectionKind != connectionkind::kCan || link_.busy()) return;
    QString answer;
    try {
        answer = link_.readNodeGuardState();
    } catch (const LinkFailure&) {
    }
    if (answer.isEmpty()) verbindungTrennenCAN(true);
}

} // namespace qoma::gui
