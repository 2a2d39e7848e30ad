/*
 * Copies four parameters between the decoded record and this dialog's controls; the base class
 * calls MostrarValores after decoding a block and LerValores just before encoding it again.
 */
#include "FormConfigs.h"

#include "config/Baudrates.h"
#include "ui_FormConfigs.h"

TfrmConfigs* frmConfigs = nullptr;

TfrmConfigs::TfrmConfigs(QWidget* parent)
    : TfrmConfigsBase(parent)
    , ui(std::make_unique<Ui::TfrmConfigs>())
{
    ui->setupUi(this);
    LigarBotoes(ui->btnGravar, ui->btnCancelar);
}

// Defined here, where Ui::TfrmConfigs is complete, as the unique_ptr needs to delete it.
TfrmConfigs::~TfrmConfigs() = default;

void TfrmConfigs::MostrarValores()
{
    ui->editDeviceID->SetValue(configuracao.DeviceID);
    ui->editStationAddress->SetValue(configuracao.StationAddress);
    ui->editMaxMaster->SetValue(configuracao.MaxMaster);
    ui->comboBaudrate->setCurrentIndex(IndiceDoBaudrate(configuracao.Baudrate));
}

void TfrmConfigs::LerValores()
{
    configuracao.DeviceID = static_cast<std::uint32_t>(ui->editDeviceID->Value());
    configuracao.StationAddress = static_cast<std::uint8_t>(ui->editStationAddress->Value());
    configuracao.MaxMaster = static_cast<std::uint8_t>(ui->editMaxMaster->Value());
    // With no item selected the index is -1, which gives 9600.
    configuracao.Baudrate = BaudrateDoIndice(ui->comboBaudrate->currentIndex());
}
