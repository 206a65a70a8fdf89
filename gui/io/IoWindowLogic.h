#pragma once
// The fixed IO window (frmIO) for drives without IO_DINAVAIL or
// IO_DOUTAVAIL: six inputs, two outputs and two analogue channels of fixed
// layout, polled once a second from the signal word IO_IOACT, forced through
// the force mask and value words. An object the parameter list does not
// name is neither read nor written; a set value beyond 32 bits is refused.

#include "core/services/PollTimer.h"
#include "io/IoFlexLogic.h"

#include <QString>

#include <array>
#include <functional>

namespace qoma::gui {

struct AppState;
class DriveForcing;
class ObjectAccessServices;
class ParaListe;

class IoWindowLogic {
public:
    // The digital rows by their bit in the words.
    static constexpr std::array<int, 8> kRowBits{0, 1, 2, 3, 4, 5, 8, 9};
    static constexpr std::array<int, 5> kForceableBits{0, 1, 2, 3, 8};
    static constexpr int kChannels = 2;

    struct DigitalRow {
        int bit = 0;
        QString pin;
        QString signal = QStringLiteral("0");
        bool high = false; // shown green
        QString function;
        DigForce option = DigForce::Off;
        bool forceable = false;
    };
    struct Channel {
        bool visible = true;
        QString pin;
        QString name;
        QString actual;
        QString unit = QStringLiteral("mV");
        QString setValue = QStringLiteral("0");
        AnaForce option = AnaForce::Off;
    };
    struct State {
        bool loaded = false;
        bool visible = false;
        QString caption;
        std::array<DigitalRow, 8> rows;
        std::array<Channel, kChannels> channels;
        bool analogueFrameVisible = true;
        int left = 0;
        int top = 0;
    };

    IoWindowLogic(AppState& app, ParaListe& list, ObjectAccessServices& access, PollTimer& timer, DriveForcing& forcing);

    const State& state() const { return state_; }
    PollTimer& Timer1() { return timer_; }
    std::function<void()> onChange;

    void Form_Load();
    void show();
    // True: the close is cancelled.
    bool Form_QueryUnload();
    void Form_Unload(bool minimised, int left, int top);

    void Timer1_Timer();
    void refreshIO();
    // The user's choices (row by its bit; channel 0 or 1).
    void clickForce(int bit, DigForce option);
    void clickAnalogueForce(int channel, AnaForce option);
    void editSetValue(int channel, const QString& text);
    void enterSetValue(int channel);

    void updateForcing();
    void forcenReset();

    quint16 ioForceMsk() const { return ioForceMsk_; }
    quint16 ioForceVal() const { return ioForceVal_; }

private:
    DigitalRow* row(int bit);
    void select(int bit, DigForce option);
    void selectAnalogue(int channel, AnaForce option);
    void showForcingState();
    // The caption and the drive's forcing as the options show them.
    void showForcing();
    void sendAnaForceAct(int channel);
    bool knows(const QString& name) const;
    // The object's bits; 0 when it is unknown or the read failed (answered
    // then says false).
    quint32 read(const QString& name, bool* answered = nullptr);
    void write(const QString& name, qint64 value);
    void changed();

    AppState& app_;
    ParaListe& list_;
    ObjectAccessServices& access_;
    PollTimer& timer_;
    DriveForcing& forcing_;
    State state_;
    quint16 ioForceMsk_ = 0;
    quint16 ioForceVal_ = 0;
    std::array<bool, kChannels> anaAvail_{};
    std::array<quint16, kChannels> anaForceAct_{};
    std::array<qint16, kChannels> anaSollWert_{};
    std::array<QString, kChannels> anaIstText_{};
    // The load read both force words, and each channel's switch and set value.
    bool forceWordsRead_ = false;
    std::array<bool, kChannels> anaForcingRead_{};
};

} // namespace qoma::gui
