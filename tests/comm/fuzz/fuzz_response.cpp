// libFuzzer target for the response checks. The first bytes choose what the
// master expected; the rest is the response as it came off the wire.

#include "comm/ModbusFraming.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    if (size < 5)
        return 0;
    ResponseExpectation e;
    e.medium = LinkMedium(input[0] % 6); // 5 is no medium at all
    e.address = input[1];
    e.function = input[2];
    e.crcHighByteFirst = input[3] & 0x80;
    e.expectedDataLength = input[3] & 0x7F ? (input[3] & 0x7F) * 2 + 1 : 4;
    e.transactionId = quint16(input[4] * 257);
    // A read's byte count is checked only when the caller asks for it.
    e.byteCount = (input[0] / 6) % 2 ? e.expectedDataLength - 1 : -1;
    // An exact-size heap copy, so reading one byte past the end is caught.
    const size_t n = size - 5;
    char *response = static_cast<char *>(std::malloc(n ? n : 1));
    if (n)
        std::memcpy(response, input + 5, n);

    QByteArray data;
    const int code = int(CheckResponse(e, response, qsizetype(n), data));
    if (code < 0 || code > int(kLastModbusError))
        std::abort();
    if (code == 0 && data.size() != e.expectedDataLength)
        std::abort();
    if (ResponseBytesNeeded(e.medium, response, qsizetype(n), e.expectedDataLength) <= 0)
        std::abort();
    std::free(response);
    return 0;
}
