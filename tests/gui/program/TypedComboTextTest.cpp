// Every editable combo box of the program, as the program builds it and
// connected to the simulated drive over its own serial Modbus link, clicked
// into and typed into as a user does (keys to the focused widget): a text
// typed into the box (a beginning of an entry, an entry in other letter case)
// is the text the program takes when the box's own road takes it (Enter,
// Escape, Tab, a click away): no entry completes it, none that only
// resembles it takes its place, none is chosen by it; and Enter reaches each
// box's own Enter handling.
#include "SerialRecordsProgram.h"

#include "connection/frmVerbindSer.h"
#include "io/IoWindows.h"
#include "io/frmCapture.h"
#include "link/VerbindCanLogic.h"
#include "mainwindow/MenuEntries.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmVerbindCAN.h"
#include "operation/OperationPanelWindow.h"
#include "operation/frmOperation.h"
#include "params/ParaListe.h"
#include "params/ParameterTableModel.h"
#include "params/paraGruppe.h"
#include "paramwindow/ParameterWindowLogic.h"
#include "paramwindow/frmParameter.h"
#include "program/OwnFieldbusLinks.h"
#include "program/RecordingWiring.h"
#include "recorder/RecorderState.h"
#include "recordwindow/RecordWindow.h"
#include "recordwindow/RecordWindowLogic.h"
#include "recordwindow/frmAufzeichnung.h"
#include "support/ModalWindowAnswer.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qoma::guitest {
namespace {

using namespace gui;

// What the user does once the text is typed, and what the program then did.
struct Road {
    const char* name;
    std::function<void(QComboBox&)> take;
    std::function<void(QComboBox&, const QString& typed)> check;
};

struct TypedCombo {
    // The box's object name.
    QString name;
    // Shows the box and gives it, for each text anew.
    std::function<QComboBox*()> open;
    // Each the beginning of an entry or an entry in other letter case.
    QStringList texts;
    std::vector<Road> roads;
    // Run before each text.
    std::function<void()> reset = {};
};

void leftFor(QComboBox& box, const QWidget* elsewhere)
{
    EXPECT_NE(QApplication::focusWidget(), &box) << "the box kept the focus";
    if (elsewhere) {
        EXPECT_EQ(QApplication::focusWidget(), elsewhere);
    }
}

using Check = std::function<void(QComboBox&, const QString&)>;

Road enter(Check check)
{
    return {"Enter", [](QComboBox&) { press(Qt::Key_Return); }, std::move(check)};
}

Road escape(Check check)
{
    return {"Escape", [](QComboBox&) { press(Qt::Key_Escape); },
            [check = std::move(check)](QComboBox& box, const QString& typed) {
                EXPECT_EQ(QApplication::focusWidget(), &box);
                EXPECT_EQ(box.lineEdit()->text(), typed);
                check(box, typed);
            }};
}

Road tab(Check check)
{
    return {"Tab", [](QComboBox&) { press(Qt::Key_Tab); },
            [check = std::move(check)](QComboBox& box, const QString& typed) {
                leftFor(box, nullptr);
                check(box, typed);
            }};
}

// A click on another control of the box's window.
Road clickAway(std::function<QWidget*()> elsewhere, Check check)
{
    return {"click away", [elsewhere](QComboBox&) {
                QWidget* target = elsewhere();
                ASSERT_NE(target, nullptr);
                if (auto* other = qobject_cast<QComboBox*>(target); other && other->lineEdit()) target = other->lineEdit();
                QTest::mouseClick(target, Qt::LeftButton);
            },
            [elsewhere, check = std::move(check)](QComboBox& box, const QString& typed) {
                QWidget* target = elsewhere();
                leftFor(box, target && target->focusProxy() ? target->focusProxy() : target);
                check(box, typed);
            }};
}

void walk(const TypedCombo& row, QStringList& walked)
{
    walked << row.name;
    for (const Road& road : row.roads) {
        for (const QString& text : row.texts) {
            SCOPED_TRACE(row.name.toStdString() + " '" + text.toStdString() + "' " + road.name);
            if (row.reset) row.reset();
            QComboBox* box = row.open();
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isEditable() && box->isVisible() && box->isEnabled());
            ASSERT_EQ(box->objectName(), row.name);
            // The text is the beginning of an entry other than itself, or an
            // entry in other letter case.
            bool resembles = false;
            for (int i = 0; i < box->count(); ++i)
                resembles =
                    resembles || (box->itemText(i).startsWith(text, Qt::CaseInsensitive) && box->itemText(i) != text);
            ASSERT_TRUE(resembles);
            const int entries = box->count();
            clickInto(*box);
            type(text);
            EXPECT_EQ(box->lineEdit()->text(), text) << "the box put another text in place of the typed one";
            road.take(*box);
            road.check(*box, text);
            if (box == row.open()) {
                EXPECT_EQ(box->count(), entries) << "the typed text was added to the list";
            }
        }
    }
}

