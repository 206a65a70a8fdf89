/*
 * Builds the operation panel: a tab strip over a stack of mode frames, with the actual values and
 * the halt and status group below. User actions go to the motion, set-point, tuning or sequence
 * logic, mostly through logic_.handle together with a procedure name, while the text boxes report
 * typing through textChanged. The logic answers through onChange, and render then writes the whole
 * state back into the widgets. During that time rendering_ is set, so that signals raised by those
 * writes are not taken for user input. Every frame must be built before the first render, which
 * touches widgets in all of them.
 */
#include "operation/frmOperation.h"
#include "core/forms/ChildWindow.h"
#include "core/forms/SpinButtons.h"
#include "core/forms/VisiblePlace.h"

#include "core/AppState.h"
#include "core/forms/TabStripFocus.h"
#include "core/forms/Twips.h"
#include "core/forms/TypedComboText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace qoma::gui {
namespace {

// Captions of the gear factor's two fields.
constexpr int kNumeratorCaption = 6714;
constexpr int kDenominatorCaption = 6715;

// A label of a frame that may be hidden while its text changes: it keeps at
// least the width of its text, so the text is never cut.
void setScaleText(QLabel* label, const QString& text)
{
    if (label->text() == text) return;
    label->setText(text);
    // The minimum only grows. A label widened for a ten-digit range end, or by reserveWidth
    // beforehand, stays that wide when a short text such as 0 follows, so the scale does not jump.
    label->setMinimumWidth(std::max(label->minimumWidth(), label->fontMetrics().horizontalAdvance(text) + 2));
}

// Room for a range end of ten digits and its sign, or a unit, from the start:
// the frame's layout is made before the drive's values arrive.
void reserveWidth(QLabel* label, const char* widest)
{
    // The sample is measured in the label's font and never shown; the label stays empty until
    // render gives it a text.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::fromLatin1(widest)) + 2);
}

using TextBox = OperationPanelLogic::TextBox;

// Writes a box only when its text differs. render also runs while the user is typing, and setting
// the same text again would still move the cursor to the end and drop the selection.
void setText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text) edit->setText(text);
}

void setSlider(QSlider* slider, const SliderState& state)
{
    // The range goes first because setValue clamps to the range in force: a position of 500 set
    // while the old maximum is 100 would end up at 100. Changing the range can itself move the
    // value and raise valueChanged, so both callers block the slider's signals around this.
    slider->setRange(state.minimum, state.maximum);
    slider->setValue(state.position);
}

// An editable drop-down list whose typed text stays as typed.
QComboBox* typedTextList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setEditable(true);
    keepTypedText(*list);
    return list;
}

// The list's entries and its selected one; no entry selected keeps the text typed.
void setListIndex(QComboBox* list, const QStringList& entries, int index)
{
    // A list of the same length counts as already filled, so an ordinary refresh leaves the
    // entries and the selection alone. After a refill Qt selects the first entry by itself, which
    // is why the index is compared only afterwards.
    if (list->count() != entries.size()) {
        list->clear();
        list->addItems(entries);
    }
    if (list->currentIndex() == index) return;
    // isModified tells text the user typed from text an entry put there. It has to be read, and
    // the text copied, before setCurrentIndex, because selecting -1 empties the edit field. With
    // entry 2 selected and "abc" typed over it, an index of -1 deselects the entry and "abc" is
    // put back. On the next refresh the index is already -1, so the text is not touched.
    const bool keepTyped = index < 0 && list->isEditable() && list->lineEdit()->isModified();
    const QString typed = list->currentText();
    list->setCurrentIndex(index);
    if (keepTyped) list->setEditText(typed);
}

// Maps Qt's key codes to the keys SetPointModes tells apart. Up has no value of its own there and
// arrives as Other, just like the page keys.
SliderKey sliderKey(int key)
{
    switch (key) {
    case Qt::Key_Left: return SliderKey::Left;
    case Qt::Key_Right: return SliderKey::Right;
    case Qt::Key_Down: return SliderKey::Down;
    default: return SliderKey::Other;
    }
}

} // namespace

