/*
 * Passes fault sections through as bare line lists: reading cuts them at their heads and the empty
 * line after, and writing puts both back, numbered from 1.
 */
#include "files/NeighbourDefaults.h"

#include "params/ParaListe.h"

namespace qoma::gui {

namespace {
const QString kDatasetStart = QStringLiteral("DATSET_START");

QString faultSectionName(qsizetype number)
{
    return QStringLiteral("[FAULT_%1]").arg(number);
}
} // namespace

void FaultSectionsFromFile::writeFehlerspeicherDaten(QStringList& lines)
{
    for (qsizetype n = 0; n < entries_.size(); ++n) {
        lines << faultSectionName(n + 1) << entries_[n];
        lines << QString();
    }
}

void FaultSectionsFromFile::readFehlerspeicherDaten(const QStringList& lines)
{
    entries_.clear();
    for (qsizetype n = 1;; ++n) {
        // Numbers must run without a gap: with [FAULT_1] and [FAULT_3] the search for 2 ends the
        // reading and only one entry is kept.
        const qsizetype start = lines.indexOf(faultSectionName(n));
        if (start < 0) return;
        QStringList entry;
        for (qsizetype i = start + 1; i < lines.size() && !lines[i].isEmpty(); ++i) entry << lines[i];
        entries_ << entry;
    }
}

bool NoMotionSequences::IsSatzverarbeitung() const
{
    return list_.getParameterByName(kDatasetStart) != nullptr;
}

QStringList MonitorRows::monitorAddressTexts() const
{
    QStringList texts;
    for (const Row& row : rows) texts << row.address;
    return texts;
}

void MonitorRows::clearMonitorRows()
{
    for (Row& row : rows) row = {};
}

void MonitorRows::setMonitorRow(int row, const QString& name, const QString& address)
{
    // A row outside the array is ignored, so nothing is written past its ends.
    if (row < 0 || row >= kMonitorRows) return;
    rows[row] = {name, address};
}

} // namespace qoma::gui
