#pragma once

#include <QString>

#include <functional>

// The one way the program tells the user something it cannot carry on past:
// the windows show a modal message box, the exporter writes to standard error,
// and tests install their own handler to read the texts.
namespace Messages {

using Handler = std::function<void(const QString& text)>;

// Shows `text` through the installed handler (standard error by default).
void Show(const QString& text);

// Installs a handler and returns the one it replaces; an empty handler
// restores the default.
Handler SetHandler(Handler handler);

// `text` followed by the `cause` known for it in parentheses, as in
// "Error: … (No space left on device)"; `text` alone when there is none.
QString WithCause(const QString& text, const QString& cause);

} // namespace Messages