frmOperation::frmOperation(AppState& state, OperationPanelLogic& logic, QWidget* owner)
    : QWidget(owner, Qt::Window), app_(state), logic_(logic)
{
    setObjectName(QStringLiteral("frmOperation"));
    // Twips are 1440 to the inch. At 15 twips to a pixel, 6330 by 5160 comes to 422 by 344 pixels;
    // the further 120 are added to the height in pixels and are not converted.
    resize(twipsToPixels(6330), twipsToPixels(5160) + 120);
    auto* layout = new QVBoxLayout(this);
    OpmTabStrip = new QTabBar(this);
    OpmTabStrip->setObjectName(QStringLiteral("OpmTabStrip"));
    keepFocusOnTabStrip(*OpmTabStrip);
    layout->addWidget(OpmTabStrip);
    frames = new QStackedWidget(this);
    // The order of these calls numbers the frames: render passes visibleFrame straight to
    // setCurrentIndex, so 0 is point to point, 5 the set-point frame and 8 the label shown when no
    // frame can be used. A frame inserted in between shifts the numbers of those after it, and the
    // state's numbering has to follow.
    frames->addWidget(pointToPointFrame());
    frames->addWidget(velocityFrame());
    frames->addWidget(homingFrame());
    frames->addWidget(jogFrame());
    frames->addWidget(gearFrame());
    frames->addWidget(setPointFrame());
    frames->addWidget(autoTuningFrame());
    frames->addWidget(sequenceFrame());
    lblNoTabs = new QLabel(this);
    lblNoTabs->setWordWrap(true);
    frames->addWidget(lblNoTabs);
    layout->addWidget(frames);

    auto* lower = new QHBoxLayout;
    auto* values = Frame3 = new QGroupBox(app_.str(2145), this);
    auto* grid = new QGridLayout(values);
    // The six rows match the first six entries of the state's rows by index; render fills them in
    // the same order.
    for (int i = 0; i < 6; ++i) {
        ShortName[i] = new QLabel(values);
        Value[i] = new QLabel(values);
        Value[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Unit[i] = new QLabel(values);
        grid->addWidget(ShortName[i], i, 0);
        grid->addWidget(Value[i], i, 1);
        grid->addWidget(Unit[i], i, 2);
    }
    lower->addWidget(values);
    auto* mode = Frame4 = new QGroupBox(app_.str(2144), this);
    auto* modeLayout = new QVBoxLayout(mode);
    // The click handlers keep this reference for as long as the buttons live. The logic therefore
    // has to outlive the panel and keep the same command object throughout.
    MotionCommands& motion = logic_.motion();
    HaltSetButton = button(app_.str(2275), QStringLiteral("HaltSetButton_Click"), [&motion] { motion.HaltSetButton_Click(); });
    HaltClearButton =
        button(app_.str(2276), QStringLiteral("HaltClearButton_Click"), [&motion] { motion.HaltClearButton_Click(); });
    continueButton = button(app_.str(2277), QStringLiteral("continueButton_Click"), [&motion] { motion.continueButton_Click(); });
    BetriebsartLabel = new QLabel(mode);
    lblWarn = new QLabel(app_.str(2278), mode);
    lblReferenziert = new QLabel(app_.str(2279), mode);
    for (QWidget* w : std::initializer_list<QWidget*>{HaltSetButton, HaltClearButton, continueButton, BetriebsartLabel,
                                                      lblWarn, lblReferenziert})
        modeLayout->addWidget(w);
    lower->addWidget(mode);
    layout->addLayout(lower);

    connect(OpmTabStrip, &QTabBar::currentChanged, this, [this](int index) {
        // renderTabs makes currentChanged fire too, when it removes, adds or selects tabs. Without
        // this check each rebuild of the strip would reach the logic as a click on a tab.
        if (rendering_) return;
        logic_.handle(QStringLiteral("OpmTabStrip_Click"), [this, index] { logic_.OpmTabStrip_Click(index); });
    });
    // Assigned after all widgets are made, as a change reported earlier would run render on null
    // pointers. The first render then fills the panel without waiting for a change.
    logic_.onChange = [this] { render(); };
    render();
}

// Makes a button whose click runs fn inside logic_.handle under the given procedure name, the same
// route the sliders and lists take. The handler holds its own copy of fn, so callers can pass a
// temporary lambda. The button starts as a child of the panel and moves to the frame when it is
// added to that frame's layout.
QPushButton* frmOperation::button(const QString& text, const QString& procedure, std::function<void()> fn)
{
    auto* b = new QPushButton(text, this);
    connect(b, &QPushButton::clicked, this, [this, procedure, fn] { logic_.handle(procedure, fn); });
    return b;
}

// Makes a box that reports each edit at once under its TextBox value. textEdited is raised by the
// user's typing but not by setText, so render needs no guard against its own writes here. A
// button's command is thus preceded by the text it refers to.
QLineEdit* frmOperation::textBox(TextBox box)
{
    auto* edit = new QLineEdit(this);
    connect(edit, &QLineEdit::textEdited, this, [this, box](const QString& text) { logic_.textChanged(box, text); });
    return edit;
}

QWidget* frmOperation::pointToPointFrame()
{
    // Created without a parent, like the other frames; the stacked widget takes ownership when the
    // constructor adds it.
    auto* frame = new QWidget;
    auto* grid = new QGridLayout(frame);
    MotionCommands& motion = logic_.motion();
    SpeedText = textBox(TextBox::Speed);
    RelMoveText = textBox(TextBox::RelMove);
    AbsMoveText = textBox(TextBox::AbsMove);
    RelMoveButton = button(app_.str(2246), QStringLiteral("RelMoveButton_Click"), [&motion] { motion.RelMoveButton_Click(); });
    AbsMoveButton = button(app_.str(2247), QStringLiteral("AbsMoveButton_Click"), [&motion] { motion.AbsMoveButton_Click(); });
    grid->addWidget(new QLabel(QStringLiteral("v"), frame), 0, 0);
    grid->addWidget(SpeedText, 0, 1);
    grid->addWidget(button(app_.str(2248), QStringLiteral("SpeedOkButton_Click"), [&motion] { motion.SpeedOkButton_Click(); }), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("rel."), frame), 1, 0);
    grid->addWidget(RelMoveText, 1, 1);
    grid->addWidget(RelMoveButton, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("abs."), frame), 2, 0);
    grid->addWidget(AbsMoveText, 2, 1);
    grid->addWidget(AbsMoveButton, 2, 2);
    return frame;
}

