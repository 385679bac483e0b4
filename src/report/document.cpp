/*
 * Wraps the statistics body into a complete XHTML document. HeadLines builds the head lines shared
 * by both forms, each followed by the given line end. ForView joins them with CR LF and runs the
 * closing tags together, while ForFile and Save use "\n" and a two-line footer. Save writes
 * header, body and footer through QSaveFile and keeps the result only when every write and the
 * commit succeed.
 */
#include "report/document.h"

#include "appinfo.h"

#include <QSaveFile>

namespace HTMLDocument {

namespace {

// Head lines, each followed by `lineEnd`; the closing head tag is added by
// the callers, which differ there.
QByteArray HeadLines(QByteArrayView lineEnd)
{
    // Eight lines, the DOCTYPE split over two of them; the generator line carries the program's
    // short version.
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
    for (const QByteArray &line : lines) {
        head += line;
        head += lineEnd;
    }
    return head;
}

// The saved file's lines around the body.
QByteArray FileHeader()
{
    // The 8 head lines and "</head>" and "<body>" make 10 lines, each ending in "\n".
    return HeadLines("\n") + "</head>\n<body>\n";
}

constexpr char FileFooter[] = "</body>\n</html>\n";

} // namespace

QByteArray ForView(QByteArrayView body)
{
    // CR LF after each head line, but nothing between the closing head tag, the body and the
    // closing tags.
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
    doc.append(FileFooter);
    return doc;
}

bool Save(const QString &path, QByteArrayView body, QString *error)
{
    // QSaveFile writes to a temporary file and puts it at `path` only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray header = FileHeader();
    const QByteArrayView footer(FileFooter);
    // Each write must report exactly the bytes given; a short write or a failed commit takes the
    // failure branch.
    if (file.write(header) != header.size() || file.write(body.data(), body.size()) != body.size()
        || file.write(footer.data(), footer.size()) != footer.size() || !file.commit()) {
        // The reason is read before cancelWriting, which discards the temporary file; `error` may
        // be null.
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace HTMLDocument
