/*
 * Reduces release-notes HTML to a small, bounded subset for display. SafeHtml scans the text and
 * hands the runs between tags to Writer::Text. It reads each tag with ReadTag, looks its name up
 * in Elements through KindOf, and lets the Writer open or close it or skip it. Writer escapes text
 * and tracks the open elements so each one it opened is closed in nesting order; it stops taking
 * text at ShownLimit and marks the cut with an ellipsis. Comments, declarations and processing
 * instructions are skipped, and DropWithContent elements are skipped together with their content.
 */
#include "core/update/releasenotes.h"

#include "core/base/textutil.h"

#include <QList>
#include <QStringView>
#include <QUrl>

namespace ReleaseNotes {

namespace {

// This decides, by element name, what the output keeps; a name that is not listed is Drop.
enum class Kind {
    Keep, // kept, without attributes
    Link, // kept with its address when that is a web address
    Break, // kept, has no content and no end tag
    Row, // a table row: ends a line
    Cell, // a table cell: ends with a blank
    DropWithContent, // dropped with everything up to its end tag
    Drop, // dropped, its content kept
};

struct Element {
    const char* name;
    Kind kind;
};

constexpr Element Elements[] = {
    { "p", Kind::Keep },
    { "div", Kind::Keep },
    { "span", Kind::Keep },
    { "h1", Kind::Keep },
    { "h2", Kind::Keep },
    { "h3", Kind::Keep },
    { "h4", Kind::Keep },
    { "h5", Kind::Keep },
    { "h6", Kind::Keep },
    { "b", Kind::Keep },
    { "strong", Kind::Keep },
    { "i", Kind::Keep },
    { "em", Kind::Keep },
    { "u", Kind::Keep },
    { "s", Kind::Keep },
    { "small", Kind::Keep },
    { "sub", Kind::Keep },
    { "sup", Kind::Keep },
    { "code", Kind::Keep },
    { "tt", Kind::Keep },
    { "pre", Kind::Keep },
    { "blockquote", Kind::Keep },
    { "ul", Kind::Keep },
    { "ol", Kind::Keep },
    { "li", Kind::Keep },
    { "dl", Kind::Keep },
    { "dt", Kind::Keep },
    { "dd", Kind::Keep },
    { "a", Kind::Link },
    { "br", Kind::Break },
    { "hr", Kind::Break },
    { "tr", Kind::Row },
    { "td", Kind::Cell },
    { "th", Kind::Cell },
    { "caption", Kind::Row },
    { "head", Kind::DropWithContent },
    { "title", Kind::DropWithContent },
    { "script", Kind::DropWithContent },
    { "style", Kind::DropWithContent },
    { "iframe", Kind::DropWithContent },
    { "object", Kind::DropWithContent },
    { "embed", Kind::DropWithContent },
    { "noscript", Kind::DropWithContent },
    { "template", Kind::DropWithContent },
    { "textarea", Kind::DropWithContent },
    { "select", Kind::DropWithContent },
    { "svg", Kind::DropWithContent },
    { "math", Kind::DropWithContent },
};

// The search ignores case, so "<P>" and "<p>" get the same kind.
Kind KindOf(QStringView name)
{
    for (const Element& e : Elements) {
        if (name.compare(QLatin1StringView(e.name), Qt::CaseInsensitive) == 0)
            return e.kind;
    }
    return Kind::Drop;
}

bool IsLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsNameChar(QChar c)
{
    // Letters, digits, '-' and ':' make up a tag name, so "h1" and "x:y" are read whole.
    return IsLetter(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u':';
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

constexpr int LongestRun = 64;

// An entity as written in HTML: "&name;", "&#123;" or "&#x1F;", at `at`.
qsizetype EntityLength(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    // The scan stops 34 characters after the '&'. A reference without a ';' in that range is not
    // an entity, and its '&' becomes &amp;.
    const qsizetype end = qMin(text.size(), at + 34);
    if (i < end && text[i] == u'#') {
        ++i;
        if (i < end && (text[i] == u'x' || text[i] == u'X'))
            ++i;
    }
    const qsizetype first = i;
    while (i < end
        && ((text[i] >= u'a' && text[i] <= u'z') || (text[i] >= u'A' && text[i] <= u'Z')
            || (text[i] >= u'0' && text[i] <= u'9')))
        ++i;
    // The length includes both the '&' and the ';', so "&#x1F;" gives 6; an empty name such as
    // "&#;" or a missing ';' gives 0.
    if (i == first || i >= end || text[i] != u';')
        return 0;
    return i + 1 - at;
}

// Text escaped for HTML. `run` counts the characters since the last blank;
// a run of LongestRun is given a zero-width space, where a line may break, so
// that laying out a word costs no more than laying out a sentence.
void AppendEscaped(QString& out, QStringView text, int& run)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A blank resets the run, and a non-blank that brings it to LongestRun gets the break
        // inserted before it. An entity passed through counts as one character, because its other
        // characters are skipped.
        if (IsBlank(c)) {
            run = 0;
        } else if (++run >= LongestRun) {
            out += QChar(0x200B);
            run = 0;
        }
        // Entities already written are kept as they are, so they are not escaped twice; a bare '&'
        // becomes &amp;.
        if (c == u'&') {
            const qsizetype entity = EntityLength(text, i);
            if (entity > 0) {
                out += text.mid(i, entity);
                i += entity - 1;
            } else {
                out += u"&amp;";
            }
        } else if (c == u'<') {
            out += u"&lt;";
        } else if (c == u'>') {
            out += u"&gt;";
        } else if (c == u'"') {
            out += u"&quot;";
        } else {
            out += c;
        }
    }
}

struct Tag {
    QStringView name;
    bool closing = false;
    QString href; // the value of an href attribute, entities as written
};

// Reads the tag that starts at `at` (a '<' followed by a name or by "/" and a
// name); returns the index after its '>', or -1 when the tag does not end.
qsizetype ReadTag(QStringView text, qsizetype at, Tag* tag)
{
    qsizetype i = at + 1;
    // The caller only passes a '<' followed by a letter, or by "/" and a letter, so at + 1 is in
    // range.
    if (text[i] == u'/') {
        tag->closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < text.size() && IsNameChar(text[i]))
        ++i;
    tag->name = text.mid(nameStart, i - nameStart);
    // Attributes: name, optionally "=" and a quoted or bare value.
    while (i < text.size()) {
        // Blanks and '/' between attributes are skipped, which also passes over the '/' of a
        // self-closing "<br/>".
        while (i < text.size() && (IsBlank(text[i]) || text[i] == u'/'))
            ++i;
        if (i >= text.size())
            return -1;
        if (text[i] == u'>')
            return i + 1;
        const qsizetype attrStart = i;
        while (i < text.size() && !IsBlank(text[i]) && text[i] != u'=' && text[i] != u'>' && text[i] != u'/')
            ++i;
        const QStringView attr = text.mid(attrStart, i - attrStart);
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        // An attribute without '=' has no value, and the loop goes on to the next one.
        if (i >= text.size() || text[i] != u'=')
            continue;
        ++i;
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i >= text.size())
            return -1;
        qsizetype valueStart = i;
        qsizetype valueEnd;
        if (text[i] == u'"' || text[i] == u'\'') {
            // The value ends at the next quote of the same kind, so "a'b" inside double quotes
            // stays whole; an unclosed quote leaves the whole tag unended.
            const qsizetype close = text.indexOf(text[i], i + 1);
            if (close < 0)
                return -1;
            valueStart = i + 1;
            valueEnd = close;
            i = close + 1;
        } else {
            while (i < text.size() && !IsBlank(text[i]) && text[i] != u'>')
                ++i;
            valueEnd = i;
        }
        // Only href is kept, and a later href replaces an earlier one.
        if (Text::EqualsCI(attr, u"href"))
            tag->href = text.mid(valueStart, valueEnd - valueStart).toString();
    }
    return -1;
}

// The few entities an address may hold in HTML, decoded.
QString DecodeAddress(const QString& value)
{
    QString out = value;
    // Only the two ampersand forms are decoded; any other entity stays in the address as written.
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
    out.replace(QStringLiteral("&#38;"), QStringLiteral("&"));
    return out.trimmed();
}

class Writer {
public:
    // It reserves the input's size, at most ShownLimit, plus a sixteenth of the limit for escapes
    // and tags.
    explicit Writer(qsizetype expected) { out_.reserve(qMin(expected, ShownLimit) + ShownLimit / 16); }

