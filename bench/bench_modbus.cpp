// Single-register reads per second over loopback TCP: our master (transmit
// delay 0) against libmodbus, both talking to the same minimal slave that
// serves from its own thread. Prints both figures and the cost ratio.
//
//   bench_modbus [seconds per round, default 3] [rounds, default 3]

#include "MiniSlave.h"
#include "comm/ModbusMaster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

#ifdef QZ_HAVE_LIBMODBUS
#include <modbus.h>
#endif

namespace {
// Totals for one client. Both rates return 0 rather than divide by zero; for example, 300,000
// reads in 3e9 ns give 100,000 reads/s and 10 us/read.
struct Result
{
    qint64 reads = 0;
    qint64 ns = 0;
    double perSecond() const { return ns ? reads * 1e9 / double(ns) : 0.0; }
    double usPerRead() const { return reads ? ns / 1e3 / double(reads) : 0.0; }
};

// Reads run in batches of 100, so the clock is checked once per batch and a round can overrun its
// budget by up to 99 reads. r.ns holds the real elapsed time, so the rate stays correct. A failed
// read returns false at once, before r.ns is set.
bool runMaster(quint16 port, double seconds, Result &r)
{
    ModbusMasterSettings s;
    s.Medium = LinkMedium::Tcp;
    s.Port = port;
    s.TransmitDelay = 0;
    s.ResponseTimeout = 1000;
    s.Options = ModbusOption::IgnoreSilently;
    if (!modbusMaster().Open(s))
        return false;
    quint16 value = 0;
    QElapsedTimer clock;
    clock.start();
    const qint64 budget = qint64(seconds * 1e9);
    while (clock.nsecsElapsed() < budget) {
        for (int i = 0; i < 100; ++i) {
            // The address walks 0 to 999 and wraps, taken from the running count; read 1234 asks
            // for register 234.
            if (!modbusMaster().ReadHoldingRegister(1, quint16(r.reads % 1000), nullptr, value))
                return false;
            ++r.reads;
        }
    }
    r.ns = clock.nsecsElapsed();
    modbusMaster().Close();
    return true;
}

#ifdef QZ_HAVE_LIBMODBUS
// Follows the same pattern as runMaster, with unit 1 to match. Here a failure breaks the batch, ok
// ends the outer loop, and the context is freed on every path after it was created.
bool runLibmodbus(quint16 port, double seconds, Result &r)
{
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", port);
    if (!ctx)
        return false;
    modbus_set_slave(ctx, 1);
    if (modbus_connect(ctx) != 0) {
        modbus_free(ctx);
        return false;
    }
    uint16_t value = 0;
    QElapsedTimer clock;
    clock.start();
    const qint64 budget = qint64(seconds * 1e9);
    bool ok = true;
    while (ok && clock.nsecsElapsed() < budget) {
        for (int i = 0; i < 100; ++i) {
            // The call returns how many registers were read, so -1 or any count other than 1
            // counts as a failure.
            if (modbus_read_registers(ctx, int(r.reads % 1000), 1, &value) != 1) {
                ok = false;
                break;
            }
            ++r.reads;
        }
    }
    // Unlike runMaster, the elapsed time is recorded even when a read failed.
    r.ns = clock.nsecsElapsed();
    modbus_close(ctx);
    modbus_free(ctx);
    return ok;
}
#endif
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument parses as 0, which gives rounds that do no reads.
    const double seconds = argc > 1 ? QByteArray(argv[1]).toDouble() : 3.0;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 3;

    // The slave has a thread of its own, so it can answer while the main thread sits in the read
    // loops.
    QThread serverThread;
    serverThread.start();
    auto *slave = new MiniSlave(false);
    slave->moveToThread(&serverThread);
    bool listening = false;
    // The caller waits until listen() has run on the server thread, so the reference to listening
    // is still valid and is set before the check below.
    QMetaObject::invokeMethod(
        slave, [slave, &listening] { listening = slave->listen(); }, Qt::BlockingQueuedConnection);
    if (!listening) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 2;
    }
    const quint16 port = slave->port();

    // Rounds alternate so that a busy neighbour on the machine hurts both alike.
    Result ours, theirs;
    bool ok = true;
    // Stops after the first round in which a read fails; that round's partial figures are still
    // added.
    for (int round = 0; ok && round < rounds; ++round) {
        Result a;
        ok = runMaster(port, seconds, a);
        ours.reads += a.reads;
        ours.ns += a.ns;
#ifdef QZ_HAVE_LIBMODBUS
        Result b;
        // The short-circuit skips libmodbus in any round where our master already failed.
        ok = ok && runLibmodbus(port, seconds, b);
        theirs.reads += b.reads;
        theirs.ns += b.ns;
#endif
    }

    // The slave is deleted on the thread it lives in, before that thread's event loop is stopped.
    QMetaObject::invokeMethod(
        slave, [slave] { delete slave; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    if (!ok) {
        std::fprintf(stderr, "a read failed\n");
        return 2;
    }

    std::printf("ModbusMaster: %10.0f reads/s  %7.1f us/read  (%lld reads)\n", ours.perSecond(), ours.usPerRead(),
                static_cast<long long>(ours.reads));
#ifdef QZ_HAVE_LIBMODBUS
    std::printf("libmodbus: %10.0f reads/s  %7.1f us/read  (%lld reads)\n", theirs.perSecond(), theirs.usPerRead(),
                static_cast<long long>(theirs.reads));
    // Compares the cost per read; for example, 12 us against 10 us gives 1.20, which is within the
    // limit and exits 0, while anything above 1.25 exits 1.
    const double ratio = ours.usPerRead() / theirs.usPerRead();
    std::printf("cost ratio (ours / libmodbus): %.2f  (limit 1.25)\n", ratio);
    return ratio <= 1.25 ? 0 : 1;
#else
    // Without libmodbus only our figure is printed, and the run always passes.
    std::printf("libmodbus: not built (libmodbus-dev missing)\n");
    return 0;
#endif
}
