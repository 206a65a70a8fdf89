/*
 * Reads and writes one drive object at a time and keeps a table of watched objects fresh on a
 * timer. A picked name, a typed address or a stored setting is turned into a register number, and
 * that into the index and subindex the object access takes; 0 in either means no object and
 * nothing is sent. Picking a name sets the address and changing the address picks the name, so
 * bInListClick breaks the circle between the two handlers. Loading fills the state from the
 * settings and starts the timer; unloading stores the rows before it clears them. The three
 * address converters at the end work on the address box alone.
 */
#include "connection/ObjAccessLogic.h"

#include "core/AddressTexts.h"
#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/ProtocolNames.h"
#include "core/UserSettings.h"
#include "core/ValueConversions.h"
#include "core/services/CommunicationManagerServices.h"
#include "core/services/ObjectAccessServices.h"
#include "core/services/PollTimer.h"
#include "params/ParaListe.h"
#include "params/TypedValue.h"
#include "params/paraGruppe.h"
#include "params/parameter.h"

#include <QLocale>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qoma::gui {

namespace {

constexpr int kHeaderModbus = 3650;
constexpr int kHeaderDeviceNet = 3651;
constexpr int kHeaderCanOpen = 3652;
constexpr int kHeaderDefault = 2057;
constexpr int kColumnModbus = 3647;
constexpr int kColumnDeviceNet = 3648;
constexpr int kColumnCanOpen = 3649;
// Column header for a protocol that has no string number of its own in Form_Load.
const QString kDesignAddressHeader = QStringLiteral("Modbus");
const QString kNameGap = QStringLiteral("   ");

enum class ProtocolKind { Modbus, DeviceNet, CanOpen, Other };

// The comparison is exact, so a name spelt in another way counts as Other and gets the default
// texts. Both Modbus names share one kind because the window's texts do not differ between them.
ProtocolKind kindOf(const QString& name)
{
    if (name == QStringView(protocol::kModbusRs485) || name == QStringView(protocol::kModbusTcp))
        return ProtocolKind::Modbus;
    if (name == QStringView(protocol::kDeviceNetCan)) return ProtocolKind::DeviceNet;
    if (name == QStringView(protocol::kCanOpen)) return ProtocolKind::CanOpen;
    return ProtocolKind::Other;
}

// The edge carries its own underscore: "_Left" gives "Windows/frmObjAccess_Left".
QString windowKey(const char* edge)
{
    return QStringLiteral("Windows/") + QLatin1String(objaccess::kFormName) + QLatin1String(edge);
}

// Rows count from 1 in the settings, so row 1 is "Parameter/frmObjAccess_Param1", while the arrays
// here count from 0. Callers convert with row - 1.
QString rowKey(int row)
{
    return QStringLiteral("Parameter/") + QLatin1String(objaccess::kFormName) + QStringLiteral("_Param") +
           QString::number(row);
}

// The cast drops the fraction towards zero, -2.7 giving "-2". The value must fit a 64-bit integer,
// since the cast is undefined otherwise.
QString decimalText(double value)
{
    return QString::number(static_cast<qint64>(value));
}

// A part of an address text read as a decimal number in the user's locale
// and rounded down; none when it is no number.
std::optional<double> wholePart(QStringView text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    // Rounding goes down, not towards zero: "-0.5" becomes -1 and so counts as a part that is not
    // above 0.
    return std::floor(value);
}

} // namespace

ObjAccessLogic::ObjAccessLogic(AppState& state, ObjectAccessServices& access, ParaListe& list,
                               CommunicationManagerServices& manager, PollTimer& monTimer)
    : app_(state), access_(access), list_(list), manager_(manager), monTimer_(monTimer)
{}

void ObjAccessLogic::changed()
{
    if (onChange) onChange();
}

QString ObjAccessLogic::protocol() const
{
    return manager_.protocolName();
}

