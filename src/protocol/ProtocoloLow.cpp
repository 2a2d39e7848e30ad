#include "ProtocoloLow.h"

#include "WireFormat.h"
#include "platform/serial/SerialDevice.h"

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
    if (porta_)
        porta_->Open();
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
    porta_->Write(quadro.data(), quadro.size());
    return true;
}

bool ZqProtocoloLow::Receber(std::uint8_t* buffer, std::size_t& count)
{
    if (!porta_)
        return false;
    const std::size_t recebidos = porta_->Read(buffer, TamanhoMaximoResposta);
    if (!WireFormat::CrcChecks(buffer, recebidos))
        return false;
    count = recebidos - 2;
    return true;
}
