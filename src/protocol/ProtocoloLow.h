#pragma once

#include <cstddef>
#include <cstdint>

class FrameObserver;
class SerialDevice;

// The frame link: sends a frame with its CRC-16/MODBUS appended (low byte
// first) and takes in one reply frame, checking its CRC. Knows no commands.
class ZqProtocoloLow {
public:
    // Room the caller's buffer must have for Receber.
    static constexpr std::size_t TamanhoMaximoResposta = 256;

    // The port is borrowed; it must outlive the link.
    explicit ZqProtocoloLow(SerialDevice* porta);
    ~ZqProtocoloLow();
    ZqProtocoloLow(const ZqProtocoloLow&) = delete;
    ZqProtocoloLow& operator=(const ZqProtocoloLow&) = delete;

    // Raises the port's error when it cannot be opened.
    void Abrir();
    void Fechar() noexcept;

    static std::uint16_t CalcularCrc(const std::uint8_t* dados, std::size_t count);
    bool Enviar(const std::uint8_t* dados, std::size_t count);
    // buffer has room for TamanhoMaximoResposta bytes; count is the number of
    // bytes before the CRC.
    bool Receber(std::uint8_t* buffer, std::size_t& count);

    // How many bytes the last Receber took in, its CRC included, whether or
    // not the CRC checked: 0 means no reply came.
    std::size_t LastReceived() const { return recebidos_; }
    // Told of the opening and of every frame from now on; none by default.
    // The observer is borrowed and must outlive the link.
    void SetObserver(FrameObserver* observer) { observer_ = observer; }

private:
    SerialDevice* porta_;
    FrameObserver* observer_ = nullptr;
    std::size_t recebidos_ = 0;
};
