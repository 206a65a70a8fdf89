// The dialog base's control operations by id: title, check states, number
// edit ranges, progress bar, the don't-show flag, the trace scope each
// operation opens, and the translation of controls whose text is empty.
#include "DialogsTestSupport.h"

#include "model/dialogs/AbstractDialog.h"
#include "model/dialogs/WrapEdit.h"

#include "common/TraceLevel.h"
#include "fixtures/RecordingOutput.h"

#include <QProgressBar>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>

namespace Nexolink::dialogs::test {
namespace {

// The trace test spells out 303 and 305 in its expected lines, so renumbering kNumber or kBar has
// to be followed there.
constexpr int kEmptyLabel = 300;
constexpr int kCheck = 301;
constexpr int kRadio = 302;
constexpr int kNumber = 303;
constexpr int kNumberSpin = 304;
constexpr int kBar = 305;

// One dialog with a control of each kind the operations act on. Tests call the base's operations
// on it directly, without showing it.
class ControlsDialog final : public AbstractDialog {
public:
    explicit ControlsDialog(Translator translator = Translator(fixtureDictionary()))
        : AbstractDialog(std::move(translator))
    {
        // A dictionary key serves as title; the title test reads it back unchanged, since
        // construction alone translates nothing.
        setWindowTitle(QStringLiteral("LABEL_SELECT_PROTOCOL"));
        addControl(new QLabel(this), kEmptyLabel);
        addCheck(kCheck, "LABEL_DEACTIVATE");
        addControl(new QRadioButton(this), kRadio);
        // The edit is registered with a second id for its arrows: a range set through kNumberSpin
        // is read back from the edit found under kNumber.
        addControl(new WrapEdit(this), kNumber, {kNumberSpin});
        addControl(new QProgressBar(this), kBar);
    }

protected:
    void fillControls() override {}
};

// Every line the trace takes at DEBUG, as "level|component|message".
std::shared_ptr<qoma::testing::RecordedLines> traceLines()
{
    // The debug manager keeps its outputs to the end of the process.
    static const auto lines = [] {
        // Being the initializer of a static, this runs on the first call only. One recorder is
        // therefore attached for the whole process; attaching one on each call would pile them up.
        auto log = std::make_shared<qoma::testing::RecordedLines>();
        qoma::testing::addRecorder(log, corvane::TraceDebug);
        return log;
    }();
    std::lock_guard<std::mutex> lock(lines->mutex);
    // Later calls return the same object emptied, so a test takes its log before the actions it
    // counts and must not rely on lines from before the call.
    lines->lines.clear();
    return lines;
}

long linesWith(qoma::testing::RecordedLines& log, const std::string& text)
{
    // Takes the mutex itself, and std::mutex is not recursive, so a caller must not already hold
    // it.
    std::lock_guard<std::mutex> lock(log.mutex);
    return std::count_if(log.lines.begin(), log.lines.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(DialogBaseControls, TheTitleIsReadShorterThanItsBufferAndWritten)
{
    ControlsDialog dialog;
    EXPECT_EQ(dialog.windowGetTitle(255), "LABEL_SELECT_PROTOCOL");
    // The length counts a terminator: 6 leaves room for the five characters "LABEL", and 1 leaves
    // room for none.
    EXPECT_EQ(dialog.windowGetTitle(6), "LABEL");
    EXPECT_EQ(dialog.windowGetTitle(1), "");
    EXPECT_TRUE(dialog.windowSetTitle(QString(300, QLatin1Char('t'))));
    EXPECT_EQ(dialog.windowTitle().size(), 300);
    // Only reading cuts the text. The window keeps all 300 characters, while a buffer of
    // kMaxTextLength yields 254, one less than its size.
    EXPECT_EQ(dialog.windowGetTitle(AbstractDialog::kMaxTextLength).size(), 254);
}

// A check box keeps the third state 2; a radio button takes it as checked.
TEST(DialogBaseControls, CheckStatesOfCheckBoxesAndRadioButtons)
{
    ControlsDialog dialog;
    // Neighbouring states differ, so a later set that did nothing would read back as the state
    // before it.
    for (const int state : {AbstractDialog::kIndeterminate, AbstractDialog::kChecked, AbstractDialog::kUnchecked}) {
        EXPECT_TRUE(dialog.radioSetCheck(kCheck, state)) << state;
        EXPECT_EQ(dialog.radioGetCheck(kCheck), state);
    }
    EXPECT_TRUE(dialog.radioSetCheck(kRadio, AbstractDialog::kIndeterminate));
    EXPECT_EQ(dialog.radioGetCheck(kRadio), AbstractDialog::kChecked);
    EXPECT_TRUE(dialog.radioSetCheck(kRadio, AbstractDialog::kUnchecked));
    EXPECT_EQ(dialog.radioGetCheck(kRadio), AbstractDialog::kUnchecked);
    EXPECT_FALSE(dialog.radioSetCheck(kEmptyLabel, AbstractDialog::kChecked)) << "a label has no check";
}

// The arrows reach one step past either end of the edit's valid range.
TEST(DialogBaseControls, ASpinRangeSetsTheValidRangeOneStepInside)
{
    ControlsDialog dialog;
    // Arrow range 0 to 32 with a step of 1 gives the valid range 0 + 1 = 1 to 32 - 1 = 31.
    ASSERT_TRUE(dialog.spinBoxSetRange(kNumberSpin, 0, 32));
    const auto* edit = controlOf<WrapEdit>(dialog, kNumber);
    EXPECT_EQ(edit->lowest(), 1);
    EXPECT_EQ(edit->highest(), 31);
    // Refused both for a control of another kind and for an id that no control has.
    EXPECT_FALSE(dialog.spinBoxSetRange(kBar, 0, 10));
    EXPECT_FALSE(dialog.spinBoxSetRange(999, 0, 10));
}

TEST(DialogBaseControls, TheProgressBarTellsWhetherItStoodAwayFromZero)
{
    const auto log = traceLines();
    ControlsDialog dialog;
    // The result describes the position before the call: false on the way to 40, then true on the
    // way back from 40 to 0.
    EXPECT_FALSE(dialog.progressBarSetPos(kBar, 40));
    EXPECT_EQ(controlOf<QProgressBar>(dialog, kBar)->value(), 40);
    EXPECT_TRUE(dialog.progressBarSetPos(kBar, 0));
    // False also comes back for a control that is no progress bar, so the result alone does not
    // tell the two cases apart. The scope is opened even then, as the last count shows.
    EXPECT_FALSE(dialog.progressBarSetPos(kNumber, 10));
    EXPECT_EQ(linesWith(*log, "progressBarSetPos(305,40) entered"), 1);
    EXPECT_EQ(linesWith(*log, "progressBarSetPos(303,10) entered"), 1);
}

TEST(DialogBaseControls, TheDontShowFlagIsChainedAndToldToItsListener)
{
    ControlsDialog dialog;
    EXPECT_FALSE(dialog.dontShowDialog());
    std::vector<bool> told;
    dialog.onDontShowDialogChanged([&](bool flag) { told.push_back(flag); });
    // Comparing addresses proves that the setter returns the dialog itself and not a copy.
    EXPECT_EQ(&dialog.setDontShowDialog(true), &dialog);
    EXPECT_TRUE(dialog.dontShowDialog());
    dialog.setDontShowDialog(false);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST(DialogBaseControls, EveryControlOperationOpensAScopeNamedAfterIt)
{
    const auto log = traceLines();
    ControlsDialog dialog;
    // The combo rows use id 999, which no control has: the scope must open even when the operation
    // finds nothing to act on.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"comboAddEntry", [&] { dialog.comboAddEntry(999, QStringLiteral("x"), 0); }},
        {"comboSelectEntry", [&] { dialog.comboSelectEntry(999, 0); }},
        {"comboSelectedItemData", [&] { dialog.comboSelectedItemData(999); }},
        {"radioSetCheck", [&] { dialog.radioSetCheck(kCheck, 1); }},
        {"radioGetCheck", [&] { dialog.radioGetCheck(kCheck); }},
        {"itemSetText", [&] { dialog.itemSetText(kEmptyLabel, QString()); }},
        {"itemSetEnable", [&] { dialog.itemSetEnable(kCheck, true); }},
        {"itemGetText", [&] { dialog.itemGetText(kCheck, 10); }},
        {"windowGetTitle", [&] { dialog.windowGetTitle(10); }},
        {"windowSetTitle", [&] { dialog.windowSetTitle(QStringLiteral("t")); }},
        {"itemLimitText", [&] { dialog.itemLimitText(kNumber, 2); }},
        {"itemSetVisible", [&] { dialog.itemSetVisible(kCheck, true); }},
        {"spinBoxSetRange", [&] { dialog.spinBoxSetRange(kNumberSpin, 0, 9); }},
    };
    for (const auto& [name, call] : operations) {
        // The leading bar is the separator in front of the message, so the name has to stand at
        // the message's start and a longer name ending the same way does not match.
        const std::string entered = std::string("|") + name + " entered";
        const long before = linesWith(*log, entered);
        call();
        // Exactly one more line is expected, so an operation that opened its scope twice would
        // fail as well.
        EXPECT_EQ(linesWith(*log, entered), before + 1) << name;
    }
}

// An empty text is looked up like any other: the dictionary has no key for
// it, which its warning tells, and the control stays empty.
TEST(DialogBaseControls, ListedControlsWithAnEmptyTextAreTranslatedToo)
{
    const auto log = traceLines();
    ControlsDialog dialog;
    ASSERT_TRUE(dialog.initDialogElements({kEmptyLabel}));
    // The log was taken before the dialog was built, so this count of one also rules out a lookup
    // during construction.
    EXPECT_EQ(linesWith(*log, "with attribute 'id=' not found"), 1);
    EXPECT_EQ(linesWith(*log, " =  entered"), 1) << "the translation's scope of the empty key";
    EXPECT_EQ(dialog.itemGetText(kEmptyLabel, 255), "");
}

} // namespace
} // namespace Nexolink::dialogs::test