QWidget* frmOperation::velocityFrame()
{
    auto* frame = new QWidget;
    auto* grid = new QGridLayout(frame);
    SetPointModes& points = logic_.setPoints();
    VelSlider = new KeyedSlider(Qt::Horizontal, frame);
    VelSlider->setPageStep(SetPointModes::kLargeStep);
    // valueChanged is deliberately absent for this slider: dragging sends nothing until clicked
    // reports the release, and a key is sent together with the slider's position. The set-point
    // slider, by contrast, reports each change of value.
    VelSlider->keyDown = [this, &points](int key, bool ctrl) {
        logic_.handle(QStringLiteral("VelSlider_KeyDown"), [this, &points, key, ctrl] {
            points.VelSlider_KeyDown(sliderKey(key), ctrl, VelSlider->value());
        });
    };
    VelSlider->clicked = [this, &points] {
        logic_.handle(QStringLiteral("VelSlider_Click"), [this, &points] { points.VelSlider_Click(VelSlider->value()); });
    };
    VelSollText = textBox(TextBox::Velocity);
    // The scale under the slider: its two ends.
    VelMinLabel = new QLabel(frame);
    VelMaxLabel = new QLabel(frame);
    VelMaxLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* scale = new QHBoxLayout;
    scale->addWidget(VelMinLabel);
    scale->addStretch(1);
    scale->addWidget(VelMaxLabel);
    VelSollUnitText = new QLabel(frame);
    // The sample has a sign and ten digits, which is just the length of -2147483648, the longest
    // number a signed 32-bit range can have.
    reserveWidth(VelMinLabel, "-0000000000");
    reserveWidth(VelMaxLabel, "-0000000000");
    reserveWidth(VelSollUnitText, "0000000");
    grid->addWidget(VelSlider, 0, 0, 1, 4);
    grid->addLayout(scale, 1, 0, 1, 4);
    grid->addWidget(VelSollText, 2, 0);
    grid->addWidget(VelSollUnitText, 2, 1);
    okButton = button(app_.str(2250), QStringLiteral("okButton_Click"), [&points] { points.okButton_Click(); });
    VelStopButton = button(app_.str(2249), QStringLiteral("VelStopButton_Click"), [&points] { points.VelStopButton_Click(); });
    grid->addWidget(okButton, 2, 2);
    grid->addWidget(VelStopButton, 2, 3);
    // The rows in use are 0 to 2. The empty row 3 takes all spare height, so the slider and the
    // fields stay together at the top.
    grid->setRowStretch(3, 1);
    return frame;
}

QWidget* frmOperation::homingFrame()
{
    auto* frame = new QWidget;
    auto* grid = new QGridLayout(frame);
    MotionCommands& motion = logic_.motion();
    RefCombo = new QComboBox(frame);
    // activated is raised only when the user picks an entry, even the one already selected, and
    // not by setCurrentIndex. render can therefore select a method without this being taken for a
    // choice.
    connect(RefCombo, &QComboBox::activated, this, [this](int index) { logic_.homingMethodChosen(index); });
    ReferenzfahrtButton =
        button(app_.str(2251), QStringLiteral("ReferenzfahrtButton_Click"), [&motion] { motion.ReferenzfahrtButton_Click(); });
    MasssetzText = textBox(TextBox::SetPosition);
    grid->addWidget(RefCombo, 0, 0);
    grid->addWidget(ReferenzfahrtButton, 0, 1);
    grid->addWidget(MasssetzText, 1, 0);
    MasssetzenButton =
        button(app_.str(2252), QStringLiteral("MasssetzenButton_Click"), [&motion] { motion.MasssetzenButton_Click(); });
    grid->addWidget(MasssetzenButton, 1, 1);
    return frame;
}

