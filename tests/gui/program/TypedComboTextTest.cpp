// Every editable combo box of the program, as the program builds it and
// connected to the simulated drive over its own serial Modbus link: a text
// typed into the box (a beginning of an entry, an entry in other letter case)
// is the text the program takes when the box's own road takes it (Enter,
// leaving the box): no entry completes it, none that only resembles it takes
// its place, none is chosen by it.
#include "connection/SerialProgram.h"

#include "connection/frmVerbindSer.h"
#include "io/IoWindows.h"
#include "io/frmCapture.h"
#include "link/VerbindCanLogic.h"
#include "mainwindow/MenuEntries.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmVerbindCAN.h"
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

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace qoma::guitest {
namespace {

using namespace gui;

struct TypedCombo {
    // The box's object name.
    QString name;
    // Shows the box and gives it, for each text anew.
    std::function<QComboBox*()> open;
    // Each the beginning of an entry or an entry in other letter case.
    QStringList texts;
    // Takes the typed text as the box's own road does.
    std::function<void(QComboBox&)> commit;
    // Checks what the program took from the typed text.
    std::function<void(const QString&)> taken;
    // Run before each text.
    std::function<void()> reset = {};
};

void focus(QWidget& widget)
{
    QWidget* window = widget.window();
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // A window the platform left holding the focus (the connect's
        // progress window) keeps it from the window asked for.
        if (QApplication::activeWindow() != window) QApplication::setActiveWindow(window);
    }
    widget.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(widget.hasFocus()) << widget.objectName().toStdString();
}

// The box left for another control of its window.
std::function<void(QComboBox&)> leaveFor(std::function<QWidget*()> elsewhere)
{
    return [elsewhere](QComboBox& box) {
        focus(*elsewhere());
        EXPECT_FALSE(box.lineEdit()->hasFocus());
    };
}

void pressEnter(QComboBox& box)
{
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
}

void walk(const TypedCombo& row, QStringList& walked)
{
    walked << row.name;
    for (const QString& text : row.texts) {
        SCOPED_TRACE(row.name.toStdString() + " '" + text.toStdString() + "'");
        if (row.reset) row.reset();
        QComboBox* box = row.open();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEditable() && box->isVisible() && box->isEnabled());
        ASSERT_EQ(box->objectName(), row.name);
        // The text is the beginning of an entry other than itself, or an
        // entry in other letter case.
        bool resembles = false;
        for (int i = 0; i < box->count(); ++i)
            resembles = resembles || (box->itemText(i).startsWith(text, Qt::CaseInsensitive) && box->itemText(i) != text);
        ASSERT_TRUE(resembles);
        const int entries = box->count();
        focus(*box->lineEdit());
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
        EXPECT_EQ(box->lineEdit()->text(), text) << "the box put another text in place of the typed one";
        row.commit(*box);
        row.taken(text);
        if (box == row.open()) EXPECT_EQ(box->count(), entries) << "the typed text was added to the list";
    }
}

class TypedComboText : public SerialProgramTest {};

