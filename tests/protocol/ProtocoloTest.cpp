/*
 * Checks how the command object turns replies into results and failures, using frames built by
 * hand. A test queues replies on an in-memory port, runs one exchange through the link and then
 * looks at the result, the output arguments, the bytes written or the recorded failure. Bad frames
 * mostly carry a correct CRC, so that it is the check behind the CRC that refuses them. Output
 * arguments start with marker values, which shows whether a failed exchange touched them. Replies
 * have to be queued before the exchange that reads them.
 */
#include "protocol/Protocolo.h"
#include "protocol/ProtocoloLow.h"
#include "support/FakeSerialDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

using Bytes = FakeSerialDevice::Bytes;

namespace {

// A command object over an in-memory port with scripted replies.
struct Bench {
    // The order of the members matters: the link takes the port's address and the command object
    // refers to the link. Destruction runs the other way, so the port still exists when the link
    // closes it.
    FakeSerialDevice port;
    ZqProtocoloLow link { &port };
    ZqProtocolo protocolo { link };
};

// The numbers start with values that the replies here do not carry, so a field left alone by a
// failed parse can be told from one set to zero.
struct Identity {
    std::string modelo, versao;
    std::uint8_t versaoConfig = 0xAA;
    std::uint32_t tamanho = 0xAAAAAAAA;
};

// The bench lives only for this call, so nothing carries over from one reply to the next.
bool Identify(const Bytes& reply, Identity& id)
{
    Bench b;
    b.port.AddReply(reply);
    return b.protocolo.Identificar(id.modelo, id.versao, id.versaoConfig, id.tamanho);
}

// Builds the reply without its CRC: the letter, a length byte, both texts each ended by a zero,
// then the tail. The length counts what follows it, so "KV38T-B" and "2.05" with a tail of 5 give
// 7 + 1 + 4 + 1 + 5 = 18. It is a single byte, which limits the payload to 255. The tail is free
// so that tests can cut it short; a complete one is the configuration version and four bytes of
// size.
Bytes IdentificationPayload(const std::string& modelo, const std::string& versao, Bytes tail)
{
    Bytes p(modelo.begin(), modelo.end());
    p.push_back(0);
    p.insert(p.end(), versao.begin(), versao.end());
    p.push_back(0);
    p.insert(p.end(), tail.begin(), tail.end());
    Bytes frame { 'i', static_cast<std::uint8_t>(p.size()) };
    frame.insert(frame.end(), p.begin(), p.end());
    return frame;
}

}

TEST(Protocolo, IdentificationParsesTextsVersionAndBigEndianSize)
{
    Identity id;
    // The four size bytes all differ, so a swapped order could not give the right number.
    ASSERT_TRUE(Identify(WithCrc(IdentificationPayload("KV38T-B", "2.05", { 1, 0x00, 0x01, 0x02, 0x03 })), id));
    EXPECT_EQ(id.modelo, "KV38T-B");
    EXPECT_EQ(id.versao, "2.05");
    EXPECT_EQ(id.versaoConfig, 1);
    EXPECT_EQ(id.tamanho, 0x00010203u);
}

// The model's closing zero is byte 2 of the frame, directly behind the letter and the length. The
// version therefore starts at byte 3, and an empty model is no error.
TEST(Protocolo, IdentificationWithAnEmptyModelReadsTheVersionFromByteThree)
{
    Identity id;
    ASSERT_TRUE(Identify(WithCrc(IdentificationPayload("", "V", { 0, 0, 0, 1, 0 })), id));
    EXPECT_EQ(id.modelo, "");
    EXPECT_EQ(id.versao, "V");
    EXPECT_EQ(id.tamanho, 256u);
}

// Expected texts are UTF-8, so one byte on the wire can become several: 0x80 turns into the three
// bytes of the euro sign. Latin-1 would not do, as it has no printable characters at 0x80, 0x93
// and 0x94.
TEST(Protocolo, IdentificationTextsAreWindows1252)
{
    Identity id;
    ASSERT_TRUE(Identify(WithCrc(IdentificationPayload("\x80\xE7\xE3o", "\x93x\x94", { 0, 0, 0, 0, 0 })), id));
    EXPECT_EQ(id.modelo, "€ção");
    EXPECT_EQ(id.versao, "“x”");
}

