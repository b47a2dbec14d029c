#pragma once
// Small helpers shared by the simulator tests: a link with drives built from
// the tables, and the frames a master would send.

#include "sim/SimulatedLink.h"

#include "comm/ModbusChecksums.h"

#include <QByteArray>
#include <memory>

namespace simtest {

inline sim::DriveIdentity drive(int address, int model = 5, int firmware = 17, bool class50Hz = false)
{
    return sim::DriveIdentity{address, model, firmware, class50Hz};
}

inline std::unique_ptr<sim::SimulatedLink> makeLink(std::initializer_list<sim::DriveIdentity> drives, quint32 seed = 1)
{
    auto link = std::make_unique<sim::SimulatedLink>(seed);
    for (const sim::DriveIdentity &d : drives)
        link->addDrive(sim::buildDriveImage(d));
    return link;
}

inline QByteArray withCrc(const QByteArray &body)
{
    const quint16 crc = Crc16Modbus(body);
    return body + char(crc & 0xFF) + char(crc >> 8);
}

inline QByteArray readRequest(int address, int start, int count)
{
    QByteArray b;
    b.append(char(address));
    b.append(char(3));
    b.append(char(start >> 8));
    b.append(char(start & 0xFF));
    b.append(char(count >> 8));
    b.append(char(count & 0xFF));
    return b;
}

inline QByteArray writeRequest(int address, int reg, int value)
{
    QByteArray b = readRequest(address, reg, value);
    b[1] = char(6);
    return b;
}

// Everything the link sends for the bytes, delays ignored.
inline QByteArray exchange(sim::SimulatedLink &link, sim::FrameDecoder &decoder, LinkMedium protocol,
                           const QByteArray &bytes)
{
    QByteArray out;
    for (const sim::Frame &f : decoder.feed(bytes)) {
        for (const sim::Reply &r : link.handle(protocol, f))
            out += r.bytes;
    }
    return out;
}

} // namespace simtest
