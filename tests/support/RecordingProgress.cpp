#include "RecordingProgress.h"

void RecordingProgress::Status(const std::string& text)
{
    log_.Add("status " + text);
}

void RecordingProgress::Maximum(int value)
{
    log_.Add("max " + std::to_string(value));
}

void RecordingProgress::Position(int value)
{
    log_.Add("pos " + std::to_string(value));
}

void RecordingProgress::Failed(const std::string& cause)
{
    log_.Add("erro");
    cause_ = cause;
}

void RecordingProgress::Done()
{
    log_.Add("concluir");
}

bool RecordingProgress::StopRequested()
{
    return ++stopChecks_ == StopBeforeExchange;
}

bool RecordingProgress::Accept(const DeviceIdentity& identity)
{
    offered_.push_back(identity);
    return !Refuse;
}