// Chooses the parameter's group in the tree; true when its value cell is
// then in the grid and editable.
bool showGroupWith(ParameterWindowLogic& parameters, const parameter& p)
{
    const ParameterTree& tree = parameters.tree();
    for (int i = 1; i <= tree.count(); ++i)
        if (tree.node(i).key == p.gruppe->name && tree.node(i).tag == QStringView(u"GRUPPE"))
            parameters.tvwGruppen_NodeClick(i);
    const int row = parameters.model().rowOf(&p);
    return row >= 0 &&
           (parameters.model().flags(parameters.model().index(row, ParameterTableModel::kValue)) & Qt::ItemIsEditable);
}

// A click into the parameter's value cell, as the user starts an edit: the
// value list it opens.
QComboBox* openValueList(frmParameter& grid, ParameterWindowLogic& parameters, const parameter& p)
{
    showGroupWith(parameters, p);
    const QModelIndex cell =
        grid.grid().model()->index(parameters.model().rowOf(&p), ParameterTableModel::kValue);
    grid.grid().scrollTo(cell);
    QTest::mouseClick(grid.grid().viewport(), Qt::LeftButton, {}, grid.grid().visualRect(cell).center());
    for (QComboBox* box : grid.grid().viewport()->findChildren<QComboBox*>(QStringLiteral("paramEditCombo")))
        if (box->isVisible()) return box;
    return nullptr;
}

class TypedComboText : public SerialProgramTest {};

