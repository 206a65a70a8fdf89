#pragma once
// The encoder position window frmEncoderPositionSet: DEVICE_SETENCPOSUSR with
// its name, unit and range, and Set, which writes the number typed once it has
// passed the check of typed values (a whole number within the parameter's
// limits and 32 bits); a refused text is named in a message and writes nothing.

#include <QString>

#include <functional>

namespace qoma::gui {

struct AppState;
class PanelDrive;

class EncoderPositionLogic {
public:
    struct State {
        QString caption;
        QString frameCaption;
        QString infoText;
        QString instruction;
        QString name = QStringLiteral("ShortName");
        QString unit = QStringLiteral("unit");
        QString positionText = QStringLiteral("0");
        qint64 minimum = 0;
        qint64 maximum = 0;
        bool visible = false;
        // Why the window cannot set a position (no such parameter).
        QString missingReason;
    };

    explicit EncoderPositionLogic(PanelDrive& drive) : drive_(drive) {}

    void Form_Load();
    void cmdOk_Click();
    void cmdButtonClose_Click();
    void setPositionText(const QString& text) { state_.positionText = text; }
    void show();

    const State& state() const { return state_; }
    std::function<void()> onChange;

private:
    void changed();

    PanelDrive& drive_;
    State state_;
};

} // namespace qoma::gui