TEST_F(TypedComboText, EveryEditableComboBoxTakesTheTextAsTyped)
{
    QStringList walked;
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("115200"), QStringLiteral("E,8,1"),
                        QStringLiteral("1"), QStringLiteral("2"), verbser::kMultidrop);
    MainWindowLogic& main = load();
    program.mainForm()->show();

    // The serial dialog, then its connect with the stored settings.
    bool answered = false;
    ModalWindowAnswer connect("frmVerbindSer", [&](QWidget& dialog) {
        if (std::exchange(answered, true)) return;
        auto& form = static_cast<frmVerbindSer&>(dialog);
        const VerbindSerLogic& logic = program.serialDialog();
        const auto shown = [](QComboBox* box) { return [box] { return box; }; };
        const auto address = leaveFor([&form] { return form.findChild<QWidget*>(QStringLiteral("AdrTextbox")); });
        for (const TypedCombo& row : {
                 TypedCombo{QStringLiteral("PortCombo"), shown(form.PortCombo), {QStringLiteral("COM"), QStringLiteral("com2")},
                            address, [&logic](const QString& typed) { EXPECT_EQ(logic.state().port, typed); }},
                 TypedCombo{QStringLiteral("BaudrCombo"), shown(form.BaudrCombo), {QStringLiteral("3"), QStringLiteral("19")},
                            address, [&logic](const QString& typed) { EXPECT_EQ(logic.state().baudRate, typed); }},
                 TypedCombo{QStringLiteral("FormatCombo"), shown(form.FormatCombo),
                            {QStringLiteral("N,8"), QStringLiteral("o,8,1")}, address,
                            [&logic](const QString& typed) { EXPECT_EQ(logic.state().format, typed); }},
             })
            walk(row, walked);
        form.PortCombo->setCurrentText(QStringLiteral("COM21"));
        form.BaudrCombo->setCurrentText(QStringLiteral("115200"));
        form.FormatCombo->setCurrentText(QStringLiteral("E,8,1"));
        form.ConnectRS485Button->click();
    });
    main.mnuConnect_Click();
    ASSERT_TRUE(answered);
    for (const auto& message : test.messages.shown) ADD_FAILURE() << message.text.toStdString();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);

    // The CAN dialog.
    OwnFieldbusLinks& own = program.ownFieldbusLinks();
    frmVerbindCAN& can = *own.canForm();
    can.show();
    const VerbindCanLogic& canLogic = own.canLogic();
    const auto canAddress = leaveFor([&can] { return can.AdrTextbox; });
    walk({QStringLiteral("BaudCombo"), [&can] { return can.BaudCombo; }, {QStringLiteral("12"), QStringLiteral("2")},
          canAddress, [&canLogic](const QString& typed) { EXPECT_EQ(canLogic.state().baud, typed); }},
         walked);
    walk({QStringLiteral("HardwareCombo"), [&can] { return can.HardwareCombo; },
          {QStringLiteral("LPT1 E"), QStringLiteral("usb"), QStringLiteral("Pci")}, canAddress,
          [&canLogic](const QString& typed) { EXPECT_EQ(canLogic.state().hardware, typed); }},
         walked);
    can.hide();

    // The recording window: a trigger typed and the box left is the trigger
    // text ("Pref" is itself a signal, and "Prefusr" the one before it); a
    // signal's short name typed and Enter is refused, none is added.
    main.menuCommand(QString::fromLatin1(menu::kAufzeichnung));
    RecordWindow& recording = program.recordingWiring().window();
    frmAufzeichnung* form = recording.form();
    ASSERT_NE(form, nullptr);
    RecordWindowLogic& window = *recording.logic();
    ASSERT_TRUE(window.state().cbSignale.items.contains(QStringLiteral("Pref")));
    walk({QStringLiteral("cbTrigger"),
          [&] {
              form->tabStrip->setCurrentIndex(1);
              return form->cbTrigger;
          },
          {QStringLiteral("Pref"), QStringLiteral("prefusr"), QStringLiteral("Iac")}, leaveFor([&] { return form->txtVal1; }),
          [this](const QString& typed) {
              EXPECT_EQ(program.recorder().gTrigger.Dialog.valTriggerText, typed);
              EXPECT_TRUE(test.messages.shown.empty());
          },
          [this] { test.messages.shown.clear(); }},
         walked);
    walk({QStringLiteral("cbSignale"),
          [&] {
              form->tabStrip->setCurrentIndex(0);
              return form->cbSignale;
          },
          {QStringLiteral("Pref"), QStringLiteral("prefusr")}, pressEnter,
          [&](const QString&) {
              // The parser's box and the window's, once.
              EXPECT_EQ(form->listSignale->count(), 0);
              ASSERT_EQ(test.messages.shown.size(), 2u);
              EXPECT_EQ(test.messages.shown.back().text, QStringLiteral("Wrong signal parameter!"));
          },
          [&] {
              window.RemoveAllSignal();
              test.messages.shown.clear();
          }},
         walked);

    // The capture window's lists: typing, Enter and leaving choose nothing,
    // and nothing goes to the drive.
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
        for (const auto& commit : {std::function<void(QComboBox&)>(pressEnter), leaveFor([&unit, list] {
                                       return list == unit.cbCapConf ? static_cast<QWidget*>(unit.cbCapStr)
                                                                     : static_cast<QWidget*>(unit.cbCapConf);
                                   })})
            walk({list->objectName(), [list] { return list; }, {entry.left(1), entry.toUpper()}, commit,
                  [&](const QString&) {
                      EXPECT_EQ(list->currentIndex(), shown) << "an entry was chosen";
                      EXPECT_EQ(writes(), before) << "a choice went to the drive";
                  },
                  [&] { before = writes(); }},
                 walked);
    }

    // The parameter window's value list: typing into it commits nothing.
    main.menuCommand(QString::fromLatin1(menu::kParaFenster));
    ParameterWindowLogic& parameters = program.parameterWindow();
    frmParameter* grid = program.parameterForm();
    ASSERT_NE(grid, nullptr);
    const auto showGroupOf = [&parameters](const parameter& p) {
        const ParameterTree& tree = parameters.tree();
        for (int i = 1; i <= tree.count(); ++i)
            if (tree.node(i).key == p.gruppe->name && tree.node(i).tag == QStringView(u"GRUPPE"))
                parameters.tvwGruppen_NodeClick(i);
        const int row = parameters.model().rowOf(&p);
        return row >= 0 && (parameters.model().flags(parameters.model().index(row, ParameterTableModel::kValue)) &
                            Qt::ItemIsEditable);
    };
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
    walk({QStringLiteral("paramEditCombo"),
          [&]() -> QComboBox* {
              showGroupOf(*chosen);
              const QModelIndex cell = grid->grid().model()->index(parameters.model().rowOf(chosen),
                                                                   ParameterTableModel::kValue);
              grid->grid().scrollTo(cell);
              QTest::mouseClick(grid->grid().viewport(), Qt::LeftButton, {}, grid->grid().visualRect(cell).center());
              for (QComboBox* box : grid->grid().viewport()->findChildren<QComboBox*>(QStringLiteral("paramEditCombo")))
                  if (box->isVisible()) return box;
              return nullptr;
          },
          {other.left(other.size() - 1), other.toUpper()}, pressEnter,
          [&](const QString&) { EXPECT_EQ(chosen->wertUser, before) << "committed " << chosen->getValueAsString().toStdString(); }},
         walked);

    // Every editable box of the program's windows was walked.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* box = qobject_cast<QComboBox*>(widget); box && box->isEditable())
            EXPECT_TRUE(walked.contains(box->objectName())) << "not walked: " << box->objectName().toStdString();
}

} // namespace
} // namespace qoma::guitest
