/*
 * Carries out the steps between an open link and a usable parameter list, and the sign-off at the
 * end. The drive's program number and version select a database file; that file fills the
 * parameter list, and the receive then fills in the drive's values and removes what it does not
 * support. Startup messages can be handled only after this, because their parameter is looked up
 * in the loaded list. The steps share the AppState, where gCommError tells a broken link from a
 * lesser failure, and those that return a bool use false to stop the connect.
 */
#include "link/ConnectSteps.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/services/MessageService.h"
#include "core/NumberReading.h"
#include "core/StringIds.h"
#include "core/TextHelpers.h"
#include "core/ValueConversions.h"
#include "link/Schicht4.h"
#include "core/services/MainWindowServices.h"
#include "params/ParaListe.h"
#include "core/services/ParameterWindowServices.h"

#include <QDir>

#include <cmath>
#include <cstdint>

namespace qoma::gui {

namespace {

constexpr int kObjectTextLength = 8;
constexpr int kNameDigits = 5;
constexpr char kDatabaseFolder[] = "database";
// The progress of a connect: 10 % for the identification, 90 % for the receive.
constexpr qint32 kProgressStart = 10;
constexpr qint32 kProgressSpan = 90;
constexpr double kMillisecondsPerSecond = 1000;

QString digits5(quint32 value)
{
    // Pads to at least five digits, so 102 becomes "00102"; a longer number is not cut.
    return QString::number(value).rightJustified(kNameDigits, u'0');
}

// A number the user typed into a dialog's time box, in seconds.
double seconds(const QString& text)
{
    return Util::textToValue(text);
}

QString decimalText(double value)
{
    // The 'f' format with no decimals keeps large values free of an exponent, which the default
    // format would write from a million on.
    return QString::number(Util::roundHalfEven(value), 'f', 0);
}

} // namespace

DatabaseNames databaseNames(quint32 program, quint32 version, bool expertMode, const QString& folder)
{
    // For program 1234 and version 102 the texts are "01234" and "00102". The expected file is
    // qoma012340_00102.gdb, the fallback qoma012340_00100.gdb; the display texts become "123.40"
    // and "0.102".
    const QString p5 = digits5(program);
    const QString v5 = digits5(version);
    DatabaseNames names;
    names.expected = QStringLiteral("qoma") + p5 + QStringLiteral("0_") + v5 + QStringLiteral(".gdb");
    names.fallback = QStringLiteral("qoma") + p5 + QStringLiteral("0_") + v5.chopped(1) + QStringLiteral("0.gdb");
    MissingDatabase& m = names.missing;
    if (expertMode) {
        m.firstPattern = QStringLiteral("qoma") + p5 + QStringLiteral("?_0????.gdb");
        m.secondPattern = QStringLiteral("qoma") + p5 + QStringLiteral("0_?????.gdb");
    } else {
        // Only the last version digit is left open, here qoma012340_0010?.gdb. Expert mode also
        // admits other versions and sets a second pattern; here that one stays unset.
        m.firstPattern = QStringLiteral("qoma") + p5 + QStringLiteral("0_") + v5.left(4) + QStringLiteral("?.gdb");
    }
    m.programText = p5.chopped(1).mid(1) + u'.' + p5.right(1) + u'0';
    m.versionText = v5.chopped(3).mid(1) + u'.' + v5.right(3);
    m.expectedName = names.expected;
    m.expectedPath = QDir(folder).filePath(names.expected);
    return names;
}

ConnectSteps::ConnectSteps(AppState& state, Schicht4& link, ParaListe& list) : state_(state), link_(link), list_(list)
{}

QString ConnectSteps::databaseFolder() const
{
    return QDir(state_.programFolder).filePath(QString::fromLatin1(kDatabaseFolder));
}

bool ConnectSteps::openDeviceAccess()
{
    // An empty answer from writeObject counts as a failed write, here and in startNodeGuarding.
    return !link_
                .writeObject(connectobj::kIdentityIndex, connectobj::kHandshake,
                             QString::fromLatin1(connectobj::kToolConnected))
                .isEmpty();
}

bool ConnectSteps::readDeviceParameters()
{
    state_.gDeviceProgNumber = link_.readObject(connectobj::kIdentityIndex, connectobj::kProgramNumber, QString());
    // Checked after each read, so that a broken link ends the step before the database search.
    if (state_.gCommError) return false;
    state_.gDeviceProgVersion = link_.readObject(connectobj::kIdentityIndex, connectobj::kProgramVersion, QString());
    if (state_.gCommError || !loadDeviceDatabase(state_.gDeviceProgNumber, state_.gDeviceProgVersion)) return false;

    const auto count = static_cast<qint32>(list_.countAll());
    if (state_.gMainForm) {
        ProgressSink& progress = state_.gMainForm->frmPrgrss();
        progress.SetProgressKonst1(kProgressStart);
        // With an empty list the base is left as it is rather than set to 0.
        if (count > 0) progress.SetProgressBase(count);
        progress.SetProgressKonst2(kProgressSpan);
        progress.SetProgressSumCount(0);
    }
    // A copy: the groups may change while events run between receives.
    const GroupList all = list_.paraAlleGrpListe;
    for (const auto& group : all) {
        // A communication error ends the connect. Any other failed receive only stops the loop:
        // the groups received so far stay, and the connect goes on with them.
        if (!group->receiveFromDevice(true)) {
            if (state_.gCommError) return false;
            break;
        }
        group->entferneNichtUnterstuetzteParameter();
    }
    // These two lists are cleaned separately, since the loop above covers only paraAlleGrpListe
    // and may have stopped early. Empty groups go last, because the removals are what can empty
    // them.
    for (const GroupList* groups : {&list_.paraGruppenListe, &list_.paraSubGrpListe})
        for (const auto& group : *groups) group->entferneNichtUnterstuetzteParameter();
    list_.entferneLeereGruppen();

    if (parameterWindow) {
        parameterWindow->aktualisiereAlles();
        parameterWindow->Show(false);
    }
    if (state_.gMainForm) state_.gMainForm->setTheIfxPathname(QString());
    return true;
}

bool ConnectSteps::loadDeviceDatabase(const QString& programText, const QString& versionText)
{
    // Both texts must be exactly eight characters before they are converted, so an empty answer
    // also ends here, with a message.
    if (programText.size() != kObjectTextLength || versionText.size() != kObjectTextLength) {
        if (state_.messages)
            state_.messages->show(MessageIcon::None, state_.gAppName, state_.str(str::kProgramNumberUnreadable),
                                  MessageButtons::Ok);
        return false;
    }
    // Unsigned throughout: a program number above 32767 is a number like any other.
    const auto program = static_cast<quint32>(Util::hexToValue(programText, Util::kUint32));
    const auto version = static_cast<quint32>(Util::hexToValue(versionText, Util::kUint32));
    const QDir folder(databaseFolder());
    const DatabaseNames names = databaseNames(program, version, state_.gExpertMode, folder.path());

    QString path = folder.filePath(names.expected);
    // The order is exact version, then the version with last digit 0, then the user's choice. The
    // exact name wins whenever it exists.
    if (!Util::fileExists(path) && Util::fileExists(folder.filePath(names.fallback)))
        path = folder.filePath(names.fallback);
    if (!Util::fileExists(path) && chooseMissingDatabase) {
        const QString chosen = chooseMissingDatabase(names.missing);
        if (!chosen.isEmpty()) path = chosen;
    }
    // Also catches a cancelled choice, since path then still names the missing file.
    if (!Util::fileExists(path)) return false;
    // Its result is not looked at: the reader has said what it could not
    // read, and the list, emptied before the file was opened, holds only the
    // rows this file gave.
    list_.ladeGdbDatei(path);
    if (initDeviceHelp) initDeviceHelp(program);
    // The version digits of the file name: "...00102.gdb" gives "0102".
    state_.gDatabaseVersion = path.mid(path.size() - 8, 4);
    return true;
}

bool ConnectSteps::acknowledgeStartupMessages()
{
    qint16 index = 0;
    qint16 subindex = 0;
    const bool known =
        list_.getIndexSubindex(QStringView(connectobj::kStartupMessageName).toString(), index, subindex);
    parameter* p = known ? list_.getParameter(index, subindex) : nullptr;
    // Not described, or dropped by the receive: the connect ends.
    if (!p) return false;
    p->receiveFromDevice();
    // Goes through 64 bits and unsigned so that bit 31 survives: 2147483648 does not fit a qint32,
    // and converting the double directly would be undefined.
    const auto word = static_cast<qint32>(static_cast<std::uint32_t>(static_cast<std::int64_t>(p->wertGeraet)));
    for (int bit = 0; bit < 32; ++bit) {
        if (!Util::isBitSet(bit, word)) continue;
        // The word was copied before the loop, so sending an acknowledgement does not change which
        // bits are still shown. Without a callback, or when it returns false, the bit is not
        // acknowledged.
        if (showStartupMessage && showStartupMessage(bit)) {
            // The drive takes the acknowledged bit alone.
            p->wertUser = std::ldexp(1.0, bit);
            p->sendToDevice();
        }
    }
    return true;
}

bool ConnectSteps::startNodeGuarding()
{
    switch (state_.gConnectionKind) {
        case connectionkind::kOwnRs485:
        case connectionkind::kModbus:
            if (state_.gUseComponent) {
                // Guarding is the component's own business; a failure to start it
                // does not stop the connect. Its answer says nothing about
                // whether guarding runs (a device the component guards since
                // its connect answers "already guarded"): the connect took
                // that from the interface.
                if (link_.gFieldbusInterface && link_.gFieldbusDevice)
                    link_.gFieldbusInterface->enableNodeGuard(link_.gFieldbusDevice.get(), 0);
                return true;
            }
            // The dialog's seconds go out as milliseconds, so 2 becomes "2000".
            return !link_
                        .writeObject(connectobj::kNodeGuardIndex, connectobj::kNodeGuardSub,
                                     decimalText(seconds(serialNodeGuardText) * kMillisecondsPerSecond))
                        .isEmpty();
        case connectionkind::kCan: {
            // Half the entered time is written: 3 seconds give 1500 milliseconds.
            const double guard = seconds(canNodeGuardText) / 2 * kMillisecondsPerSecond;
            QString answer = link_.writeObject(connectobj::kCanGuardTimeIndex, 0, decimalText(guard));
            // With a time of 0 the switch is not written, and the answer to the time write
            // decides.
            if (guard != 0)
                answer = link_.writeObject(connectobj::kCanGuardSwitchIndex, 0,
                                           QString::fromLatin1(connectobj::kCanGuardOn));
            return !answer.isEmpty();
        }
        // Nothing is sent for this kind; the step just succeeds, while an unknown kind ends the
        // connect.
        case connectionkind::kProfibus:
            return true;
        default:
            return false;
    }
}

void ConnectSteps::closeDeviceAccess()
{
    // The CAN guard switch is written before the handshake reports the tool as gone. Neither
    // answer is checked, so a dead link does not hold up the sign-off.
    if (state_.gConnectionKind == connectionkind::kCan)
        link_.writeObject(connectobj::kCanGuardSwitchIndex, 0, QString::fromLatin1(connectobj::kToolGone));
    link_.writeObject(connectobj::kIdentityIndex, connectobj::kHandshake, QString::fromLatin1(connectobj::kToolGone));
}

void ConnectSteps::drawParameterWindowOffline() const
{
    // The cast gives null both for a missing list and for one of another type, and then nothing is
    // drawn.
    const auto* list = dynamic_cast<const ParaListe*>(state_.gParaListe);
    if (parameterWindow && list && !list->paraGruppenListe.empty()) parameterWindow->aktualisiereAlles();
}

} // namespace qoma::gui