QWidget* frmOperation::jogFrame()
{
    auto* frame = new QWidget;
    auto* row = new QHBoxLayout(frame);
    MotionCommands& motion = logic_.motion();
    for (int i = 0; i < 4; ++i) {
        auto* b = new JogButton(app_.str(2253 + i), frame);
        // Does for the jog callbacks what button() does for clicks. It is copied into each of them
        // because the local itself is gone after the loop pass; for the same reason i is captured
        // by value, so that each button keeps its own number from 0 to 3.
        const auto run = [this](const char* procedure, std::function<void()> fn) {
            logic_.handle(QString::fromLatin1(procedure), fn);
        };
        // Press and release are passed on separately instead of as one click, so the logic learns
        // both when a jog button goes down and when it comes up again.
        b->pressed = [run, &motion, i] { run("ManuellMoveButton_MouseDown", [&motion, i] { motion.ManuellMoveButton_MouseDown(i); }); };
        b->released = [run, &motion, i] { run("ManuellMoveButton_MouseUp", [&motion, i] { motion.ManuellMoveButton_MouseUp(i); }); };
        b->moved = [run, &motion, i](int x, int y, int w, int h) {
            run("ManuellMoveButton_MouseMove", [&motion, i, x, y, w, h] { motion.ManuellMoveButton_MouseMove(i, x, y, w, h); });
        };
        // One callback serves both directions of the focus change. Gaining and losing the focus
        // run different commands but share one procedure name.
        b->focus = [run, &motion, i](bool in) {
            run("ManuellMoveButton_Focus", [&motion, i, in] {
                if (in) motion.ManuellMoveButton_GotFocus(i);
                else motion.ManuellMoveButton_LostFocus(i);
            });
        };
        b->keyDown = [run, &motion, i](int key) { run("ManuellMoveButton_KeyDown", [&motion, i, key] { motion.ManuellMoveButton_KeyDown(i, key); }); };
        b->keyPress = [run, &motion, i](int c) { run("ManuellMoveButton_KeyPress", [&motion, i, c] { motion.ManuellMoveButton_KeyPress(i, c); }); };
        b->keyUp = [run, &motion, i](int key) { run("ManuellMoveButton_KeyUp", [&motion, i, key] { motion.ManuellMoveButton_KeyUp(i, key); }); };
        ManuellMoveButton[i] = b;
        row->addWidget(b);
    }
    return frame;
}

QWidget* frmOperation::gearFrame()
{
    auto* frame = new QWidget;
    auto* grid = new QGridLayout(frame);
    MotionCommands& motion = logic_.motion();
    ZaehlerText = textBox(TextBox::Numerator);
    NennerText = textBox(TextBox::Denominator);
    lblZaehler = new QLabel(app_.str(kNumeratorCaption), frame);
    lblNenner = new QLabel(app_.str(kDenominatorCaption), frame);
    // As the box's buddy, a label passes the focus to it when the caption's mnemonic key is
    // pressed, if the translated caption has one.
    lblZaehler->setBuddy(ZaehlerText);
    lblNenner->setBuddy(NennerText);
    grid->addWidget(lblZaehler, 0, 0);
    grid->addWidget(ZaehlerText, 0, 1);
    grid->addWidget(lblNenner, 1, 0);
    grid->addWidget(NennerText, 1, 1);
    GearFaktorOkButton =
        button(app_.str(2280), QStringLiteral("GearFaktorOkButton_Click"), [&motion] { motion.GearFaktorOkButton_Click(); });
    grid->addWidget(GearFaktorOkButton, 0, 2, 2, 1);
    // The start buttons one below the other, each wide enough for the
    // longest caption: side by side the frame cannot show them whole.
    const int captions[] = {2122, 2120, 2121};
    auto* starts = new QVBoxLayout;
    int widest = 0;
    for (int i = 0; i < 3; ++i) {
        // The number passed to the logic is the place in the column, not the caption's order in
        // the string table: the top button shows string 2122 and sends 0, the next shows 2120 and
        // sends 1, the last 2121 and sends 2.
        StartGearButton[i] =
            button(app_.str(captions[i]), QStringLiteral("StartGearButton_Click"), [&motion, i] { motion.StartGearButton_Click(i); });
        widest = std::max(widest, StartGearButton[i]->sizeHint().width());
        starts->addWidget(StartGearButton[i]);
    }
    // A second pass is needed because the widest caption is known only after all three buttons
    // have been made.
    for (QPushButton* b : StartGearButton) b->setMinimumWidth(widest);
    grid->addLayout(starts, 2, 1, 1, 2, Qt::AlignLeft);
    return frame;
}

