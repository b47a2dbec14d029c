#include "TextLines.h"

#include <QFile>
#include <QFileInfo>

bool ReadTextLines(const QString &fileName, TextEncoding encoding, QStringList *lines, qint64 maxBytes)
{
    // Checked before opening: opening a FIFO waits for a writer.
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() > maxBytes)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The file may have grown since it was looked at.
    const QByteArray data = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError || data.size() > maxBytes)
        return false;
    const QString text = encoding == TextEncoding::Latin1 ? QString::fromLatin1(data) : QString::fromLocal8Bit(data);
    // A file with no LF at all has CR line ends (old Mac editors); elsewhere a
    // lone CR is part of its line, as the program writes it.
    const QChar lineEnd = text.contains(QLatin1Char('\n')) ? QLatin1Char('\n') : QLatin1Char('\r');
    QStringList result = text.split(lineEnd);
    for (QString &l : result)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast(); // the final line end
    *lines = result;
    return true;
}
