// qzsim: simulated QZ drives on a TCP port or a serial device, for trying
// QZ Link without hardware and for testing other Modbus masters.

#include "sim/SimulatedNetwork.h"

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>

namespace {
void quitOnSignal(int)
{
    QCoreApplication::quit();
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qzsim"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    sim::SimConfig config;
    QString message;
    switch (sim::parseSimArguments(app.arguments().mid(1), config, message)) {
    case sim::ParseResult::Help:
        out << message << Qt::flush;
        return 0;
    case sim::ParseResult::Error:
        err << "qzsim: " << message << "\nTry qzsim --help.\n" << Qt::flush;
        return 2;
    case sim::ParseResult::Run:
        break;
    }

    sim::SimulatedNetwork network;
    if (!network.start(config, &message)) {
        err << "qzsim: " << message << '\n' << Qt::flush;
        return 1;
    }
    out << sim::describe(config, network.port()) << '\n' << Qt::flush;

    std::signal(SIGINT, quitOnSignal);
    std::signal(SIGTERM, quitOnSignal);
    const int rc = app.exec();
    network.stop();
    return rc;
}