QWidget* frmOperation::setPointFrame()
{
    auto* frame = new QWidget;
    auto* grid = new QGridLayout(frame);
    SetPointModes& points = logic_.setPoints();
    cbVorgabe = new QComboBox(frame);
    // The index passed on is the entry's place in the list, so the state's sources must keep the
    // order of kSourceValue and kSourceAnalogue.
    connect(cbVorgabe, &QComboBox::activated, this, [this, &points](int index) {
        logic_.handle(QStringLiteral("cbVorgabe_Click"), [&points, index] { points.cbVorgabe_Click(index); });
    });
    cmdStart = button(app_.str(2258), QStringLiteral("cmdStart_Click"), [&points] { points.cmdStart_Click(); });
    cmdStop = button(app_.str(2259), QStringLiteral("cmdStop_Click"), [&points] { points.cmdStop_Click(); });
    sldSollwert = new KeyedSlider(Qt::Horizontal, frame);
    sldSollwert->setPageStep(SetPointModes::kLargeStep);
    // No position is handed over here, unlike for the velocity slider, since each change of this
    // slider's value has already been reported through valueChanged.
    sldSollwert->keyDown = [this, &points](int key, bool ctrl) {
        logic_.handle(QStringLiteral("sldSollwert_KeyDown"), [&points, key, ctrl] { points.sldSollwert_KeyDown(sliderKey(key), ctrl); });
    };
    // valueChanged also fires when the program moves the slider, unlike a combo box's activated.
    // The check drops what render causes; what is left comes from dragging, keys or the wheel.
    connect(sldSollwert, &QSlider::valueChanged, this, [this, &points](int value) {
        if (rendering_) return;
        logic_.handle(QStringLiteral("sldSollwert_Scroll"), [&points, value] { points.sldSollwert_Scroll(value); });
    });
    // A press and release that does not move the slider raises no valueChanged, so the release
    // sends the position in any case.
    sldSollwert->clicked = [this, &points] {
        logic_.handle(QStringLiteral("sldSollwert_Click"), [this, &points] { points.sldSollwert_Click(sldSollwert->value()); });
    };
    txtSollwert = textBox(TextBox::SetPoint);
    lblWarnung = new QLabel(frame);
    lblWarnung->setWordWrap(true);
    // The set point's name, the scale under the slider (its ends and its
    // zero) and the unit beside the typed value.
    lblSollwert = new QLabel(frame);
    lblMin = new QLabel(frame);
    lblNull = new QLabel(QStringLiteral("0"), frame);
    lblNull->setAlignment(Qt::AlignCenter);
    lblMax = new QLabel(frame);
    lblMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* scale = new QHBoxLayout;
    scale->addWidget(lblMin);
    // Equal stretches on both sides hold the 0 in the middle as long as the two end labels are
    // equally wide, which the reserved widths below provide for.
    scale->addStretch(1);
    scale->addWidget(lblNull);
    scale->addStretch(1);
    scale->addWidget(lblMax);
    lblEinheitSollwert = new QLabel(frame);
    reserveWidth(lblMin, "-0000000000");
    reserveWidth(lblMax, "-0000000000");
    reserveWidth(lblEinheitSollwert, "0000000");
    grid->addWidget(cbVorgabe, 0, 0, 1, 2);
    grid->addWidget(cmdStart, 0, 2);
    grid->addWidget(cmdStop, 0, 3);
    grid->addWidget(lblSollwert, 1, 0, 1, 4);
    grid->addWidget(sldSollwert, 2, 0, 1, 4);
    grid->addLayout(scale, 3, 0, 1, 4);
    // The warning covers rows 1 to 4, the same cells as the caption, slider, scale and typed
    // value. render shows either the warning or these, according to setPointValueShown, so they do
    // not overlap on screen.
    grid->addWidget(lblWarnung, 1, 0, 4, 4);
    grid->addWidget(txtSollwert, 4, 0);
    grid->addWidget(lblEinheitSollwert, 4, 1);
    vOkButton = button(app_.str(2260), QStringLiteral("vOkButton_Click"), [&points] { points.vOkButton_Click(); });
    grid->addWidget(vOkButton, 4, 2);
    grid->setRowStretch(5, 1);
    return frame;
}

