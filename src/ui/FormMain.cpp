/*
 * Runs one whole connection inside the click handler: the port is opened, a worker reads the
 * block, the dialog of the model edits it, and the connection is torn down. The modal dialogs keep
 * Conectar on the stack, so the worker and its buffer outlive the dialog that borrows them.
 */
#include "FormMain.h"

#include "FormConfigs.h"
#include "FormConfigsModbus.h"
#include "FormProgresso.h"
#include "config/Modelos.h"
#include "protocol/Protocolo.h"
#include "protocol/ProtocoloLow.h"
#include "ui/widgets/ErrorBox.h"
#include "ui/widgets/FixedDialog.h"
#include "ui_FormMain.h"
#include "workers/ThreadLeitura.h"

#include <QStyle>

TfrmMain* frmMain = nullptr;

namespace {

// The configuration dialog of the model; none for a model this tool does not configure.
TfrmConfigsBase* DialogoDoModelo(const QString& modelo)
{
    if (modelo.toStdString() == Modelos::KV38T_B)
        return frmConfigs;
    if (modelo.toStdString() == Modelos::KV38T_M)
        return frmConfigsModbus;
    return nullptr;
}

}

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmMain>())
{
    ui->setupUi(this);
    ApplyFixedDialogBorder(this, Qt::Window);
    ui->btnConectar->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    ui->cmbPorta->Preselect(QString::fromStdString(ComPort.PortName()));
    connect(ui->cmbPorta, &PortPicker::PortPicked, this,
            [this](const QString& name) { ComPort.SetPortName(name.toStdString()); });
    connect(ui->btnConectar, &QPushButton::clicked, this, &TfrmMain::btnConectarClick);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::btnConectarClick()
{
    RunGuarded(this, [this] { Conectar(); });
    // Runs after an early return from Conectar too, for example when the progress dialog was
    // cancelled.
    Desconectar();
}

void TfrmMain::Conectar()
{
    protocoloLow = std::make_unique<ZqProtocoloLow>(&ComPort);
    protocolo = std::make_unique<ZqProtocolo>(*protocoloLow);
    protocoloLow->Abrir();

    // Destroying the worker waits for it to end and only then frees the
    // block it fills, even when the progress dialog was closed early.
    const auto leitura = std::make_unique<ThreadLeitura>(*protocolo, *frmProgresso);
    if (frmProgresso->ShowModal() != mrOk)
        return;
    // Set before the dialog is shown, because its save passes this identity to the history.
    identidade = { leitura->Modelo.toStdString(), leitura->Versao.toStdString(), leitura->VersaoConfig,
                   leitura->Tamanho };
    if (TfrmConfigsBase* dialogo = DialogoDoModelo(leitura->Modelo)) {
        // The dialog keeps a span into the worker's buffer, so the worker must live until
        // ShowModal returns.
        dialogo->Carregar(leitura->Buffer, leitura->VersaoConfig);
        dialogo->ShowModal();
    }
}

void TfrmMain::Desconectar() noexcept
{
    if (protocoloLow)
        protocoloLow->Fechar();
    // The command set was built on the low-level object, so it is freed first.
    protocolo.reset();
    protocoloLow.reset();
}
