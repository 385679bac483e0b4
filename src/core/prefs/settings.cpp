#include "core/prefs/settings.h"

#include "core/base/messages.h"
#include "core/base/outputfile.h"
#include "core/base/textutil.h"
#include "core/base/translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStringView>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr char SignatureLine[] = "Version: Lorvanik01";
constexpr char SectionHeader[] = "[PREFERENCES]";
// A file written by the export is always longer than this.
constexpr qint64 LongestInvalidLength = 24;
// Far above any real file (some hundred bytes); a larger one is refused
// before it is read, so a huge or endless file costs neither time nor memory.
constexpr qint64 LongestValidLength = qint64(1) << 20;

constexpr QLatin1String EntrySeparator(": ");
constexpr QLatin1String EscapedCR("$$13$$");
constexpr QLatin1String EscapedLF("$$10$$");
constexpr QLatin1String EscapedSeparator("$$:_$$");
// A value that would not read back as typed in the plain form (one holding
// "$$10$$" itself, say) is stored behind this mark, with its every "$"
// escaped too. A text without the mark reads as it always did.
constexpr QLatin1String EscapedMark("$$*$$");
constexpr QLatin1String EscapedDollar("$$36$$");

// The module's messages, in the user's language.
constexpr Translations::Text InvalidPref
    = QT_TRANSLATE_NOOP3("Settings", "Error 01: Preference file exists but is not valid", "ErrorInvalidPref");
constexpr Translations::Text StreamFailed
    = QT_TRANSLATE_NOOP3("Settings", "Error 02: Can't open preference file (stream failed)", "ErrorStreamFailed");
constexpr Translations::Text CantWritePref = QT_TRANSLATE_NOOP3("Settings",
    "Error 03: Can't write the preference file %1 (%2). The settings of this session are not saved.",
    "ErrorCantWritePref");

// Keys in the order they were first set; the file lists them in that order.
class Store {
public:
    const QString* find(const QString& key) const
    {
        const auto it = index_.constFind(key);
        return it == index_.constEnd() ? nullptr : &entries_[size_t(*it)].second;
    }

    void set(const QString& key, const QString& value)
    {
        const auto it = index_.constFind(key);
        if (it != index_.constEnd()) {
            entries_[size_t(*it)].second = value;
            return;
        }
        index_.insert(key, qsizetype(entries_.size()));
        entries_.emplace_back(key, value);
    }

    void clear()
    {
        entries_.clear();
        index_.clear();
    }

    const std::vector<std::pair<QString, QString>>& entries() const { return entries_; }

private:
    std::vector<std::pair<QString, QString>> entries_;
    QHash<QString, qsizetype> index_;
};

struct State {
    Store section0;
    QString file;
    bool flagOK = false;
};

State& Module()
{
    static State state;
    return state;
}

// Every caller passes section 0; any other number is a programming error and
// reaches no store.
Store* Section(quint8 section)
{
    Q_ASSERT_X(section == 0, "Settings", "only section 0 exists");
    return section == 0 ? &Module().section0 : nullptr;
}

const QString* StoredValue(quint8 section, const QString& key)
{
    const Store* store = Section(section);
    return store ? store->find(key) : nullptr;
}

bool IsSectionHeader(QStringView line)
{
    return !line.isEmpty() && line.front() == u'[' && line.back() == u']';
}

// Lines end at LF, CR or CR LF; a break at the very end opens no further line.
class LineReader {
public:
    explicit LineReader(QStringView text)
        : text_(text)
    {
    }

    bool atEnd() const { return pos_ >= text_.size(); }

    QStringView readLine()
    {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_[pos_] != u'\r' && text_[pos_] != u'\n')
            ++pos_;
        const QStringView line = text_.sliced(start, pos_ - start);
        if (pos_ < text_.size()) {
            if (text_[pos_] == u'\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\n')
                pos_ += 2;
            else
                ++pos_;
        }
        return line;
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
};

// The stored form of a value back to the value, before trimming. A marked
// form is read escape by escape from the left, so no escape can be made of
// the ends of two others; any other form as it always was: every CR escape,
// then every LF escape, then every separator.
QString Unescaped(const QString& stored)
{
    if (!stored.startsWith(EscapedMark)) {
        QString value = stored;
        value.replace(EscapedCR, QLatin1String("\r"));
        value.replace(EscapedLF, QLatin1String("\n"));
        value.replace(EscapedSeparator, EntrySeparator);
        return value;
    }
    const std::pair<QLatin1String, QLatin1String> escapes[] = {
        { EscapedCR, QLatin1String("\r") },
        { EscapedLF, QLatin1String("\n") },
        { EscapedSeparator, EntrySeparator },
        { EscapedDollar, QLatin1String("$") },
    };
    QString value;
    value.reserve(stored.size());
    const QStringView text(stored);
    for (qsizetype at = EscapedMark.size(); at < text.size();) {
        bool escape = false;
        if (text[at] == u'$') {
            for (const auto& [from, to] : escapes) {
                if (text.sliced(at).startsWith(from)) {
                    value += to;
                    at += from.size();
                    escape = true;
                    break;
                }
            }
        }
        if (!escape)
            value += text[at++];
    }
    return value;
}

