#pragma once

#include "ReportLog.h"
#include "workers/VisaoProgresso.h"

#include <QColor>

#include <string>
#include <vector>

class TfrmProgresso;

// Stands between a worker and the real progress dialog: passes every report
// on, logs them, notes how the dialog looks at a failure and then presses
// its OK button, as a user would.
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

    const std::vector<std::string>& Log() const { return log_.Entries(); }
    std::vector<std::string> Only(const std::string& kind) const { return log_.Only(kind); }
    std::string LastStatus() const { return log_.LastStatus(); }
    bool OkEnabledAtError() const { return okEnabledAtError_; }
    QColor StatusColourAtError() const { return statusColourAtError_; }
    QColor BarColourAtError() const { return barColourAtError_; }

private:
    TfrmProgresso& dialog_;
    ReportLog log_;
    bool okEnabledAtError_ = false;
    QColor statusColourAtError_;
    QColor barColourAtError_;
};
