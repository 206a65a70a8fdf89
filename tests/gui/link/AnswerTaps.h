#pragma once
// Test wrappers around the stand-in CAN light and DP master libraries that
// make the drive's answers into answers that are not the answer: frames put
// ahead of the drive's answer, the answer rewritten or held back and handed
// over late. Every call goes to the real library; what comes back is changed.
#include "link/CanLightLibrary.h"
#include "link/DpLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace qoma::guitest {

// A CAN frame of the identifier, 8 data bytes.
inline PcanLightMsg canFrame(quint32 id, std::initializer_list<quint8> data)
{
    PcanLightMsg m{};
    m.id = id;
    m.msgType = PCANLIGHT_MSGTYPE_STANDARD;
    m.len = 8;
    int i = 0;
    for (quint8 byte : data) m.data[i++] = byte;
    return m;
}

// Hands every call to the real library: a tap overrides the calls whose
// result it changes or keeps.
class PassingCanLibrary : public gui::CanLightLibrary {
public:
    explicit PassingCanLibrary(gui::CanLightLibrary& real) : real_(real) {}
    quint32 CAN_Init(int h, quint16 t, int k, int type, quint32 port, quint16 irq) override
    {
        return real_.CAN_Init(h, t, k, type, port, irq);
    }
    quint32 CAN_Close(int h) override { return real_.CAN_Close(h); }
    quint32 CAN_Read(int h, PcanLightMsg& m) override { return real_.CAN_Read(h, m); }
    quint32 CAN_Write(int h, PcanLightMsg& m) override { return real_.CAN_Write(h, m); }

protected:
    gui::CanLightLibrary& real_;
};

class CanAnswerTap : public PassingCanLibrary {
public:
    using PassingCanLibrary::PassingCanLibrary;
    quint32 CAN_Write(int h, PcanLightMsg& m) override
    {
        const quint32 status = real_.CAN_Write(h, m);
        // What the bus carries after the request, before the drive's answer.
        for (const auto& frame : ahead) pending_.push_back(frame);
        return status;
    }
    quint32 CAN_Read(int h, PcanLightMsg& m) override
    {
        if (!pending_.empty()) {
            m = pending_.front();
            pending_.pop_front();
            return PCANLIGHT_OK;
        }
        const quint32 status = real_.CAN_Read(h, m);
        if (status != PCANLIGHT_OK || !rewrite) return status;
        if (holdBack) {
            // Comes late: after the request has timed out, before the next one.
            late_ = m;
            rewrite(*late_);
            return PCANLIGHT_QRCVEMPTY;
        }
        rewrite(m);
        return status;
    }
    // Arms a late frame held back: it waits in the queue for the next request.
    void releaseLate()
    {
        if (late_) pending_.push_back(*late_);
        late_.reset();
    }
    void clear()
    {
        ahead.clear();
        rewrite = nullptr;
        holdBack = false;
        pending_.clear();
        late_.reset();
    }

    std::vector<PcanLightMsg> ahead;
    // Applied to each frame the drive sends.
    std::function<void(PcanLightMsg&)> rewrite;
    // The rewritten frame is not read now but kept for releaseLate.
    bool holdBack = false;

private:
    std::deque<PcanLightMsg> pending_;
    std::optional<PcanLightMsg> late_;
};

// The test's own bound on every wait of the channel: a wait that outlives
// it (its time-out lost) fails the test, and from then on the tap changes
// nothing and onGiveUp lets the slave answer, so each wait ends and the test
// fails within seconds, not by the test runner's time-out.
class DpAnswerTap : public gui::DpLibrary {
public:
    using Telegram = std::array<quint8, 20>;
    using Clock = std::chrono::steady_clock;
    explicit DpAnswerTap(gui::DpLibrary& real) : real_(real) {}
    quint16 call(gui::DpFunction function, dpn_interface& record) override
    {
        if (function == gui::DpFunction::OutSlv) {
            requesting_ = record.user_data[0] != 0;
            requests += requesting_;
            waitSince_ = Clock::now();
            // An answer held back arrives once the next telegram has gone out.
            if (late_ && !holdBack) {
                arrived_ = late_;
                late_.reset();
            }
        }
        const quint16 result = real_.call(function, record);
        if (function != gui::DpFunction::InSlv || result != 0) return result;
        ++inputs;
        if (!gaveUp_ && Clock::now() - waitSince_ > waitBound) {
            gaveUp_ = true;
            ADD_FAILURE() << "a wait of the parameter channel did not end by its bound";
            if (onGiveUp) onGiveUp();
        }
        if (gaveUp_) return result;
        if (arrived_) {
            std::copy(arrived_->begin(), arrived_->end(), record.user_data);
            arrived_.reset();
            return result;
        }
        if (!requesting_) {
            if (onClear) onClear(record);
            return result;
        }
        if (onRequestInput) onRequestInput(record);
        if (holdBack) {
            Telegram held{};
            std::copy(record.user_data, record.user_data + held.size(), held.begin());
            if (onAnswer) onAnswer(held);
            late_ = held;
            // Until then the inputs still echo the request before.
            record.user_data[1] = static_cast<quint8>(record.user_data[1] + 1);
            return result;
        }
        if (onAnswer) {
            Telegram in{};
            std::copy(record.user_data, record.user_data + in.size(), in.begin());
            onAnswer(in);
            std::copy(in.begin(), in.end(), record.user_data);
            if (shortInput) record.length = *shortInput;
        }
        return result;
    }
    void clear()
    {
        onAnswer = nullptr;
        onRequestInput = nullptr;
        onClear = nullptr;
        shortInput.reset();
        holdBack = false;
        late_.reset();
        arrived_.reset();
    }

    // Applied to each input telegram read for a parameter request.
    std::function<void(Telegram&)> onAnswer;
    // Applied to the record of each input read for a parameter request.
    std::function<void(dpn_interface&)> onRequestInput;
    // Applied to each input read while the channel is cleared.
    std::function<void(dpn_interface&)> onClear;
    // The number of input bytes a parameter answer says it holds.
    std::optional<quint8> shortInput;
    // The answer (as onAnswer makes it) is held back until the next
    // telegram goes out after holdBack is cleared.
    bool holdBack = false;
    int inputs = 0;
    // Parameter requests sent (output telegrams that are not all-zero).
    int requests = 0;
    // How long one wait (the inputs read after an output telegram) may last.
    std::chrono::milliseconds waitBound{5000};
    std::function<void()> onGiveUp;

private:
    gui::DpLibrary& real_;
    Clock::time_point waitSince_ = Clock::now();
    bool gaveUp_ = false;
    bool requesting_ = false;
    std::optional<Telegram> late_;
    std::optional<Telegram> arrived_;
};

} // namespace qoma::guitest
