#pragma once
// A cable between the master and a TCP slave that a test can pull and plug
// back in: a loopback proxy that forwards every connection to the target.
// It runs in a thread of its own because the master blocks the test's
// thread while it waits for an answer. While the cable is cut, bytes in both
// directions are thrown away and connections stay open, as with a pulled
// Ethernet cable: nothing reaches the drive, nothing comes back. restore()
// lets new bytes through; what was sent during the cut is lost for good.

#include <QString>
#include <atomic>
#include <memory>

class QThread;

class LinkCutter
{
public:
    explicit LinkCutter(quint16 targetPort, const QString &targetHost = QStringLiteral("127.0.0.1"));
    ~LinkCutter();
    LinkCutter(const LinkCutter &) = delete;
    LinkCutter &operator=(const LinkCutter &) = delete;

    // The loopback port to point the master at; 0 when it could not listen.
    quint16 port() const { return m_port; }

    // Both return once the proxy thread has taken the change: after cut()
    // nothing that comes in is forwarded, after restore() nothing sent during
    // the cut is left to forward.
    void cut();
    void restore();
    bool isCut() const { return m_cut.load(); }

private:
    class Relay;

    std::atomic<bool> m_cut{false};
    std::unique_ptr<QThread> m_thread;
    Relay *m_relay = nullptr;
    quint16 m_port = 0;
};
