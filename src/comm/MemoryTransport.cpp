/*
 * Implements the transport over a shared MemoryLink. Each write is recorded with its wait clock
 * time and handed to onWrite, which can answer by feeding input. The master's reads then consume
 * that input, and the counters for opens, closes, discards and reconnects let a test check what
 * the master did.
 */
#include "MemoryTransport.h"

#include "base/Wait.h"

#include <cstring>

MemoryTransport::MemoryTransport(std::shared_ptr<MemoryLink> link) : m_link(std::move(link)) {}

bool MemoryTransport::open()
{
    ++m_link->opens;
    if (m_link->failOpen) {
        setErrorString(QStringLiteral("memory link refused to open"));
        return false;
    }
    return true;
}

bool MemoryTransport::close()
{
    ++m_link->closes;
    return true;
}

bool MemoryTransport::write(const char *data, qsizetype size)
{
    if (m_link->failWrites)
        return false;
    const QByteArray frame(data, size);
    m_link->written.append(frame);
    m_link->writeTimesMs.append(waitEnvironment().nowMs());
    if (m_link->onWrite)
        m_link->onWrite(frame);
    return true;
}

qint64 MemoryTransport::bytesAvailable()
{
    return m_link->input.size();
}

qint64 MemoryTransport::peek(char *data, qint64 maxSize)
{
    // peek copies without consuming, and read reuses it and then removes the copied bytes, so a
    // short read leaves the rest for the next call.
    const qint64 n = qMin<qint64>(maxSize, m_link->input.size());
    if (n > 0)
        std::memcpy(data, m_link->input.constData(), size_t(n));
    return n;
}

qint64 MemoryTransport::read(char *data, qint64 maxSize)
{
    const qint64 n = peek(data, maxSize);
    m_link->input.remove(0, n);
    return n;
}

void MemoryTransport::discardInput()
{
    ++m_link->discards;
    m_link->input.clear();
}

void MemoryTransport::reconnect(const bool *)
{
    ++m_link->reconnects;
}
