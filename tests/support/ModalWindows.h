#pragma once
// Acting on a window a command shows modally: the command does not return
// until the window closes, so the test acts from a poll. Header-only.

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <type_traits>

// Polls every 10 ms until `ready` holds, then runs `act` once. The poll ends
// with its owner, so a failing test cannot leave it to the next one.
inline void when(QObject *owner, std::function<bool()> ready, std::function<void()> act)
{
    auto *timer = new QTimer(owner);
    timer->setObjectName(QStringLiteral("TestPoll"));
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, act] {
        if (!ready())
            return;
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start();
}

// The modal window on top if it is shown, is a T and (given a name) has that
// object name; otherwise null.
template<typename T = QWidget>
T *shownModal(const QString &name = {})
{
    auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
    if (!w || !w->isVisible() || (!name.isEmpty() && w->objectName() != name))
        return nullptr;
    return w;
}

// Runs `act` once a modal window of type T is shown on top. Polled, because
// the command may pump events (even read the drive) before it shows it.
template<typename T = QWidget>
void whenModal(QObject *owner, std::type_identity_t<std::function<void(T *)>> act)
{
    const auto shown = [] { return shownModal<T>() != nullptr; };
    when(owner, shown, [act] { act(shownModal<T>()); });
}

// The same for the modal window of that object name.
inline void whenModal(QObject *owner, const QString &name, std::function<void(QWidget *)> act)
{
    const auto shown = [name] { return shownModal(name) != nullptr; };
    when(owner, shown, [name, act] { act(shownModal(name)); });
}