// A second Form_Load would throw away the boxes and the rows not yet stored, so the loaded flag is
// asked first.
void ObjAccessLogic::ensureLoaded()
{
    if (!state_.loaded) Form_Load();
}

void ObjAccessLogic::Form_Load()
{
    // Everything starts from an empty state, visible included; show() therefore sets visible after
    // the load, not before it.
    state_ = State{};
    state_.loaded = true;
    const QSettings settings = userSettingsOf(app_);
    state_.left = settings.value(windowKey("_Left"), 0).toInt();
    state_.top = settings.value(windowKey("_Top"), 0).toInt();
    const ProtocolKind kind = kindOf(protocol());
    const int header = kind == ProtocolKind::Modbus      ? kHeaderModbus
                       : kind == ProtocolKind::DeviceNet ? kHeaderDeviceNet
                       : kind == ProtocolKind::CanOpen   ? kHeaderCanOpen
                                                         : kHeaderDefault;
    state_.headerLabel = app_.str(header);
    // Both flags must be down before the first name is picked below. With bInListClick up the
    // click would stop after marking the entry, and with bNoAdrChange up an address change would
    // store its text and do nothing more.
    bNoAdrChange = false;
    bInListClick = false;
    // A missing key reads as 0, the register of no object, and fillMonGrid leaves such a row free.
    for (int row = 1; row <= kMonitorRows; ++row)
        gMonitorRegisters[static_cast<std::size_t>(row - 1)] = settings.value(rowKey(row), 0).toInt();
    state_.writeShown = app_.gExpertMode;
    fillObjNameList();
    // Picking the first name also reads its object, so loading the window, even hidden, already
    // puts a request to the object access.
    if (!state_.names.isEmpty()) ObjNameList_Click(0);
    fillMonGrid();
    const int column = kind == ProtocolKind::Modbus      ? kColumnModbus
                       : kind == ProtocolKind::DeviceNet ? kColumnDeviceNet
                       : kind == ProtocolKind::CanOpen   ? kColumnCanOpen
                                                         : 0;
    state_.addressHeader = column ? app_.str(column) : kDesignAddressHeader;
    monTimer_.setInterval(objaccess::kTickMilliseconds);
    // The timer also runs while the window is hidden; MonTimer_Timer returns at once then.
    monTimer_.start();
    changed();
}

void ObjAccessLogic::show()
{
    ensureLoaded();
    state_.visible = true;
    changed();
}

// Takes the parameters whose monitoring text is not empty. The list is sorted afterwards, so an
// entry number is a position in the sorted names and has no tie to the order of the parameter
// groups.
void ObjAccessLogic::fillObjNameList()
{
    state_.names.clear();
    for (const auto& group : list_.paraAlleGrpListe)
        for (const auto& p : group->ParaListe)
            if (!p->monitoring.isEmpty()) state_.names << p->ShortName;
    state_.names.sort();
}

// Builds the rows from the registers Form_Load has read. A register without an object leaves its
// row free and the next one is tried, so rows keep their stored places.
void ObjAccessLogic::fillMonGrid()
{
    for (int i = 0; i < kMonitorRows; ++i) {
        const qint32 registerNumber = gMonitorRegisters[static_cast<std::size_t>(i)];
        qint16 index = 0, subindex = 0;
        Util::registerToObject(registerNumber, index, subindex);
        if (index == 0 || subindex == 0) continue;
        // The read tests whether the object answers; the answer itself is not kept, and the first
        // tick fills in the value. An empty answer ends the filling and the remaining rows stay
        // free.
        if (access_.readObject(index, subindex, QString()).isEmpty()) return;
        // An object missing from the parameter list still gets a row, with no name. MonTimer_Timer
        // then reads it by its address.
        const parameter* p = list_.getParameter(index, subindex);
        state_.rows[static_cast<std::size_t>(i)] =
            Row{p ? p->ShortName : QString(), Util::registerAddressText(app_, registerNumber), {}, {}, {}};
    }
}

