/*
 * Saves and restores a main window's tool bar state, and optionally its geometry, as Base64 text
 * through SettingsStore under the window's menu path.
 */
#include "BarLayout.h"

#include "base/SettingsStore.h"

#include <QByteArray>
#include <QMainWindow>

namespace {

const QString kSection = QStringLiteral("Layout");
const QString kState = QStringLiteral("State");
const QString kGeometry = QStringLiteral("Geometry");

} // namespace

void SaveBarLayout(const QMainWindow &frame, const QString &menuPath, bool withGeometry)
{
    SettingsStore reg(menuPath);
    // The state is stored as text because SettingsStore keeps only strings; Base64 keeps the
    // binary state within Latin-1.
    reg.WriteString(kSection, kState, QString::fromLatin1(frame.saveState().toBase64()));
    if (withGeometry)
        reg.WriteString(kSection, kGeometry, QString::fromLatin1(frame.saveGeometry().toBase64()));
}

void RestoreBarLayout(QMainWindow &frame, const QString &menuPath, bool withGeometry)
{
    const SettingsStore reg(menuPath);
    if (withGeometry) {
        const QString geometry = reg.ReadString(kSection, kGeometry, QString());
        // A value that was never saved reads back empty and is skipped, which keeps the frame as
        // built.
        if (!geometry.isEmpty())
            frame.restoreGeometry(QByteArray::fromBase64(geometry.toLatin1()));
    }
    const QString state = reg.ReadString(kSection, kState, QString());
    if (!state.isEmpty())
        frame.restoreState(QByteArray::fromBase64(state.toLatin1()));
}
