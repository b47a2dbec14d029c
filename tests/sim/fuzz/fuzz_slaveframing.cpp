// libFuzzer target for the simulator's request framing: the bytes any TCP
// peer (or a serial line) may send. The first byte chooses the protocol and
// whether the line falls silent after every piece, the second the size of
// the pieces the bytes arrive in; the rest is the stream. Besides crashes it
// stops when a decoder loses or invents bytes, hands out a frame that does
// not decode alone to itself, or answers it in a form its own decoder cannot
// read back; every frame is also answered by a link with two drives.

#include "sim/DriveImage.h"
#include "sim/SimulatedLink.h"
#include "sim/SlaveFraming.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace sim;

// A broken promise names itself before the abort, so a crash file explains itself.
#define require(condition) ((condition) ? void(0) : broken(#condition, __LINE__))

namespace {
[[noreturn]] void broken(const char *promise, int line)
{
    std::fprintf(stderr, "fuzz_slaveframing.cpp:%d: %s\n", line, promise);
    std::abort();
}

bool serial(LinkMedium p)
{
    return p == LinkMedium::Rtu || p == LinkMedium::Ascii;
}

// Every frame the bytes make when they arrive alone on a line that then falls
// silent. RTU goes by the serial line: on a stream, what follows a frame of
// unusual length may decide where it ends.
QList<Frame> decodeAlone(LinkMedium protocol, const QByteArray &bytes)
{
    auto decoder = makeDecoder(protocol == LinkMedium::RtuOverTcp ? LinkMedium::Rtu : protocol);
    QList<Frame> frames = decoder->feed(bytes);
    frames += decoder->silence();
    return frames;
}

bool sameFrame(const Frame &a, const Frame &b)
{
    return a.address == b.address && a.pdu == b.pdu && a.raw == b.raw && a.transactionId == b.transactionId;
}

void checkFrame(LinkMedium protocol, const Frame &f)
{
    require(!f.pdu.isEmpty());
    switch (protocol) {
    case LinkMedium::Tcp:
        require(f.raw.size() == 7 + f.pdu.size() && f.raw.mid(7) == f.pdu);
        require(quint8(f.raw.at(6)) == f.address);
        require(quint16(quint8(f.raw.at(0)) << 8 | quint8(f.raw.at(1))) == f.transactionId);
        break;
    case LinkMedium::Rtu:
    case LinkMedium::RtuOverTcp:
        require(f.raw.size() == f.pdu.size() + 3 && quint8(f.raw.at(0)) == f.address);
        require(rtuFrame(f.raw.left(f.raw.size() - 2)) == f.raw);
        break;
    case LinkMedium::Ascii:
        require(f.raw.startsWith(':') && f.raw.endsWith("\r\n"));
        break;
    case LinkMedium::None:
        break;
    }
    const QList<Frame> alone = decodeAlone(protocol, f.raw);
    require(alone.size() == 1 && sameFrame(alone.first(), f));
    // The answer's framing, read back by the same decoder.
    const QList<Frame> echoed = decodeAlone(protocol, encodeFrame(protocol, f, f.pdu));
    require(echoed.size() == 1 && echoed.first().address == f.address && echoed.first().pdu == f.pdu);
    if (protocol == LinkMedium::Tcp)
        require(echoed.first().transactionId == f.transactionId);
}

const DriveImage &image(int address)
{
    static const DriveImage one = buildDriveImage(DriveIdentity{1, 5, 17, false});
    static const DriveImage two = buildDriveImage(DriveIdentity{2, 8, 21, true});
    return address == 1 ? one : two;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static constexpr LinkMedium kMedia[] = {LinkMedium::Tcp, LinkMedium::Rtu, LinkMedium::RtuOverTcp,
                                            LinkMedium::Ascii};
    const LinkMedium protocol = kMedia[data[0] % 4];
    const bool silentAfterEachPiece = data[0] & 0x80;
    const qsizetype piece = data[1] ? data[1] : qsizetype(size);
    const QByteArray stream(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    SimulatedLink link;
    link.addDrive(image(1));
    link.addDrive(image(2));
    auto decoder = makeDecoder(protocol);
    qint64 framed = 0;
    qsizetype fed = 0;
    const auto take = [&](const QList<Frame> &frames) {
        for (const Frame &f : frames) {
            checkFrame(protocol, f);
            framed += f.raw.size();
            link.handle(protocol, f);
        }
        // No byte lost, none invented.
        require(framed + decoder->skippedBytes() + decoder->buffered() == fed);
    };
    // The server closes a broken connection: nothing more is read from it.
    for (qsizetype at = 0; at < stream.size() && !decoder->broken(); at += piece) {
        const QByteArray bytes = stream.mid(at, piece);
        fed += bytes.size();
        take(decoder->feed(bytes));
        if (silentAfterEachPiece && serial(protocol))
            take(decoder->silence());
    }
    if (serial(protocol))
        take(decoder->silence());
    // After the gap an RTU line starts afresh.
    if (protocol == LinkMedium::Rtu)
        require(decoder->buffered() == 0);
    return 0;
}