// An object the parameter list does not know is treated as UINT32. The type set here decides how
// the hex answer is turned into a number and which typed values a write accepts.
void ObjAccessLogic::setDatentyp(qint32 registerNumber)
{
    qint16 index = 0, subindex = 0;
    Util::registerToObject(registerNumber, index, subindex);
    const parameter* p = list_.getParameter(index, subindex);
    sDatentyp = p ? p->datentyp : QString::fromUtf16(Util::kUint32);
}

void ObjAccessLogic::takeAddressRegister()
{
    lAktModbusAdr = Util::addressTextToRegister(state_.address);
}

void ObjAccessLogic::ObjNameList_Click(int entry)
{
    if (entry < 0 || entry >= state_.names.size()) return;
    // The selection is taken before the guard below, so the nested call that comes from an address
    // change still marks the entry without running the rest a second time.
    state_.selectedName = entry;
    if (bInListClick) return;
    // The circle this breaks: the address change below calls selectObjName, which calls this
    // method again for the entry it finds. That inner call returns at the check above.
    bInListClick = true;
    state_.fullName.clear();
    if (const parameter* p = list_.getParameterByParamName(state_.names[entry])) {
        const qint32 registerNumber = Util::objectToRegister(p->Index, p->subindex);
        // The address text is replaced when it stands for another register. A user who typed the
        // address of a listed object gets here through selectObjName, and the text must not be
        // rewritten under the cursor.
        if (Util::addressTextToRegister(state_.address) != registerNumber)
            MbAdrTextbox_Change(Util::registerAddressText(app_, registerNumber));
        sDatentyp = p->datentyp;
        state_.fullName = p->ShortName + kNameGap + p->bezeichnung;
    } else {
        sDatentyp = QString::fromUtf16(Util::kUint32);
    }
    // Reading belongs to the pick. A typed address that reaches a listed object is thus read at
    // once, while one that matches no listed object waits for the read button.
    LesenButton_Click();
    bInListClick = false;
    changed();
}

void ObjAccessLogic::MbAdrTextbox_Change(const QString& text)
{
    state_.address = text;
    // While the flag is up, before the first load and after an unload, the text is kept but starts
    // no search and no read.
    if (bNoAdrChange) return;
    // The old value and hex belong to the previous address and would pass for those of the new
    // one.
    state_.value.clear();
    state_.hex.clear();
    takeAddressRegister();
    qint16 index = 0, subindex = 0;
    Util::registerToObject(lAktModbusAdr, index, subindex);
    selectObjName(index, subindex);
    changed();
}

// Marks the list entry that fits an address. An object outside the list, or one without a
// monitoring text, takes the selection and the full name away.
void ObjAccessLogic::selectObjName(qint16 index, qint16 subindex)
{
    const parameter* p = list_.getParameter(index, subindex);
    if (p && !p->monitoring.isEmpty()) {
        // Entries are found by short name; if a name is listed twice, the last one is marked.
        const int entry = static_cast<int>(state_.names.lastIndexOf(p->ShortName));
        if (entry >= 0) {
            ObjNameList_Click(entry);
            return;
        }
    }
    if (state_.selectedName >= 0) {
        state_.selectedName = -1;
        state_.fullName.clear();
    }
}

void ObjAccessLogic::LesenButton_Click()
{
    // The register is taken afresh from the box, so the read follows the text as it stands now and
    // not an earlier lAktModbusAdr.
    takeAddressRegister();
    qint16 index = 0, subindex = 0;
    Util::registerToObject(lAktModbusAdr, index, subindex);
    if (index == 0 || subindex == 0) {
        state_.value.clear();
        state_.hex.clear();
        changed();
        return;
    }
    setDatentyp(lAktModbusAdr);
    const QString answer = access_.readObject(index, subindex, QString());
    // An empty answer leaves both boxes empty, so a failed read cannot be taken for a value of 0.
    state_.hex = answer;
    state_.value = answer.isEmpty() ? QString() : decimalText(Util::hexToValue(answer, sDatentyp));
    changed();
}

