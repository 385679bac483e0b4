/*
 * Maps each typed key onto the section-0 Settings_* accessors by its Latin-1 name. Numbers are
 * stored as their typed text and read back either parsed (Get) or unchanged (Typed). Every Set
 * writes the store first and only then emits Changed with the key's name through the single
 * Notifier, so a listener that reads the key back sees the new value.
 */
#include "core/prefs/prefs.h"

#include "core/prefs/settings.h"

namespace Prefs {

QString Get(TextKey key)
{
    return Settings_Get_String(0, QString::fromLatin1(key.key));
}

bool Get(FlagKey key)
{
    return Settings_Get_Boolean(0, QString::fromLatin1(key.key));
}

qint32 Get(NumberKey key)
{
    return Settings_Get_Integer(0, QString::fromLatin1(key.key));
}

QString Typed(NumberKey key)
{
    return Settings_Get_String(0, QString::fromLatin1(key.key));
}

Notifier& Changes()
{
    // Built on the first call; a function-local static is initialised exactly once, even when
    // several threads call concurrently.
    static Notifier notifier;
    return notifier;
}

void Set(TextKey key, const QString& value)
{
    Settings_Set_String(0, QString::fromLatin1(key.key), value);
    emit Changes().Changed(QString::fromLatin1(key.key));
}

void Set(FlagKey key, bool value)
{
    Settings_Set_Boolean(0, QString::fromLatin1(key.key), value);
    emit Changes().Changed(QString::fromLatin1(key.key));
}

void Set(NumberKey key, const QString& typed)
{
    Settings_Set_String(0, QString::fromLatin1(key.key), typed);
    emit Changes().Changed(QString::fromLatin1(key.key));
}

ProxySettings StoredProxy()
{
    ProxySettings proxy;
    proxy.host = Get(ProxyURL);
    proxy.port = Get(ProxyPort);
    proxy.enabled = Get(ProxyEnabled);
    proxy.authenticate = Get(ProxyAuthentification);
    return proxy;
}

PageValues StoredPageValues()
{
    return PageValues { Get(Align), Get(ColorBackground), Get(ColorText) };
}

} // namespace Prefs