TEST(Protocolo, MalformedIdentificationRepliesFail)
{
    const Bytes good = IdentificationPayload("KV38T-M", "1", { 0, 0, 0, 1, 0 });
    // The length byte is right here and in the next frame, which leaves the missing zero as the
    // only error. A parser that searched on for it would run into the CRC or past the reply.
    Bytes noModelEnd { 'i', 4, 'K', 'V', '3', '8' };
    Bytes noVersionEnd { 'i', 5, 'K', 0, '1', '2', '3' };
    // Four tail bytes instead of five: the version and only three bytes of the size.
    Bytes sizeCut = IdentificationPayload("KV38T-M", "1", { 0, 0, 0, 1 });
    Bytes wrongLetter = good;
    wrongLetter[0] = 'I';
    Bytes lengthTooSmall = good;
    // Lowered before the CRC is added, so the frame passes the CRC and fails on its length alone.
    lengthTooSmall[1]--;
    struct Case {
        const char* name;
        Bytes reply;
    } const cases[] = {
        { "model text not terminated", WithCrc(noModelEnd) },
        { "version text not terminated", WithCrc(noVersionEnd) },
        { "size bytes cut short", WithCrc(sizeCut) },
        { "wrong letter", WithCrc(wrongLetter) },
        { "length byte does not match", WithCrc(lengthTooSmall) },
        { "bad CRC",
          [&] {
              Bytes b = WithCrc(good);
              b.back() ^= 1;
              return b;
          }() },
        { "no reply", {} },
    };
    for (const auto& c : cases) {
        Identity id;
        EXPECT_FALSE(Identify(c.reply, id)) << c.name;
        // The size comes last in the reply, and it must still hold its marker, even where the
        // texts before it could be read.
        EXPECT_EQ(id.tamanho, 0xAAAAAAAAu) << c.name;
    }
}

TEST(Protocolo, ReadCopiesThePieceTheDeviceChose)
{
    Bench b;
    // The length 7 is 4 bytes of address and 3 of data. The address 0, 0, 1, 0 is 256, as
    // requested.
    b.port.AddReply(WithCrc({ 'r', 7, 0, 0, 1, 0, 0xA1, 0xA2, 0xA3 }));
    std::array<std::uint8_t, 8> destination {};
    std::size_t n = 0;
    ASSERT_TRUE(b.protocolo.LerBloco(256, destination.data(), destination.size(), n));
    // The caller has room for 8 but gets 3, so a reader has to advance by this count and not by
    // the size it asked for.
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(destination, (std::array<std::uint8_t, 8> { 0xA1, 0xA2, 0xA3, 0, 0, 0, 0, 0 }));
}

// An empty piece counts as a failure too; a caller that advances by the count would otherwise stay
// at the same address forever.
TEST(Protocolo, ReadRepliesThatDoNotFitTheRequestFailAndCopyNothing)
{
    struct Case {
        const char* name;
        Bytes reply;
        std::size_t room;
    } const cases[] = {
        { "echoed address differs", WithCrc({ 'r', 5, 0, 0, 0, 0x41, 0xA1 }), 8 },
        { "wrong letter", WithCrc({ 'w', 5, 0, 0, 0, 0x40, 0xA1 }), 8 },
        { "length byte does not match", WithCrc({ 'r', 6, 0, 0, 0, 0x40, 0xA1 }), 8 },
        { "length byte below four", WithCrc({ 'r', 3, 0, 0, 0 }), 8 },
        { "more data than room", WithCrc({ 'r', 7, 0, 0, 0, 0x40, 0xA1, 0xA2, 0xA3 }), 2 },
        { "no data", WithCrc({ 'r', 4, 0, 0, 0, 0x40 }), 8 },
    };
    for (const auto& c : cases) {
        Bench b;
        b.port.AddReply(c.reply);
        // Stays 8 bytes long even where the room is 2, so a copy beyond the room lands inside the
        // array and shows up in the comparison.
        std::array<std::uint8_t, 8> destination {};
        // 99 is a marker: a failed read must leave the caller's count as it was.
        std::size_t n = 99;
        EXPECT_FALSE(b.protocolo.LerBloco(0x40, destination.data(), c.room, n)) << c.name;
        EXPECT_EQ(destination, (std::array<std::uint8_t, 8> {})) << c.name;
        EXPECT_EQ(n, 99u) << c.name;
    }
}

