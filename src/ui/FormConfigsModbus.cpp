/*
 * Shows and reads back only the Modbus address and speed; LerValores leaves the other fields of
 * the record as the base class decoded them.
 */
#include "FormConfigsModbus.h"

#include "config/Baudrates.h"
#include "ui_FormConfigsModbus.h"

TfrmConfigsModbus* frmConfigsModbus = nullptr;

TfrmConfigsModbus::TfrmConfigsModbus(QWidget* parent)
    : TfrmConfigsBase(parent)
    , ui(std::make_unique<Ui::TfrmConfigsModbus>())
{
    ui->setupUi(this);
    LigarBotoes(ui->btnGravar, ui->btnCancelar);
}

TfrmConfigsModbus::~TfrmConfigsModbus() = default;

void TfrmConfigsModbus::MostrarValores()
{
    ui->editStationAddress->SetValue(configuracao.EnderecoModbus);
    // A speed that is not in the list leaves the box without a selection.
    ui->comboBaudrate->setCurrentIndex(IndiceDoBaudrate(configuracao.BaudrateModbus));
}

void TfrmConfigsModbus::LerValores()
{
    configuracao.EnderecoModbus = static_cast<std::uint8_t>(ui->editStationAddress->Value());
    configuracao.BaudrateModbus = BaudrateDoIndice(ui->comboBaudrate->currentIndex());
}