TEST_F(TypedComboText, EveryEditableComboBoxTakesTheTextAsTyped)
{
    QStringList walked;
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("115200"), QStringLiteral("E,8,1"),
                        QStringLiteral("1"), QStringLiteral("2"), verbser::kMultidrop);
    MainWindowLogic& main = load();
    program.mainForm()->show();
    const auto noMessage = [this] {
        for (const auto& message : test.messages.shown) ADD_FAILURE() << message.text.toStdString();
        test.messages.shown.clear();
    };

    // The serial dialog: a typed text is the setting; Escape is no road out
    // of the dialog; Enter presses its default button and connects, with the
    // port as typed.
    bool answered = false;
    ModalWindowAnswer connect("frmVerbindSer", [&](QWidget& dialog) {
        if (std::exchange(answered, true)) return;
        auto& form = static_cast<frmVerbindSer&>(dialog);
        const VerbindSerLogic& logic = program.serialDialog();
        const auto shown = [](QComboBox* box) { return [box] { return box; }; };
        const auto roads = [&form](std::function<QString()> setting) {
            const Check taken = [setting, &form](QComboBox&, const QString& typed) {
                EXPECT_EQ(setting(), typed);
                EXPECT_TRUE(form.isVisible());
            };
            return std::vector<Road>{tab(taken), clickAway([&form] { return form.AdrTextbox; }, taken), escape(taken)};
        };
        for (const TypedCombo& row : {
                 TypedCombo{QStringLiteral("PortCombo"), shown(form.PortCombo), {QStringLiteral("COM"), QStringLiteral("com2")},
                            roads([&logic] { return logic.state().port; })},
                 TypedCombo{QStringLiteral("BaudrCombo"), shown(form.BaudrCombo), {QStringLiteral("3"), QStringLiteral("19")},
                            roads([&logic] { return logic.state().baudRate; })},
                 TypedCombo{QStringLiteral("FormatCombo"), shown(form.FormatCombo),
                            {QStringLiteral("N,8"), QStringLiteral("o,8,1")},
                            roads([&logic] { return logic.state().format; })},
             })
            walk(row, walked);
        form.BaudrCombo->setCurrentText(QStringLiteral("115200"));
        form.FormatCombo->setCurrentText(QStringLiteral("E,8,1"));
        ASSERT_TRUE(form.PortCombo->findText(QStringLiteral("COM21")) >= 0);
        clickInto(*form.PortCombo);
        type(QStringLiteral("com21"));
        press(Qt::Key_Return);
        if (form.isVisible()) {
            ADD_FAILURE() << "Enter did not press the default button";
            form.ConnectRS485Button->click();
        }
    });
    main.mnuConnect_Click();
    ASSERT_TRUE(answered);
    noMessage();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_EQ(program.serialDialog().state().port, QStringLiteral("com21"));

    // The CAN dialog: no default button, Enter presses nothing.
    OwnFieldbusLinks& own = program.ownFieldbusLinks();
    frmVerbindCAN& can = *own.canForm();
    can.show();
    const VerbindCanLogic& canLogic = own.canLogic();
    const auto canRoads = [&can](std::function<QString()> setting) {
        const Check taken = [setting, &can](QComboBox&, const QString& typed) {
            EXPECT_EQ(setting(), typed);
            EXPECT_TRUE(can.isVisible());
        };
        return std::vector<Road>{enter(taken), escape(taken), tab(taken),
                                 clickAway([&can] { return can.AdrTextbox; }, taken)};
    };
    walk({QStringLiteral("BaudCombo"), [&can] { return can.BaudCombo; }, {QStringLiteral("12"), QStringLiteral("2")},
          canRoads([&canLogic] { return canLogic.state().baud; })},
         walked);
    walk({QStringLiteral("HardwareCombo"), [&can] { return can.HardwareCombo; },
          {QStringLiteral("LPT1 E"), QStringLiteral("usb"), QStringLiteral("Pci")},
          canRoads([&canLogic] { return canLogic.state().hardware; })},
         walked);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    can.hide();

    // The recording window. The trigger: a typed text, the box left, is the
    // trigger text ("Pref" is itself a signal, and "Prefusr" the one before
    // it); Enter takes a listed text as it is and refuses any other. A
    // signal's short name typed and Enter is refused, none is added; the box
    // left adds nothing.
    main.menuCommand(QString::fromLatin1(menu::kAufzeichnung));
    RecordWindow& recording = program.recordingWiring().window();
    frmAufzeichnung* form = recording.form();
    ASSERT_NE(form, nullptr);
    RecordWindowLogic& window = *recording.logic();
    ASSERT_TRUE(window.state().cbSignale.items.contains(QStringLiteral("Pref")));
    ASSERT_TRUE(window.state().cbTrigger.items.contains(QStringLiteral("Pref")));
    const auto showTab = [form](int tab) {
        QTest::mouseClick(form->tabStrip, Qt::LeftButton, {}, form->tabStrip->tabRect(tab).center());
    };
    const Check triggerTaken = [this](QComboBox&, const QString& typed) {
        EXPECT_EQ(program.recorder().gTrigger.Dialog.valTriggerText, typed);
        EXPECT_TRUE(test.messages.shown.empty());
    };
    walk({QStringLiteral("cbTrigger"),
          [&] {
              showTab(1);
              return form->cbTrigger;
          },
          {QStringLiteral("Pref"), QStringLiteral("prefusr"), QStringLiteral("Iac")},
          {tab(triggerTaken), clickAway([&] { return form->txtVal1; }, triggerTaken), escape(triggerTaken),
           enter([this](QComboBox& box, const QString& typed) {
               if (typed == QStringLiteral("Pref")) {
                   EXPECT_EQ(program.recorder().gTrigger.Dialog.valTriggerText, typed);
                   EXPECT_EQ(box.lineEdit()->text(), typed);
                   EXPECT_TRUE(test.messages.shown.empty());
                   return;
               }
               EXPECT_EQ(program.recorder().gTrigger.Dialog.valTriggerText, QStringLiteral("Select signal"));
               EXPECT_EQ(box.lineEdit()->text(), QStringLiteral("Select signal"));
               ASSERT_EQ(test.messages.shown.size(), 1u);
               EXPECT_EQ(test.messages.shown.back().text, QStringLiteral("Wrong trigger parameter!"));
           })},
          [this] { test.messages.shown.clear(); }},
         walked);
    const Check nothingAdded = [&](QComboBox&, const QString&) {
        EXPECT_EQ(form->listSignale->count(), 0);
        EXPECT_TRUE(test.messages.shown.empty());
    };
    walk({QStringLiteral("cbSignale"),
          [&] {
              showTab(0);
              return form->cbSignale;
          },
          {QStringLiteral("Pref"), QStringLiteral("prefusr")},
          {enter([&](QComboBox& box, const QString&) {
               // The parser's box and the window's, once.
               EXPECT_EQ(form->listSignale->count(), 0);
               ASSERT_EQ(test.messages.shown.size(), 2u);
               EXPECT_EQ(test.messages.shown.back().text, QStringLiteral("Wrong signal parameter!"));
               EXPECT_EQ(box.lineEdit()->text(), QStringLiteral("Select signal"));
           }),
           escape(nothingAdded), tab(nothingAdded), clickAway([&] { return form->listSignale; }, nothingAdded)},
          [&] {
              window.RemoveAllSignal();
              test.messages.shown.clear();
          }},
         walked);

    // The capture window's lists: typing, Enter, Escape and leaving choose
    // nothing, and nothing goes to the drive.
    main.menuCommand(QString::fromLatin1(menu::kCapture));
    frmCapture* capture = program.ioWindows().captureForm();
    ASSERT_NE(capture, nullptr);
    ASSERT_FALSE(capture->rows.empty());
    CaptureRowWidget& unit = *capture->rows.front();
    const auto writes = [this] {
        const auto log = drive.accessLog();
        return std::count_if(log.begin(), log.end(),
                             [](const auto& access) { return access.kind == sim::AccessKind::Write; });
    };
    for (QComboBox* list : {unit.cbCapConf, unit.cbCapStr}) {
        // The beginning of an entry other than the one shown, and an entry in capitals.
        const int shown = list->currentIndex();
        ASSERT_GE(list->count(), 2);
        const QString entry = list->itemText(shown == 0 ? 1 : 0);
        std::ptrdiff_t before = 0;
        const Check noChoice = [&](QComboBox&, const QString&) {
            EXPECT_EQ(list->currentIndex(), shown) << "an entry was chosen";
            EXPECT_EQ(writes(), before) << "a choice went to the drive";
        };
        QComboBox* other = list == unit.cbCapConf ? unit.cbCapStr : unit.cbCapConf;
        walk({list->objectName(), [list] { return list; }, {entry.left(1), entry.toUpper()},
              {enter(noChoice), escape(noChoice), tab(noChoice), clickAway([other] { return other; }, noChoice)},
              [&] { before = writes(); }},
             walked);
    }

    // The parameter window's value list: typing into it, Enter, Escape and
    // leaving commit nothing.
    main.menuCommand(QString::fromLatin1(menu::kParaFenster));
    ParameterWindowLogic& parameters = program.parameterWindow();
    frmParameter* grid = program.parameterForm();
    ASSERT_NE(grid, nullptr);
    const auto showGroupOf = [&parameters](const parameter& p) { return showGroupWith(parameters, p); };
    // A value list with an entry other than its value whose beginning
    // completes to no entry before it, and none with its letters in other case.
    parameter* chosen = nullptr;
    QString other;
    for (const auto& group : program.parameters().paraAlleGrpListe) {
        for (const auto& p : group->ParaListe) {
            if (chosen || p->darstmodus != darst::kValueList || !p->gruppe || !p->isParameterForView()) continue;
            const QStringList& entries = p->darstCollDisplay;
            const QString value = p->getValueAsString();
            for (const QString& entry : entries) {
                if (entry == value || entry.size() < 3 || entry.toUpper() == entry || entries.contains(entry.toUpper()))
                    continue;
                const QString start = entry.left(entry.size() - 1);
                const auto first = std::find_if(entries.begin(), entries.end(), [&start](const QString& e) {
                    return e.startsWith(start, Qt::CaseInsensitive);
                });
                if (*first != value && showGroupOf(*p)) {
                    chosen = p.get();
                    other = entry;
                    break;
                }
            }
        }
    }
    ASSERT_NE(chosen, nullptr);
    const double before = chosen->wertUser;
    const Check noCommit = [&](QComboBox&, const QString&) {
        EXPECT_EQ(chosen->wertUser, before) << "committed " << chosen->getValueAsString().toStdString();
    };
    walk({QStringLiteral("paramEditCombo"), [&] { return openValueList(*grid, parameters, *chosen); },
          {other.left(other.size() - 1), other.toUpper()},
          {enter(noCommit), escape(noCommit), tab(noCommit),
           clickAway([grid] { return static_cast<QWidget*>(grid->findChild<QTreeWidget*>()); }, noCommit)}},
         walked);

    // Every editable box of the program's windows was walked.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* box = qobject_cast<QComboBox*>(widget); box && box->isEditable()) {
            EXPECT_TRUE(walked.contains(box->objectName())) << "not walked: " << box->objectName().toStdString();
        }
}

