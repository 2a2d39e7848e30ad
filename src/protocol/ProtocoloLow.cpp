#include "ProtocoloLow.h"

#include "CrcTables.h"
#include "platform/SerialDevice.h"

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
    std::uint8_t low = 0xFF;
    std::uint8_t high = 0xFF;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t index = low ^ dados[i];
        low = CrcTables::Low[index] ^ high;
        high = CrcTables::High[index];
    }
    return static_cast<std::uint16_t>(high << 8 | low);
}

bool ZqProtocoloLow::Enviar(const std::uint8_t* dados, std::size_t count)
{
    if (!porta_)
        return false;
    // One write for frame and CRC: the line must carry the frame without a
    // gap, and a transmitter switched around each write must not drop
    // between the frame and its CRC.
    const std::uint16_t crc = CalcularCrc(dados, count);
    std::vector<std::uint8_t> quadro(dados, dados + count);
    quadro.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    quadro.push_back(static_cast<std::uint8_t>(crc >> 8));
    porta_->Write(quadro.data(), quadro.size());
    return true;
}

bool ZqProtocoloLow::Receber(std::uint8_t* buffer, std::size_t& count)
{
    if (!porta_)
        return false;
    const std::size_t recebidos = porta_->Read(buffer, TamanhoMaximoResposta);
    if (recebidos < 2 || CalcularCrc(buffer, recebidos) != 0)
        return false;
    count = recebidos - 2;
    return true;
}
