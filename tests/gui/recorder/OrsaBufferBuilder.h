#pragma once
// Builds a recorder buffer as the drive hands it out, field by field, so a
// test states its channels, trigger settings and samples and gets the text.

#include <QString>

#include <cstdint>
#include <vector>

namespace qoma::guitest {

struct OrsaBufferBuilder {
    struct Address {
        std::uint32_t logical = 0;
        std::uint32_t physical = 0;
    };
    struct TriggerEntry {
        std::uint32_t logical = 0;
        std::uint32_t physical = 0;
        std::uint32_t value = 0;
    };
    std::vector<Address> channels;
    Address trigger;
    std::uint32_t sampleTime = 1000;
    std::uint32_t mask1 = 0, mask2 = 0, val1 = 0, val2 = 0;
    std::uint16_t trigOp = 0, delay = 0, trigPos = 0, scopeMode = 0, trigFilter = 0;
    std::vector<TriggerEntry> triggerTable;
    std::uint32_t elapsed = 0;
    // Point by point: all channels of point 1, then of point 2, ...
    std::vector<std::uint32_t> samples;
    // Overrides of the announced counts (for malformed buffers).
    int announcedChannels = -1;
    int announcedPoints = -1;

    static QString word(std::uint16_t value) { return QString::number(value, 16).toUpper().rightJustified(4, u'0'); }
    // Less significant word first.
    static QString dword(std::uint32_t value) { return word(value & 0xFFFF) + word(value >> 16); }

    int points() const { return channels.empty() ? 0 : int(samples.size() / channels.size()); }

    QString text() const
    {
        QString out;
        out += word(std::uint16_t(announcedChannels >= 0 ? announcedChannels : int(channels.size())));
        out += word(std::uint16_t(announcedPoints >= 0 ? announcedPoints : points()));
        for (const Address& a : channels) out += dword(a.logical) + dword(a.physical);
        out += dword(trigger.logical) + dword(trigger.physical) + dword(sampleTime);
        out += dword(mask1) + dword(mask2) + dword(val1) + dword(val2);
        out += word(trigOp) + word(delay) + word(trigPos) + word(scopeMode) + word(trigFilter);
        out += word(std::uint16_t(triggerTable.size()));
        for (const TriggerEntry& t : triggerTable) out += dword(t.logical) + dword(t.physical) + dword(t.value);
        out += dword(elapsed);
        for (std::uint32_t s : samples) out += dword(s);
        return out;
    }

    // A buffer of channels × points samples numbered from first.
    static OrsaBufferBuilder counting(int channelCount, int pointCount, std::uint32_t first = 1)
    {
        OrsaBufferBuilder b;
        for (int c = 0; c < channelCount; ++c)
            b.channels.push_back({std::uint32_t(0x10000 * (c + 1) + 41), std::uint32_t(0x8000 + c)});
        for (int i = 0; i < channelCount * pointCount; ++i) b.samples.push_back(first + std::uint32_t(i));
        return b;
    }
};

} // namespace qoma::guitest
