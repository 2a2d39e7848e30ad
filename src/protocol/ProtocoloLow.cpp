#include "ProtocoloLow.h"

#include "FrameObserver.h"
#include "WireFormat.h"
#include "platform/serial/SerialPort.h"

#include <vector>

ZqProtocoloLow::ZqProtocoloLow(SerialDevice* porta)
    : porta_(porta)
{
}

ZqProtocoloLow::~ZqProtocoloLow()
{
    Fechar();
}

void ZqProtocoloLow::Abrir()
{
    if (!porta_)
        return;
    porta_->Open();
    if (observer_)
        observer_->Opened();
}

void ZqProtocoloLow::Fechar() noexcept
{
    if (porta_)
        porta_->Close();
}

std::uint16_t ZqProtocoloLow::CalcularCrc(const std::uint8_t* dados, std::size_t count)
{
    return WireFormat::Crc(dados, count);
}

bool ZqProtocoloLow::Enviar(const std::uint8_t* dados, std::size_t count)
{
    if (!porta_)
        return false;
    // One write for frame and CRC: the line must carry the frame without a
    // gap, and a transmitter switched around each write must not drop
    // between the frame and its CRC.
    std::vector<std::uint8_t> quadro(dados, dados + count);
    WireFormat::AppendCrc(quadro);
    if (observer_)
        observer_->Sent(quadro);
    porta_->Write(quadro.data(), quadro.size());
    return true;
}

bool ZqProtocoloLow::Receber(std::uint8_t* buffer, std::size_t& count)
{
    recebidos_ = 0;
    if (!porta_)
        return false;
    recebidos_ = porta_->Read(buffer, TamanhoMaximoResposta);
    if (observer_ && recebidos_ > 0)
        observer_->Received({ buffer, recebidos_ });
    if (!WireFormat::CrcChecks(buffer, recebidos_))
        return false;
    count = recebidos_ - 2;
    return true;
}
