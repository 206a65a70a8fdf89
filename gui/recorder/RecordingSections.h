#pragma once
// The recording sections of parameter files: the last upload with its check
// word, the recorded signals, the three tune sets and the recording comment,
// written after the parameters and read back into the recorder state.

#include "core/Wait.h"
#include "core/services/RecordingServices.h"

#include <QString>
#include <QStringList>

namespace qoma::gui {

struct AppState;
struct RecorderState;
class ParaListe;
class RecordingWindowServices;

class RecordingSections : public RecordingServices {
public:
    // window may be null until the recording window exists.
    RecordingSections(AppState& app, RecorderState& recorder, const ParaListe& list,
                      RecordingWindowServices* window);
    void setWindow(RecordingWindowServices* window) { window_ = window; }

    // The clock that paces the window events a reading lets run (tests step it).
    Util::MillisecondClock clock = Util::steadyClock();

    QString gOrsaDatenstring() const override;
    void writeSections(QStringList& lines) override;
    void readSections(const QStringList& lines, bool tuneKnown, const QString& path) override;
    void takeFileRecording() override;

    // The single sections. Writers append; readers search the whole file.
    bool writeOrsaQrxDaten(QStringList& lines, const QString& buffer);
    // The upload text of the first data section whose check word matches; a
    // section of 4 characters or fewer is a reading error, shown with the path.
    bool readOrsaQrxDaten(const QStringList& lines, QString& buffer, const QString& path = {});
    void writeOrsaQrxSignalConfiguration(QStringList& lines) const;
    void writeOrsaQrxTuneConfiguration(QStringList& lines);
    void writeOrsaQrxComment(QStringList& lines) const;
    bool readOrsaQrxSignalConfiguration(const QStringList& lines);
    // Index, subindex and value of a line are rounded to 16-bit integers
    // (halves to even); a number beyond 16 bits ends the reading (GuiError),
    // the values taken before it staying.
    bool readOrsaQrxTuneConfiguration(const QStringList& lines);
    bool readOrsaQrxComment(const QStringList& lines);

private:
    AppState& app_;
    RecorderState& recorder_;
    const ParaListe& list_;
    RecordingWindowServices* window_;
    // While a file's sections are read: what lets the window's events run
    // at a steady pace as the readers walk its lines.
    Util::PacedEvents* pump_ = nullptr;
    // The upload text of the file whose sections were read last, until its load ends.
    QString fileUpload_;
};

} // namespace qoma::gui
