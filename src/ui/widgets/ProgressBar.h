#pragma once

#include <QProgressBar>

// A progress bar that shows an empty range (maximum 0, such as a block of
// 0 bytes) as an empty bar, where Qt would show its moving busy indicator:
// the tool never runs an open-ended step. The range itself is kept as set.
class ProgressBar final : public QProgressBar {
    Q_OBJECT

public:
    explicit ProgressBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
