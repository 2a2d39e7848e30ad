#include "ProtocolCheck.h"

#include "ExactCopy.h"
#include "FuzzInput.h"
#include "protocol/Protocolo.h"
#include "protocol/ProtocoloLow.h"
#include "protocol/WireFormat.h"
#include "support/FakeSerialDevice.h"
#include "text/Cp1252.h"

#include <algorithm>
#include <memory>
#include <optional>

// An input is a run of exchanges until it ends. One exchange:
//   byte     command, modulo 5: Identificar, LerBloco, GravarBloco, Salvar, Reiniciar
//   LerBloco:    4 bytes address (big-endian), 1 byte room of the destination
//   GravarBloco: 4 bytes address, 1 byte count (0 to 255), the count bytes
//   byte     bursts of the reply, modulo 4 (0: the device stays silent)
//   each burst: 1 byte shaping, 2 bytes length (big-endian, modulo 512), the bytes
// Shaping bits put in what the fuzzer would hardly guess: 1 the reply's
// letter, 2 a length byte matching the burst, 4 the request's address after
// the length byte, 8 the CRC appended.

namespace {

using Bytes = std::vector<std::uint8_t>;

enum class Command { Identificar, LerBloco, GravarBloco, Salvar, Reiniciar };

constexpr std::uint8_t RequestLetters[] = { 'I', 'R', 'W', 'S', 'X' };

struct Exchange {
    Command command = Command::Identificar;
    std::uint32_t address = 0;
    std::size_t room = 0;
    Bytes data;
};

constexpr std::uint8_t ShapeLetter = 1;
constexpr std::uint8_t ShapeLength = 2;
constexpr std::uint8_t ShapeAddress = 4;
constexpr std::uint8_t ShapeCrc = 8;

std::uint8_t ReplyLetter(Command command)
{
    return WireFormat::ReplyLetter(RequestLetters[static_cast<int>(command)]);
}

Exchange TakeExchange(FuzzInput& in)
{
    Exchange exchange;
    exchange.command = static_cast<Command>(in.Byte() % 5);
    if (exchange.command == Command::LerBloco) {
        exchange.address = in.Integer();
        exchange.room = in.Byte();
    } else if (exchange.command == Command::GravarBloco) {
        exchange.address = in.Integer();
        exchange.data = in.Bytes(in.Byte());
    }
    return exchange;
}

Bytes TakeBurst(FuzzInput& in, const Exchange& exchange)
{
    const std::uint8_t shaping = in.Byte();
    Bytes burst = in.Bytes(in.Word() % 512);
    if (shaping & ShapeLetter && !burst.empty())
        burst[0] = ReplyLetter(exchange.command);
    if (shaping & ShapeLength && burst.size() >= 2)
        burst[1] = static_cast<std::uint8_t>(burst.size() - 2);
    if (shaping & ShapeAddress && burst.size() >= 6)
        WireFormat::PutBigEndian(burst.data() + 2, exchange.address);
    if (shaping & ShapeCrc)
        WireFormat::AppendCrc(burst);
    return burst;
}

void QueueReply(FuzzInput& in, const Exchange& exchange, FakeSerialDevice& line)
{
    for (int bursts = in.Byte() % 4; bursts > 0; --bursts)
        line.AddReply(TakeBurst(in, exchange));
}

// A frame the device may send back for the letter: letter, length byte
// counting what follows it, CRC low byte first.
bool IsReply(const Bytes& read, std::uint8_t letter)
{
    return read.size() >= 4 && read[0] == letter && read[1] == read.size() - 4
        && WireFormat::CrcChecks(read.data(), read.size());
}

Bytes Request(Bytes frame)
{
    WireFormat::AppendCrc(frame);
    return frame;
}

Bytes AddressedRequest(std::uint8_t letter, std::uint32_t address, const Bytes& data)
{
    Bytes frame { letter, static_cast<std::uint8_t>(data.size() + 4) };
    WireFormat::AppendBigEndian(frame, address);
    frame.insert(frame.end(), data.begin(), data.end());
    return Request(std::move(frame));
}

// Where the zero-terminated text starting at the position ends in the
// reply's bytes before its CRC; none when it runs past them.
std::optional<std::size_t> TextEnd(const Bytes& read, std::size_t start)
{
    const auto end = read.end() - 2;
    if (start >= read.size() - 2)
        return std::nullopt;
    const auto zero = std::find(read.begin() + static_cast<long>(start), end, 0);
    if (zero == end)
        return std::nullopt;
    return static_cast<std::size_t>(zero - read.begin());
}

// A failure, and only a failure, keeps its reason: the request it answers
// and exactly the bytes read, with no reply named as such only when none came.
std::string CheckReason(const ZqProtocolo& protocolo, const FakeSerialDevice& line, const Exchange& exchange, bool ok)
{
    const auto& failure = protocolo.LastFailure();
    if (ok || !failure)
        return ok == !failure ? std::string() : "a result and the reason kept disagree";
    const bool addressed = exchange.command == Command::LerBloco || exchange.command == Command::GravarBloco;
    if (failure->command != RequestLetters[static_cast<int>(exchange.command)]
        || failure->address != (addressed ? std::optional(exchange.address) : std::nullopt))
        return "a failure's reason names another request";
    if (failure->received != line.LastRead())
        return "a failure's reason keeps other bytes than those read";
    const bool sent = !line.Written().empty();
    if ((failure->fault == ExchangeFault::NoReply) != (sent && line.LastRead().empty()))
        return "a failure is told as no reply when a reply came, or the other way round";
    return {};
}

// The texts, the layout version and the size must all come from the frame
// just received: the buffer still holds older frames' bytes past it.
std::string CheckIdentificar(ZqProtocolo& protocolo, const FakeSerialDevice& line, const Exchange& exchange)
{
    std::string modelo, versao;
    std::uint8_t versaoConfig = 0;
    std::uint32_t tamanho = 0;
    const bool ok = protocolo.Identificar(modelo, versao, versaoConfig, tamanho);
    if (line.Written() != Request({ 'I', 'C', 'F', 'G' }))
        return "Identificar sent another frame than its request";
    if (std::string fault = CheckReason(protocolo, line, exchange, ok); !fault.empty() || !ok)
        return fault;
    const Bytes& read = line.LastRead();
    if (!IsReply(read, 'i'))
        return "Identificar accepted a reply that is no identification frame";
    const auto fimModelo = TextEnd(read, 2);
    const auto fimVersao = fimModelo ? TextEnd(read, *fimModelo + 1) : std::nullopt;
    if (!fimVersao || *fimVersao + 5 >= read.size() - 2)
        return "Identificar reported texts or figures beyond the end of the reply";
    if (modelo != DecodificarCp1252(read.data() + 2, *fimModelo - 2)
        || versao != DecodificarCp1252(read.data() + *fimModelo + 1, *fimVersao - *fimModelo - 1))
        return "Identificar's texts are not the reply's texts up to their zeros";
    if (read[*fimVersao + 1] != versaoConfig || WireFormat::BigEndianAt(read.data() + *fimVersao + 2) != tamanho)
        return "Identificar's layout version or size are not the reply's";
    return {};
}

// Guard bytes either side of the destination show a write just past its
// room in any build: AddressSanitizer takes a 0-byte heap block for a 1-byte
// one, and catches only what goes further out.
constexpr std::size_t Guard = 16;

std::string CheckLerBloco(ZqProtocolo& protocolo, const FakeSerialDevice& line, const Exchange& exchange)
{
    Bytes before(Guard + exchange.room + Guard);
    for (std::size_t i = 0; i < before.size(); ++i)
        before[i] = static_cast<std::uint8_t>(0xA5 ^ i);
    const auto memory = ExactCopy(before);
    std::size_t n = 0;
    const bool ok = protocolo.LerBloco(exchange.address, memory.get() + Guard, exchange.room, n);
    if (line.Written() != AddressedRequest('R', exchange.address, {}))
        return "LerBloco sent another frame than its request";
    if (std::string fault = CheckReason(protocolo, line, exchange, ok); !fault.empty())
        return fault;
    if (ok && n > exchange.room)
        return "LerBloco reported more bytes than the room given";
    // Letter, length byte, address, data, CRC.
    const Bytes& read = line.LastRead();
    const bool fits = IsReply(read, 'r') && read.size() > 8
        && WireFormat::BigEndianAt(read.data() + 2) == exchange.address && read.size() - 8 <= exchange.room;
    if (ok != fits)
        return ok ? "LerBloco accepted a reply that is no answer to its request or does not fit"
                  : "LerBloco refused a reply that fits";
    Bytes after = before;
    if (ok) {
        if (n != read.size() - 8)
            return "LerBloco reported another count than the reply carries";
        std::copy(read.begin() + 6, read.end() - 2, after.begin() + Guard);
    }
    if (!std::equal(after.begin(), after.end(), memory.get()))
        return ok ? "LerBloco wrote other bytes than the reply's data, or outside them"
                  : "LerBloco failed and changed the destination";
    return {};
}

// The source is exactly the given bytes on the heap, so reading past it is caught.
std::string CheckGravarBloco(ZqProtocolo& protocolo, const FakeSerialDevice& line, const Exchange& exchange)
{
    const auto origem = ExactCopy(exchange.data);
    const bool ok = protocolo.GravarBloco(exchange.address, origem.get(), exchange.data.size());
    const bool sendable = exchange.data.size() <= ZqProtocolo::TamanhoMaximoEscrita;
    if (line.Written() != (sendable ? AddressedRequest('W', exchange.address, exchange.data) : Bytes {}))
        return "GravarBloco sent another frame than its request";
    if (std::string fault = CheckReason(protocolo, line, exchange, ok); !fault.empty())
        return fault;
    if (ok != (sendable && IsReply(line.LastRead(), 'w')))
        return ok ? "GravarBloco accepted a piece too long or a reply that is no acknowledgement"
                  : "GravarBloco refused an acknowledgement";
    return {};
}

std::string CheckComandoSimples(ZqProtocolo& protocolo, const FakeSerialDevice& line, const Exchange& exchange)
{
    const std::uint8_t letra = RequestLetters[static_cast<int>(exchange.command)];
    const bool ok = letra == 'S' ? protocolo.Salvar() : protocolo.Reiniciar();
    if (line.Written() != Request({ letra, 0 }))
        return "a command without data sent another frame than its request";
    if (std::string fault = CheckReason(protocolo, line, exchange, ok); !fault.empty())
        return fault;
    if (ok != IsReply(line.LastRead(), WireFormat::ReplyLetter(letra)))
        return ok ? "a command without data accepted a reply that is no acknowledgement"
                  : "a command without data refused an acknowledgement";
    return {};
}

std::string Run(const Exchange& exchange, ZqProtocolo& protocolo, const FakeSerialDevice& line)
{
    switch (exchange.command) {
    case Command::Identificar:
        return CheckIdentificar(protocolo, line, exchange);
    case Command::LerBloco:
        return CheckLerBloco(protocolo, line, exchange);
    case Command::GravarBloco:
        return CheckGravarBloco(protocolo, line, exchange);
    case Command::Salvar:
    case Command::Reiniciar:
        return CheckComandoSimples(protocolo, line, exchange);
    }
    return {};
}

}

std::string FirstProtocolFault(std::span<const std::uint8_t> input)
{
    FuzzInput in(input);
    FakeSerialDevice line;
    ZqProtocoloLow link(&line);
    // On the heap, so that a step past the end of its frame buffer (beyond
    // the object's few bytes of alignment padding) lands in
    // AddressSanitizer's red zone rather than in a neighbour on the stack.
    const auto protocolo = std::make_unique<ZqProtocolo>(link);
    while (!in.Empty()) {
        const Exchange exchange = TakeExchange(in);
        QueueReply(in, exchange, line);
        line.BeginExchange();
        if (std::string fault = Run(exchange, *protocolo, line); !fault.empty())
            return fault;
    }
    return {};
}
