// The metafile writer: the exact file layout (headers, record sizes, the
// object table), clipping on the geometry, and a chart's metafile read back
// by an independent reader (wmf2svg of libwmf) with its traces in it.

#include "widgets/StripChart.h"
#include "widgets/WmfWriter.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>

namespace {
// Parses a metafile the way a reader would and gives the tests its header fields and its records
// in file order. A 22-byte placeable header with its own checksum comes first, then an 18-byte
// standard header, then records, each sized by its own word count. The tests compare the header's
// stated size, largest record and object count against the records actually found. For the round
// trip, convert runs wmf2svg on a written file and svgPolylines pulls each polyline's stroke
// colour and points out of the SVG, so the chart test can measure traces by colour.
struct Record
{
    quint16 function = 0;
    QByteArray parameters;
    // Parameters are counted in 16-bit words, so word 3 starts at byte 6; the value is read as
    // signed, since coordinates may be negative.
    qint16 word(int i) const { return qFromLittleEndian<qint16>(parameters.constData() + 2 * i); }
};

struct Metafile
{
    // True only when the file starts with the placeable key and the stored checksum equals the XOR
    // of the ten words before it.
    bool placeableOk = false;
    // The header holds right and bottom as exclusive edges, so one is subtracted; 0,0,6400,3200
    // reads back as QRect(0, 0, 6400, 3200).
    QRect box;
    int unitsPerInch = 0;
    // The whole size in 16-bit words as the standard header states it, to be checked against the
    // bytes actually present.
    quint32 sizeWords = 0;
    int objects = 0;
    // The largest record's size in words as the header states it, to be checked against the
    // records found.
    quint32 maxRecord = 0;
    // Every record from the first to the end record; the walk stops early on a size below 3 words
    // or one that runs past the file.
    QList<Record> records;
    bool endsCleanly = false; // the last record is the end record and nothing follows
};

// Reads little-endian whatever the host order; at is a byte offset.
quint16 u16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Walks the file by its own record sizes, as a reader does.
Metafile parse(const QByteArray &file)
{
    Metafile m;
    // Shorter than both headers together (22 + 18 bytes), nothing is read and every flag stays
    // false.
    if (file.size() < 40)
        return m;
    // The placeable checksum is the XOR of the words at bytes 0 to 18 and is stored in the word at
    // byte 20.
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= u16(file, i);
    m.placeableOk = u32(file, 0) == 0x9AC6CDD7 && checksum == u16(file, 20);
    m.box = QRect(QPoint(qint16(u16(file, 6)), qint16(u16(file, 8))),
                  QPoint(qint16(u16(file, 10)) - 1, qint16(u16(file, 12)) - 1));
    m.unitsPerInch = u16(file, 14);
    // The standard header begins right after the 22-byte placeable header.
    const int h = 22;
    // Unless its first three words are 1, 9 and 0x0300, no record is read, so sizeWords, objects
    // and records stay empty.
    if (u16(file, h) != 1 || u16(file, h + 2) != 9 || u16(file, h + 4) != 0x0300)
        return m;
    m.sizeWords = u32(file, h + 6);
    m.objects = u16(file, h + 10);
    m.maxRecord = u32(file, h + 12);
    // Records follow the 18-byte standard header; each starts with a 32-bit size in words and a
    // 16-bit function, 6 bytes before its parameters.
    int at = h + 18;
    while (at + 6 <= file.size()) {
        const quint32 words = u32(file, at);
        // Under 3 words a record cannot hold its own header; past the end, the sizes do not
        // describe the file. Either ends the walk with endsCleanly false.
        if (words < 3 || at + int(words) * 2 > file.size())
            return m;
        Record r;
        r.function = u16(file, at + 4);
        // A 5-word record has 10 - 6 = 4 parameter bytes, two words.
        r.parameters = file.mid(at + 6, int(words) * 2 - 6);
        m.records << r;
        at += int(words) * 2;
        // Function 0 ends the walk; the file is clean only if that record also ends at the last
        // byte.
        if (r.function == 0) {
            m.endsCleanly = at == file.size();
            break;
        }
    }
    return m;
}

QList<quint16> functions(const Metafile &m)
{
    QList<quint16> list;
    for (const Record &r : m.records)
        list << r.function;
    return list;
}

// Empty when wmf2svg is not on the search path.
QString wmf2svg()
{
    return QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
}

// The SVG libwmf makes of a metafile; empty when it refused the file.
QString convert(const QString &wmf, const QString &svg)
{
    QProcess p;
    // -o names the SVG to write; a run longer than 60 seconds or a nonzero exit counts as a
    // refusal.
    p.start(wmf2svg(), {QStringLiteral("-o"), svg, wmf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    QFile f(svg);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct SvgLine
{
    QColor stroke;
    QList<QPointF> points;
};

QList<SvgLine> svgPolylines(const QString &svg)
{
    QList<SvgLine> lines;
    // Only polylines whose points attribute comes directly before style are matched.
    static const QRegularExpression element(QStringLiteral("<polyline points=\"([^\"]*)\"\\s*style=\"([^\"]*)\""));
    // The stroke value runs up to a semicolon, quote or space; a value QColor cannot parse gives
    // an invalid colour, which equals neither trace colour.
    static const QRegularExpression stroke(QStringLiteral("stroke:\\s*([^;\"\\s]+)"));
    auto it = element.globalMatch(svg);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        SvgLine line;
        line.stroke = QColor::fromString(stroke.match(m.captured(2)).captured(1));
        for (const QString &pair :
             m.captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            const QStringList xy = pair.split(QLatin1Char(','));
            if (xy.size() == 2)
                line.points << QPointF(xy[0].toDouble(), xy[1].toDouble());
        }
        lines << line;
    }
    return lines;
}
} // namespace

class TestWmfWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void headersDescribeTheFile()
    {
        // 6400 by 3200 units at 1536 units per inch, so the picture is about 4.2 by 2.1 inches.
        WmfWriter w(QSize(6400, 3200), 1536);
        w.setPen(Qt::red, 16);
        w.polyline({QPoint(0, 0), QPoint(100, 50), QPoint(200, 0)});
        const QByteArray file = w.finish();
        const Metafile m = parse(file);
        QVERIFY(m.placeableOk);
        QCOMPARE(m.box, QRect(0, 0, 6400, 3200));
        QCOMPARE(m.unitsPerInch, 1536);
        QVERIFY(m.endsCleanly);
        // The size counts every word after the placeable header.
        QCOMPARE(m.sizeWords, quint32((file.size() - 22) / 2));
        // A record's size is 3 header words plus its parameter words, and the header must state
        // the largest of these.
        quint32 largest = 0;
        for (const Record &r : m.records)
            largest = std::max(largest, quint32(3 + r.parameters.size() / 2));
        QCOMPARE(m.maxRecord, largest);
        // One pen is made, so the object table needs exactly one slot.
        QCOMPARE(m.objects, 1);
        // Map mode, window, then the pen made and selected before the line.
        QCOMPARE(functions(m),
                 (QList<quint16>{0x0103, 0x020B, 0x020C, 0x0102, 0x0106, 0x012E, 0x02FA, 0x012D, 0x0325, 0}));
        // Record 6 is 0x02FA in the list above; its colour is the 32-bit value at byte 6, words 3
        // and 4.
        const Record &pen = m.records.at(6);
        QCOMPARE(pen.word(0), qint16(0));                    // solid
        QCOMPARE(pen.word(1), qint16(16));                   // width
        QCOMPARE(u32(pen.parameters, 6), quint32(0x0000FF)); // red as 0x00BBGGRR
        // Record 8 is 0x0325: word 0 is the point count, then x,y pairs, so words 3 and 4 are the
        // second point (100, 50).
        const Record &line = m.records.at(8);
        QCOMPARE(line.word(0), qint16(3));
        QCOMPARE(line.word(3), qint16(100));
        QCOMPARE(line.word(4), qint16(50));
        // The window extent is given height first.
        QCOMPARE(m.records.at(2).word(0), qint16(3200));
        QCOMPARE(m.records.at(2).word(1), qint16(6400));
    }

    void objectsAreMadeOnceAndFreed_data()
    {
        QTest::addColumn<QList<QColor>>("pens");
        QTest::addColumn<int>("created");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("objects");
        // Repeating one colour reuses the pen: a single 0x02FA and no 0x01F0.
        QTest::newRow("one pen, reused") << QList<QColor>{Qt::red, Qt::red, Qt::red} << 1 << 0 << 1;
        // Each colour change makes a new pen and frees the old one, so three pens need only two
        // slots.
        QTest::newRow("pen changes") << QList<QColor>{Qt::red, Qt::blue, Qt::green} << 3 << 2 << 2;
        // Returning to red still makes a fresh pen rather than finding the freed one again.
        QTest::newRow("back and forth") << QList<QColor>{Qt::red, Qt::blue, Qt::red} << 3 << 2 << 2;
    }
    void objectsAreMadeOnceAndFreed()
    {
        QFETCH(QList<QColor>, pens);
        QFETCH(int, created);
        QFETCH(int, deleted);
        QFETCH(int, objects);
        WmfWriter w(QSize(100, 100), 96);
        for (const QColor &c : pens) {
            w.setPen(c, 1);
            w.polyline({QPoint(0, 0), QPoint(10, 10)});
        }
        const Metafile m = parse(w.finish());
        QVERIFY(m.endsCleanly);
        QCOMPARE(int(functions(m).count(0x02FA)), created);
        QCOMPARE(int(functions(m).count(0x01F0)), deleted);
        QCOMPARE(m.objects, objects);
        // Every selection names a slot the table has.
        for (const Record &r : m.records)
            if (r.function == 0x012D)
                QVERIFY(r.word(0) >= 0 && r.word(0) < objects);
    }

    void textGoesOutInLatin1()
    {
        WmfWriter w(QSize(1000, 500), 96);
        // Bold is asked for here, which the font record shows as weight 700.
        w.setFont(QStringLiteral("DejaVu Sans"), 24, true, false, 900);
        w.setTextColor(QColor(0, 0, 255));
        // The degree sign is in Latin-1 and is kept; the arrow is not and becomes '?', as the
        // expected bytes below show.
        w.text(QPoint(40, 300), QStringLiteral("Tempo 50 °C → ok"));
        const Metafile m = parse(w.finish());
        QVERIFY(m.endsCleanly);
        const QList<quint16> f = functions(m);
        QVERIFY(f.contains(0x02FB));
        // 0x0209 has to come before the text record 0x0A32.
        QVERIFY(f.indexOf(0x0209) < f.indexOf(0x0A32));
        const Record font = m.records.at(f.indexOf(0x02FB));
        QCOMPARE(font.word(0), qint16(-24)); // character height
        QCOMPARE(font.word(2), qint16(900)); // escapement
        QCOMPARE(font.word(4), qint16(700)); // bold
        // The face name starts at byte 18 of the parameters and ends with a NUL.
        QVERIFY(font.parameters.mid(18).startsWith(QByteArray("DejaVu Sans\0", 12)));
        const Record text = m.records.at(f.indexOf(0x0A32));
        // The position is stored y first: 300, then 40.
        QCOMPARE(text.word(0), qint16(300));
        QCOMPARE(text.word(1), qint16(40));
        const QByteArray expected = QStringLiteral("Tempo 50 °C ? ok").toLatin1();
        // Word 2 is the byte count, 16 for this string; the bytes themselves start at byte 8,
        // after the position and the count.
        QCOMPARE(int(text.word(2)), int(expected.size()));
        QCOMPARE(text.parameters.mid(8, expected.size()), expected);
    }

    void clipCutsLinesOnTheGeometry()
    {
        // A horizontal line across 200 pixels is clipped to x 50..150 and must come out as one
        // two-point line cut at the clip edges.
        WmfPaintDevice device(QSize(200, 100));
        QPainter p(&device);
        p.setClipRect(QRectF(50, 0, 100, 100));
        p.setPen(QPen(Qt::red, 1));
        p.drawLine(QPointF(0, 50), QPointF(200, 50));
        p.end();
        const Metafile m = parse(device.data());
        QVERIFY(m.endsCleanly);
        // Coordinates are scaled by unitsPerPixel, so pixel 50 is written as 50 * unit.
        const int unit = device.unitsPerPixel();
        QList<Record> lines;
        for (const Record &r : m.records)
            if (r.function == 0x0325)
                lines << r;
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].word(0), qint16(2));
        // Word 1 is the first x, word 3 the second.
        QCOMPARE(int(lines[0].word(1)), 50 * unit);
        QCOMPARE(int(lines[0].word(3)), 150 * unit);
    }

    void chartReadBackByLibwmf_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("screen size") << QSize(640, 320);
        // Large pictures get coarser units and still fit 16-bit coordinates.
        QTest::newRow("large") << QSize(4000, 2000);
    }
    void chartReadBackByLibwmf()
    {
        QFETCH(QSize, size);
        // Fails rather than skips when the reader is absent.
        QVERIFY2(!wmf2svg().isEmpty(), "wmf2svg (libwmf-bin) is missing: run scripts/install-deps.sh");
        QTemporaryDir dir;
        StripChart chart;
        chart.resize(300, 200);
        chart.setTitle(QStringLiteral("PID Signal Trender"));
        chart.setXAxis(ChartXAxis::Index);
        chart.setXRange(0, 200);
        chart.setYRange(0, 120);
        chart.setTraceColor(0, QColor(255, 0, 0));
        chart.setTraceColor(1, QColor(0, 0, 255));
        // 201 samples per trace over x 0..200: trace 0 a sine between 20 and 100, trace 1 flat at
        // 20.
        for (int i = 0; i <= 200; ++i) {
            chart.appendValue(0, 60 + 40 * std::sin(i / 10.0));
            chart.appendValue(1, 20);
        }
        const QString wmf = dir.filePath(QStringLiteral("QZPROJECT.WMF"));
        QVERIFY(chart.exportPicture(wmf, size));
        const QString svg = convert(wmf, dir.filePath(QStringLiteral("chart.svg")));
        QVERIFY2(!svg.isEmpty(), "libwmf did not read the metafile");
        QVERIFY(svg.contains(QStringLiteral("PID Signal Trender")));
        const QList<SvgLine> lines = svgPolylines(svg);
        // The sine trace: red, across most of the width, up and down.
        double redMinX = 1e9, redMaxX = -1e9, redMinY = 1e9, redMaxY = -1e9;
        double blueMinY = 1e9, blueMaxY = -1e9;
        int bluePoints = 0;
        for (const SvgLine &l : lines) {
            for (const QPointF &pt : l.points) {
                // Colours compare exactly, so the trace colours must come through libwmf
                // unchanged.
                if (l.stroke == QColor(255, 0, 0)) {
                    redMinX = std::min(redMinX, pt.x());
                    redMaxX = std::max(redMaxX, pt.x());
                    redMinY = std::min(redMinY, pt.y());
                    redMaxY = std::max(redMaxY, pt.y());
                } else if (l.stroke == QColor(0, 0, 255)) {
                    blueMinY = std::min(blueMinY, pt.y());
                    blueMaxY = std::max(blueMaxY, pt.y());
                    ++bluePoints;
                }
            }
        }
        // The SVG's width attribute gives the scale for the span checks below.
        const QRegularExpression width(QStringLiteral("<svg[^>]*width=\"([\\d.]+)\""));
        const double svgWidth = width.match(svg).captured(1).toDouble();
        QVERIFY(svgWidth > 0);
        // The sine fills the x range 0..200, so its points must span more than 70% of the picture
        // width.
        QVERIFY2(redMaxX - redMinX > 0.7 * svgWidth, qPrintable(QString::number(redMaxX - redMinX)));
        // Both picture sizes are twice as wide as high, so half the width stands for the height;
        // the sine must swing over 20% of that.
        QVERIFY(redMaxY - redMinY > 0.2 * svgWidth / 2);
        // The flat trace is one straight line at 20 of 120, below the sine.
        QVERIFY(bluePoints >= 2);
        // Under 2 SVG units of vertical spread means one horizontal line.
        QVERIFY(blueMaxY - blueMinY < 2);
        // SVG y grows downward, so a value of 20 lies below the sine's middle, at larger y.
        QVERIFY(blueMinY > (redMinY + redMaxY) / 2);
    }
};

QTEST_MAIN(TestWmfWriter)
#include "tst_wmfwriter.moc"
