// Every editor of the program where a user types a value for the drive, and
// the script and parameter-file roads that bring values from files, as the
// program builds them and connected to the simulated drive over its own
// serial Modbus link: the same hostile texts through each (a number after a
// no-break space, carriage return, vertical tab or ideographic space; more
// decimals than the object shows; a comma where the locale has none; no text;
// letters; a "0x" in a decimal field; the limits of the object's type and of
// its description and one beyond each; a file road takes those its lines can
// hold). Each field reads them as its window does (as a whole, or by the
// number a text begins with); what each stores or sends is the value the one
// typed-value checker gives by that reading (rounded as it is written), or
// nothing at all; a value beyond the description's limits is sent as typed
// where the window keeps no limit (the drive then keeps its own value), and
// leaves the value held where the window keeps them (the parameter window's
// cell). (The motion-sequence grid and record box and the recording window's
// trigger and tune fields have tables of such texts of their own beside their
// windows.)
#include "connection/SerialProgram.h"

#include "connection/frmObjAccess.h"

#include "core/AddressTexts.h"
#include "core/NumberReading.h"
#include "files/LoadSave.h"
#include "files/ScriptFile.h"
#include "io/IoFlexLogic.h"
#include "io/IoWindows.h"
#include "mainwindow/MenuEntries.h"
#include "operation/OperationPanelLogic.h"
#include "operation/OperationPanelWindow.h"
#include "params/ParaListe.h"
#include "params/ParameterTableModel.h"
#include "params/TypedValue.h"
#include "paramwindow/ParameterWindowLogic.h"
#include "paramwindow/ValueEditorDelegate.h"
#include "program/RecordingWiring.h"
#include "recorder/RecorderState.h"
#include "recordwindow/RecordWindow.h"
#include "recordwindow/RecordWindowLogic.h"
#include "recordwindow/SignalTexts.h"
#include "support/ModalWindowAnswer.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace qoma::guitest {
namespace {

using namespace gui;

// The texts every editor gets; each editor adds its own limits and one beyond.
const char16_t* const kHostileTexts[] = {
    u"\u00A05", u"\r5", u"\v5", u"\u30005", u"9999.991", u"5000.0004", u"1,5", u"", u"abc", u"12abc", u"0x10",
};

struct Editor {
    std::string name;
    // The checker's rule for the editor's field.
    TypedValueRule rule;
    // Types the text and commits it (and sends, where the editor sends).
    std::function<void(const QString&)> type;
    // What the editor holds now: the value stored, or the drive's value of
    // the object it writes (device units).
    std::function<std::optional<double>()> held;
    // The object the editor writes; none for an editor that only stores.
    std::optional<std::pair<qint16, qint16>> object;
    // The texts the road can carry (a file line holds no line end, and only
    // what its code page writes); none: every text.
    std::function<bool(const QString&)> carries;
    // The description's limits of the object, where they are narrower than
    // its type: the drive holds no value beyond them.
    std::optional<std::pair<double, double>> limits = {};
    // Whether a value beyond them is sent (else it leaves the value held).
    bool sendsBeyondLimits = true;
};

// The rule within what the parameter's data type holds.
TypedValueRule withinType(TypedValueRule rule, const parameter& p)
{
    const TypedValueRule type = dataTypeRule(p.datentyp);
    rule.minimum = type.minimum;
    rule.maximum = type.maximum;
    return rule;
}

// A parameter's rule as its field takes it: shown as the parameter shows
// it, within what its data type holds.
TypedValueRule typeRule(const parameter& p)
{
    return withinType(typedValueRule(p), p);
}

// The same, read as the parameter's text road reads it.
TypedValueRule textRule(const parameter& p)
{
    return withinType(parameterTextRule(p), p);
}

// A field read by the number its text begins with, as a command's box reads it.
TypedValueRule boxRule(const parameter& p)
{
    TypedValueRule rule = typeRule(p);
    rule.leadingNumber = true;
    rule.keepFraction = true;
    return rule;
}

// The parameter's limits where the description narrows its type.
std::optional<std::pair<double, double>> limitsOf(const parameter& p)
{
    const TypedValueRule type = dataTypeRule(p.datentyp);
    if (p.wertMin <= type.minimum && p.wertMax >= type.maximum) return std::nullopt;
    return std::pair{std::max(p.wertMin, type.minimum), std::min(p.wertMax, type.maximum)};
}

// Where a field takes hexadecimal text, also an object's bits: what a file
// road reads of its own accord (a plain number) differs from the checker's
// value there.
const QStringList kBitsTexts = {QStringLiteral("0xFFFFFFFF"), QStringLiteral("0xFFFF"), QStringLiteral("0x80000000")};

// A text a Windows-1252 file line can hold as one field: no line end, no
// character beyond Latin-1 (the code page's other characters are not among
// the texts), and, where fields are split at commas, no comma.
std::function<bool(const QString&)> fileField(bool commaSplits)
{
    return [commaSplits](const QString& text) {
        for (const QChar c : text)
            if (c == u'\r' || c == u'\n' || c.unicode() > 0xFF || (commaSplits && c == u',')) return false;
        return true;
    };
}

QString shown(double deviceValue, qint16 decimals)
{
    if (decimals <= 0) return QString::number(static_cast<qint64>(deviceValue));
    return QString::number(deviceValue / std::pow(10.0, decimals), 'f', decimals);
}

class TypedValuesEverywhere : public SerialProgramTest {
protected:
    TypedValuesEverywhere() { QLocale::setDefault(QLocale::c()); }
    ~TypedValuesEverywhere() override { QLocale::setDefault(QLocale::c()); }

