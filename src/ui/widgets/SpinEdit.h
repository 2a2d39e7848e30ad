#pragma once

#include <QSpinBox>

// An integer spin edit that always holds a value inside its range: values
// set by the program, typed text, the buttons and the arrow keys are clamped
// to the nearest bound without any message, and empty text reads as the
// minimum.
class SpinEdit final : public QSpinBox {
    Q_OBJECT

public:
    explicit SpinEdit(QWidget* parent = nullptr);

    // Takes any 64-bit value, such as a 32-bit unsigned field beyond int's range.
    void SetValue(qint64 value);
    // The value the text shows now, clamped.
    int Value() const;

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;

private:
    int Clamp(qint64 value) const;
};