void ObjAccessLogic::SchreibenButton_Click()
{
    takeAddressRegister();
    qint16 index = 0, subindex = 0;
    Util::registerToObject(lAktModbusAdr, index, subindex);
    // Without an object nothing is sent, and the typed value stays in its box.
    if (index == 0 || subindex == 0) return;
    setDatentyp(lAktModbusAdr);
    // The typed text is handed on as the number the link reads in it: the
    // number it begins with, rounded halves to the even neighbour, no number
    // 0; "0x" digits read by the object's data type (0xFFFF is -1 for an
    // INT16 object). Not sent: a text the link would read as another number
    // than the one typed ("1,5" as 1, "-0x10" as 0), or a value the type
    // cannot hold ("70000" cut to a word, corrupted data). The refusal is
    // reported where the link reports a refused write, and the window shows
    // a failed write.
    TypedValueRule rule = dataTypeRule(sDatentyp);
    rule.leadingNumber = true;
    const TypedValueCheck check = checkTypedValue(app_, state_.value, rule);
    QString answer;
    if (check.value)
        answer = access_.writeObject(index, subindex, decimalText(*check.value));
    else
        Util::reportParameterError(app_, index, subindex, check.refusal);
    // Both boxes now show what came back from the write in place of the typed text. After a
    // refused value the answer is empty, and so is the hex box.
    state_.hex = answer;
    state_.value = decimalText(Util::hexToValue(answer, sDatentyp));
    changed();
}

void ObjAccessLogic::MonitorButton_Click()
{
    lAktModbusAdr = Util::addressTextToRegister(state_.address);
    bNoAdrChange = true;
    if (lAktModbusAdr == 0) {
        state_.address.clear();
        bNoAdrChange = false;
        changed();
        return;
    }
    // The typed text is replaced by the current protocol's form of the same register.
    state_.address = Util::registerAddressText(app_, lAktModbusAdr);
    bNoAdrChange = false;
    qint16 index = 0, subindex = 0;
    Util::registerToObject(lAktModbusAdr, index, subindex);
    if (index == 0 || subindex == 0) {
        changed();
        return;
    }
    const parameter* p = list_.getParameter(index, subindex);
    sDatentyp = p ? p->datentyp : QString::fromUtf16(Util::kUint32);
    // The search covers all rows but the last and returns the last when none of them is free. With
    // rows 1 to 5 in use the new object thus goes to row 6 and replaces what stood there. A free
    // row higher up is filled first, and the same object may stand in several rows.
    auto free = std::find_if(state_.rows.begin(), state_.rows.end() - 1,
                             [](const Row& row) { return row.address.isEmpty(); });
    *free = Row{p ? p->ShortName : QString(), Util::registerAddressText(app_, lAktModbusAdr), {}, {}, {}};
    // Adding a row starts the watching again after a failed read or the check box has stopped it.
    state_.monitorInactive = false;
    changed();
}

void ObjAccessLogic::MonInactiveCheck_Click(bool checked)
{
    state_.monitorInactive = checked;
    changed();
}

// The rows below move up one place and the last becomes free: deleting row 2 of four puts rows 3
// and 4 in places 2 and 3. Closing the gap matters because the tick stops at the first free row.
void ObjAccessLogic::deleteRow(int row)
{
    if (row < 1 || row > kMonitorRows) return;
    auto at = state_.rows.begin() + (row - 1);
    std::move(at + 1, state_.rows.end(), at);
    state_.rows.back() = Row{};
    changed();
}