    MainWindowLogic& connect()
    {
        storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("115200"), QStringLiteral("E,8,1"),
                            QStringLiteral("1"), QStringLiteral("2"), verbser::kMultidrop);
        MainWindowLogic& main = load();
        ModalWindowAnswer connect("frmVerbindSer", [](QWidget& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        main.mnuConnect_Click();
        for (const auto& message : test.messages.shown) ADD_FAILURE() << message.text.toStdString();
        test.messages.shown.clear();
        return main;
    }

    parameter& param(const char* name)
    {
        parameter* p = program.parameters().getParameterByName(QString::fromLatin1(name));
        if (!p) throw std::runtime_error(name);
        return *p;
    }
    // The drive's value of the object, read by the parameter's data type.
    std::optional<double> driveValue(const parameter& p) const
    {
        const auto bits = drive.value(static_cast<std::uint16_t>(p.Index), static_cast<std::uint16_t>(p.subindex));
        if (!bits) return std::nullopt;
        if (p.datentyp == QStringLiteral("INT32")) return static_cast<qint32>(*bits);
        if (p.datentyp == QStringLiteral("INT16")) return static_cast<qint16>(*bits);
        return *bits;
    }
    std::size_t writesTo(std::pair<qint16, qint16> object) const
    {
        std::size_t count = 0;
        for (const auto& access : drive.accessLog())
            count += access.kind == sim::AccessKind::Write && access.index == object.first &&
                     access.subindex == object.second;
        return count;
    }

    // The parameter window's value cell: the real delegate commits into the
    // real model, and the window's send writes the group shown.
    Editor parameterCell(const char* name)
    {
        parameter& p = param(name);
        ParameterWindowLogic& window = program.parameterWindow();
        return {std::string("parameter window value cell, ") + name,
                textRule(p),
                [&window, &p](const QString& text) {
                    // The parameter's group shown, as a click in the tree shows it.
                    const ParameterTree& tree = window.tree();
                    for (int i = 1; i <= tree.count(); ++i)
                        if (tree.node(i).key == p.gruppe->name && tree.node(i).tag == QStringView(u"GRUPPE"))
                            window.tvwGruppen_NodeClick(i);
                    ASSERT_GE(window.model().rowOf(&p), 0);
                    ValueEditorDelegate delegate(window);
                    QLineEdit line;
                    line.setText(text);
                    const int row = window.model().rowOf(&p);
                    delegate.setModelData(&line, &window.model(),
                                          window.model().index(row, ParameterTableModel::kValue));
                    window.sendButton_Click();
                },
                [this, &p] { return driveValue(p); },
                std::pair{p.Index, p.subindex},
                {},
                limitsOf(p),
                false};
    }

    // The object access window writes by the object's data type alone.
    Editor objectAccess(const char* name)
    {
        parameter& p = param(name);
        ObjAccessLogic& window = program.objectMonitor();
        TypedValueRule rule = dataTypeRule(p.datentyp);
        rule.leadingNumber = true;
        return {std::string("object access window, ") + name,
                rule,
                [this, &window, &p](const QString& text) {
                    window.MbAdrTextbox_Change(
                        Util::registerAddressText(test.state, Util::objectToRegister(p.Index, p.subindex)));
                    window.setValueText(text);
                    window.SchreibenButton_Click();
                },
                [this, &p] { return driveValue(p); },
                std::pair{p.Index, p.subindex},
                {}};
    }

    Editor panelField(const char* name, OperationPanelLogic::TextBox box, std::function<void()> press,
                      std::function<void(TypedValueRule&)> adjust = {})
    {
        parameter& p = param(name);
        TypedValueRule rule = boxRule(p);
        if (adjust) adjust(rule);
        OperationPanelLogic& panel = program.operationPanel().panel();
        return {std::string("operation panel, ") + name, rule,
                [&panel, box, press](const QString& text) {
                    panel.textChanged(box, text);
                    press();
                },
                [this, &p] { return driveValue(p); }, std::pair{p.Index, p.subindex}, {}, limitsOf(p)};
    }

    Editor encoderPosition()
    {
        parameter& p = param("DEVICE_SETENCPOSUSR");
        EncoderPositionLogic& window = program.operationPanel().encoderWindow();
        TypedValueRule rule = typeRule(p);
        rule.leadingNumber = true;
        return {"encoder position window",
                rule,
                [&window](const QString& text) {
                    window.setPositionText(text);
                    window.cmdOk_Click();
                },
                [this, &p] { return driveValue(p); },
                std::pair{p.Index, p.subindex},
                {},
                limitsOf(p)};
    }

    Editor ioSetValue()
    {
        IoFlexLogic& io = program.ioWindows().flex();
        parameter* p = io.model().anaIO(1).SollWert.mPar;
        EXPECT_NE(p, nullptr);
        return {"IO window set value", typeRule(*p), [&io](const QString& text) { io.enterSetValue(1, text); },
                [this, p] { return driveValue(*p); }, std::pair{p->Index, p->subindex}, {}, limitsOf(*p)};
    }

    QString writeFile(const char* name, const QByteArray& bytes)
    {
        const QString path = test.state.programFolder + u'/' + QString::fromLatin1(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    // A script file of one line that writes the object, run as the program runs it.
    Editor scriptLine(qint16 index, qint16 subindex, const QString& dataType)
    {
        return {QStringLiteral("script file, %1.%2").arg(index).arg(subindex).toStdString(), objectBitsRule(dataType),
                [this, index, subindex](const QString& text) {
                    const QByteArray line = QStringLiteral("write %1 %2 ").arg(index).arg(subindex).toLatin1() +
                                            text.toLatin1() + "\r\n";
                    program.scriptFile().loadScriptFile(writeFile("run.qre", line));
                },
                [this, index, subindex, dataType]() -> std::optional<double> {
                    const auto bits =
                        drive.value(static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(subindex));
                    if (!bits) return std::nullopt;
                    if (dataType == QStringLiteral("INT32")) return static_cast<qint32>(*bits);
                    if (dataType == QStringLiteral("INT16")) return static_cast<qint16>(*bits);
                    return *bits;
                },
                std::pair{index, subindex}, fileField(false)};
    }

    // A parameter file of the connected drive with one value, loaded online:
    // the value is kept as the parameter's unsent edit.
    Editor parameterFileLine(const char* name)
    {
        parameter& p = param(name);
        const QString saved = test.state.programFolder + QStringLiteral("/saved.qrx");
        EXPECT_TRUE(program.loadSave().saveParameterFile(saved));
        QFile file(saved);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray all = file.readAll();
        // The header of the drive's own file, so that the load takes it.
        const QByteArray header = all.left(all.indexOf("\r\n\r\n") + 4);
        return {std::string("parameter file, ") + name, objectBitsRule(p.datentyp),
                [this, &p, header](const QString& text) {
                    const QByteArray bytes = header + "[Parameter]\r\n" +
                                             QStringLiteral("%1,%2,").arg(p.Index).arg(p.subindex).toLatin1() +
                                             text.toLatin1() + ",\"" + p.ShortName.toLatin1() + "\"\r\n\r\n";
                    program.loadSave().loadParameterFile(writeFile("one.qrx", bytes));
                },
                [&p]() -> std::optional<double> { return p.wertUser; }, {}, fileField(true)};
    }

    Editor triggerFilter(RecordWindowLogic& window)
    {
        TypedValueRule rule;
        rule.minimum = 0;
        rule.maximum = 65535;
        return {"recording window trigger filter", rule, [&window](const QString& text) { window.txtFilter_Change(text); },
                [this]() -> std::optional<double> { return program.recorder().gTrigger.Dialog.valFilter; }, {}, {}};
    }
};

// What an editor holds after each text: the checker's value, or what it held
// before (and, for one that writes, no write at all).
void walk(const Editor& editor, const std::function<std::size_t()>& writes)
{
    const TypedValueRule& rule = editor.rule;
    QStringList texts;
    for (const char16_t* text : kHostileTexts) texts << QString::fromUtf16(text);
    texts << shown(rule.minimum, rule.decimals) << shown(rule.maximum, rule.decimals)
          << shown(rule.minimum - 1, rule.decimals) << shown(rule.maximum + 1, rule.decimals);
    const double lowest = editor.limits ? editor.limits->first : rule.minimum;
    const double highest = editor.limits ? editor.limits->second : rule.maximum;
    if (editor.limits)
        texts << shown(lowest, rule.decimals) << shown(highest, rule.decimals) << shown(lowest - 1, rule.decimals)
              << shown(highest + 1, rule.decimals);
    if (rule.form == TypedForm::Hexadecimal) texts << kBitsTexts;
    if (editor.carries) texts.removeIf([&](const QString& text) { return !editor.carries(text); });
    // A value each text is taken after, so a taken text shows as a change.
    const QString reset = shown(lowest + 2 <= highest ? lowest + 2 : lowest, rule.decimals);
    const std::optional<double> resetValue = checkedNumber(reset, rule);
    ASSERT_TRUE(resetValue.has_value()) << editor.name;
    int taken = 0;
    for (const QString& text : texts) {
        SCOPED_TRACE(editor.name + " '" + text.toStdString() + "'");
        editor.type(reset);
        ASSERT_EQ(editor.held(), resetValue);
        const std::size_t writesBefore = writes();
        // The value as the object gets it: a fraction kept is rounded as it is written.
        std::optional<double> checked = checkedNumber(text, rule);
        if (checked) checked = std::nearbyint(*checked);
        editor.type(text);
        if (checked && (*checked < lowest || *checked > highest)) {
            // Beyond the description's limits: sent, and the drive takes it or
            // keeps its value; or, where the window keeps the limits, the value
            // held stays and nothing is sent.
            if (editor.sendsBeyondLimits) {
                EXPECT_GT(writes(), writesBefore) << "a value beyond the description's limits was not sent";
                const std::optional<double> held = editor.held();
                EXPECT_TRUE(held == resetValue || held == checked);
            } else {
                EXPECT_EQ(editor.held(), resetValue);
                EXPECT_EQ(writes(), writesBefore);
            }
        } else if (checked) {
            ++taken;
            EXPECT_EQ(editor.held(), checked);
        } else {
            EXPECT_EQ(editor.held(), resetValue);
            EXPECT_EQ(writes(), writesBefore) << "a refused text was sent";
        }
    }
    // The blank-led numbers and the limits were taken (where 5 is a value).
    EXPECT_GE(taken, 2) << editor.name;
}

TEST_F(TypedValuesEverywhere, EveryEditorHoldsTheCheckersValueOrNothing)
{
    MainWindowLogic& main = connect();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    test.state.gExpertMode = true;
    main.menuCommand(QString::fromLatin1(menu::kParaFenster));
    OperationPanelLogic& panel = program.operationPanel().panel();
    std::vector<Editor> editors = {
        parameterCell("CURCTR_RAMP"),
        parameterCell("DATSET_DATADELAY"),
        // A description's INT32 without limits: the drive takes the type's range.
        objectAccess("HOME_STARTSETPOS"),
        panelField("HOME_STARTSETPOS", OperationPanelLogic::TextBox::SetPosition,
                   [&panel] { panel.motion().MasssetzenButton_Click(); }),
        panelField("GEAR_NUMERATOR", OperationPanelLogic::TextBox::Numerator,
                   [&panel] {
                       panel.textChanged(OperationPanelLogic::TextBox::Denominator, QStringLiteral("1"));
                       panel.motion().GearFaktorOkButton_Click();
                   }),
        panelField("POSPRF_SPDTARGETUSR", OperationPanelLogic::TextBox::Speed,
                   [&panel] { panel.motion().SpeedOkButton_Click(); }),
        encoderPosition(),
        ioSetValue(),
        // The recorder's UINT16 by its table, a description's INT32 without limits.
        scriptLine(50, 9, QStringLiteral("UINT16")),
        scriptLine(34, 2, QStringLiteral("INT32")),
        parameterFileLine("CURCTR_RAMP"),
        parameterFileLine("DATSET_DATADELAY"),
    };
    main.menuCommand(QStringLiteral("mnuAufzeichnung"));
    RecordWindowLogic* recording = program.recordingWiring().window().logic();
    ASSERT_NE(recording, nullptr);
    editors.push_back(triggerFilter(*recording));

    for (const Editor& editor : editors) {
        const auto writes = [&]() -> std::size_t { return editor.object ? writesTo(*editor.object) : 0; };
        walk(editor, writes);
        test.messages.shown.clear();
    }
}

// The object monitor's Write, as a user types into its shown window and
// presses its button: the value box is sent as the link reads it (the number
// it begins with, rounded halves to the even neighbour, none as 0; "0x"
// digits by the object's data type), read back from the drive; a text the
// link would read as another number, or a value the type cannot hold, is
// not sent, and the drive keeps its value.
TEST_F(TypedValuesEverywhere, TheObjectMonitorWritesTheNumberItsValueBoxBeginsWith)
{
    connect();
    test.state.gExpertMode = true;
    program.showObjectMonitor();
    frmObjAccess* form = program.objectMonitorForm();
    ASSERT_NE(form, nullptr);
    form->window()->show();
    form->activateWindow();
    QApplication::setActiveWindow(form->window());
    const auto typeInto = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), box);
        // Ctrl+A is the main window's object access: the text is selected
        // from its end.
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        ASSERT_EQ(box->text(), text);
    };
    const parameter& position = param("HOME_STARTSETPOS"); // INT32
    const parameter& delay = param("FSCOPE_DELAYTRIG");    // INT16
    const struct {
        const parameter* object;
        const char* typed;
        std::optional<double> held; // none: refused, the value before kept
    } rows[] = {
        {&position, "12abc", 12},
        {&position, "-5", -5},
        {&position, "", 0},
        {&position, "abc", 0},
        {&position, "2.5", 2},
        {&position, "3.5", 4},
        {&position, "0x10", 16},
        {&position, "1,5", std::nullopt},
        {&position, "-0x10", std::nullopt},
        {&position, "4294967296", std::nullopt},
        {&delay, "0xFFFF", -1},
        {&delay, "7 ms", 7},
        {&delay, "70000", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.object->ObjID.toStdString() + " '" + row.typed + "'");
        const std::pair<qint16, qint16> object{row.object->Index, row.object->subindex};
        ASSERT_NO_FATAL_FAILURE(
            typeInto(form->MbAdrTextbox,
                     Util::registerAddressText(test.state, Util::objectToRegister(object.first, object.second))));
        const std::optional<double> before = driveValue(*row.object);
        const std::size_t writesBefore = writesTo(object);
        ASSERT_NO_FATAL_FAILURE(typeInto(form->WertTextbox, QString::fromLatin1(row.typed)));
        form->SchreibenButton->setFocus();
        QTest::keyClick(form->SchreibenButton, Qt::Key_Space);
        if (row.held) {
            EXPECT_EQ(writesTo(object), writesBefore + 1);
            EXPECT_EQ(driveValue(*row.object), row.held);
            EXPECT_EQ(form->WertTextbox->text(), QString::number(*row.held));
        } else {
            EXPECT_EQ(writesTo(object), writesBefore);
            EXPECT_EQ(driveValue(*row.object), before);
            EXPECT_EQ(form->WertTextbox->text(), QStringLiteral("0"));
        }
    }
    EXPECT_TRUE(test.messages.shown.empty());
}

// A recorded object's address typed as a signal or trigger text: its index
// and subindex are the checker's decimal numbers, rounded to 16 bits signed
// with halves to the even neighbour, or no address.
TEST(TypedValuesInTexts, SignalAndTriggerAddressesTakeTheCheckersNumbers)
{
    TypedValueRule anyNumber;
    anyNumber.minimum = -std::numeric_limits<double>::max();
    anyNumber.maximum = std::numeric_limits<double>::max();
    anyNumber.keepFraction = true;
    QStringList texts;
    for (const char16_t* text : kHostileTexts) texts << QString::fromUtf16(text);
    texts << QStringLiteral("-32768") << QStringLiteral("32767") << QStringLiteral("-32769") << QStringLiteral("32768")
          << QStringLiteral("4.5") << QStringLiteral("-32768.5") << QStringLiteral("32767.5");
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        std::optional<double> checked = checkedNumber(text, anyNumber);
        if (checked) checked = Util::roundHalfEven(*checked);
        const bool fits = checked && *checked >= -32768 && *checked <= 32767;
        const ParsedAddress trigger = parseTriggerAddress(QStringLiteral("7.") + text);
        const ParsedAddress signal = parseSignalAddress(QStringLiteral("S16:7.") + text);
        EXPECT_EQ(trigger.ok, fits);
        EXPECT_EQ(signal.ok, fits);
        EXPECT_EQ(trigger.overflow, checked && !fits);
        if (fits) {
            EXPECT_EQ(trigger.subindex, *checked);
            EXPECT_EQ(signal.subindex, *checked);
        }
    }
}

} // namespace
} // namespace qoma::guitest
