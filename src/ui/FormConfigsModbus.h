#pragma once

#include "FormConfigsBase.h"

#include <memory>

namespace Ui {
class TfrmConfigsModbus;
}

// The parameters of a KV38T-M: the Modbus port's speed and station address.
class TfrmConfigsModbus final : public TfrmConfigsBase {
    Q_OBJECT

public:
    explicit TfrmConfigsModbus(QWidget* parent = nullptr);
    ~TfrmConfigsModbus() override;

    Ui::TfrmConfigsModbus* Controles() const { return ui.get(); }

private:
    void MostrarValores() override;
    void LerValores() override;

    std::unique_ptr<Ui::TfrmConfigsModbus> ui;
};

extern TfrmConfigsModbus* frmConfigsModbus;
