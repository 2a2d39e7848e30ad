#include "FormConfigsBase.h"

#include "FormMain.h"
#include "FormProgresso.h"
#include "GravacaoNoHistorico.h"
#include "RestartQuestion.h"
#include "protocol/Protocolo.h"
#include "ui/widgets/ErrorBox.h"
#include "ui/widgets/FixedDialog.h"
#include "workers/ThreadEscrita.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>

#include <memory>

TfrmConfigsBase::TfrmConfigsBase(QWidget* parent)
    : QDialog(parent)
{
}

void TfrmConfigsBase::LigarBotoes(QPushButton* btnGravar, QPushButton* btnCancelar)
{
    ApplyFixedDialogBorder(this);
    btnGravar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    btnCancelar->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(btnGravar, &QPushButton::clicked, this, &TfrmConfigsBase::btnGravarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmConfigsBase::reject);
}

void TfrmConfigsBase::Carregar(std::span<std::uint8_t> bloco, std::uint8_t VersaoConfig)
{
    bloco_ = bloco;
    versaoConfig_ = VersaoConfig;
    configuracao.Decodificar(bloco_, versaoConfig_);
    MostrarValores();
}

ModalResult TfrmConfigsBase::ShowModal()
{
    setResult(mrNone);
    return static_cast<ModalResult>(exec());
}

void TfrmConfigsBase::reject()
{
    // Qt's own rejection gives 0, which is no modal result.
    done(mrCancel);
}

void TfrmConfigsBase::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TfrmConfigsBase::btnGravarClick()
{
    RunGuarded(this, [this] { Gravar(); });
    // A new attempt needs a new connection, whatever happened.
    done(mrCancel);
}

void TfrmConfigsBase::Gravar()
{
    LerValores();
    // The block as read goes into the history before it is patched.
    GravacaoNoHistorico historico(frmMain->ComPort.PortName(), frmMain->Identidade(), bloco_);
    configuracao.Codificar(bloco_, versaoConfig_);
    auto escrita = std::make_unique<ThreadEscrita>(frmMain->Protocolo(), bloco_, *frmProgresso);
    try {
        // The write worker's last act closes the progress dialog with mrOk,
        // so the restart below is the only exchange on the line by then.
        if (frmProgresso->ShowModal() == mrOk && AskToRestart(this)) {
            // What stays recorded if the port fails before it answers.
            historico.Reinicio(RestartResult::PortFailed);
            historico.Reinicio(frmMain->Protocolo().Reiniciar() ? RestartResult::Confirmed
                                                                : RestartResult::Unconfirmed);
        }
    } catch (...) {
        Encerrar(*escrita, historico);
        throw;
    }
    Encerrar(*escrita, historico);
}

void TfrmConfigsBase::Encerrar(ThreadEscrita& escrita, GravacaoNoHistorico& historico)
{
    escrita.Terminate();
    escrita.WaitFor();
    historico.Registrar(bloco_, escrita);
}
