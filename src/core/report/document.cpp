/*
 * Builds the full page around a statistics body in two forms, preview and saved file, both from
 * the shared HeadLines. Save hands header, body and footer to OutputFile::Save as three separate
 * pieces rather than one joined buffer.
 */
#include "core/report/document.h"

#include "core/base/appinfo.h"
#include "core/base/outputfile.h"
#include "core/base/translations.h"

#include <cerrno>
#include <new>

namespace HTMLDocument {

namespace {

// Head lines, each followed by `lineEnd`; the closing head tag is added by
// the callers, which differ there.
QByteArray HeadLines(QByteArrayView lineEnd)
{
    const QByteArray lines[] = {
        "<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN'",
        "'http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd'>",
        "<html xmlns='http://www.w3.org/1999/xhtml' xml:lang='en' lang='en'>",
        "<head>",
        "<meta http-equiv='content-type' content='text/html; charset=UTF-8' />",
        "<meta http-equiv='content-language' content='en' />",
        "<meta name='generator' content='Vembrook " + QByteArray(AppInfo::ShortVersion) + " by Brellwick' />",
        "<title>Statistics</title>",
    };
    QByteArray head;
    for (const QByteArray& line : lines) {
        head += line;
        head += lineEnd;
    }
    return head;
}

// Lines end in a bare LF, like the file header's lines, not in CR LF.
constexpr char Footer[] = "</body>\n</html>\n";

} // namespace

QByteArray FileHeader()
{
    return HeadLines("\n") + "</head>\n<body>\n";
}

QByteArrayView FileFooter()
{
    // Subtracting 1 drops the terminating NUL, so the view holds only the 16 text characters.
    return QByteArrayView(Footer, qsizetype(sizeof(Footer) - 1));
}

QByteArray ForView(QByteArrayView body)
{
    QByteArray doc = HeadLines("\r\n");
    doc += "</head><body>";
    doc += body;
    doc += "</body></html>";
    return doc;
}

QByteArray ForFile(QByteArrayView body)
{
    QByteArray doc = FileHeader();
    doc.append(body);
    doc.append(FileFooter());
    return doc;
}

QString LocErrorCreateHTML()
{
    // One of the preview window's texts; the exporter reports it too.
    static constexpr Translations::Text Text
        = QT_TRANSLATE_NOOP3("WndPreview", "Error: Can't create the html file for output.", "LocErrorCreateHTML");
    return Translations::Tr("WndPreview", Text);
}

bool Save(const QString& path, QByteArrayView body, QString* error)
{
    try {
        // A named local keeps the header buffer alive while the view in the list refers to it
        // during the call.
        const QByteArray header = FileHeader();
        return OutputFile::Save(path, { header, body, FileFooter() }, error);
    } catch (const std::bad_alloc&) {
        if (error)
            *error = qt_error_string(ENOMEM);
        return false;
    }
}

} // namespace HTMLDocument
