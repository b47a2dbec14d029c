/*
 * Keeps one process-wide handler; reporting calls it when set, then always throws FatalError.
 */
#include "FatalError.h"

namespace {
FatalErrorHandler &handler()
{
    static FatalErrorHandler h;
    return h;
}
} // namespace

void setFatalErrorHandler(FatalErrorHandler h)
{
    handler() = std::move(h);
}

void ReportFatalError(const QString &text)
{
    if (handler())
        handler()(text);
    throw FatalError(text);
}
