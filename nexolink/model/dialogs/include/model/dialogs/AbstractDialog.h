#pragma once
// The base of the component's dialogs: controls are registered under their
// ids and addressed by id (an id the dialog lacks is skipped: false, 0 or an
// empty text), texts that carry label keys are translated through the
// dictionary, and the controls are filled when the dialog is first shown,
// under the wait cursor.

#include "Translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>

#include <map>
#include <optional>
#include <vector>

namespace Nexolink::dialogs {

class AbstractDialog : public QDialog {
    Q_OBJECT
public:
    explicit AbstractDialog(Translator translator, QWidget* parent = nullptr);

    // The control registered under the id, or null.
    QWidget* control(int id) const;
    template <class T>
    T* controlAs(int id) const
    {
        return qobject_cast<T*>(control(id));
    }

    // Translates the title and the texts of the listed controls (each text
    // taken as a label key). False, changing nothing, without a dictionary.
    bool initDialogElements(const std::vector<int>& ids);
    QString translate(const QString& key) const { return translator_.translate(key); }
    const Translator& translator() const { return translator_; }

    // Control operations by id.
    bool comboAddEntry(int id, const QString& text, int itemData);
    bool comboSelectEntry(int id, int index);
    std::optional<int> comboSelectedIndex(int id) const;
    std::optional<int> comboSelectedItemData(int id) const;
    bool checkSet(int id, bool checked);
    bool isChecked(int id) const;
    bool itemSetText(int id, const QString& text);
    QString itemGetText(int id, int maximum) const;
    bool itemSetEnable(int id, bool enable);
    bool itemSetVisible(int id, bool visible);
    bool itemLimitText(int id, int maximum);

    bool filled() const { return filled_; }

protected:
    // Registers a control under one or more ids (the first is its object name).
    template <class T>
    T* addControl(T* widget, int id, std::initializer_list<int> moreIds = {})
    {
        registerControl(widget, id, moreIds);
        return widget;
    }
    QLabel* addLabel(int id, const char* key);
    QComboBox* addCombo(int id);
    QCheckBox* addCheck(int id, const char* key);
    QGroupBox* addGroup(int id, const char* key);
    // The OK and Cancel buttons (ids 1 and 2) in a row; no OK when withOk is false.
    QWidget* addButtonRow(const char* cancelText, bool withOk = true);

    // The first fill, once, at the first showing.
    virtual void fillControls() = 0;
    void showEvent(QShowEvent* event) override;

private:
    void registerControl(QWidget* widget, int id, std::initializer_list<int> moreIds);

    Translator translator_;
    std::map<int, QWidget*> controls_;
    bool filled_ = false;
};

} // namespace Nexolink::dialogs
