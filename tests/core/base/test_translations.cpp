/*
 * Tests three things: how the requested language is picked from the locale variables, that
 * installing gives German while English texts pass through unchanged, and that the committed
 * German .ts file matches the texts lupdate finds in the sources. LocaleEnvironment clears the
 * four variables for one case and restores them when it goes out of scope, so cases do not leak
 * into each other or into later tests.
 */
#include "core/base/translations.h"

#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#ifndef LORVANIK_SOURCE_DIR
// With no path given, the comparison test skips itself.
#define LORVANIK_SOURCE_DIR ""
#endif
#ifndef LORVANIK_LUPDATE
#define LORVANIK_LUPDATE ""
#endif

namespace {

// Same order as the fields of LanguageCase; the test loop and LocaleEnvironment both pair values
// with names by this index.
const char* const LocaleVariables[] = { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };

// Sets the locale variables for one test and gives the old values back.
class LocaleEnvironment {
public:
    LocaleEnvironment()
    {
        // wasSet_ tells an unset variable apart from one set to an empty value, which qgetenv
        // alone cannot do; each variable is then unset so the case starts from nothing.
        for (const char* name : LocaleVariables) {
            saved_.append(qgetenv(name));
            wasSet_.append(qEnvironmentVariableIsSet(name));
            qunsetenv(name);
        }
    }
    ~LocaleEnvironment()
    {
        for (qsizetype i = 0; i < saved_.size(); ++i) {
            if (wasSet_[i])
                qputenv(LocaleVariables[i], saved_[i]);
            else
                qunsetenv(LocaleVariables[i]);
        }
    }
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

private:
    QList<QByteArray> saved_;
    QList<bool> wasSet_;
};

struct LanguageCase {
    const char* language;
    const char* all;
    const char* messages;
    const char* lang;
    const char* expected;
};

// LANGUAGE comes first and its first colon-separated entry counts, unless it is empty. LC_ALL set
// to C or POSIX gives no language. LC_MESSAGES comes before LANG. Region and encoding are dropped
// and letters lowered, so DE_CH gives de.
const LanguageCase LanguageCases[] = {
    { nullptr, nullptr, nullptr, nullptr, "" },
    { nullptr, nullptr, nullptr, "de_DE.UTF-8", "de" },
    { nullptr, nullptr, "de_AT.UTF-8@euro", "en_US.UTF-8", "de" },
    { nullptr, "C.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "" },
    { nullptr, "POSIX", nullptr, "de_DE.UTF-8", "" },
    { "de:en", "en_GB.UTF-8", nullptr, nullptr, "de" },
    { "en_GB", nullptr, nullptr, "de_DE.UTF-8", "en" },
    { "", nullptr, nullptr, "DE_CH", "de" },
};

TEST(Translations, LanguageFollowsTheEnvironmentInItsOrder)
{
    for (const LanguageCase& c : LanguageCases) {
        LocaleEnvironment environment;
        const char* values[] = { c.language, c.all, c.messages, c.lang };
        for (size_t i = 0; i < std::size(values); ++i) {
            if (values[i])
                qputenv(LocaleVariables[i], values[i]);
        }
        EXPECT_EQ(Translations::RequestedLanguage(), QString::fromLatin1(c.expected))
            << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-")
            << " " << (c.lang ? c.lang : "-");
    }
}

TEST(Translations, GermanIsBuiltInAndEnglishNeedsNoTranslation)
{
    // The macro only marks the text for lupdate, with its context and comment; Tr looks it up
    // later under "Settings".
    constexpr Translations::Text Invalid
        = QT_TRANSLATE_NOOP3("Settings", "Error 01: Preference file exists but is not valid", "ErrorInvalidPref");
    const QString english = QString::fromLatin1(Invalid.source);
    LocaleEnvironment environment;
    qputenv("LANG", "en_US.UTF-8");
    // With English requested, Install reports no language and Tr returns the source text.
    EXPECT_EQ(Translations::Install(QCoreApplication::instance(), false), QString());
    EXPECT_EQ(Translations::Tr("Settings", Invalid), english);

    qputenv("LANGUAGE", "de");
    EXPECT_EQ(Translations::Install(QCoreApplication::instance(), false), QStringLiteral("de"));
    EXPECT_EQ(Translations::Tr("Settings", Invalid),
        QStringLiteral("Fehler 01: Die Einstellungsdatei ist vorhanden, aber ungültig"));
    // No language without a translation: English stays.
    qputenv("LANGUAGE", "xx");
    EXPECT_EQ(Translations::Install(QCoreApplication::instance(), false), QString());
    // The German translator stays installed after the failed install, so each translator found
    // among the application's children is removed and deleted before English is checked.
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    EXPECT_EQ(Translations::Tr("Settings", Invalid), english);
}

// Every text of the code has its German translation, and the German file
// holds no text the code no longer has.
TEST(Translations, GermanFileIsCompleteAndCurrent)
{
    const QString source = QStringLiteral(LORVANIK_SOURCE_DIR);
    const QString lupdate = QStringLiteral(LORVANIK_LUPDATE);
    if (source.isEmpty() || lupdate.isEmpty() || !QFile::exists(lupdate))
        GTEST_SKIP() << "lupdate or the sources not known";
    const QString committed = source + QStringLiteral("/resources/translations/lorvanik_de.ts");
    const QByteArray text = TestSupport::ReadAll(committed);
    ASSERT_FALSE(text.isEmpty());
    // lupdate marks entries this way when they are untranslated or their text has left the
    // sources.
    for (const char* mark : { "type=\"unfinished\"", "type=\"obsolete\"", "type=\"vanished\"" })
        EXPECT_FALSE(text.contains(mark)) << mark;

    // The texts of the code as they are now, merged into a copy.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("lorvanik_de.ts"));
    ASSERT_TRUE(QFile::copy(committed, copy));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The texts are merged into a copy, so the committed file is not touched; -locations none
    // keeps line references out, so moved code alone causes no change.
    p.start(lupdate,
        { QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
            source + QStringLiteral("/src"), QStringLiteral("-ts"), copy });
    // Up to two minutes are allowed; on failure the merged output is shown.
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    const QByteArray merged = TestSupport::ReadAll(copy);
    EXPECT_FALSE(merged.contains("type=\"unfinished\"")) << "run scripts/update-translations.sh and translate";
    EXPECT_FALSE(merged.contains("type=\"vanished\"")) << "run scripts/update-translations.sh";
}

} // namespace
