#pragma once
// The parameter file's neighbours until their subsystems exist: the least
// each must do for a file to load and save whole. The error memory keeps the
// "[FAULT_n]" sections of a loaded file and writes them back; the recorder
// has no upload, so writes and reads nothing; the motion-sequence editor has
// no records; the monitor list keeps its six rows.

#include "core/services/ErrorMemoryServices.h"
#include "core/services/MonitorListServices.h"
#include "core/services/MotionSequenceServices.h"
#include "core/services/RecordingServices.h"

#include <QList>

namespace qoma::gui {

class ParaListe;

class FaultSectionsFromFile : public ErrorMemoryServices {
public:
    void FehlerspeicherLesen() override {}
    void hideWindow() override {}
    void writeFehlerspeicherDaten(QStringList& lines) override;
    void readFehlerspeicherDaten(const QStringList& lines) override;
    bool gFaultListFromFileLoaded() const override { return !entries_.isEmpty(); }
    void showFaultsFromFile() override {}

private:
    // Each entry's lines between its "[FAULT_n]" line and the empty line.
    QList<QStringList> entries_;
};

class NoRecording : public RecordingServices {
public:
    QString gOrsaDatenstring() const override { return {}; }
    void writeSections(QStringList&) override {}
    void readSections(const QStringList&, bool) override {}
};

class NoMotionSequences : public MotionSequenceServices {
public:
    explicit NoMotionSequences(const ParaListe& list) : list_(list) {}
    bool IsSatzverarbeitung() const override;
    QList<MotionSequenceField> recordFields() const override { return {}; }
    bool readSatzdaten(const QString&) override { return false; }

private:
    const ParaListe& list_;
};

class MonitorRows : public MonitorListServices {
public:
    QStringList monitorAddressTexts() const override;
    void clearMonitorRows() override;
    void setMonitorRow(int row, const QString& name, const QString& address) override;

    struct Row {
        QString name;
        QString address;
    };
    Row rows[kMonitorRows];
};

} // namespace qoma::gui