// Every editable combo box of the program, each in its window as the
// program opens it, at the window's own size and with the text the program
// set into it: the box shows that text from its start (its line edit's
// cursor at 0), as the platform's box shows it, never only its end.
TEST_F(TypedComboText, EveryEditableComboBoxShowsItsTextFromItsStart)
{
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("115200"), QStringLiteral("E,8,1"),
                        QStringLiteral("1"), QStringLiteral("2"), verbser::kMultidrop);
    MainWindowLogic& main = load();
    program.mainForm()->show();
    QSet<const QComboBox*> seen;
    const auto fromStart = [&seen](QComboBox* box) {
        ASSERT_NE(box, nullptr);
        SCOPED_TRACE(box->objectName().toStdString() + " '" + box->currentText().toStdString() + "'");
        seen.insert(box);
        ASSERT_TRUE(box->isEditable() && box->isVisible());
        box->window()->grab(); // laid out and drawn at its size
        EXPECT_FALSE(box->currentText().isEmpty());
        EXPECT_EQ(box->lineEdit()->cursorPosition(), 0);
    };

    bool answered = false;
    ModalWindowAnswer connect("frmVerbindSer", [&](QWidget& dialog) {
        if (std::exchange(answered, true)) return;
        auto& form = static_cast<frmVerbindSer&>(dialog);
        for (QComboBox* box : {form.PortCombo, form.BaudrCombo, form.FormatCombo}) fromStart(box);
        form.ConnectRS485Button->click();
    });
    main.mnuConnect_Click();
    ASSERT_TRUE(answered);
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);

    frmVerbindCAN& can = *program.ownFieldbusLinks().canForm();
    can.show();
    for (QComboBox* box : {can.BaudCombo, can.HardwareCombo}) fromStart(box);
    can.hide();

    main.menuCommand(QString::fromLatin1(menu::kAufzeichnung));
    frmAufzeichnung* recording = program.recordingWiring().window().form();
    ASSERT_NE(recording, nullptr);
    for (int tab : {0, 1}) {
        QTest::mouseClick(recording->tabStrip, Qt::LeftButton, {}, recording->tabStrip->tabRect(tab).center());
        fromStart(tab == 0 ? recording->cbSignale : recording->cbTrigger);
    }

    main.menuCommand(QString::fromLatin1(menu::kCapture));
    frmCapture* capture = program.ioWindows().captureForm();
    ASSERT_NE(capture, nullptr);
    ASSERT_FALSE(capture->rows.empty());
    for (const auto& row : capture->rows)
        for (QComboBox* box : {row->cbCapConf, row->cbCapStr}) fromStart(box);

    // The operation panel, made by the first status poll; its auto-tuning tab
    // shows the drive's direction and mechanics.
    main.StatusAktualisieren();
    ModalWindowAnswer goOn("frmError", "cmdYes");
    main.menuCommand(QString::fromLatin1(menu::kFktBetriebsarten));
    frmOperation* panel = program.operationPanel().panelForm();
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < panel->OpmTabStrip->count(); ++i)
        if (panel->OpmTabStrip->tabText(i) == QStringLiteral("Auto tuning"))
            QTest::mouseClick(panel->OpmTabStrip, Qt::LeftButton, {}, panel->OpmTabStrip->tabRect(i).center());
    for (QComboBox* box : {panel->cbATDir, panel->cbATmechanics}) fromStart(box);

    // The parameter window's value list, opened on a value.
    main.menuCommand(QString::fromLatin1(menu::kParaFenster));
    ParameterWindowLogic& parameters = program.parameterWindow();
    frmParameter* grid = program.parameterForm();
    ASSERT_NE(grid, nullptr);
    const parameter* listed = nullptr;
    for (const auto& group : program.parameters().paraAlleGrpListe)
        for (const auto& p : group->ParaListe)
            if (!listed && p->darstmodus == darst::kValueList && p->gruppe && p->isParameterForView() &&
                !p->getValueAsString().isEmpty() && showGroupWith(parameters, *p))
                listed = p.get();
    ASSERT_NE(listed, nullptr);
    fromStart(openValueList(*grid, parameters, *listed));

    for (QWidget* widget : QApplication::allWidgets())
        if (auto* box = qobject_cast<QComboBox*>(widget); box && box->isEditable()) {
            EXPECT_TRUE(seen.contains(box)) << "not looked at: " << box->objectName().toStdString() << " in "
                                            << box->window()->objectName().toStdString();
        }
}

