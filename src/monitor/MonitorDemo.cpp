#include "MonitorDemo.h"

DemoTick MonitorDemo::tick()
{
    DemoTick t;
    t.channel = m_next;
    m_next = (m_next + 1) % 3;
    MonitorReading &r = t.reading;
    switch (t.channel) {
    case 0:
        t.unit = QStringLiteral("Hz");
        r.value = (3000 + randomBelow(100)) / 100.0;
        r.decimals = 2;
        r.maximum = 60;
        break;
    case 1:
        t.unit = QStringLiteral("V");
        r.value = (2300 + randomBelow(10)) / 10.0;
        r.decimals = 1;
        r.maximum = 460;
        break;
    default:
        t.unit = QStringLiteral("A");
        r.value = (50 + randomBelow(5)) / 10.0;
        r.decimals = 1;
        r.maximum = 10;
        break;
    }
    r.minimum = 0;
    r.text = MonitorValueText(r.value, r.decimals);
    t.pid.feedback = 65 + 8 * m_uniform();
    t.pid.input = 69 + 5 * m_uniform();
    t.pid.output = 67 + 5 * m_uniform();
    return t;
}
