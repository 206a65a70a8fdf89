// The operation panel's form offscreen: each tab's frame drawn from the
// logic's state (a PNG of each for a reviewer), and the encoder window.
#include "support/NeighbourDoubles.h"
#include "operation/DriveSequenceControl.h"
#include "operation/frmEncoderPositionSet.h"
#include "operation/OperationPanelWindow.h"
#include "operation/frmOperation.h"
#include "params/ObjectAccessDouble.h"
#include "params/ParaListe.h"
#include "support/Artefacts.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

TEST(frmOperation, DrawsEveryTabsFrameAndTheEncoderWindow)
{
    TestSettings::clear();
    TestState test;
    test.state.gConnectionKind = 4;
    ObjectAccessDouble access;
    ParaListe list{ParameterContext{&test.state, &access}};
    ASSERT_TRUE(list.ladeGdbDatei(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/database/qoma212490_00260.gdb")));
    qint16 index = 0;
    qint16 subindex = 0;
    ASSERT_TRUE(list.getIndexSubindex(QStringLiteral("DCOM_DRIVEMODES"), index, subindex));
    access.objects[{index, subindex}] = QStringLiteral("004F0025");
    NoMotionSequences sequences{list};
    PanelDrive drive{test.state, list, access};
    DriveSequenceControl editor{drive};
    OperationPanelLogic logic(test.state, list, access, sequences, editor);
    frmOperation form(test.state, logic);
    logic.Form_Load();
    EXPECT_FALSE(form.isVisible()); // hidden after the load
    logic.DialogeEnable(true, true);
    logic.show();
    ASSERT_EQ(form.OpmTabStrip->count(), 10);
    for (int i = 0; i < form.OpmTabStrip->count(); ++i) {
        form.OpmTabStrip->setCurrentIndex(i);
        EXPECT_EQ(form.frames->currentIndex(), logic.state().visibleFrame);
        const QString key = logic.state().tabs[i].key;
        saveArtefact(form, QStringLiteral("operation-tab-") + key);
    }
    EXPECT_EQ(form.OpmTabStrip->currentIndex(), 9);
    EXPECT_EQ(form.frames->currentIndex(), opframe::kMotionSequence);

    // The other way of switching the panel off: everything stays in place,
    // greyed out; with check, only a change of state acts.
    logic.DialogeEnableAlt(false, true);
    for (QWidget* part : std::initializer_list<QWidget*>{form.OpmTabStrip, form.frames, form.Frame3, form.Frame4})
        EXPECT_FALSE(part->isEnabled());
    EXPECT_TRUE(form.OpmTabStrip->isVisible());
    EXPECT_FALSE(form.HaltSetButton->isEnabled());
    EXPECT_FALSE(form.cmdStartSetData->isEnabled());
    saveArtefact(form, QStringLiteral("operation-greyed-out"));
    logic.DialogeEnableAlt(false, true);
    EXPECT_FALSE(form.frames->isEnabled());
    logic.DialogeEnableAlt(true, true);
    EXPECT_TRUE(form.frames->isEnabled());
    EXPECT_TRUE(form.cmdStartSetData->isEnabled());

    EncoderPositionLogic encoder(drive);
    frmEncoderPositionSet window(encoder);
    encoder.Form_Load();
    encoder.show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.lblEncoderName->text(), "Setencposusr");
    saveArtefact(window, QStringLiteral("operation-encoder-position"));
    window.close();
    EXPECT_FALSE(window.isVisible()); // hidden; its holder unloads it
}

// The set-point tabs show their scales: the range ends under the slider, the
// zero mark, the set point's name and the unit beside the typed value, each
// from the drive's range object of the tab.
TEST(frmOperation, SetPointTabsShowTheirScales)
{
    TestSettings::clear();
    TestState test;
    test.state.gConnectionKind = 4;
    ObjectAccessDouble access;
    ParaListe list{ParameterContext{&test.state, &access}};
    ASSERT_TRUE(list.ladeGdbDatei(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/database/qoma212490_00260.gdb")));
    const auto set = [&](const char* name, const char* hex) {
        qint16 index = 0;
        qint16 subindex = 0;
        ASSERT_TRUE(list.getIndexSubindex(QString::fromLatin1(name), index, subindex)) << name;
        access.objects[{index, subindex}] = QString::fromLatin1(hex);
    };
    set("DCOM_DRIVEMODES", "004F0025");
    set("MOTION_SPEEDLIMPROF", "00000BB8"); // 3000
    set("CTRL1_NMAX", "00000384");          // 900
    set("CTRL1_IMAX", "000001F4");          // 500
    NoMotionSequences sequences{list};
    PanelDrive drive{test.state, list, access};
    DriveSequenceControl editor{drive};
    OperationPanelLogic logic(test.state, list, access, sequences, editor);
    frmOperation form(test.state, logic);
    logic.Form_Load();
    logic.DialogeEnable(true, true);
    logic.show();
    const auto shown = [&list](const char* name) { return list.getParameterByName(QString::fromLatin1(name))->getValueAsString().trimmed(); };
    const auto unit = [&list](const char* name) { return list.getParameterByName(QString::fromLatin1(name))->einheit; };
    const auto select = [&](const char* caption) {
        for (int i = 0; i < form.OpmTabStrip->count(); ++i)
            if (form.OpmTabStrip->tabText(i) == QString::fromLatin1(caption)) form.OpmTabStrip->setCurrentIndex(i);
        ASSERT_EQ(form.OpmTabStrip->tabText(form.OpmTabStrip->currentIndex()), QString::fromLatin1(caption));
    };

    select("Profile velocity");
    EXPECT_EQ(form.VelMaxLabel->text(), shown("MOTION_SPEEDLIMPROF"));
    EXPECT_EQ(form.VelMinLabel->text(), QStringLiteral("-") + shown("MOTION_SPEEDLIMPROF"));
    EXPECT_EQ(form.VelSollUnitText->text(), unit("MOTION_SPEEDLIMPROF"));
    for (QLabel* label : {form.VelMinLabel, form.VelMaxLabel}) EXPECT_TRUE(label->isVisible());
    saveArtefact(form, QStringLiteral("operation-velocity-scale"));

    const struct {
        const char* tab;
        const char* range;
        const char* caption;
    } modes[] = {{"Speed control", "CTRL1_NMAX", "speed"},
                 {"Current control", "CTRL1_IMAX", "Current"},
                 {"Oscillator", "MOTION_SPEEDLIMPROF", "speed"}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.tab);
        select(mode.tab);
        EXPECT_EQ(form.lblSollwert->text(), QString::fromLatin1(mode.caption));
        EXPECT_EQ(form.lblMax->text(), shown(mode.range));
        EXPECT_EQ(form.lblMin->text(), QStringLiteral("-") + shown(mode.range));
        EXPECT_EQ(form.lblNull->text(), QStringLiteral("0"));
        EXPECT_EQ(form.lblEinheitSollwert->text(), unit(mode.range));
        for (QLabel* label : {form.lblSollwert, form.lblMin, form.lblNull, form.lblMax}) EXPECT_TRUE(label->isVisible());
        EXPECT_FALSE(form.lblWarnung->isVisible());
    }
    saveArtefact(form, QStringLiteral("operation-setpoint-scale"));
    // The analogue source shows the warning instead of the value and its scale.
    form.cbVorgabe->setCurrentIndex(1);
    emit form.cbVorgabe->activated(1);
    EXPECT_TRUE(form.lblWarnung->isVisible());
    for (QLabel* label : {form.lblSollwert, form.lblMin, form.lblNull, form.lblMax, form.lblEinheitSollwert})
        EXPECT_FALSE(label->isVisible());
}

// The panel as the program holds it, with its own poll timer: a link lost
// inside a read of its poll (the connection closed and the child windows
// unloaded before the read returns) leaves a tick that touches nothing more.
TEST(frmOperation, ALinkLostInsideThePanelsPollUnloadsItSafely)
{
    TestSettings::clear();
    TestState test;
    test.state.gConnectionKind = 4;
    ObjectAccessDouble access;
    ParaListe list{ParameterContext{&test.state, &access}};
    ASSERT_TRUE(list.ladeGdbDatei(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/database/qoma212490_00260.gdb")));
    NoMotionSequences sequences{list};
    OperationPanelWindow holder({&test.state, &list, &access, &sequences, [] { return QStringLiteral("00004000"); },
                                 [] { return nullptr; }, {}, nullptr});
    holder.DialogeEnable(true, true);
    holder.showPanel();
    holder.IstwerteTimer().setInterval(50);
    holder.IstwerteTimer().start();
    bool lost = false;
    int readsAfter = 0;
    access.onRead = [&](qint16, qint16) {
        if (lost) {
            ++readsAfter;
            return;
        }
        lost = true;
        test.state.gConnectionKind = 0;
        holder.unloadPanel();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost; }, 5000));
    EXPECT_FALSE(holder.panelLoaded());
    QTest::qWait(200);
    EXPECT_EQ(readsAfter, 0);
}

// The panel's form with the largest sample's drive behind a double that keeps
// every write.
class PanelForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSettings::clear();
        test.state.gConnectionKind = 4;
        ASSERT_TRUE(list.ladeGdbDatei(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/database/qoma212490_00260.gdb")));
        set("DCOM_DRIVEMODES", "004F0025");
        set("MOTION_SPEEDLIMPROF", "00000BB8"); // 3000
        set("CTRL1_NMAX", "00000384");          // 900
        set("CTRL1_IMAX", "00000151");          // 337: 3.37 shown
        logic.Form_Load();
        logic.DialogeEnable(true, true);
        logic.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    std::pair<qint16, qint16> address(const char* name)
    {
        qint16 index = 0;
        qint16 subindex = 0;
        EXPECT_TRUE(list.getIndexSubindex(QString::fromLatin1(name), index, subindex)) << name;
        return {index, subindex};
    }
    void set(const char* name, const char* hex) { access.objects[address(name)] = QString::fromLatin1(hex); }
    // The value texts written to that object, in order.
    QStringList written(const char* name)
    {
        const auto [index, subindex] = address(name);
        QStringList texts;
        for (const WrittenObject& w : access.writes)
            if (w.index == index && w.subindex == subindex) texts << w.valueText;
        return texts;
    }
    void select(const QString& caption)
    {
        for (int i = 0; i < form.OpmTabStrip->count(); ++i)
            if (form.OpmTabStrip->tabText(i) == caption) form.OpmTabStrip->setCurrentIndex(i);
        ASSERT_EQ(form.OpmTabStrip->tabText(form.OpmTabStrip->currentIndex()), caption);
    }

    TestState test;
    ObjectAccessDouble access;
    ParaListe list{ParameterContext{&test.state, &access}};
    NoMotionSequences sequences{list};
    PanelDrive drive{test.state, list, access};
    DriveSequenceControl editor{drive};
    OperationPanelLogic logic{test.state, list, access, sequences, editor};
    frmOperation form{test.state, logic};
};

// Both auto-tuning lists take typed text as typed: in the mechanics box it
// chooses no entry, so Run writes ATUNE_COUPLING := 0; in the direction box
// it changes nothing, so Run writes the entry chosen before.
TEST_F(PanelForm, TheAutoTuningListsTakeTypedTextAsTyped)
{
    select(test.state.str(2323));
    for (QComboBox* box : {form.cbATDir, form.cbATmechanics}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), 0);
        // The start of another entry's text.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, box->itemText(box->count() - 1).left(1));
        EXPECT_EQ(box->currentText(), box->itemText(box->count() - 1).left(1));
    }
    access.writes.clear();
    QTest::mouseClick(form.buttonATexec, Qt::LeftButton);
    EXPECT_EQ(written("ATUNE_ROTSENSE"), QStringList{QStringLiteral("1")});
    EXPECT_EQ(written("ATUNE_COUPLING"), QStringList{QStringLiteral("0")});
    EXPECT_EQ(written("ATUNE_AUTOTUNE"), QStringList{QStringLiteral("1")});
    // The texts stay as typed.
    EXPECT_EQ(form.cbATmechanics->currentText(), form.cbATmechanics->itemText(form.cbATmechanics->count() - 1).left(1));
    EXPECT_EQ(form.cbATDir->currentText(), form.cbATDir->itemText(form.cbATDir->count() - 1).left(1));
}

// A mouse released over a slider is its click: a click on the velocity
// slider's track writes the position it moved to; on the set-point slider the
// move and the click each write it.
TEST_F(PanelForm, AClickOnASlidersTrackWritesItsPosition)
{
    const struct {
        const char* tab;
        KeyedSlider* slider;
        const char* object;
        int writes;
    } rows[] = {{"Profile velocity", form.VelSlider, "SPDPRF_START", 1},
                {"Speed control", form.sldSollwert, "SPDCTR_SPEEDTARGET", 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tab);
        select(QString::fromLatin1(row.tab));
        const int before = row.slider->value();
        access.writes.clear();
        // Right of the handle, on the track.
        QTest::mouseClick(row.slider, Qt::LeftButton, {}, QPoint(row.slider->width() - 3, row.slider->height() / 2));
        ASSERT_NE(row.slider->value(), before);
        EXPECT_EQ(written(row.object), QStringList(static_cast<qsizetype>(row.writes), QString::number(row.slider->value())));
    }
}

// Only a change of the Step box made with the mouse is sent to the drive.
TEST_F(PanelForm, TheStepBoxSendsAMouseClickNotAKey)
{
    select(test.state.str(2413));
    form.checkStep->setFocus();
    access.writes.clear();
    QTest::keyClick(form.checkStep, Qt::Key_Space);
    ASSERT_TRUE(form.checkStep->isChecked());
    EXPECT_EQ(written("DATSET_FEATURE"), QStringList{});
    QTest::mouseClick(form.checkStep, Qt::LeftButton);
    ASSERT_FALSE(form.checkStep->isChecked());
    EXPECT_EQ(written("DATSET_FEATURE"), QStringList{QStringLiteral("0")});
}

// A set point the drive refuses brings the last accepted one back into the
// box as the box shows values: OK with that text sends that value again, not
// a hundredfold current.
TEST_F(PanelForm, ARefusedSetPointShowsTheLastOneInTheUnitsTheBoxIsReadIn)
{
    select(QStringLiteral("Current control"));
    const auto typeAndOk = [this](const QString& text) {
        form.txtSollwert->selectAll();
        QTest::keyClicks(form.txtSollwert, text);
        QTest::mouseClick(form.vOkButton, Qt::LeftButton);
    };
    typeAndOk(QStringLiteral("0.02"));
    ASSERT_EQ(written("CURCTR_CURRTARGET"), QStringList{QStringLiteral("2")});
    access.answerWrites = false;
    typeAndOk(QStringLiteral("0.05"));
    EXPECT_EQ(form.txtSollwert->text(), QStringLiteral("0.02"));
    EXPECT_EQ(form.sldSollwert->value(), 2);
    access.answerWrites = true;
    access.writes.clear();
    QTest::mouseClick(form.vOkButton, Qt::LeftButton);
    EXPECT_EQ(written("CURCTR_CURRTARGET"), QStringList{QStringLiteral("2")});
}

// The encoder window's frame has its caption; its close box unloads it, so
// the next showing reads the drive afresh (Close only hides it).
TEST_F(PanelForm, TheEncoderWindowsCloseBoxUnloadsIt)
{
    OperationPanelWindow holder({&test.state, &list, &access, &sequences, [] { return QStringLiteral("00004000"); },
                                 [] { return nullptr; }, {}, nullptr});
    set("DEVICE_SETENCPOSUSR", "0000000C");
    holder.showEncoderWindow();
    frmEncoderPositionSet* window = holder.encoderForm();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->frmEncoderposition->title(), QStringLiteral("Encoder position"));
    EXPECT_EQ(window->txtEncoderPosition->text(), QStringLiteral("12"));
    QTest::keyClicks(window->txtEncoderPosition, QStringLiteral("34"));
    QTest::mouseClick(window->cmdButtonClose, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    holder.showEncoderWindow();
    ASSERT_EQ(holder.encoderForm(), window);
    EXPECT_EQ(window->txtEncoderPosition->text(), QStringLiteral("1234"));

    set("DEVICE_SETENCPOSUSR", "00000038");
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return holder.encoderForm() == nullptr; }, 2000));
    holder.showEncoderWindow();
    ASSERT_NE(holder.encoderForm(), nullptr);
    EXPECT_EQ(holder.encoderForm()->txtEncoderPosition->text(), QStringLiteral("56"));
}

} // namespace
} // namespace qoma::guitest
