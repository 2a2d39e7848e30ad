#pragma once

#include "workers/VisaoProgresso.h"

#include <QColor>

#include <string>
#include <vector>

class TfrmProgresso;

// Stands between a worker and the real progress dialog: passes every report
// on, keeps a log of them ("status ...", "max N", "pos N", "erro",
// "concluir"), notes how the dialog looks at a failure and then presses its
// OK button, as a user would.
class ProgressProbe final : public VisaoProgresso {
public:
    explicit ProgressProbe(TfrmProgresso& dialog)
        : dialog_(dialog)
    {
    }

    void MostrarStatus(const QString& texto) override;
    void MostrarPosicao(int valor) override;
    void MostrarMaximo(int valor) override;
    void SinalizarErro() override;
    void Concluir() override;

    const std::vector<std::string>& Log() const { return log_; }
    // The reports of one kind ("pos", "max", "status") in order.
    std::vector<std::string> Only(const std::string& kind) const;
    bool OkEnabledAtError() const { return okEnabledAtError_; }
    QColor StatusColourAtError() const { return statusColourAtError_; }
    QColor BarColourAtError() const { return barColourAtError_; }
    bool PressOkOnError = true;

private:
    TfrmProgresso& dialog_;
    std::vector<std::string> log_;
    bool okEnabledAtError_ = false;
    QColor statusColourAtError_;
    QColor barColourAtError_;
};
