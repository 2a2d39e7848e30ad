/*
 * Forwards the port's operations to the backend's OpenPort, whose existence is the open state:
 * Open creates it, Close destroys it. Transfers reach it through Opened, which throws while the
 * port is closed; the other calls accept a closed port.
 */
#include "SerialPort.h"

#include "SerialPortError.h"

// The backend's, from its folder.
#include "OpenPort.h"

SerialPort::SerialPort(std::string portName)
    : portName_(std::move(portName))
{
}

// Defined here because unique_ptr needs the complete OpenPort to delete it.
SerialPort::~SerialPort() = default;

DirectionMode SerialPort::Direction() const noexcept
{
    return open_ ? open_->Direction() : DirectionMode::None;
}

void SerialPort::Open()
{
    if (IsOpen())
        return;
    // If the constructor throws, open_ stays null and the port still counts as closed.
    open_ = std::make_unique<OpenPort>(*this);
}

void SerialPort::SetReadTotal(std::chrono::milliseconds total)
{
    readTotal_ = total;
    if (open_)
        open_->SetReadTotal(total);
}

void SerialPort::DiscardInput()
{
    if (open_)
        open_->DiscardInput();
}

void SerialPort::Close() noexcept
{
    open_.reset();
}

SerialPort::OpenPort& SerialPort::Opened(const char* operation) const
{
    if (!IsOpen())
        throw SerialPortError::NotOpen(operation);
    return *open_;
}

std::size_t SerialPort::Write(const std::uint8_t* data, std::size_t count)
{
    return Opened("write to").Write(data, count);
}

std::size_t SerialPort::Read(std::uint8_t* buffer, std::size_t max)
{
    return Opened("read from").Read(buffer, max);
}
