/*
 * Stacks the command set on the link, and the link on the wrapped line, or directly on the port
 * when there is no wrapper or it yields null.
 */
#include "DeviceConnection.h"

DeviceConnection::DeviceConnection(const std::string& portName, const LineOver& lineOver)
    : port_(portName)
    , line_(lineOver ? lineOver(port_) : nullptr)
    , link_(line_ ? line_.get() : &port_)
    , protocolo_(link_)
{
}
