/*
 * Turns each progress call into text entries of one ReportLog, in the order the calls arrive, so
 * that a test can compare a whole run as a list of strings.
 */
#include "RecordingProgress.h"

#include "messages/TransferTexts.h"

void RecordingProgress::Step(TransferStep step)
{
    log_.Add("status " + std::string(StatusText(step)));
}

void RecordingProgress::Maximum(int value)
{
    log_.Add("max " + std::to_string(value));
}

void RecordingProgress::Position(int value)
{
    log_.Add("pos " + std::to_string(value));
}

void RecordingProgress::Failed(const TransferFailure& failure)
{
    log_.Add("status " + std::string(StatusText(failure)));
    log_.Add("erro");
    failure_ = failure;
}

void RecordingProgress::Done()
{
    log_.Add("concluir");
}
