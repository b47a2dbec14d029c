/*
 * Keeps one override cursor pushed while on; the early return keeps each push paired with one
 * restore.
 */
#include "BusyCursor.h"

#include <QApplication>

void BusyCursor::set(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}