QWidget* frmOperation::autoTuningFrame()
{
    auto* frame = new QWidget;
    auto* grid = new QGridLayout(frame);
    AutoTuningLogic& tuning = logic_.autoTuning();
    cbATDir = typedTextList(frame);
    connect(cbATDir, &QComboBox::activated, this,
            [this, &tuning](int i) { logic_.handle(QStringLiteral("cbATDir_Click"), [&tuning, i] { tuning.cbATDir_Click(i); }); });
    cbATmechanics = typedTextList(frame);
    connect(cbATmechanics, &QComboBox::activated, this, [this, &tuning](int i) {
        logic_.handle(QStringLiteral("cbATmechanics_Click"), [&tuning, i] { tuning.cbATmechanics_Click(i); });
    });
    // Text typed into the mechanics box chooses no entry; into the direction box it changes nothing.
    connect(cbATmechanics->lineEdit(), &QLineEdit::textEdited, this, [this, &tuning] {
        // Should the state answer with an index of -1, setListIndex deselects the entry but leaves
        // the typed text standing.
        logic_.handle(QStringLiteral("cbATmechanics_Change"), [&tuning] { tuning.cbATmechanics_Change(); });
    });
    // Adds a second report to a text box: textChanged follows the typing, while entryLeft is
    // called once the entry is finished. editingFinished comes on Enter as well as on losing the
    // focus, so the procedure name covers both cases.
    const auto entry = [this, &tuning](TextBox box, AutoTuningLogic::Entry which) {
        QLineEdit* edit = textBox(box);
        connect(edit, &QLineEdit::editingFinished, this, [this, &tuning, which] {
            logic_.handle(QStringLiteral("txtAT_LostFocus"), [&tuning, which] { tuning.entryLeft(which); });
        });
        return edit;
    };
    // The two lists one below the other across the frame, their labels with
    // the fields' labels; the gain, Run and Stop and the progress each in a
    // row of its own beside the fields. Side by side with the lists, at the
    // panel's size, neither the lists nor the mechanics label showed whole.
    grid->addWidget(new QLabel(app_.str(2324), frame), 0, 0);
    grid->addWidget(cbATDir, 0, 1, 1, 2);
    grid->addWidget(new QLabel(app_.str(2329), frame), 1, 0);
    grid->addWidget(cbATmechanics, 1, 1, 1, 2);
    // Each field with the unit of its drive object behind it.
    const auto withUnit = [grid, frame](int at, QLineEdit* edit, QLabel*& unit) {
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
        unit = new QLabel(frame);
        auto* line = new QHBoxLayout;
        line->addWidget(edit);
        line->addWidget(unit);
        grid->addLayout(line, at, 1);
    };
    grid->addWidget(new QLabel(app_.str(2325), frame), 2, 0);
    txtATnTol = entry(TextBox::Tolerance, AutoTuningLogic::Entry::Tolerance);
    withUnit(2, txtATnTol, lblATnTolUnit);
    grid->addWidget(new QLabel(app_.str(2326), frame), 3, 0);
    txtATnRef = entry(TextBox::ReferenceSpeed, AutoTuningLogic::Entry::ReferenceSpeed);
    withUnit(3, txtATnRef, lblATnRefUnit);
    grid->addWidget(new QLabel(app_.str(2328), frame), 4, 0);
    txtATdism = entry(TextBox::TravelRange, AutoTuningLogic::Entry::TravelRange);
    withUnit(4, txtATdism, lblATdismUnit);
    // Packs its widgets to the left of column 2; the stretch at the end takes the rest of the
    // width, so that buttons are not pulled apart.
    const auto row = [grid](int at, std::initializer_list<QWidget*> widgets) {
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets) line->addWidget(w);
        line->addStretch(1);
        grid->addLayout(line, at, 2);
    };
    lblATgainIst = new QLabel(frame);
    reserveWidth(lblATgainIst, " 000.0%");
    buttonATgainMinus = button(QStringLiteral("-"), QStringLiteral("buttonATgainMinus_Click"), [&tuning] { tuning.buttonATgainMinus_Click(); });
    buttonATgainPlus = button(QStringLiteral("+"), QStringLiteral("buttonATgainPlus_Click"), [&tuning] { tuning.buttonATgainPlus_Click(); });
    // The steps as narrow as a square, their one-character captions whole.
    for (QPushButton* b : {buttonATgainMinus, buttonATgainPlus})
        b->setMaximumWidth(std::max(b->sizeHint().height(), b->fontMetrics().horizontalAdvance(b->text()) +
                                                                2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)));
    row(2, {new QLabel(app_.str(2330), frame), buttonATgainMinus, lblATgainIst, buttonATgainPlus});
    buttonATexec = button(app_.str(2335), QStringLiteral("buttonATexec_Click"), [&tuning] { tuning.buttonATexec_Click(); });
    buttonATstop = button(QStringLiteral("Stop"), QStringLiteral("buttonATstop_Click"), [&tuning] { tuning.buttonATstop_Click(); });
    row(3, {buttonATexec, buttonATstop});
    lblStatePercent = new QLabel(frame);
    reserveWidth(lblStatePercent, " 100%");
    row(4, {new QLabel(app_.str(2331), frame), lblStatePercent});
    // The rows keep together at the top; the frame's spare height stays below them.
    grid->setRowStretch(5, 1);
    return frame;
}

QWidget* frmOperation::sequenceFrame()
{
    auto* frame = new QWidget;
    auto* grid = new QGridLayout(frame);
    SequenceControlLogic& sequence = logic_.sequence();
    grid->addWidget(new QLabel(app_.str(2405), frame), 0, 0);
    lblWeiterCond = new QLabel(frame);
    grid->addWidget(lblWeiterCond, 0, 1, 1, 3);
    optSRhigh = new QRadioButton(app_.str(2407), frame);
    optSRlow = new QRadioButton(app_.str(2408), frame);
    // clicked is not raised by setChecked, so render can select a button without sending a
    // request. The two buttons exclude each other because they share the frame as parent; 1 and 0
    // are the levels that render reads back from startRequestLevel.
    connect(optSRhigh, &QRadioButton::clicked, this, [this, &sequence] {
        logic_.handle(QStringLiteral("optSRhigh_Click"), [&sequence] { sequence.optStartRequest_Click(1); });
    });
    connect(optSRlow, &QRadioButton::clicked, this, [this, &sequence] {
        logic_.handle(QStringLiteral("optSRlow_Click"), [&sequence] { sequence.optStartRequest_Click(0); });
    });
    grid->addWidget(new QLabel(app_.str(2406), frame), 1, 0);
    grid->addWidget(optSRhigh, 1, 1);
    grid->addWidget(optSRlow, 1, 2);
    grid->addWidget(new QLabel(app_.str(2415), frame), 2, 0);
    txtPosition = textBox(TextBox::Record);
    txtPosition->setAlignment(Qt::AlignCenter);
    // Arrows only, no number of their own: they step the record box's text.
    UpDownPos = new SpinButtons(frame);
    UpDownPos->setObjectName(QStringLiteral("UpDownPos"));
    UpDownPos->setFixedSize(twipsToPixels(255), txtPosition->sizeHint().height());
    // The steps go to the logic, not to the box; the box follows when render brings the new
    // recordText.
    UpDownPos->stepped = [this, &sequence](int steps) {
        logic_.handle(QStringLiteral("txtPosition_Change"), [&sequence, steps] { sequence.UpDownPos_Step(steps); });
    };
    // The up-down sits at the box's right edge, as a buddy does.
    auto* record = new QHBoxLayout;
    record->setSpacing(0);
    record->addWidget(txtPosition);
    record->addWidget(UpDownPos);
    grid->addLayout(record, 2, 1);
    // Only a change the mouse makes is sent; one by the keyboard or the refresh is not.
    checkStep = new MouseCheckBox(QStringLiteral("Step"), frame);
    checkStep->mouseDown = [this, &sequence] {
        logic_.handle(QStringLiteral("checkStep_MouseDown"), [&sequence] { sequence.checkStep_MouseDown(); });
    };
    // toggled is raised by the mouse, by the keyboard and by setChecked alike. The check below
    // drops only render's own change; telling mouse from keyboard is left to the logic, which gets
    // the mouse press and release as separate calls.
    connect(checkStep, &QCheckBox::toggled, this, [this, &sequence](bool checked) {
        if (rendering_) return;
        logic_.handle(QStringLiteral("checkStep_Click"), [&sequence, checked] { sequence.checkStep_StateChanged(checked); });
    });
    checkStep->mouseUp = [this, &sequence] {
        logic_.handle(QStringLiteral("checkStep_MouseUp"), [&sequence] { sequence.checkStep_MouseUp(); });
    };
    grid->addWidget(checkStep, 2, 3);
    cmdStartSetData = button(app_.str(2409), QStringLiteral("cmdStartSetData_Click"), [&sequence] { sequence.cmdStartSetData_Click(); });
    cmdStopSetData = button(app_.str(2412), QStringLiteral("cmdStopSetData_Click"), [&sequence] { sequence.cmdStopSetData_Click(); });
    grid->addWidget(cmdStartSetData, 3, 0);
    grid->addWidget(cmdStopSetData, 3, 1);
    grid->addWidget(new QLabel(app_.str(2414), frame), 3, 2);
    lblXende = new QLabel(frame);
    lblXerror = new QLabel(frame);
    grid->addWidget(lblXende, 3, 3);
    grid->addWidget(lblXerror, 3, 4);
    return frame;
}

