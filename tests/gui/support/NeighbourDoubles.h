#pragma once
// Small stand-ins for the parameter file's neighbours, for tests and benches
// of the file without the windows: the least each must do for a file to load
// and save whole. The error memory keeps the "[FAULT_n]" sections of a loaded
// file and writes them back; the recorder writes and reads nothing; the
// motion-sequence editor has no records; the monitor list keeps its six rows.

#include "core/services/ErrorMemoryServices.h"
#include "core/services/MonitorListServices.h"
#include "core/services/MotionSequenceServices.h"
#include "core/services/RecordingServices.h"

#include "params/ParaListe.h"

#include <QList>

namespace qoma::gui {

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
    void readSections(const QStringList&, bool, const QString&) override {}
    void takeFileRecording() override {}
};

class NoMotionSequences : public MotionSequenceServices {
public:
    explicit NoMotionSequences(const ParaListe& list) : list_(list) {}
    bool IsSatzverarbeitung() const override;
    QList<MotionSequenceField> recordFields() const override { return {}; }
    QList<int> recordsLeftOut() const override { return {}; }
    MotionSequenceReading readSatzdaten(const QStringList&, const QList<qsizetype>&) override { return {}; }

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

namespace neighbour {
inline QString faultSectionName(qsizetype number)
{
    return QStringLiteral("[FAULT_%1]").arg(number);
}
} // namespace neighbour

inline void FaultSectionsFromFile::writeFehlerspeicherDaten(QStringList& lines)
{
    for (qsizetype n = 0; n < entries_.size(); ++n) {
        lines << neighbour::faultSectionName(n + 1) << entries_[n];
        lines << QString();
    }
}

inline void FaultSectionsFromFile::readFehlerspeicherDaten(const QStringList& lines)
{
    entries_.clear();
    // Each section after the one before: one walk over a file of many.
    qsizetype start = -1;
    for (qsizetype n = 1;; ++n) {
        start = lines.indexOf(neighbour::faultSectionName(n), start + 1);
        if (start < 0) return;
        QStringList entry;
        for (qsizetype i = start + 1; i < lines.size() && !lines[i].isEmpty(); ++i) entry << lines[i];
        entries_ << entry;
    }
}

inline bool NoMotionSequences::IsSatzverarbeitung() const
{
    return list_.getParameterByName(QStringLiteral("DATSET_START")) != nullptr;
}

inline QStringList MonitorRows::monitorAddressTexts() const
{
    QStringList texts;
    for (const Row& row : rows) texts << row.address;
    return texts;
}

inline void MonitorRows::clearMonitorRows()
{
    for (Row& row : rows) row = {};
}

inline void MonitorRows::setMonitorRow(int row, const QString& name, const QString& address)
{
    if (row < 0 || row >= kMonitorRows) return;
    rows[row] = {name, address};
}

} // namespace qoma::gui