    void Text(QStringView text)
    {
        // The text is cut to the room left in out_, measured before escaping, so escapes can take
        // the output somewhat past ShownLimit. Either a cut or reaching the limit marks the writer
        // full.
        const qsizetype room = ShownLimit - out_.size();
        if (text.size() > room) {
            text = text.left(qMax<qsizetype>(room, 0));
            full_ = true;
        }
        AppendEscaped(out_, text, run_);
        full_ = full_ || out_.size() >= ShownLimit;
    }

    // Enough has been written: the rest is left out.
    bool Full() const { return full_; }

    void Open(QStringView name, Kind kind, const QString& href)
    {
        // Breaks are written without attributes and never pushed on open_, since they have no end
        // tag. Rows become a <br> and cells a blank, so tables read as lines of text.
        switch (kind) {
        case Kind::Break:
            out_ += u'<';
            out_ += name.toString().toLower();
            out_ += u'>';
            return;
        case Kind::Row:
            out_ += u"<br>";
            return;
        case Kind::Cell:
            out_ += u' ';
            return;
        case Kind::Keep:
        case Kind::Link:
            break;
        case Kind::Drop:
        case Kind::DropWithContent:
            return;
        }
        // Past MaxDepth the element is left out, and its end tag then closes only an outer open
        // element of the same name, if there is one.
        if (open_.size() >= MaxDepth)
            return;
        const QString lower = name.toString().toLower();
        out_ += u'<';
        out_ += lower;
        if (kind == Kind::Link) {
            const QString address = DecodeAddress(href);
            // An address that is not http or https with a host is dropped, which leaves an <a>
            // without href. A kept address is written fully encoded and then escaped.
            if (IsWebAddress(address)) {
                int run = 0;
                out_ += u" href=\"";
                AppendEscaped(out_, QUrl(address).toString(QUrl::FullyEncoded), run);
                out_ += u'"';
            }
        }
        out_ += u'>';
        open_.append(lower);
    }

