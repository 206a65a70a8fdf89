/*
 * Builds the device information window in code and shows what its DeviceInfoLogic holds. The
 * constructor lays out four frames of labels, has them localized by their tags, and then connects
 * the logic's callbacks. From then on each change reported by the logic runs draw, which copies
 * the whole state into the labels and asks for a repaint; paintEvent adds the printed lines, which
 * are no widgets. Resizing starts again from the design numbers, so the positions in the
 * constructor and in resizeEvent have to agree.
 */
#include "diagnostics/frmDeviceInfo.h"

#include "core/AppState.h"
#include "core/forms/ControlText.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/Twips.h"
#include "diagnostics/FormHelpers.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>

namespace qoma::gui {

namespace {

// Twips, counted from the frame's left edge. A caption ends at 240 + 1335 = 1575, which leaves a
// gap of 225 before its value at 1800.
constexpr int kCaptionLeft = 240;
constexpr int kValueLeft = 1800;
constexpr int kCaptionWidth = 1335;
constexpr int kValueWidth = 3495;
constexpr int kRowHeight = 255;
constexpr int kMotorFrameText = 6606; // "Motor"

// The left edge 240 and the width 7095 are repeated in resizeEvent; change them in both places.
// The parent owns the frame, so nobody deletes it by hand.
QGroupBox* frame(QWidget* parent, const char* name, int tag, int top, int height)
{
    auto* f = new QGroupBox(parent);
    f->setObjectName(QString::fromLatin1(name));
    if (tag > 0) f->setProperty(kTagProperty, QString::number(tag));
    // Frames cover what is printed onto the window's surface behind them.
    f->setAutoFillBackground(true);
    placeInTwips(*f, 240, top, 7095, height);
    return f;
}

// The position is relative to the parent, so labels inside a frame count from that frame's corner
// and not from the window's.
QLabel* text(QWidget* parent, const char* name, int left, int top, int width, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(alignment | Qt::AlignVCenter);
    placeInTwips(*l, left, top, width, kRowHeight);
    return l;
}

// A caption label (right aligned, its text by tag) and its value label ("?").
void pair(QWidget* parent, QLabel*& caption, const char* captionName, int tag, QLabel*& value, const char* valueName,
          int top, int captionLeft = kCaptionLeft)
{
    // Both pointers come in by reference, so this fills the form's own members, which draw and
    // resizeEvent use later. The labels themselves belong to the frame.
    caption = text(parent, captionName, captionLeft, top, kCaptionWidth, Qt::AlignRight);
    caption->setProperty(kTagProperty, tag);
    value = text(parent, valueName, kValueLeft, top, kValueWidth);
    value->setText(DeviceInfoLogic::kUnread);
}

// Caption and value are shown or hidden together, so a value the logic hides leaves no caption
// standing alone.
void showValue(QLabel* caption, QLabel* value, const DeviceInfoLogic::Value& v)
{
    value->setText(controlText(v.text));
    caption->setVisible(v.visible);
    value->setVisible(v.visible);
}

} // namespace

frmDeviceInfo::frmDeviceInfo(const AppState& state, std::unique_ptr<DeviceInfoLogic> logic, QWidget* parent)
    : QWidget(parent), logic_(std::move(logic))
{
    setObjectName(QStringLiteral("frmDeviceInfo"));
    setProperty(kTagProperty, 2281);
    // At least its design size; larger (a maximised child) its content fills it.
    setMinimumSize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    resize(minimumSize());

    frameDevice = frame(this, "frameDevice", 2167, 120, 1455);
    pair(frameDevice, lblHersteller, "lblHersteller", 2170, HerstellerLabel, "HerstellerLabel", 360);
    pair(frameDevice, lblGeraeteTyp, "lblGeraeteTyp", 2171, GeraetetypLabel, "GeraetetypLabel", 600);
    pair(frameDevice, lblMatNr, "lblMatNr", 2172, MatNrLabel, "MatNrLabel", 840);
    pair(frameDevice, lblSerienNr, "lblSerienNr", 2173, SerienNrLabel, "SerienNrLabel", 1080);

    frameMotor = frame(this, "frameMotor", kMotorFrameText, 1680, 1455);
    frameMotor->setTitle(QStringLiteral("Motor"));
    pair(frameMotor, lblMotorTyp, "lblMotorTyp", 2321, MotortypLabel, "MotortypLabel", 360);
    pair(frameMotor, MotorNameLabel, "MotorNameLabel", 2339, lblMotorName, "lblMotorName", 600);
    pair(frameMotor, lblSerienMotor, "lblSerienMotor", 2173, SerienMotorLabel, "SerienMotorLabel", 840);
    pair(frameMotor, lblSensortyp, "lblSensortyp", 2322, SensortypLabel, "SensortypLabel", 1080);

    frameSoftware = frame(this, "frameSoftware", 2168, 3300, 1335);
    pair(frameSoftware, lblProgNr, "lblProgNr", 2174, ProgNrLabel, "ProgNrLabel", 360);
    pair(frameSoftware, lblProgVers, "lblProgVers", 2175, SwVersionLabel, "SwVersionLabel", 600);
    pair(frameSoftware, lblProgDat, "lblProgDat", 2176, ObjDbLabel, "ObjDbLabel", 840, 280);

    frameHardware = frame(this, "frameHardware", 2169, 4800, 2295);
    const int headerTags[] = {2338, 2177, 2337};
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setPointSizeF(8.25);
    // Row 0 holds the column headings and rows from 1 the modules, so k is also the index into the
    // state's hardware list.
    for (int k = 0; k <= DeviceInfoLogic::kHardwareRows; ++k) {
        // The headings stand at 240, row 1 at 480, row 2 at 720. Row 7 starts at 1920 and ends at
        // 2175, still inside the frame's height of 2295.
        const int top = k == 0 ? 240 : 480 + 240 * (k - 1);
        const bool narrow = k >= 9;
        lblP[k] = text(frameHardware, "lblP", 120, top, narrow ? 1095 : 1695, k == 0 ? Qt::AlignLeft : Qt::AlignRight);
        HwInfoLabel[k] = text(frameHardware, "HwInfoLabel", narrow ? 1440 : 2040, top, 3495);
        lblR[k] = text(frameHardware, "lblR", narrow ? 5160 : 5760, top, 1095);
        if (k == 0) {
            lblP[k]->setProperty(kTagProperty, headerTags[0]);
            HwInfoLabel[k]->setProperty(kTagProperty, headerTags[1]);
            lblR[k]->setProperty(kTagProperty, headerTags[2]);
        } else {
            HwInfoLabel[k]->setFont(fixed);
        }
        // The labels of a column share one object name; this property tells their rows apart.
        for (QLabel* l : {lblP[k], HwInfoLabel[k], lblR[k]}) l->setProperty("row", k);
        // Rows 8 to 10 stay hidden.
        if (k > DeviceInfoLogic::kRevisionRows)
            for (QLabel* l : {lblP[k], HwInfoLabel[k], lblR[k]}) l->hide();
    }

    // Comes after the last label is made, as the texts are found by the tags set above.
    localizeForm(*this, state.strings);
    // Connected only now because draw touches every label, and a change reported earlier would
    // meet pointers not yet set.
    logic_->onChange = [this] { draw(); };
    // Qt stacks override cursors, so each call with true needs one with false, or the wait cursor
    // stays on for the whole application.
    logic_->setBusy = [](bool busy) {
        if (busy) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else QGuiApplication::restoreOverrideCursor();
    };
    // Shows what the logic already held before it could report to this form.
    draw();
}

frmDeviceInfo::~frmDeviceInfo()
{
    // The logic is a member and outlives this body, so its callbacks are cut here; otherwise a
    // late report would draw on a form being destroyed.
    logic_->onChange = nullptr;
    logic_->setBusy = nullptr;
}

QSize frmDeviceInfo::sizeHint() const
{
    return minimumSize();
}

// Qt holds back the resize event of a widget until it is shown, so the constructor's own resize
// doesn't arrive here before the labels exist.
void frmDeviceInfo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The frames, values and module texts take the width beyond the design,
    // the hardware frame the height; the revisions keep to the right edge.
    const QSize room = roomBeyondDesign(size(), kWidth, kHeight);
    // Placed from the design each time and not from the current geometry, so the added room
    // doesn't pile up over several resizes.
    placeInTwips(*frameDevice, 240, 120, 7095, 1455, 0, room.width(), 0);
    placeInTwips(*frameMotor, 240, 1680, 7095, 1455, 0, room.width(), 0);
    placeInTwips(*frameSoftware, 240, 3300, 7095, 1335, 0, room.width(), 0);
    placeInTwips(*frameHardware, 240, 4800, 7095, 2295, 0, room.width(), room.height());
    for (QLabel* value : {HerstellerLabel, GeraetetypLabel, MatNrLabel, SerienNrLabel, MotortypLabel, lblMotorName,
                          SerienMotorLabel, SensortypLabel, ProgNrLabel, SwVersionLabel, ObjDbLabel})
        value->resize(twipsToPixels(kValueWidth) + room.width(), value->height());
    for (int k = 0; k <= DeviceInfoLogic::kHardwareRows; ++k) {
        HwInfoLabel[k]->resize(twipsToPixels(3495) + room.width(), HwInfoLabel[k]->height());
        // The limit of 9 and both left edges repeat the narrow rows of the constructor. The move
        // is sideways only, so the row's height position stays.
        lblR[k]->move(twipsToPixels(k >= 9 ? 5160 : 5760) + room.width(), lblR[k]->y());
    }
}