// The stored form of a value, before trimming: the plain form when it reads
// back as the value, as every value was stored before; else the marked form.
QString Escaped(const QString& value)
{
    QString stored = value;
    stored.replace(QLatin1Char('\r'), EscapedCR);
    stored.replace(QLatin1Char('\n'), EscapedLF);
    if (Unescaped(stored) == value)
        return stored;
    stored = value;
    stored.replace(QLatin1Char('$'), EscapedDollar);
    stored.replace(QLatin1Char('\r'), EscapedCR);
    stored.replace(QLatin1Char('\n'), EscapedLF);
    return EscapedMark + stored;
}

// Keeps a value in its stored form, as a file line gives it.
void SetStored(const QString& key, const QString& stored)
{
    // ASCII blanks only: a scrambled password may begin or end with any other character.
    Module().section0.set(key, Text::TrimAscii(stored));
}

} // namespace

QString Settings_DefaultFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + QLatin1String(Settings_FileName);
}

void Settings_SetFile(const QString& path)
{
    Module().file = path;
}

QString Settings_File()
{
    return Module().file;
}

bool Settings_Flag_OK()
{
    return Module().flagOK;
}

void Settings_NewStore()
{
    Module().section0.clear();
}

void Settings_Reset()
{
    State& state = Module();
    state.section0.clear();
    state.file.clear();
    state.flagOK = false;
}

void Settings_Set_String(quint8 section, const QString& key, const QString& value)
{
    Store* store = Section(section);
    if (!store)
        return;
    store->set(key, Text::TrimAscii(Escaped(value)));
}

QString Settings_Get_String(quint8 section, const QString& key)
{
    const QString* stored = StoredValue(section, key);
    if (!stored)
        return QString();
    return Text::TrimAscii(Unescaped(*stored));
}

void Settings_Set_Boolean(quint8 section, const QString& key, bool flag)
{
    Settings_Set_String(section, key, flag ? QStringLiteral("YES") : QStringLiteral("NO"));
}

bool Settings_Get_Boolean(quint8 section, const QString& key)
{
    const QString* stored = StoredValue(section, key);
    if (!stored)
        return false;
    return Text::EqualsCI(*stored, u"YES") || *stored == QLatin1String("1");
}

qint32 Settings_Get_Integer(quint8 section, const QString& key)
{
    const QString* stored = StoredValue(section, key);
    if (!stored)
        return 0;
    const double number = std::trunc(Text::NumberAtStart(QStringView(*stored)));
    constexpr qint32 lowest = std::numeric_limits<qint32>::min();
    constexpr qint32 highest = std::numeric_limits<qint32>::max();
    if (number <= double(lowest))
        return lowest;
    if (number >= double(highest))
        return highest;
    return qint32(number);
}

QString Settings_File_Get_Tag(const QString& line)
{
    const qsizetype at = line.indexOf(EntrySeparator);
    return at < 0 ? line : line.left(at);
}

QString Settings_File_Get_Value(const QString& line)
{
    const qsizetype at = line.indexOf(EntrySeparator);
    return at < 0 ? QString() : line.mid(at + EntrySeparator.size());
}

void Settings_File_Import()
{
    State& state = Module();
    if (state.file.isEmpty())
        return;
    const QFileInfo info(state.file);
    if (!info.exists()) {
        state.flagOK = true;
        return;
    }
    if (info.size() <= LongestInvalidLength || info.size() > LongestValidLength) {
        Messages::Show(ErrorInvalidPref());
        return;
    }
    QFile file(state.file);
    if (!file.open(QIODevice::ReadOnly)) {
        Messages::Show(ErrorStreamFailed());
        return;
    }
    // One byte more than allowed tells a file that grew since its size was taken.
    const QByteArray bytes = file.read(LongestValidLength + 1);
    if (file.error() != QFileDevice::NoError) {
        Messages::Show(ErrorStreamFailed());
        return;
    }
    file.close();
    if (bytes.size() > LongestValidLength) {
        Messages::Show(ErrorInvalidPref());
        return;
    }

    const QString text = QString::fromUtf8(bytes);
    LineReader reader(text);
    if (!Text::EqualsCI(reader.readLine(), QString::fromLatin1(SignatureLine))) {
        Messages::Show(ErrorInvalidPref());
        return;
    }
    while (!reader.atEnd()) {
        const QStringView line = reader.readLine();
        if (IsSectionHeader(line))
            continue;
        const QString entry = line.toString();
        SetStored(Settings_File_Get_Tag(entry), Settings_File_Get_Value(entry));
    }
    state.flagOK = true;
}

bool Settings_File_Export(QString* error)
{
    const State& state = Module();
    if (!state.flagOK || state.file.isEmpty())
        return true;

    QByteArray bytes;
    bytes.append(SignatureLine).append('\n');
    bytes.append(SectionHeader).append('\n');
    for (const auto& [key, value] : state.section0.entries())
        bytes.append(key.toUtf8()).append(": ").append(value.toUtf8()).append('\n');

    // The configuration folder may not exist yet on a fresh account.
    QDir().mkpath(QFileInfo(state.file).absolutePath());
    // Written beside the target and renamed over it, so an interrupted write
    // never leaves a half file behind; the file keeps the scrambled proxy
    // password, so nobody but its owner reads it.
    return OutputFile::Save(state.file, { bytes }, error, OutputFile::Access::OwnerOnly);
}

QString ErrorCantWritePref(const QString& path, const QString& reason)
{
    return Translations::Tr("Settings", CantWritePref).arg(path, reason);
}

QString ErrorInvalidPref()
{
    return Translations::Tr("Settings", InvalidPref);
}

QString ErrorStreamFailed()
{
    return Translations::Tr("Settings", StreamFailed);
}