void ObjAccessLogic::MonTimer_Timer()
{
    if (state_.monitorInactive || !state_.visible) return;
    for (Row& row : state_.rows) {
        // A free row ends the tick: the rows below it wait until it is deleted.
        if (row.address.isEmpty()) break;
        QString value, unit, hex;
        bool failed = false;
        // A row whose name the parameter list knows is read through its parameter, which also
        // supplies the unit and its own way of writing the value. Other rows are read by their
        // address and shown as a plain UINT32 number without a unit.
        if (parameter* p = list_.getParameterByParamName(row.name); p && !row.name.isEmpty()) {
            failed = !p->receiveFromDevice();
            value = p->getValueAsString();
            unit = p->einheit;
            hex = p->getValueAsHex();
        } else {
            qint16 index = 0, subindex = 0;
            Util::registerToObject(Util::addressTextToRegister(row.address), index, subindex);
            hex = access_.readObject(index, subindex, QString());
            failed = hex.isEmpty();
            value = decimalText(Util::hexToValue(hex, QStringView(Util::kUint32)));
        }
        // One failure stops the watching as a whole until the check box is cleared or a row is
        // added, so a dead link is not asked again each second. Rows above already have their new
        // values; those below keep their old ones.
        if (failed) {
            state_.monitorInactive = true;
            row.value = QString::fromLatin1(objaccess::kFailedValue);
            row.unit.clear();
            changed();
            return;
        }
        row.value = value;
        row.unit = unit;
        row.hex = hex;
    }
    changed();
}

void ObjAccessLogic::saveRows() const
{
    QSettings settings = userSettingsOf(app_);
    // Registers are stored, not address texts, so the next load can show the rows in the form of
    // whichever protocol is current then.
    for (int row = 1; row <= kMonitorRows; ++row)
        settings.setValue(rowKey(row),
                          QString::number(Util::addressTextToRegister(state_.rows[static_cast<std::size_t>(row - 1)].address)));
    settings.sync();
}

bool ObjAccessLogic::Form_QueryUnload(bool byUser, bool minimised, int left, int top)
{
    // Without a loaded window the rows are empty, and saving them would overwrite the stored ones.
    if (!state_.loaded) return false;
    // A minimised window's place is not stored; the place saved earlier stays.
    if (!minimised) {
        QSettings settings = userSettingsOf(app_);
        settings.setValue(windowKey("_Left"), left);
        settings.setValue(windowKey("_Top"), top);
        state_.left = left;
        state_.top = top;
    }
    saveRows();
    // Closing by the user just hides the window: true tells the form to stay loaded, with its rows
    // and boxes kept for the next show().
    if (byUser) {
        state_.visible = false;
        changed();
        return true;
    }
    return false;
}

void ObjAccessLogic::unload()
{
    if (!state_.loaded) return;
    const Place place = currentPlace ? currentPlace() : Place{false, state_.left, state_.top};
    // This must come before the state is cleared below, since saveRows takes the registers from
    // the rows' address texts.
    Form_QueryUnload(false, place.minimised, place.left, place.top);
    monTimer_.stop();
    state_ = State{};
    // Text changes that arrive after the unload are stored but no longer search or read.
    bNoAdrChange = true;
    changed();
}

QStringList ObjAccessLogic::monitorAddressTexts() const
{
    QStringList texts;
    if (state_.loaded) {
        // Free rows are given as empty texts, so the position in the list remains the row number.
        for (const Row& row : state_.rows) texts << row.address;
        return texts;
    }
    // Not loaded: the rows it would show, from the stored registers, without
    // a hidden load. Lost data otherwise: that load reads each row's object
    // and stops at the first that does not answer, and the rows after it
    // would be written as 0,0.
    const QSettings settings = userSettingsOf(app_);
    for (int row = 1; row <= kMonitorRows; ++row) {
        const qint32 registerNumber = settings.value(rowKey(row), 0).toInt();
        qint16 index = 0, subindex = 0;
        Util::registerToObject(registerNumber, index, subindex);
        texts << (index == 0 || subindex == 0 ? QString() : Util::registerAddressText(app_, registerNumber));
    }
    return texts;
}

