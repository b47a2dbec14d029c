#pragma once
// An in-memory link for tests and in-process peers. The link state is shared,
// so a test keeps its handle while the master owns (and replaces) the transport.

#include "Transport.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>

struct MemoryLink
{
    // Called with every frame the master sends; typically answers through feed().
    std::function<void(const QByteArray &frame)> onWrite;

    // Bytes from the peer to the master.
    void feed(const QByteArray &bytes) { input.append(bytes); }

    QByteArray input;
    QList<QByteArray> written;
    QList<qint64> writeTimesMs; // waitEnvironment() clock at each write
    bool failOpen = false;
    bool failWrites = false;
    bool isStream = false;
    int opens = 0;
    int closes = 0;
    int reconnects = 0;
    int discards = 0;
};

class MemoryTransport : public Transport
{
public:
    explicit MemoryTransport(std::shared_ptr<MemoryLink> link);

    bool open() override;
    bool close() override;
    bool write(const char *data, qsizetype size) override;
    qint64 bytesAvailable() override;
    qint64 peek(char *data, qint64 maxSize) override;
    qint64 read(char *data, qint64 maxSize) override;
    void discardInput() override;
    bool isStream() const override { return m_link->isStream; }
    void reconnect(const bool *abortFlag) override;

private:
    std::shared_ptr<MemoryLink> m_link;
};
