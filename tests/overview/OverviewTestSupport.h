#pragma once
// The overview grid as a test reads it: the row of a parameter, and the
// codes of every parameter row in order.

#include <QAbstractItemModel>
#include <QStringList>
#include <QTreeView>

// The index of a parameter's row ("F01 ..."), or an invalid one.
inline QModelIndex rowOf(QTreeView *grid, const QString &code)
{
    const QAbstractItemModel *m = grid->model();
    for (int g = 0; g < m->rowCount(); ++g) {
        const QModelIndex group = m->index(g, 0);
        for (int r = 0; r < m->rowCount(group); ++r)
            if (m->index(r, 0, group).data().toString().startsWith(code + QLatin1Char(' ')))
                return m->index(r, 0, group);
    }
    return {};
}

inline QStringList gridCodes(QTreeView *grid)
{
    QStringList codes;
    const QAbstractItemModel *m = grid->model();
    for (int g = 0; g < m->rowCount(); ++g)
        for (int r = 0; r < m->rowCount(m->index(g, 0)); ++r)
            codes << m->index(r, 0, m->index(g, 0)).data().toString().section(QLatin1Char(' '), 0, 0);
    return codes;
}
