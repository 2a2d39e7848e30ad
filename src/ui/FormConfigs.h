#pragma once

#include "FormConfigsBase.h"

#include <memory>

namespace Ui {
class TfrmConfigs;
}

// The parameters of a KV38T-B: speed, DeviceID, station address, max master.
class TfrmConfigs final : public TfrmConfigsBase {
    Q_OBJECT

public:
    explicit TfrmConfigs(QWidget* parent = nullptr);
    ~TfrmConfigs() override;

    Ui::TfrmConfigs* Controles() const { return ui.get(); }

private:
    void MostrarValores() override;
    void LerValores() override;

    std::unique_ptr<Ui::TfrmConfigs> ui;
};

extern TfrmConfigs* frmConfigs;
