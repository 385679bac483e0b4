#pragma once

#include <QPointer>

#include <utility>

// Every window of the program exists at most once: asking for it gives the
// open one, or makes it. A window class keeps its constructor private and
// names OneWindow<itself> a friend.
template <typename Window> class OneWindow {
public:
    // The open window, or null.
    static Window* Existing() { return Slot(); }

    // The open window, made from `arguments` when there is none.
    template <typename... Arguments> static Window* Instance(Arguments&&... arguments)
    {
        QPointer<Window>& window = Slot();
        if (!window)
            window = new Window(std::forward<Arguments>(arguments)...);
        return window;
    }

private:
    static QPointer<Window>& Slot()
    {
        static QPointer<Window> window;
        return window;
    }
};
