#pragma once

#include <QObject>

// For the destructor of a widget whose children are connected to it: the
// children outlive the widget's own part (a field losing the focus as it goes
// emits), and nothing of theirs may call back into what is already gone.
inline void DisconnectChildren(QObject* owner)
{
    for (QObject* child : owner->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, owner, nullptr);
}