TEST(Protocolo, WriteSendsAddressAndDataAndChecksTheLetterOnly)
{
    Bench b;
    // The three payload bytes are no echo of the address, and the write still succeeds. A caller
    // thus learns that the device answered, not where it wrote.
    b.port.AddReply(WithCrc({ 'w', 3, 9, 9, 9 }));
    const std::uint8_t data[] = { 0xDE, 0xAD };
    ASSERT_TRUE(b.protocolo.GravarBloco(0x01020304, data, sizeof data));
    // The length 6 covers 4 bytes of address and 2 of data; the CRC is not counted.
    EXPECT_EQ(b.port.Written(), WithCrc({ 'W', 6, 1, 2, 3, 4, 0xDE, 0xAD }));

    Bench wrong;
    wrong.port.AddReply(WithCrc({ 's', 0 }));
    EXPECT_FALSE(wrong.protocolo.GravarBloco(0, data, sizeof data));
}

// The limit is checked before sending. A good reply is waiting in both benches, so the refusal of
// 129 bytes cannot come from a missing answer.
TEST(Protocolo, WriteOfMoreThan128BytesSendsNothing)
{
    std::array<std::uint8_t, 129> data {};
    Bench over;
    over.port.AddReply(WithCrc({ 'w', 0 }));
    EXPECT_FALSE(over.protocolo.GravarBloco(0, data.data(), 129));
    EXPECT_TRUE(over.port.Written().empty());

    Bench full;
    full.port.AddReply(WithCrc({ 'w', 0 }));
    EXPECT_TRUE(full.protocolo.GravarBloco(0, data.data(), 128));
    // 1 letter, 1 length, 4 of address, 128 of data and 2 of CRC make 136.
    EXPECT_EQ(full.port.Written().size(), 136u);
}

TEST(Protocolo, SaveAndRestartAcceptAnyPayloadBehindTheRightLetter)
{
    // The payload may hold anything, but its length must agree with the length byte: 's', 2, 1, 2
    // passes, while 'x', 1 with nothing behind it fails.
    struct Case {
        const char* name;
        bool restart;
        Bytes reply;
        bool ok;
    } const cases[] = {
        { "save", false, { 0x73, 0x00, 0x24, 0x80 }, true },
        { "save with payload", false, WithCrc({ 's', 2, 1, 2 }), true },
        { "save answered as restart", false, WithCrc({ 'x', 0 }), false },
        { "restart", true, WithCrc({ 'x', 0 }), true },
        { "restart with bad length", true, WithCrc({ 'x', 1 }), false },
        { "restart unanswered", true, {}, false },
    };
    for (const auto& c : cases) {
        Bench b;
        if (!c.reply.empty())
            b.port.AddReply(c.reply);
        EXPECT_EQ(c.restart ? b.protocolo.Reiniciar() : b.protocolo.Salvar(), c.ok) << c.name;
    }
}

// A success leaves no reason of an earlier failure behind.
TEST(Protocolo, StaysUsableAfterAFailure)
{
    Bench b;
    // The answer to a restart, given to a save, makes the first exchange fail with a frame that is
    // otherwise correct.
    b.port.AddReply(WithCrc({ 'x', 0 }));
    b.port.AddReply(WithCrc({ 's', 0 }));
    EXPECT_FALSE(b.protocolo.Salvar());
    EXPECT_TRUE(b.protocolo.LastFailure().has_value());
    EXPECT_TRUE(b.protocolo.Salvar());
    EXPECT_FALSE(b.protocolo.LastFailure().has_value());
}

