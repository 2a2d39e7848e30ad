#pragma once

#include "ui/widgets/ModalResult.h"
#include "workers/VisaoProgresso.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmProgresso;
}

// The modal window under which every worker runs: shows the worker's status
// and progress, closes by itself with mrOk on success, and on failure turns
// red until the user presses OK.
class TfrmProgresso final : public QDialog, public VisaoProgresso {
    Q_OBJECT

public:
    explicit TfrmProgresso(QWidget* parent = nullptr);
    ~TfrmProgresso() override;

    // mrOk only when the worker called Concluir; mrCancel for OK, Escape
    // after a failure, and the close box at any time.
    ModalResult ShowModal();

    void MostrarStatus(const QString& texto) override;
    void MostrarPosicao(int valor) override;
    void MostrarMaximo(int valor) override;
    void SinalizarErro() override;
    void Concluir() override;

    Ui::TfrmProgresso* Controles() const { return ui.get(); }

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();

    std::unique_ptr<Ui::TfrmProgresso> ui;
};

extern TfrmProgresso* frmProgresso;
