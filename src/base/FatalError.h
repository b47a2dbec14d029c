#pragma once
// Inconsistent built-in tables or window bindings end the program. The
// application installs a handler that shows the box and exits; without one
// (tests) the error is thrown so the message can be checked.

#include <QString>
#include <functional>
#include <stdexcept>

class FatalError : public std::runtime_error
{
public:
    explicit FatalError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

using FatalErrorHandler = std::function<void(const QString &text)>;
void setFatalErrorHandler(FatalErrorHandler handler);

[[noreturn]] void ReportFatalError(const QString &text);
