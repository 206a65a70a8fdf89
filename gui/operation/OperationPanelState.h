#pragma once
// What the operation panel (frmOperation) shows: its tabs and frames, the
// actual values and status indications, and the controls of each frame.
// The logic keeps it; the form draws it.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace qoma::gui {

namespace opframe {
// Frame indexes (OpFrame(0) to OpFrame(8)) by their tags "01" to "08", and
// the empty frame.
inline constexpr int kPointToPoint = 0;
inline constexpr int kProfileVelocity = 1;
inline constexpr int kHoming = 2;
inline constexpr int kJog = 3;
inline constexpr int kGear = 4;
inline constexpr int kSetPoint = 5;
inline constexpr int kAutoTuning = 6;
inline constexpr int kMotionSequence = 7;
inline constexpr int kEmpty = 8;
inline constexpr int kCount = 9;
} // namespace opframe

struct OperationTab {
    QString key; // "07-06": mode number, a hyphen, frame number
    QString caption;
    bool enabled = true;
    QString reason; // why it is disabled
};

struct ActualValueRow {
    bool visible = false;
    QString name;
    QString value;
    QString unit;
};

// A slider's range and position.
struct SliderState {
    int minimum = -5000;
    int maximum = 5000;
    int position = 0;
};

struct OperationPanelState {
    // The window
    QString caption;
    bool loaded = false;
    bool visible = false;
    int left = 0; // twips
    int top = 0;
    QList<OperationTab> tabs;
    int selectedTab = 0;
    bool tabStripVisible = true;
    // The tab strip, the frames and their controls usable (false: greyed out
    // in place, the other way of switching the panel off).
    bool controlsEnabled = true;
    int visibleFrame = opframe::kPointToPoint;
    // The selected tab's mode and frame numbers (from its key); 0 until the first switch.
    int modeNumber = 0;
    int frameNumber = 0;
    // Shown in the empty frame when the drive offers no mode tabs.
    QString noTabsReason;

    // Actual values and the operation-mode frame
    std::array<ActualValueRow, 6> rows;
    QString modeName;
    QString warningText;
    QString referenceText;
    bool haltSetEnabled = true;
    bool haltClearEnabled = true;
    bool continueEnabled = true;

    // Point to point, homing, gear
    QString speedText = QStringLiteral("300");
    QString relMoveText;
    QString absMoveText = QStringLiteral("0");
    QString moveUnit;
    QString speedUnit;
    QStringList homingMethods;
    int homingIndex = 0;
    QString setPositionText = QStringLiteral("0");
    QString numeratorText = QStringLiteral("1");
    QString denominatorText = QStringLiteral("1");

    // Profile velocity
    SliderState velocity;
    QString velocityText = QStringLiteral("0");
    QString velocityMinLabel;
    QString velocityMaxLabel;
    QString velocityUnit;

    // Set point of speed, current and oscillator control
    QStringList setPointSources;
    int setPointSource = 0;
    QString setPointCaption;
    SliderState setPoint;
    QString setPointText = QStringLiteral("0");
    QString setPointMinLabel;
    QString setPointMaxLabel;
    QString setPointUnit;
    bool setPointValueShown = true; // else the analogue warning shows
    QString analogueWarning;

    // Auto-tuning
    QStringList directions;
    QStringList mechanics;
    int directionIndex = -1;
    int mechanicsIndex = -1;
    QString toleranceText = QStringLiteral("100");
    QString referenceSpeedText = QStringLiteral("10");
    QString travelRangeText = QStringLiteral("1.0");
    QString toleranceUnit;
    QString referenceSpeedUnit;
    QString travelRangeUnit;
    QString gainText = QStringLiteral("100%");
    bool gainButtonsShown = true;
    bool gainButtonsEnabled = true;
    bool runEnabled = true;
    QString progressText = QStringLiteral("0%");

    // Motion sequence
    QString nextConditionText = QStringLiteral("---");
    bool nextConditionShown = true;
    QString xendText;
    QString xerrText;
    QString recordText = QStringLiteral("15");
    int recordStepperValue = 0;
    int recordStepperMaximum = 15;
    bool stepChecked = false;
    int startRequestLevel = 0;
};

} // namespace qoma::gui
