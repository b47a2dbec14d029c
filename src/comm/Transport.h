#pragma once
// The byte pipe under the Modbus master. The master frames, waits and checks;
// a transport only moves bytes, so the master never knows whether they go to
// a serial port, a socket or a test script.

#include <QString>
#include <QtGlobal>

class Transport
{
public:
    virtual ~Transport() = default;

    // Opens the link; on failure errorString() says why.
    virtual bool open() = 0;
    // Closes the link; false only when the disconnect itself failed.
    virtual bool close() = 0;
    // Hands the whole frame to the link; false when it could not be sent.
    virtual bool write(const char *data, qsizetype size) = 0;
    // Bytes received and not yet read. Grows while events are processed.
    virtual qint64 bytesAvailable() = 0;
    virtual qint64 peek(char *data, qint64 maxSize) = 0;
    virtual qint64 read(char *data, qint64 maxSize) = 0;
    // Drops whatever was received but not read (a late answer to an earlier attempt).
    virtual void discardInput() = 0;
    // Stream links (TCP) keep the tail of a long read and reconnect after a failed send.
    virtual bool isStream() const { return false; }
    virtual void reconnect(const bool *abortFlag) { Q_UNUSED(abortFlag); }
    // Throws away what was handed to the link but may not have left it yet
    // (a TCP send queue held back by a pulled cable would otherwise go out
    // when the cable is back).
    virtual void dropUnsent() {}

    QString errorString() const { return m_error; }

protected:
    void setErrorString(const QString &error) { m_error = error; }

private:
    QString m_error;
};

// Medium 3 and any unknown medium: opens, but nothing can be sent.
class NullTransport : public Transport
{
public:
    bool open() override { return true; }
    bool close() override { return true; }
    bool write(const char *, qsizetype) override { return false; }
    qint64 bytesAvailable() override { return 0; }
    qint64 peek(char *, qint64) override { return 0; }
    qint64 read(char *, qint64) override { return 0; }
    void discardInput() override {}
};
