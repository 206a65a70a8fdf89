#pragma once
// The motion-sequence editor's part the operation panel needs, for a panel
// built without the editor (its own tests): no record is ever left unsent, the record count is the
// drive's DATSET_AVAILCNT, and the control record reads DATSET_ACK,
// DATSET_ACTNUM and DATSET_FEATURE straight from the drive. Unbound (all
// nothing) while the list lacks them.

#include "core/services/MotionSequenceControl.h"

namespace qoma::gui {

class PanelDrive;

class DriveSequenceControl : public MotionSequenceControl {
public:
    explicit DriveSequenceControl(PanelDrive& drive) : drive_(drive) {}

    bool isAnyFieldYellow() override { return false; }
    bool recordEditsChecked() const override { return checked_; }
    void setRecordEditsChecked(bool checked) override { checked_ = checked; }
    int recordCount() override;
    std::optional<quint32> acknowledge() override;
    std::optional<double> readActiveRecord() override;
    std::optional<double> readSingleStep() override;
    bool sendSingleStep(bool on) override;
    QString nextConditionText() override;
    bool directRecordSelection() const override { return false; }
    void markActiveRecord(int record) override { markedRecord = record; }

    // The record the marker was last moved to.
    int markedRecord = -1;

private:
    std::optional<double> readValue(const QString& name);

    PanelDrive& drive_;
    bool checked_ = false;
};

} // namespace qoma::gui
