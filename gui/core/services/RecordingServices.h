#pragma once
// What the parameter file uses of the recording engine and window: the last
// recorder upload with its set-up written as the file's scope and tune
// sections, and read back into the recorder and its window.

#include <QString>
#include <QStringList>

namespace qoma::gui {

class RecordingServices {
public:
    virtual ~RecordingServices() = default;
    // The last recorder upload as hexadecimal text (gOrsaDatenstring).
    virtual QString gOrsaDatenstring() const = 0;
    // Appends the "[SCOPE_ACQUISITION_DATA]", "[SCOPE_ACQUISITION_SIGNAL]",
    // "[TUNE_CONFIGURATION_n]" and "[SCOPE_COMMENT]" sections as far as the
    // upload, its signals and its comment exist; nothing without an upload.
    virtual void writeSections(QStringList& lines) = 0;
    // Empties the upload and the comment and reads the sections of a file's
    // lines (the tune sets only when tuneKnown), keeping the file's upload
    // text when it checks out. path names the file in what the reading tells
    // the user.
    virtual void readSections(const QStringList& lines, bool tuneKnown, const QString& path) = 0;
    // At the end of the file's load: the upload text the sections gave
    // becomes the upload, is decoded, and the recording window rebuilds
    // itself from it and redraws; nothing when the file gave none.
    virtual void takeFileRecording() = 0;
};

} // namespace qoma::gui
