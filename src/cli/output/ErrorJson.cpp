/*
 * Builds the JSON error object for scripts, from a port that did not open or from a failed
 * transfer. Both public builders go through one helper, so the object has the same keys in the
 * same order either way. The step, failure and fault names are fixed words that scripts can
 * compare, while the cause is text for people.
 */
#include "cli/output/ErrorJson.h"

#include "messages/FailureCause.h"

namespace {

std::string_view StepName(TransferStep step)
{
    // Without a default label, a compiler can warn when a new step has no name here; a value that
    // no case names gives an empty string.
    switch (step) {
    case TransferStep::Identifying:
        return "identify";
    case TransferStep::Reading:
        return "read";
    case TransferStep::Writing:
        return "write";
    case TransferStep::Saving:
        return "save";
    }
    return {};
}

std::string_view FaultName(ExchangeFault fault)
{
    switch (fault) {
    case ExchangeFault::NoReply:
        return "no-answer";
    case ExchangeFault::BadCrc:
        return "bad-crc";
    case ExchangeFault::BadLength:
        return "bad-length";
    case ExchangeFault::WrongLetter:
        return "wrong-letter";
    case ExchangeFault::WrongAddress:
        return "wrong-address";
    case ExchangeFault::NoData:
        return "no-data";
    case ExchangeFault::Overrun:
        return "overrun";
    }
    return {};
}

nlohmann::ordered_json ErrorJson(std::string_view step, std::string_view failure, const std::string& cause,
                                 std::optional<std::uint32_t> address)
{
    nlohmann::ordered_json error;
    error["step"] = step;
    error["failure"] = failure;
    error["cause"] = cause;
    // The key is written even without an address, as null, so a script can read it without first
    // testing that it is there.
    if (address)
        error["address"] = *address;
    else
        error["address"] = nullptr;
    // The inner pair of braces is a key and its value, which the JSON library reads as an object
    // with the single member "error".
    return { { "error", error } };
}

}

nlohmann::ordered_json OpenErrorJson(const std::string& portText)
{
    return ErrorJson("open", PortFailureName, portText, std::nullopt);
}

nlohmann::ordered_json TransferErrorJson(const TransferFailure& failure)
{
    return ErrorJson(StepName(failure.step), FailureName(failure), FailureCause(failure), failure.address);
}

std::string_view FailureName(const TransferFailure& failure)
{
    switch (failure.kind) {
    case FailureKind::ExchangeFailed:
        // An exchange failure that carries no details is named as if no reply had come.
        return failure.exchange ? FaultName(failure.exchange->fault) : "no-answer";
    case FailureKind::UnknownModel:
        return "unknown-model";
    case FailureKind::UnsupportedLayout:
        return "unsupported-layout";
    case FailureKind::SizeChanged:
        return "size-changed";
    case FailureKind::SizeTooLarge:
        return "too-large";
    case FailureKind::PortFailed:
        // The same name OpenErrorJson uses, so a port failure reads alike at the opening and
        // during a transfer; only the step tells them apart.
        return PortFailureName;
    case FailureKind::Raised:
        return "error";
    }
    return {};
}