void frmOperation::renderTabs()
{
    const auto& tabs = logic_.state().tabs;
    // The strip is rebuilt only when the number of tabs or a caption differs. Otherwise each
    // refresh would remove the tabs and change the current one for a moment.
    bool same = OpmTabStrip->count() == tabs.size();
    for (int i = 0; same && i < tabs.size(); ++i) same = OpmTabStrip->tabText(i) == tabs[i].caption;
    if (!same) {
        while (OpmTabStrip->count() > 0) OpmTabStrip->removeTab(0);
        for (const auto& tab : tabs) OpmTabStrip->addTab(tab.caption);
    }
    for (int i = 0; i < tabs.size(); ++i) {
        OpmTabStrip->setTabEnabled(i, tabs[i].enabled);
        OpmTabStrip->setTabToolTip(i, tabs[i].reason);
    }
    // Selected last, after any rebuild and after the enabling, because Qt moves to another tab
    // when the current one is disabled. The selected tab may itself be disabled; render then shows
    // its reason. An index past the end, as with an empty strip, changes nothing.
    if (logic_.state().selectedTab < OpmTabStrip->count()) OpmTabStrip->setCurrentIndex(logic_.state().selectedTab);
}

void frmOperation::render()
{
    const OperationPanelState& s = logic_.state();
    // Stays set until the last line, since handlers of the tab strip, the set-point slider and the
    // step box test it to ignore changes made here.
    rendering_ = true;
    const QSignalBlocker blockSlider(sldSollwert);
    setWindowTitle(s.caption);
    renderTabs();
    OpmTabStrip->setVisible(s.tabStripVisible);
    // A disabled part keeps its children disabled, whatever they are set to. The setEnabled calls
    // further down therefore take effect only while controlsEnabled is true.
    for (QWidget* part : std::initializer_list<QWidget*>{OpmTabStrip, frames, Frame3, Frame4})
        part->setEnabled(s.controlsEnabled);
    frames->setCurrentIndex(s.visibleFrame);
    QString reason = s.noTabsReason;
    // A selected tab that is disabled gives its own reason, which takes precedence over the
    // general one. The text is always set but can be seen only when visibleFrame picks the label's
    // page.
    if (s.selectedTab < s.tabs.size() && !s.tabs[s.selectedTab].enabled) reason = s.tabs[s.selectedTab].reason;
    lblNoTabs->setText(reason);
    for (int i = 0; i < 6; ++i) {
        const ActualValueRow& row = s.rows[static_cast<std::size_t>(i)];
        ShortName[i]->setText(row.name);
        Value[i]->setText(row.value);
        Unit[i]->setText(row.unit);
        // All three labels of a row are hidden together, so the grid gives the row no height and
        // the rows below move up.
        ShortName[i]->setVisible(row.visible);
        Value[i]->setVisible(row.visible);
        Unit[i]->setVisible(row.visible);
    }
    HaltSetButton->setEnabled(s.haltSetEnabled);
    HaltClearButton->setEnabled(s.haltClearEnabled);
    continueButton->setEnabled(s.continueEnabled);
    BetriebsartLabel->setText(s.modeName);
    // An empty text changes nothing: the label keeps its last text, at first the caption from the
    // constructor. The reference label works the same way.
    if (!s.warningText.isEmpty()) lblWarn->setText(s.warningText);
    if (!s.referenceText.isEmpty()) lblReferenziert->setText(s.referenceText);
    setText(SpeedText, s.speedText);
    setText(RelMoveText, s.relMoveText);
    setText(AbsMoveText, s.absMoveText);
    // Refilling comes before the selection, because clear drops the selected entry. An index of -1
    // leaves the list without a selection.
    if (RefCombo->count() != s.homingMethods.size()) {
        RefCombo->clear();
        RefCombo->addItems(s.homingMethods);
    }
    RefCombo->setCurrentIndex(s.homingIndex);
    setText(MasssetzText, s.setPositionText);
    setText(ZaehlerText, s.numeratorText);
    setText(NennerText, s.denominatorText);
    {
        const QSignalBlocker block(VelSlider);
        setSlider(VelSlider, s.velocity);
    }
    setText(VelSollText, s.velocityText);
    setScaleText(VelMinLabel, s.velocityMinLabel);
    setScaleText(VelMaxLabel, s.velocityMaxLabel);
    setScaleText(VelSollUnitText, s.velocityUnit);
    if (cbVorgabe->count() != s.setPointSources.size()) {
        cbVorgabe->clear();
        cbVorgabe->addItems(s.setPointSources);
    }
    cbVorgabe->setCurrentIndex(s.setPointSource);
    setSlider(sldSollwert, s.setPoint);
    setText(txtSollwert, s.setPointText);
    sldSollwert->setVisible(s.setPointValueShown);
    txtSollwert->setVisible(s.setPointValueShown);
    lblWarnung->setText(s.analogueWarning);
    lblWarnung->setVisible(!s.setPointValueShown);
    setScaleText(lblSollwert, s.setPointCaption);
    setScaleText(lblMin, s.setPointMinLabel);
    setScaleText(lblMax, s.setPointMaxLabel);
    setScaleText(lblEinheitSollwert, s.setPointUnit);
    // The source list and the start and stop buttons are left out, so they remain visible in
    // analogue mode and the user can switch back to a typed value.
    for (QWidget* w : std::initializer_list<QWidget*>{lblSollwert, lblMin, lblNull, lblMax, lblEinheitSollwert, vOkButton})
        w->setVisible(s.setPointValueShown);
    setListIndex(cbATDir, s.directions, s.directionIndex);
    setListIndex(cbATmechanics, s.mechanics, s.mechanicsIndex);
    setText(txtATnTol, s.toleranceText);
    setText(txtATnRef, s.referenceSpeedText);
    setText(txtATdism, s.travelRangeText);
    setScaleText(lblATnTolUnit, s.toleranceUnit);
    setScaleText(lblATnRefUnit, s.referenceSpeedUnit);
    setScaleText(lblATdismUnit, s.travelRangeUnit);
    lblATgainIst->setText(s.gainText);
    buttonATgainMinus->setVisible(s.gainButtonsShown);
    buttonATgainPlus->setVisible(s.gainButtonsShown);
    buttonATgainMinus->setEnabled(s.gainButtonsEnabled);
    buttonATgainPlus->setEnabled(s.gainButtonsEnabled);
    // Only Run follows the state. Stop gets no setting of its own here and so can be pressed
    // whenever its frame is enabled, whatever the tuning is doing.
    buttonATexec->setEnabled(s.runEnabled);
    lblStatePercent->setText(s.progressText);
    lblWeiterCond->setText(s.nextConditionText);
    lblWeiterCond->setVisible(s.nextConditionShown);
    lblXende->setText(s.xendText);
    lblXerror->setText(s.xerrText);
    setText(txtPosition, s.recordText);
    checkStep->setChecked(s.stepChecked);
    (s.startRequestLevel ? optSRhigh : optSRlow)->setChecked(true);
    // The saved place is applied once, at the first render with loaded state. Later refreshes
    // would otherwise pull the window back from where the user has moved it. It happens before the
    // window is shown, so it does not appear elsewhere first.
    if (s.loaded && !positioned_) {
        positioned_ = true;
        restoreWindowPlace(frameOf(*this), {double(s.left), double(s.top)});
    }
    setFrameVisible(*this, s.visible);
    rendering_ = false;
}

void frmOperation::closeEvent(QCloseEvent* event)
{
    // Starts as false, so the window closes unless the logic explicitly asks to keep it open.
    bool cancel = false;
    logic_.handle(QStringLiteral("Form_QueryUnload"), [&] {
        const QWidget& frame = frameOf(*this);
        // The place is handed over in twips, measured at the window's outer frame. The minimised
        // flag goes with it, as the position of a minimised window need not be the one the user
        // chose.
        cancel = logic_.Form_QueryUnload(true, frame.isMinimized(), pixelsToTwips(frame.x()), pixelsToTwips(frame.y()));
    });
    if (cancel) event->ignore();
    else event->accept();
}

} // namespace qoma::gui
