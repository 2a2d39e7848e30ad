#pragma once

#include "platform/serial/SerialPort.h"
#include "transfer/TransferProgress.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmMain;
}

class ZqProtocolo;
class ZqProtocoloLow;

// The main window: the user picks a serial port and presses "Conectar...".
// That one press is a whole connection: open the port, read the device's
// configuration under the progress dialog, show the dialog of its variant,
// and tear everything down when that dialog closes.
class TfrmMain final : public QWidget {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The command set of the connection in progress; the configuration
    // dialogs use it while they are shown.
    ZqProtocolo& Protocolo() const { return *protocolo; }

    Ui::TfrmMain* Controles() const { return ui.get(); }
    // What the device of the connection in progress reported when it was
    // read.
    const DeviceIdentity& Identidade() const { return identidade; }

    // The port the connections use; the picker writes the user's choice here.
    SerialPort ComPort;

private:
    void btnConectarClick();
    void Conectar();
    // Closes the port and frees the connection's protocol objects.
    void Desconectar() noexcept;

    std::unique_ptr<Ui::TfrmMain> ui;
    std::unique_ptr<ZqProtocoloLow> protocoloLow;
    std::unique_ptr<ZqProtocolo> protocolo;
    DeviceIdentity identidade;
};

extern TfrmMain* frmMain;