// Enter in the recording window's boxes, typed and pressed as the user does,
// runs each box's own Enter handling: a typed address enters the signal
// list, anything else is refused; a typed trigger address is the trigger,
// anything that is neither an address nor an entry is refused.
struct EnterCase {
    const char* what;
    bool signal; // the signal box, else the trigger box
    const char* typed;
    int linesBefore = 0; // typed addresses entered first
    QStringList lines = {};
    const char* boxText = "Select signal";
    const char* message = nullptr; // the last box shown
    const char* boxTextAtMessage = nullptr;
    const char* triggerText = nullptr;
};

class EnterInTheRecordingWindow : public SerialRecordsProgram {};

TEST_F(EnterInTheRecordingWindow, RunsEachBoxsOwnEnterHandling)
{
    MainWindowLogic& main = load();
    program.mainForm()->show();
    connect(main);
    main.menuCommand(QString::fromLatin1(menu::kAufzeichnung));
    RecordWindow& recording = program.recordingWiring().window();
    frmAufzeichnung* form = recording.form();
    ASSERT_NE(form, nullptr);
    RecordWindowLogic& window = *recording.logic();
    QString atMessage;
    QComboBox* box = nullptr;
    test.messages.whileShown = [&](const ShownMessage&) { atMessage = box ? box->lineEdit()->text() : QString(); };
    const EnterCase cases[] = {
        {"an address", true, "U16:28.2", 0, {"U16:28.2"}},
        {"an address and a word", true, "U16:28.2 Pos", 0, {"U16:28.2 Pos"}},
        {"a fourth signal", true, "S32:30.1", 3, {"U16:28.2", "U16:28.2", "U16:28.2", "S32:30.1"}},
        {"a wrong type", true, "X16:28.2", 0, {}, "Select signal", "Wrong signal parameter!", "Select signal"},
        {"a fifth signal", true, "U16:28.2", 4, {"U16:28.2", "U16:28.2", "U16:28.2", "U16:28.2"}, "U16:28.2",
         "Only 1 to 4 signals possible!", "U16:28.2"},
        {"a trigger address", false, "28.2", 0, {}, "28.2", nullptr, nullptr, "28.2"},
        {"a trigger address that is none", false, "28.x", 0, {}, "Select signal", "Wrong trigger parameter!", "28.x",
         "Select signal"},
        {"a trigger text that is no entry", false, "abc", 0, {}, "Select signal", "Wrong trigger parameter!",
         "Select signal", "Select signal"},
        {"an entry", false, "none Trigger", 0, {}, "none Trigger", nullptr, nullptr, "none Trigger"},
    };
    const auto enter = [&](int tab, QComboBox* into, const QString& text) {
        QTest::mouseClick(form->tabStrip, Qt::LeftButton, {}, form->tabStrip->tabRect(tab).center());
        box = into;
        clickInto(*into);
        type(text);
        press(Qt::Key_Return);
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.what);
        window.RemoveAllSignal();
        for (int i = 0; i < c.linesBefore; ++i) enter(0, form->cbSignale, QStringLiteral("U16:28.2"));
        test.messages.shown.clear();
        atMessage.clear();
        QComboBox* into = c.signal ? form->cbSignale : form->cbTrigger;
        enter(c.signal ? 0 : 1, into, QString::fromLatin1(c.typed));
        QStringList lines;
        for (int i = 0; i < form->listSignale->count(); ++i) lines << form->listSignale->item(i)->text();
        EXPECT_EQ(lines.join(u'|').toStdString(), c.lines.join(u'|').toStdString());
        EXPECT_EQ(into->lineEdit()->text().toStdString(), c.boxText);
        if (c.message) {
            EXPECT_EQ(test.messages.shown.empty() ? std::string() : test.messages.shown.back().text.toStdString(),
                      c.message);
            EXPECT_EQ(atMessage.toStdString(), c.boxTextAtMessage);
        } else {
            for (const auto& message : test.messages.shown) ADD_FAILURE() << message.text.toStdString();
        }
        if (c.triggerText) {
            EXPECT_EQ(program.recorder().gTrigger.Dialog.valTriggerText.toStdString(), c.triggerText);
            if (!c.message && c.triggerText == std::string("28.2")) {
                EXPECT_EQ(form->cbTrigger->currentIndex(), -1);
            }
        }
    }
}

} // namespace
} // namespace qoma::guitest
