#pragma once
// The record window as the program holds it: logic and form created on first
// use (hidden, with the whole load, when another window reaches it first) and
// unloaded with the main window's child windows; the operation panel reaches
// the editor through it.

#include "core/QtPollTimer.h"
#include "core/services/MotionSequenceControl.h"
#include "sequence/SatzbearbeitungLogic.h"
#include "sequence/frmSatzbearbeitung.h"

#include <functional>
#include <memory>

namespace qoma::gui {

class MotionSequenceWindow : public MotionSequenceControl {
public:
    struct Surroundings {
        AppState* state = nullptr;
        SequenceEditorState* editor = nullptr;
        ModuleSatzbearbeitung* module = nullptr;
        std::function<ProgressSink*()> progress;
        std::function<QString()> statusWordString;
        std::function<QWidget*()> owner;
        // Shows or hides the main window's Dataset menu entry and toolbar button.
        std::function<void(bool)> setDatasetVisible;
    };

    explicit MotionSequenceWindow(Surroundings surroundings);
    ~MotionSequenceWindow() override;

    // The window, loaded hidden when it is not loaded.
    SatzbearbeitungLogic& window();
    frmSatzbearbeitung* form() { return form_.get(); }
    bool loaded() const { return logic_ != nullptr; }
    // For the main window's Dataset command: shows the window (its load reads
    // the records) and gives their number; without records the command hides
    // its entry and unloads the window again.
    int showForMenu();
    void unload();

    bool isAnyFieldYellow() override { return window().isAnyFieldYellow(); }
    bool recordEditsChecked() const override;
    void setRecordEditsChecked(bool checked) override;
    int recordCount() override { return window().recordCount(); }
    std::optional<quint32> acknowledge() override { return window().acknowledge(); }
    std::optional<double> readActiveRecord() override { return window().readActiveRecord(); }
    std::optional<double> readSingleStep() override { return window().readSingleStep(); }
    bool sendSingleStep(bool on) override { return window().sendSingleStep(on); }
    QString nextConditionText() override { return window().nextConditionText(); }
    bool directRecordSelection() const override;
    void markActiveRecord(int record) override { window().markActiveRecord(record); }

private:
    Surroundings s_;
    std::unique_ptr<QtPollTimer> timer_;
    std::unique_ptr<SatzbearbeitungLogic> logic_;
    std::unique_ptr<frmSatzbearbeitung> form_;
};

} // namespace qoma::gui
