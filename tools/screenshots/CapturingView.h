#pragma once

#include "workers/VisaoProgresso.h"

#include <QImage>

class TfrmProgresso;

// Passes a worker's reports on to the progress dialog and grabs the dialog
// as the user sees it at two moments of the run: when the bar reaches a
// position, and when the run fails. After a failure it presses OK.
class CapturingView final : public VisaoProgresso {
public:
    CapturingView(TfrmProgresso& dialog, int positionToGrab);

    void MostrarStatus(const QString& texto) override;
    void MostrarPosicao(int valor) override;
    void MostrarMaximo(int valor) override;
    void SinalizarErro() override;
    void Concluir() override;

    const QImage& AtPosition() const { return atPosition_; }
    const QImage& AtFailure() const { return atFailure_; }

private:
    TfrmProgresso& dialog_;
    int positionToGrab_;
    QImage atPosition_;
    QImage atFailure_;
};