// Beside the plain false, why: the request it answers, the address where
// there is one, and every byte that came back.
TEST(Protocolo, EveryFailureKeepsItsReason)
{
    using Exchange = std::function<bool(ZqProtocolo&)>;
    const Exchange identify = [](ZqProtocolo& p) {
        Identity id;
        return p.Identificar(id.modelo, id.versao, id.versaoConfig, id.tamanho);
    };
    // Returns an exchange with its address and room captured by value, because it runs long after
    // this call has returned. The room must not exceed the 16 bytes of the array inside.
    const auto readAt = [](std::uint32_t address, std::size_t room) -> Exchange {
        return [address, room](ZqProtocolo& p) {
            std::array<std::uint8_t, 16> destination {};
            std::size_t n = 0;
            return p.LerBloco(address, destination.data(), room, n);
        };
    };
    // The fixed address 0x80 is what the two write cases expect to find in the failure.
    const auto writeOf = [](std::size_t count) -> Exchange {
        return [count](ZqProtocolo& p) {
            const std::vector<std::uint8_t> data(count, 0x5A);
            return p.GravarBloco(0x80, data.data(), count);
        };
    };
    const Exchange save = [](ZqProtocolo& p) { return p.Salvar(); };
    const Exchange restart = [](ZqProtocolo& p) { return p.Reiniciar(); };
    const Bytes goodIdentity = IdentificationPayload("KV38T-B", "2.01", { 1, 0, 0, 1, 0x2C });
    const Bytes sizeCut = IdentificationPayload("KV38T-B", "2.01", { 1, 0, 0, 1 });
    const Bytes badCrc = [&] {
        Bytes b = WithCrc(goodIdentity);
        b.back() ^= 1;
        return b;
    }();
    // The command is the letter of the request, in upper case, even where the reply bore another
    // one. The address is set for reads and writes and empty for the other commands. BadLength
    // covers both a length byte that disagrees with the frame and fields that do not fit in a
    // frame of the right length.
    const struct {
        const char* name;
        Exchange exchange;
        Bytes reply;
        ExchangeFault fault;
        std::uint8_t command;
        std::optional<std::uint32_t> address;
    } cases[] = {
        { "identification unanswered", identify, {}, ExchangeFault::NoReply, 'I', std::nullopt },
        { "identification with a bad CRC", identify, badCrc, ExchangeFault::BadCrc, 'I', std::nullopt },
        { "identification of a wrong length", identify, WithCrc({ 'i', 9, 'K', 0, 'V', 0, 1 }),
          ExchangeFault::BadLength, 'I', std::nullopt },
        { "identification whose size runs past the reply", identify, WithCrc(sizeCut), ExchangeFault::BadLength, 'I',
          std::nullopt },
        { "identification answered by another letter", identify, WithCrc({ 'r', 0 }), ExchangeFault::WrongLetter, 'I',
          std::nullopt },
        { "read unanswered", readAt(256, 16), {}, ExchangeFault::NoReply, 'R', 256 },
        { "read with a bad CRC", readAt(256, 16), { 'r', 5, 0, 0, 1, 0, 0xA1, 0x00, 0x00 }, ExchangeFault::BadCrc, 'R',
          256 },
        { "read with a length byte below four", readAt(0x40, 16), WithCrc({ 'r', 3, 0, 0, 0 }),
          ExchangeFault::BadLength, 'R', 0x40 },
        { "read echoing another address", readAt(0x40, 16), WithCrc({ 'r', 5, 0, 0, 0, 0x41, 0xA1 }),
          ExchangeFault::WrongAddress, 'R', 0x40 },
        { "read without data", readAt(0x40, 16), WithCrc({ 'r', 4, 0, 0, 0, 0x40 }), ExchangeFault::NoData, 'R', 0x40 },
        { "read beyond the room", readAt(0x40, 2), WithCrc({ 'r', 7, 0, 0, 0, 0x40, 1, 2, 3 }), ExchangeFault::Overrun,
          'R', 0x40 },
        { "read answered by another letter", readAt(0x40, 16), WithCrc({ 'w', 5, 0, 0, 0, 0x40, 1 }),
          ExchangeFault::WrongLetter, 'R', 0x40 },
        { "write of 129 bytes", writeOf(129), {}, ExchangeFault::Overrun, 'W', 0x80 },
        { "write answered by another letter", writeOf(128), WithCrc({ 's', 0 }), ExchangeFault::WrongLetter, 'W', 0x80 },
        { "save unanswered", save, {}, ExchangeFault::NoReply, 'S', std::nullopt },
        { "restart with a bad length", restart, WithCrc({ 'x', 1 }), ExchangeFault::BadLength, 'X', std::nullopt },
    };
    for (const auto& c : cases) {
        Bench b;
        if (!c.reply.empty())
            b.port.AddReply(c.reply);
        EXPECT_FALSE(c.exchange(b.protocolo)) << c.name;
        const auto& failure = b.protocolo.LastFailure();
        // Ends the test here if there is no failure, since the lines below read through the
        // optional.
        ASSERT_TRUE(failure.has_value()) << c.name;
        EXPECT_EQ(failure->fault, c.fault) << c.name;
        EXPECT_EQ(failure->command, c.command) << c.name;
        EXPECT_EQ(failure->address, c.address) << c.name;
        // The bytes are kept as they came, CRC included, even when the CRC was wrong. Without a
        // reply the list is empty, and so it is for the 129-byte write, which fails before it
        // sends.
        EXPECT_EQ(failure->received, c.reply) << c.name;
    }
}
