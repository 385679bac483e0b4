/*
 * Sends user messages to one handler, kept in a function-local static that SetHandler swaps. With
 * no handler installed, Show writes the text and a newline as UTF-8 to standard error.
 */
#include "core/base/messages.h"

#include <cstdio>

namespace Messages {

namespace {

Handler& Current()
{
    static Handler handler;
    return handler;
}

} // namespace

void Show(const QString& text)
{
    if (Current()) {
        Current()(text);
        return;
    }
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

Handler SetHandler(Handler handler)
{
    Handler previous = std::move(Current());
    Current() = std::move(handler);
    return previous;
}

QString WithCause(const QString& text, const QString& cause)
{
    return cause.isEmpty() ? text : text + QStringLiteral(" (") + cause + QLatin1Char(')');
}

} // namespace Messages
