#include "TextLines.h"

#include <QFile>

bool ReadTextLines(const QString &fileName, TextEncoding encoding, QStringList *lines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    const QString text = encoding == TextEncoding::Latin1 ? QString::fromLatin1(data) : QString::fromLocal8Bit(data);
    QStringList result = text.split(QLatin1Char('\n'));
    for (QString &l : result)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast(); // the final line end
    *lines = result;
    return true;
}
