#pragma once
// A number edit with up and down arrows whose values wrap around: the arrows
// reach one step past either end of the valid range, and a value past one
// end (typed or stepped) turns into the value at the other end, so the
// arrows run round. An empty edit reads 0. While wrapping is off the text is
// left as it is.

#include <QAbstractSpinBox>

namespace Nexolink::dialogs {

class WrapEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit WrapEdit(QWidget* parent = nullptr);

    void setValidRange(int lowest, int highest);
    int lowest() const { return lowest_; }
    int highest() const { return highest_; }
    void setMaxDigits(int digits);
    int maxDigits() const;
    void setWrapAround(bool on);

    QString text() const;
    void setText(const QString& text);
    // The decimal number at the start of the text; 0 when there is none.
    int value() const;
    void setValue(int value) { setText(QString::number(value)); }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

signals:
    void textEdited(const QString& text);

protected:
    StepEnabled stepEnabled() const override;

private:
    void wrap();

    int lowest_ = 0;
    int highest_ = 99;
    bool wrapAround_ = true;
};

// The digits of a number's decimal text, the limit of an edit for it.
int decimalDigits(int value);

} // namespace Nexolink::dialogs