void ObjAccessLogic::clearMonitorRows()
{
    // Loading comes first; a load after the clearing would bring the rows back from the settings.
    // The settings themselves change at the next saveRows.
    ensureLoaded();
    state_.rows = {};
    gMonitorRegisters = {};
    changed();
}

void ObjAccessLogic::setMonitorRow(int row, const QString& name, const QString& address)
{
    // The row counts from 0 here, unlike in deleteRow.
    if (row < 0 || row >= kMonitorRows) return;
    ensureLoaded();
    state_.rows[static_cast<std::size_t>(row)] = Row{name, address, {}, {}, {}};
    gMonitorRegisters[static_cast<std::size_t>(row)] = Util::addressTextToRegister(address);
    changed();
}

void ObjAccessLogic::emptyBoxes()
{
    state_.address.clear();
    state_.value.clear();
    state_.hex.clear();
    sAdrText.clear();
    changed();
}

void ObjAccessLogic::takeAdrText(std::optional<double> index, std::optional<double> subindex)
{
    // For example index 2 and subindex 3 give 2 x 256 + 3 x 2 = 518. The sum stays a double so
    // that the range check below can see a result too large for a 32-bit register before it is
    // cast.
    const double register_ = index && subindex ? *index * 256 + *subindex * 2 : 0;
    if (!index || !subindex || register_ < std::numeric_limits<qint32>::min() ||
        register_ > std::numeric_limits<qint32>::max()) {
        state_.address.clear();
        sAdrText.clear();
        changed();
        return;
    }
    // A result carries a leading blank, " 518" for the example above. If index or subindex is 0 or
    // less, the box's text is given back instead.
    sAdrText = *index > 0 && *subindex > 0 ? u' ' + QString::number(static_cast<qint64>(register_)) : state_.address;
}

// Splits at the first point: "2.3" is index 2, subindex 3, and gives " 518". A colon marks a
// CANopen text and ".1." a DeviceNet one. Without a point, or with nothing after it, the text is
// handed back as it is.
void ObjAccessLogic::getMbAdrText()
{
    const QString& text = state_.address;
    if (text.contains(u':') || text.contains(QStringLiteral(".1."))) return emptyBoxes();
    const qsizetype point = text.indexOf(u'.');
    if (point < 0 || point + 1 >= text.size()) {
        sAdrText = text;
        return;
    }
    takeAdrText(wholePart(QStringView(text).left(point)), wholePart(QStringView(text).mid(point + 1)));
}

// The index is written 100 higher here: "102.1.3" is index 102 - 100 = 2, subindex 3, and gives "
// 518".
void ObjAccessLogic::getDnMbAdrText()
{
    const QString& text = state_.address;
    if (text.contains(u':')) return emptyBoxes();
    const qsizetype at = text.indexOf(QStringLiteral(".1."));
    if (at < 0 || at + 3 >= text.size()) {
        sAdrText = text;
        return;
    }
    std::optional<double> index = wholePart(QStringView(text).left(at));
    if (index) *index -= 100;
    takeAdrText(index, wholePart(QStringView(text).mid(at + 3)));
}

// Index and subindex are hexadecimal, the index counted from 3000: "3002:3" is index 2, subindex
// 3, and gives " 518". Any point marks a text in one of the other two forms. Both parts reach
// takeAdrText as numbers, so from here it can empty the address box just for a register out of
// range.
void ObjAccessLogic::getCoMbAdrText()
{
    const QString& text = state_.address;
    if (text.contains(u'.')) return emptyBoxes();
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0 || colon + 1 >= text.size()) {
        sAdrText = text;
        return;
    }
    const QStringView uint32 = QStringView(Util::kUint32);
    const double index =
        Util::hexToValue(QStringView(text).left(colon), uint32) - Util::hexToValue(QStringLiteral("3000"), uint32);
    takeAdrText(index, Util::hexToValue(QStringView(text).mid(colon + 1), QStringView(Util::kUint16)));
}

} // namespace qoma::gui
