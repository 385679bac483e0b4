// The preference file reader on any file, and its line splitting on any line.
#include "core/prefs/defaults.h"
#include "core/prefs/prefs.h"
#include "core/prefs/settings.h"
#include "core/prefs/simplecrypt.h"
#include "core/prefs/updateschedule.h"
#include "fuzzsupport.h"

#include <QDate>
#include <QStringList>

// Each input runs the preference reading twice: once through the import of a whole file, and once
// line by line through the tag and value splitters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QByteArray bytes = Fuzz::Bytes(data, size);

    // Settings_Reset and Section_Init start each input from the same state, so what one input
    // imported cannot steer the next.
    Settings_Reset();
    Section_Init();
    // The fuzzer's bytes become the preference file, under its usual name in the temporary folder,
    // and the import reads it from there.
    Settings_SetFile(Fuzz::WriteFile(QString::fromLatin1(Settings_FileName), bytes));
    Settings_File_Import();

    // What the program reads back of the file.
    for (const PrefDefault& entry : PreferenceDefaults) {
        // Each known key is read as a string, a boolean and an integer, so every conversion of an
        // imported value runs.
        const QString key = QString::fromLatin1(entry.key);
        Settings_Get_String(0, key);
        Settings_Get_Boolean(0, key);
        Settings_Get_Integer(0, key);
    }
    // Today is fixed, so one input gives the same answer whatever the day the fuzzer runs.
    UpdateSchedule::IsDue(Prefs::Get(Prefs::UpdateCheck), Prefs::Get(Prefs::UpdateLastCheck),
        Prefs::Get(Prefs::UpdateInterval), QDate(2024, 6, 15));
    Tools::UnscramblePassword(Prefs::Get(Prefs::ProxyPassword));
    Prefs::StoredProxy();
    Prefs::StoredPageValues();

    const QString text = QString::fromUtf8(bytes);
    // The splitting is checked apart from the import: the tag and the value together never hold
    // more characters than their line.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString tag = Settings_File_Get_Tag(line);
        const QString value = Settings_File_Get_Value(line);
        Fuzz::Check(tag.size() + value.size() <= line.size(), "tag and value are parts of the line");
    }
    // Reset again, so the imported settings do not stay in the process after this input.
    Settings_Reset();
    return 0;
}
