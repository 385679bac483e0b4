#pragma once

#include <QString>
#include <QtGlobal>

// The preference store and the preference file "Lorvanik.pref".
//
// The store maps text keys to text values. Values are held in their stored
// form: CR written as "$$13$$", LF as "$$10$$", surrounding blanks removed; a
// value that would otherwise read back as another text (one holding "$$10$$"
// itself) is stored after the mark "$$*$$", its every "$" written as "$$36$$".
// The file holds the signature line, "[PREFERENCES]" and one "key: value" line
// per entry; a file over 1 MiB is refused unread. Everything in the program
// reads and writes preferences through the accessors below, always with
// section 0.

// Name of the preference file and its usual place (the user's configuration
// folder); empty when that folder cannot be located.
inline constexpr char Settings_FileName[] = "Lorvanik.pref";
QString Settings_DefaultFilePath();

// The preference file of this run; empty means none (import and export do nothing).
void Settings_SetFile(const QString& path);
QString Settings_File();

// True once the file was read completely or found missing. Only then does
// Settings_File_Export write, so a refused file is never overwritten.
bool Settings_Flag_OK();

// Puts a new, empty store into section 0 (the defaults step fills it).
void Settings_NewStore();

// Module back to its state at program start (no file, flag false, empty store).
void Settings_Reset();

void Settings_Set_String(quint8 section, const QString& key, const QString& value);
QString Settings_Get_String(quint8 section, const QString& key);
void Settings_Set_Boolean(quint8 section, const QString& key, bool flag);
bool Settings_Get_Boolean(quint8 section, const QString& key);
qint32 Settings_Get_Integer(quint8 section, const QString& key);

// Text before / after the first ": " of a preference file line.
QString Settings_File_Get_Tag(const QString& line);
QString Settings_File_Get_Value(const QString& line);

// Loads the file over the store. A refused file (too short, too long, without
// the signature, unreadable) is reported through Messages::Show with
// ErrorInvalidPref or ErrorStreamFailed and left alone.
void Settings_File_Import();

// Writes the store to the file when Settings_Flag_OK is true and a file is
// set: atomically (temporary file beside it, then rename) and readable by its
// owner only; in place when its folder takes no new file. Returns false when
// writing was due but failed, with the system's reason in `error`; the caller goes on.
bool Settings_File_Export(QString* error = nullptr);

// What the user is told of a preference file that could not be written.
QString ErrorCantWritePref(const QString& path, const QString& reason);

QString ErrorInvalidPref();
QString ErrorStreamFailed();