    void Close(QStringView name)
    {
        // It closes from the innermost match outward, so "<b><i>x</b>" also closes the <i>; an end
        // tag with no open match is ignored.
        for (qsizetype i = open_.size() - 1; i >= 0; --i) {
            if (Text::EqualsCI(open_[i], name)) {
                while (open_.size() > i)
                    CloseLast();
                return;
            }
        }
    }

    QString Finish()
    {
        // The ellipsis goes before the end tags so that it sits inside the last open element.
        if (full_)
            out_ += QChar(0x2026);
        while (!open_.isEmpty())
            CloseLast();
        return std::move(out_);
    }

private:
    void CloseLast()
    {
        out_ += u"</";
        out_ += open_.takeLast();
        out_ += u'>';
    }

    QString out_;
    QList<QString> open_;
    int run_ = 0;
    bool full_ = false;
};

} // namespace

bool IsWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    return Text::EqualsCI(scheme, u"http") || Text::EqualsCI(scheme, u"https");
}

QString SafeHtml(const QString& html)
{
    const QStringView text(html);
    Writer writer(text.size());
    qsizetype i = 0;
    // The loop stops as soon as the writer is full, and Finish then closes whatever is still open.
    while (i < text.size() && !writer.Full()) {
        const qsizetype lt = text.indexOf(u'<', i);
        if (lt < 0) {
            writer.Text(text.mid(i));
            break;
        }
        writer.Text(text.mid(i, lt - i));
        i = lt;
        const QStringView rest = text.mid(lt);
        // A comment that never ends hides the rest of the input.
        if (rest.startsWith(u"<!--")) {
            const qsizetype end = text.indexOf(u"-->", lt + 4);
            i = end < 0 ? text.size() : end + 3;
            continue;
        }
        if (rest.startsWith(u"<!") || rest.startsWith(u"<?")) {
            const qsizetype end = text.indexOf(u'>', lt);
            i = end < 0 ? text.size() : end + 1;
            continue;
        }
        // A '<' not followed by a letter, or by "/" and a letter, is text and is written as &lt;.
        const bool isTag
            = rest.size() > 1 && (IsLetter(rest[1]) || (rest[1] == u'/' && rest.size() > 2 && IsLetter(rest[2])));
        if (!isTag) {
            writer.Text(u"<");
            ++i;
            continue;
        }
        Tag tag;
        const qsizetype after = ReadTag(text, lt, &tag);
        if (after < 0) {
            // A tag that never ends: what follows is no content.
            break;
        }
        i = after;
        const Kind kind = KindOf(tag.name);
        // End tags of dropped, break, row and cell kinds are ignored; only kept elements have
        // entries in the writer to close.
        if (tag.closing) {
            if (kind == Kind::Keep || kind == Kind::Link)
                writer.Close(tag.name);
            continue;
        }
        if (kind == Kind::DropWithContent) {
            // Everything up to the matching end tag, which may be missing.
            const QString end = QStringLiteral("</") + tag.name.toString();
            qsizetype at = i;
            while (true) {
                // This looks for "</name" not followed by a name character, so "</scripts" does
                // not end a "<script". Without a match, the rest of the input is dropped.
                at = text.indexOf(end, at, Qt::CaseInsensitive);
                if (at < 0 || at + end.size() >= text.size() || !IsNameChar(text[at + end.size()]))
                    break;
                at += end.size();
            }
            if (at < 0) {
                i = text.size();
            } else {
                const qsizetype close = text.indexOf(u'>', at);
                i = close < 0 ? text.size() : close + 1;
            }
            continue;
        }
        writer.Open(tag.name, kind, tag.href);
    }
    return writer.Finish();
}

} // namespace ReleaseNotes
