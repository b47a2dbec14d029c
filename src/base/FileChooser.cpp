/*
 * Routes file dialogs to the installed FileChooser or, with none set, to a fallback that cancels
 * every request but echoes the initial name back. Also turns pipe-separated description/pattern
 * pairs into Qt filter lines.
 */
#include "FileChooser.h"

#include <QStringList>

namespace {
class CancellingChooser : public FileChooser
{
public:
    FileChoice chooseOpen(const FileDialogRequest &r) override { return {false, r.initialName}; }
    FileChoice chooseSave(const FileDialogRequest &r) override { return {false, r.initialName}; }
};
FileChooser *g_chooser = nullptr;
} // namespace

FileChooser &fileChooser()
{
    static CancellingChooser fallback;
    return g_chooser ? *g_chooser : fallback;
}

void setFileChooser(FileChooser *chooser)
{
    g_chooser = chooser;
}

QString qtFilterFromPairs(const QString &pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // Steps over the parts two at a time; an odd part left over, such as the empty text after the
    // final '|', is ignored.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts.at(i).trimmed();
        if (desc.isEmpty())
            continue;
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Linux file systems are case-sensitive; accept both spellings.
        const QStringList original = patterns;
        for (const QString &p : original)
            if (p.toLower() != p)
                patterns << p.toLower();
        const int paren = desc.indexOf(QLatin1Char('('));
        // The text from the first '(' on is dropped and rebuilt from the patterns: "Data (*.QZT)"
        // with "*.QZT" gives "Data (*.QZT *.qzt)"; a '(' at position 0 keeps the whole
        // description.
        const QString label = paren > 0 ? desc.left(paren).trimmed() : desc;
        filters << QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}
