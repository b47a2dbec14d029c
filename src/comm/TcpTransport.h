/*
 * Declares the TCP transport. It connects to a host and port within a timeout and reports itself
 * as a stream, so the master reconnects after a failed send. It can also reset the connection to
 * throw away queued bytes.
 */
#pragma once
// Modbus TCP and RTU frames over a TCP connection.

#include "Transport.h"

#include <memory>

class QTcpSocket;
struct ModbusMasterSettings;

class TcpTransport : public Transport
{
public:
    explicit TcpTransport(const ModbusMasterSettings &settings);
    ~TcpTransport() override;

    bool open() override;
    bool close() override;
    bool write(const char *data, qsizetype size) override;
    qint64 bytesAvailable() override;
    qint64 peek(char *data, qint64 maxSize) override;
    qint64 read(char *data, qint64 maxSize) override;
    void discardInput() override;
    bool isStream() const override { return true; }
    void reconnect(const bool *abortFlag) override;
    void dropUnsent() override;

private:
    bool connectSocket(const bool *abortFlag);

    QString m_host;
    quint16 m_port;
    // Milliseconds connectSocket waits for a connection before it reports a timeout.
    int m_connectTimeoutMs;
    std::unique_ptr<QTcpSocket> m_socket;
    bool m_dropped = false; // reset by dropUnsent(): the next write connects afresh
};
