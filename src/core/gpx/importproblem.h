#pragma once

#include "core/base/translations.h"

#include <QString>

// What stood in the way of a file that was not read or not accepted.
enum class ImportProblem {
    None, // nothing more is known, or the file was accepted
    NoMember, // an archive without the member named like it
    Folder,
    NotFile, // a pipe, a device or a socket: nothing to open and read whole
    System, // the system's reason
    TooLarge,
    NoMemory,
    NotZip,
    DamagedArchive,
    Changed, // the file changed while it was read
    LfAlone, // lines that end in LF alone
    CrAlone, // lines that end in CR alone
    Utf16, // UTF-16 text, with or without a byte order mark
    AdditionalWaypoints, // the "-wpts" companion of a pocket query
    SingleCache, // the GPX download of a single cache's page
    NotGpx, // no GPX document at all
    NotPocketQuery, // a GPX document that another program wrote
};

// What the user is told of a problem: the cause, short and in lower case,
// in parentheses after the message ("Error: can't open the gpx file. (it is
// a folder)"), and what to do, in whole sentences, for the line under it.
struct ImportProblemText {
    ImportProblem Problem;
    // %1: the member looked for (NoMember). None has no cause, and System
    // the system's reason instead.
    Translations::Text Cause;
    // %1: the file's name, quoted (Folder, NotFile); the system's reason
    // (System); the archive, and %2 the member, both quoted (NoMember).
    Translations::Text WhatToDo;
};

// The table of every problem, each once.
namespace ImportProblems {

const ImportProblemText& Of(ImportProblem problem);

// The cause of `problem` in the user's language with `detail` for its %1;
// a problem without a cause of its own (System) is told by `detail` alone.
// All but NoMember's and System's are constant texts, which can be given
// even when memory has run out.
QString Cause(ImportProblem problem, const QString& detail = QString());

// What to do about `problem` in the user's language, its placeholders left
// for the importer, which knows the file.
QString WhatToDo(ImportProblem problem);

} // namespace ImportProblems
