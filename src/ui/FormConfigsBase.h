#pragma once

#include "config/Configuracoes.h"
#include "ui/widgets/ModalResult.h"

#include <QDialog>

#include <cstdint>
#include <span>

class GravacaoNoHistorico;
class QPushButton;
class ThreadEscrita;

// What the two configuration dialogs share: load a block, show its
// parameters, and on "Gravar..." patch the edited values into the block,
// write it to the device under the progress dialog, offer a restart and
// close. Each dialog supplies its controls and which fields they show.
class TfrmConfigsBase : public QDialog {
    Q_OBJECT

public:
    // Keeps the block (borrowed for the coming showing) and its layout
    // version, decodes the parameters and shows them.
    void Carregar(std::span<std::uint8_t> bloco, std::uint8_t VersaoConfig);
    // mrCancel after "Cancelar", the close box or a "Gravar..." run.
    ModalResult ShowModal();

public slots:
    void reject() override;

protected:
    explicit TfrmConfigsBase(QWidget* parent);

    // Call once the form's controls exist.
    void LigarBotoes(QPushButton* btnGravar, QPushButton* btnCancelar);
    // Record to controls, and back.
    virtual void MostrarValores() = 0;
    virtual void LerValores() = 0;

    // Neither button answers Enter or Escape.
    void keyPressEvent(QKeyEvent* event) override;

    Configuracao configuracao;

private:
    void btnGravarClick();
    void Gravar();
    // Waits for the write worker to end, then adds the write's line to the
    // history.
    void Encerrar(ThreadEscrita& escrita, GravacaoNoHistorico& historico);

    std::span<std::uint8_t> bloco_;
    std::uint8_t versaoConfig_ = 0;
};
