/*
 * Holds the drives of one line and answers decoded frames for them. handle() counts each request
 * and lets respond() apply the link-wide and per-drive fault settings. It then logs every request
 * whose PDU has at least five bytes into a bounded list and passes that record to the observer.
 * respond() serves a broadcast by writing to every drive without answering. For an addressed frame
 * it calls execute(), which supports functions 3 and 6 only and builds the reply PDU that
 * encodeFrame() wraps for the medium. advance() moves every drive's clock by the same amount.
 */
#include "SimulatedLink.h"

namespace sim {

namespace {
constexpr quint8 kReadHoldingRegisters = 3;
constexpr quint8 kWriteSingleRegister = 6;
constexpr int kBroadcast = 0;

// Reads the big-endian word at bytes i and i + 1, the order Modbus sends them in.
quint16 word(const QByteArray &b, qsizetype i)
{
    return quint16(quint8(b.at(i)) << 8 | quint8(b.at(i + 1)));
}
} // namespace

SimulatedLink::SimulatedLink(quint32 seed) : m_random(seed)
{
    m_since.start();
}

bool SimulatedLink::addDrive(const DriveImage &image)
{
    const int address = image.identity.address;
    // Only addresses 1 to 247 are allowed, since 0 is broadcast, and a second drive at an address
    // already taken is refused.
    if (address < 1 || address > 247 || drive(address))
        return false;
    m_drives.push_back(std::make_unique<SimulatedDrive>(image));
    return true;
}

SimulatedDrive *SimulatedLink::drive(int address)
{
    for (const auto &d : m_drives) {
        if (d->address() == address)
            return d.get();
    }
    return nullptr;
}

void SimulatedLink::setLinkFaults(const FaultSettings &faults)
{
    // Replacing the settings also zeroes the request and answer counters, so stop-after and
    // drop-every count from this call.
    m_link = FaultState{faults};
    // The trip reaches only drives added so far; a drive added later starts untripped.
    if (faults.tripFault != 0) {
        for (const auto &d : m_drives)
            d->trip(faults.tripFault);
    }
}

bool SimulatedLink::setDriveFaults(int address, const FaultSettings &faults)
{
    SimulatedDrive *d = drive(address);
    if (!d)
        return false;
    m_driveFaults[address] = FaultState{faults};
    if (faults.tripFault != 0)
        d->trip(faults.tripFault);
    return true;
}

void SimulatedLink::advance(qint64 ms)
{
    for (const auto &d : m_drives)
        d->advance(ms);
}

bool SimulatedLink::dropAnswer(FaultState &state)
{
    ++state.answers;
    const FaultSettings &s = state.settings;
    // Each fault state counts every answer, so drop-every 3 drops the 3rd, 6th and so on. The
    // percentage draw is made only when drop-every did not already drop the answer.
    if (s.dropEvery > 0 && state.answers % quint64(s.dropEvery) == 0)
        return true;
    if (s.dropPercent > 0) {
        std::uniform_int_distribution<int> percent(0, 99);
        return percent(m_random) < s.dropPercent;
    }
    return false;
}

QByteArray SimulatedLink::execute(SimulatedDrive &drive, const QByteArray &pdu)
{
    const quint8 fc = quint8(pdu.at(0));
    if (fc != kReadHoldingRegisters && fc != kWriteSingleRegister)
        return exceptionPdu(fc, Exception::IllegalFunction);
    // Both supported functions carry exactly two words after the function code.
    if (pdu.size() != 5)
        return exceptionPdu(fc, Exception::IllegalDataValue);
    const quint16 first = word(pdu, 1);
    const quint16 second = word(pdu, 3);
    if (fc == kWriteSingleRegister) {
        const quint8 code = drive.writeRegister(first, second);
        // A successful write answers with the request PDU itself, as function 6 requires.
        return code ? exceptionPdu(fc, code) : pdu;
    }
    QList<quint16> values;
    const quint8 code = drive.readRegisters(first, second, values);
    if (code)
        return exceptionPdu(fc, code);
    QByteArray answer;
    answer.append(char(fc));
    // The byte count fits in one byte because readRegisters() allows at most 125 words, which is
    // 250 bytes.
    answer.append(char(values.size() * 2));
    for (const quint16 v : values) {
        answer.append(char(v >> 8));
        answer.append(char(v & 0xFF));
    }
    return answer;
}

QList<Reply> SimulatedLink::handle(LinkMedium protocol, const Frame &frame)
{
    // Every frame is counted, including one with an empty PDU that gets no reply.
    ++m_requestsSeen;
    if (frame.pdu.isEmpty())
        return {};
    const qint64 arrivedMs = m_since.elapsed();
    int answer = RequestRecord::kUnanswered;
    QList<Reply> out = respond(protocol, frame, answer);
    // Shorter PDUs are still answered but are not logged, because a record needs both words.
    if (frame.pdu.size() >= 5) {
        const RequestRecord record{
            frame.address, quint8(frame.pdu.at(0)), word(frame.pdu, 1), word(frame.pdu, 3), arrivedMs, answer};
        // When the list is full, the oldest half is removed in one go rather than one entry per
        // request.
        if (m_requestLog.size() >= kRequestLogLimit)
            m_requestLog.remove(0, kRequestLogLimit / 2);
        m_requestLog.append(record);
        if (m_observer)
            m_observer(record);
    }
    return out;
}

QList<Reply> SimulatedLink::respond(LinkMedium protocol, const Frame &frame, int &answer)
{
    QList<Reply> out;
    // A line echo returns every frame the master puts on the wire.
    if (m_link.settings.echoRequest)
        out.append(Reply{frame.raw, 0});

    auto silent = [](const FaultState &s) {
        return s.settings.stopAfter > 0 && s.requests >= quint64(s.settings.stopAfter);
    };
    // A broadcast is never answered and never counts towards stop-after. Only writes are carried
    // out, and a drive that is silenced or busy is skipped.
    if (frame.address == kBroadcast) {
        if (quint8(frame.pdu.at(0)) != kWriteSingleRegister || silent(m_link) || m_link.settings.busy)
            return out;
        for (const auto &d : m_drives) {
            const FaultState &s = m_driveFaults[d->address()];
            if (!silent(s) && !s.settings.busy)
                execute(*d, frame.pdu);
        }
        return out;
    }

    SimulatedDrive *target = drive(frame.address);
    if (!target)
        return out;
    // operator[] creates a default entry for a drive whose faults were never set.
    FaultState &own = m_driveFaults[frame.address];
    if (silent(m_link) || silent(own))
        return out;
    ++m_link.requests;
    ++own.requests;
    if (own.settings.echoRequest && !m_link.settings.echoRequest)
        out.append(Reply{frame.raw, 0});

    const QByteArray pdu = (m_link.settings.busy || own.settings.busy)
                               ? exceptionPdu(quint8(frame.pdu.at(0)), Exception::Busy)
                               : execute(*target, frame.pdu);
    // Both dropAnswer() calls always run, so each answer counter advances even when the first call
    // already drops the reply.
    const bool dropByLink = dropAnswer(m_link);
    const bool dropByDrive = dropAnswer(own);
    if (dropByLink || dropByDrive)
        return out;
    const bool corrupt = m_link.settings.corruptChecksum || own.settings.corruptChecksum;
    const int delay = m_link.settings.responseDelayMs + own.settings.responseDelayMs;
    out.append(Reply{encodeFrame(protocol, frame, pdu, corrupt), delay});
    ++m_answersSent;
    // An exception reply has the high bit of the function code set, so its second byte, the
    // exception code, is what goes into the log.
    answer = (quint8(pdu.at(0)) & 0x80) ? int(quint8(pdu.at(1))) : RequestRecord::kAnswered;
    return out;
}

} // namespace sim
