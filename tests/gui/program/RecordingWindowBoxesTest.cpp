// The recording window's signal and trigger boxes as the program builds
// them, connected to the simulated drive over its own serial Modbus link,
// typed into as a user does (keys to the focused box of the shown window)
// while the window's status poll runs, every box a real message box that
// takes the focus while it is open: the poll's redraw, and the trigger box's
// redraw at each key, leave the text, cursor and selection where the keys
// put them; one Enter gives one refusal.
#include "connection/SerialProgram.h"
#include "core/QtPollTimer.h"
#include "mainwindow/MenuEntries.h"
#include "mainwindow/frmMain.h"
#include "program/RecordingWiring.h"
#include "qoma/sim/DriveBehaviours.h"
#include "recorder/RecorderState.h"
#include "recordwindow/RecordWindow.h"
#include "recordwindow/RecordWindowLogic.h"
#include "recordwindow/frmAufzeichnung.h"
#include "support/Artefacts.h"
#include "support/LiveMessageBoxes.h"
#include "support/ModalWindowAnswer.h"
#include "support/UserInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qoma::guitest {
namespace {

using namespace gui;

class RecordingWindowBoxes : public SerialDrive, public ::testing::Test {
protected:
    RecordingWindowBoxes() : program(options())
    {
        sim::addDriveBehaviours(drive);
        boxes.owner = [this]() -> QWidget* { return program.mainForm(); };
        EXPECT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    }

    Program::Options options()
    {
        Program::Options options = serialProgramOptions(test);
        options.messages = &boxes;
        return options;
    }

    // Connected through the serial dialog, the recording window opened from
    // the menu, its status poll running.
    frmAufzeichnung* open()
    {
        storeSerialSettings(QStringLiteral("COM%1").arg(kRtuCom), QStringLiteral("38400"), QStringLiteral("E,8,1"),
                            QStringLiteral("1"), QStringLiteral("2"), verbser::kMultidrop);
        MainWindowLogic& main = program.loadMainWindow();
        program.mainForm()->show();
        ModalWindowAnswer dialog("frmVerbindSer", [](QWidget& window) {
            window.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        main.mnuConnect_Click();
        if (test.state.gConnectionKind != connectionkind::kModbus) return nullptr;
        main.menuCommand(QString::fromLatin1(menu::kAufzeichnung));
        RecordWindow& recording = program.recordingWiring().window();
        poll = dynamic_cast<QtPollTimer*>(&recording.statTimer());
        if (!poll || !poll->isActive()) return nullptr;
        // The poll's first tick, before any typing: the window it leaves is
        // the one typed into.
        tick();
        for (const auto& box : boxes.shown) ADD_FAILURE() << box.text.toStdString();
        boxes.shown.clear();
        return recording.form();
    }

    // One tick of the window's status poll, as its timer gives it: the poll
    // reads the recorder's status and redraws the window.
    void tick() { EXPECT_TRUE(poll && poll->timeout()) << "the poll did not run"; }

    void showTab(frmAufzeichnung& form, int tab)
    {
        QTest::mouseClick(form.tabStrip, Qt::LeftButton, {}, form.tabStrip->tabRect(tab).center());
    }

    RecordWindowLogic& window() { return *program.recordingWiring().window().logic(); }
    QString triggerText() { return program.recorder().gTrigger.Dialog.valTriggerText; }

    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& box : boxes.shown) texts << box.text;
        return texts;
    }

