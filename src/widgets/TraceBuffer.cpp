/*
 * Keeps one trace's samples in parallel x and y vectors used as a ring. append fills the vectors
 * up to the capacity and then overwrites the oldest slot, and the binary searches rely on x never
 * decreasing.
 */
#include "TraceBuffer.h"

#include <cmath>

TraceBuffer::TraceBuffer(qsizetype capacity) : m_capacity(qMax<qsizetype>(1, capacity)) {}

void TraceBuffer::setCapacity(qsizetype capacity)
{
    capacity = qMax<qsizetype>(1, capacity);
    const qsizetype keep = qMin(m_size, capacity);
    std::vector<double> xs;
    std::vector<double> ys;
    xs.reserve(keep);
    ys.reserve(keep);
    // Copies the newest keep samples into fresh linear storage, so the ring restarts at head 0;
    // e.g. ten samples cut to capacity 4 keep indices 6 to 9.
    forEach(m_size - keep, m_size, [&](double x, double y) {
        xs.push_back(x);
        ys.push_back(y);
    });
    m_x = std::move(xs);
    m_y = std::move(ys);
    m_capacity = capacity;
    m_head = 0;
    m_size = keep;
}

void TraceBuffer::clear()
{
    m_x.clear();
    m_y.clear();
    m_head = 0;
    m_size = 0;
}

void TraceBuffer::append(double x, double y)
{
    if (std::isnan(x))
        return;
    if (m_size > 0 && !(x >= lastX()))
        x = lastX();
    if (m_size < m_capacity) {
        // Storage grows to the capacity before the ring starts to turn, so
        // an unused trace costs nothing.
        m_x.push_back(x);
        m_y.push_back(y);
        ++m_size;
        return;
    }
    m_x[m_head] = x;
    m_y[m_head] = y;
    // With capacity 3 full and head 0, the new sample overwrites storage 0 and head moves to 1,
    // which is now the oldest.
    m_head = m_head + 1 == m_capacity ? 0 : m_head + 1;
}

qsizetype TraceBuffer::lowerBound(double value) const
{
    qsizetype lo = 0;
    qsizetype hi = m_size;
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (x(mid) < value)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

qsizetype TraceBuffer::upperBound(double value) const
{
    qsizetype lo = 0;
    qsizetype hi = m_size;
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (x(mid) <= value)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
