#pragma once
// Whether the connected drive holds forced signals: the one fact the
// program's end and every disconnect ask about before the link goes. It is
// published as AppState::gNoForcing, which only this class writes. The IO
// window in use keeps it from what its rows show, whether or not it is the
// active window; a link that ends clears it, since nothing can be reset on
// it any more.
// A new link learns it from the drive's force words, and the answer OK to the
// forcing question takes back in the drive's words what no window shows:
// forcing a lost link left in the drive would otherwise outlive the next
// session unasked, forced outputs with nothing on screen showing them
// (input handled unsafely, as the question before a disconnect).

#include <QString>

#include <optional>

namespace qoma::gui {

struct AppState;
class ObjectAccessServices;
class ParaListe;

class DriveForcing {
public:
    DriveForcing(AppState& app, ParaListe& list, ObjectAccessServices& access);

    bool active() const;
    // What the IO window in use shows.
    void shown(bool forced);
    // Reads the drive's force words: the digital force masks and the
    // analogue force switches. One that cannot be read counts as not forced.
    void learnFromDrive();
    // Takes every forced signal back in the drive's words (no window needed),
    // then learns what the drive holds.
    void resetInDrive();
    void linkEnded();
    // At every connection change: a link that is up is learned, one that
    // ended is cleared.
    void connectionChanged();

private:
    // Nothing when the list does not name it or the read fails.
    std::optional<quint32> read(const QString& name);
    void write(const QString& name, quint32 value);
    // The mask's bits that force a signal; 0 when it cannot be read.
    quint32 forcedBits(const QString& mask, const QString* configurable);

    AppState& app_;
    ParaListe& list_;
    ObjectAccessServices& access_;
};

} // namespace qoma::gui