void frmDeviceInfo::closeEvent(QCloseEvent* event)
{
    // Inside an MDI area the position to keep is that of the surrounding subwindow; the form's own
    // x and y would only be its offset within that frame.
    QWidget* f = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    logic_->Form_QueryUnload(pixelsToTwips(f->x()), pixelsToTwips(f->y()), f->isMinimized());
    // Accepted whatever the logic did with the place, so closing is never refused here.
    event->accept();
}

void frmDeviceInfo::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // drawText takes the baseline, not the top. With an ascent of 11 and a height of 14 the lines
    // stand at 11, 25 and 39; starting at 0 would cut off the first one.
    int y = metrics.ascent();
    for (const QString& line : logic_->state().printedLines) {
        painter.drawText(0, y, line);
        y += metrics.height();
    }
}

void frmDeviceInfo::draw()
{
    const DeviceInfoLogic::State& s = logic_->state();
    showValue(lblHersteller, HerstellerLabel, s.hersteller);
    showValue(lblGeraeteTyp, GeraetetypLabel, s.geraetetyp);
    showValue(lblMatNr, MatNrLabel, s.matNr);
    showValue(lblSerienNr, SerienNrLabel, s.serienNr);
    showValue(lblMotorTyp, MotortypLabel, s.motorTyp);
    showValue(MotorNameLabel, lblMotorName, s.motorName);
    showValue(lblSerienMotor, SerienMotorLabel, s.serienMotor);
    showValue(lblSensortyp, SensortypLabel, s.sensorTyp);
    showValue(lblProgNr, ProgNrLabel, s.progNr);
    showValue(lblProgVers, SwVersionLabel, s.swVersion);
    showValue(lblProgDat, ObjDbLabel, s.objDb);
    // Starts at 1 so the localized headings in row 0 stay. Hidden rows get their texts too but are
    // not shown by it.
    for (int k = 1; k <= DeviceInfoLogic::kHardwareRows; ++k) {
        lblP[k]->setText(s.hardware[k].component);
        HwInfoLabel[k]->setText(s.hardware[k].type);
        lblR[k]->setText(s.hardware[k].revision);
    }
    // Setting label texts repaints the labels only; the printed lines lie on the form's own
    // surface and need this call.
    update();
}

} // namespace qoma::gui