    TestState test;
    LiveMessageBoxes boxes;
    Program program;
    QtPollTimer* poll = nullptr;
};

struct TypedBox {
    const char* name;
    int tab;
    std::function<QComboBox*(frmAufzeichnung&)> box;
    // The text the window took from the box.
    std::function<QString()> taken;
};

TEST_F(RecordingWindowBoxes, KeepTheCursorAndSelectionWhileTheWindowRedraws)
{
    frmAufzeichnung* form = open();
    ASSERT_NE(form, nullptr);
    const TypedBox rows[] = {
        {"signal box", 0, [](frmAufzeichnung& f) { return f.cbSignale; },
         [this] { return window().state().cbSignale.text; }},
        {"trigger box", 1, [](frmAufzeichnung& f) { return f.cbTrigger; }, [this] { return triggerText(); }},
    };
    for (const TypedBox& row : rows) {
        SCOPED_TRACE(row.name);
        showTab(*form, row.tab);
        QComboBox* box = row.box(*form);
        QLineEdit* edit = box->lineEdit();
        clickInto(*box);
        // Typed, the cursor moved back into the text, typed on with the poll
        // redrawing between the keys.
        type(QStringLiteral("12"));
        press(Qt::Key_Left);
        tick();
        type(QStringLiteral("X"));
        tick();
        type(QStringLiteral("Y"));
        tick();
        EXPECT_EQ(edit->text().toStdString(), "1XY2");
        EXPECT_EQ(edit->cursorPosition(), 3);
        // A selection made by keys, kept through the redraw and replaced by
        // what is typed next.
        press(Qt::Key_Home, Qt::ShiftModifier);
        tick();
        EXPECT_EQ(edit->selectedText().toStdString(), "1XY");
        type(QStringLiteral("Z"));
        tick();
        EXPECT_EQ(edit->text().toStdString(), "Z2");
        EXPECT_EQ(edit->cursorPosition(), 1);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(row.taken().toStdString(), "Z2");
        saveArtefact(*program.mainForm(), QStringLiteral("frmAufzeichnung-typed-") + QString::number(row.tab));
    }
    EXPECT_TRUE(boxes.shown.empty()) << shownTexts().join(QStringLiteral(" | ")).toStdString();

    // A trigger address taken by Enter, the entry chosen before it let go,
    // keeps the cursor, and a selection, where they were.
    showTab(*form, 1);
    QLineEdit* trigger = form->cbTrigger->lineEdit();
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "a selection" : "the cursor");
        clickInto(*form->cbTrigger);
        type(QStringLiteral("none Trigger"));
        ASSERT_EQ(form->cbTrigger->currentIndex(), 0);
        clickInto(*form->cbTrigger);
        type(QStringLiteral("28.2"));
        if (selected) {
            press(Qt::Key_Left, Qt::ShiftModifier);
            press(Qt::Key_Left, Qt::ShiftModifier);
        } else {
            press(Qt::Key_Home);
        }
        press(Qt::Key_Return);
        tick();
        EXPECT_EQ(trigger->text().toStdString(), "28.2");
        EXPECT_EQ(trigger->cursorPosition(), selected ? 2 : 0);
        EXPECT_EQ(trigger->selectedText().toStdString(), selected ? ".2" : "");
        EXPECT_EQ(form->cbTrigger->currentIndex(), -1);
        EXPECT_EQ(triggerText().toStdString(), "28.2");
    }
    EXPECT_TRUE(boxes.shown.empty()) << shownTexts().join(QStringLiteral(" | ")).toStdString();
}

// Enter in a box of the window, the box shown by it taking the focus.
struct EnterCase {
    const char* what;
    bool signal; // the signal box, else the trigger box
    const char* typed;
    int linesBefore; // addresses entered first
    // The boxes shown, each by the beginning of its text, in order.
    std::vector<const char*> shown;
    const char* boxText;
};

TEST_F(RecordingWindowBoxes, OneEnterGivesEachBoxOnce)
{
    frmAufzeichnung* form = open();
    ASSERT_NE(form, nullptr);
    const EnterCase cases[] = {
        {"a trigger address that is none", false, "28.x", 0, {"Wrong trigger parameter!"}, "Select signal"},
        {"a trigger text that is no entry", false, "abc", 0, {"Wrong trigger parameter!"}, "Select signal"},
        {"a signal of a wrong type", true, "X16:28.2", 0, {"Wrong signal parameter!"}, "Select signal"},
        {"a signal that is no address",
         true,
         "Pref",
         0,
         {"Error in ModuleAufzeichnung ParseSignalToParam", "Wrong signal parameter!"},
         "Select signal"},
        {"a fifth signal", true, "U16:28.2", 4, {"Only 1 to 4 signals possible!"}, "U16:28.2"},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.what);
        window().RemoveAllSignal();
        showTab(*form, 0);
        for (int i = 0; i < c.linesBefore; ++i) {
            clickInto(*form->cbSignale);
            type(QStringLiteral("U16:28.2"));
            press(Qt::Key_Return);
        }
        ASSERT_EQ(form->listSignale->count(), c.linesBefore);
        boxes.shown.clear();
        QComboBox* box = c.signal ? form->cbSignale : form->cbTrigger;
        showTab(*form, c.signal ? 0 : 1);
        clickInto(*box);
        type(QString::fromLatin1(c.typed));
        press(Qt::Key_Return);
        const QStringList texts = shownTexts();
        EXPECT_EQ(std::size_t(texts.size()), c.shown.size()) << texts.join(QStringLiteral(" | ")).toStdString();
        for (std::size_t i = 0; i < std::min(c.shown.size(), std::size_t(texts.size())); ++i) {
            EXPECT_TRUE(texts[qsizetype(i)].startsWith(QString::fromLatin1(c.shown[i])))
                << texts[qsizetype(i)].toStdString();
        }
        EXPECT_EQ(box->lineEdit()->text().toStdString(), c.boxText);
        EXPECT_EQ(form->listSignale->count(), c.linesBefore);
        if (!c.signal) {
            EXPECT_EQ(triggerText().toStdString(), c.boxText);
        }
        EXPECT_EQ(boxes.notActive, 0);
    }
}

} // namespace
} // namespace qoma::guitest
