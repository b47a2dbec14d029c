#pragma once
// The samples of one chart trace in a bounded ring: once full, each new sample
// replaces the oldest, so a chart that runs for hours keeps a fixed amount of
// memory and always holds the newest points.

#include <QtGlobal>
#include <vector>

class TraceBuffer
{
public:
    static constexpr qsizetype DefaultCapacity = 100000;
    explicit TraceBuffer(qsizetype capacity = DefaultCapacity);

    // Keeps the newest samples that fit.
    void setCapacity(qsizetype capacity);
    qsizetype capacity() const { return m_capacity; }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    void clear();

    // Samples must come in order of x; one that goes back (a clock set back)
    // is stored at the last x, so the searches below stay valid.
    void append(double x, double y);

    // Index 0 is the oldest sample held.
    double x(qsizetype i) const { return m_x[physical(i)]; }
    double y(qsizetype i) const { return m_y[physical(i)]; }
    double lastX() const { return x(m_size - 1); }

    // The first sample with x >= value (or x > value), size() when none.
    qsizetype lowerBound(double value) const;
    qsizetype upperBound(double value) const;

    // Calls f(x, y) for the samples [from, to) in order, in at most two
    // straight runs over the storage: the decimation's inner loop.
    template<typename F>
    void forEach(qsizetype from, qsizetype to, F &&f) const
    {
        while (from < to) {
            const qsizetype p = physical(from);
            const qsizetype run = qMin(to - from, qsizetype(m_x.size()) - p);
            const double *xs = m_x.data() + p;
            const double *ys = m_y.data() + p;
            for (qsizetype i = 0; i < run; ++i)
                f(xs[i], ys[i]);
            from += run;
        }
    }

private:
    qsizetype physical(qsizetype i) const
    {
        const qsizetype p = m_head + i;
        return p >= m_capacity ? p - m_capacity : p;
    }
    std::vector<double> m_x;
    std::vector<double> m_y;
    qsizetype m_capacity;
    qsizetype m_head = 0; // storage index of the oldest sample
    qsizetype m_size = 0;
};
