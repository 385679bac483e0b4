#pragma once

#include "core/base/textutil.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <memory>

class QTextDocument;

// Builds what the preview shows of a statistics page body into a
// QTextDocument, fast enough for pages of tens of thousands of caches: the top
// of the page (date, matrix, footer) at once, the cache lists in slices from
// the event loop, so the matrix is on screen and the window answers while the
// lists at the bottom are still being added. A body that is not in the shape
// the page writer produces is loaded whole from its XHTML view document.
//
// The page is drawn as a browser shows it: a box 750 px wide on white, the
// lists as rows of the matrix's columns. The document is PageWidth wide
// whatever the view's width; the view places it as PageAlignment says. Only
// the top and the footer are tables: QTextDocument lays out a table as a
// whole, which is what makes a large page slow, so the lists are paragraphs
// drawn as the rows, added in slices of bounded text. Undo is switched off for
// the document.
class PreviewLoader : public QObject {
    Q_OBJECT

public:
    // The width of the document the loader builds, the page's box; the view
    // shows the page's margin of PageMargin pixels in white beside it.
    static constexpr int PageWidth = 750;
    static constexpr int PageMargin = 8;

    // A code or name is shown with at most this many characters; a longer one
    // is cut there and ends in an ellipsis. The saved page keeps it whole.
    static constexpr qsizetype ShownTextLimit = Text::ShownLimit;
    // A step of the event loop adds lines until their shown text reaches this
    // many characters: what one step lays out is bounded by it and one line.
    static constexpr qsizetype StepCharacters = 32768;

    // Lines (headings and caches) and characters added by steps of the event loop.
    struct StepSize {
        qsizetype lines = 0;
        qsizetype characters = 0;
    };

    PreviewLoader(QTextDocument* document, QByteArray body, QObject* parent = nullptr);
    ~PreviewLoader() override;

    // Builds the top of the page (or the whole of a body in another shape)
    // synchronously; the rest follows in slices once control returns to the
    // event loop.
    void Start();

    bool IsComplete() const;

    // Where the view puts the document when it is wider than PageWidth, as
    // the page's alignment says. Only for a body that is added in slices.
    Qt::Alignment PageAlignment() const;

    // True when the body was recognised and its lists are added in slices;
    // false when it was loaded whole (or Start has not run yet).
    bool IsIncremental() const;

    // Adds everything still missing now.
    void Finish();

    // Makes sure the list with the anchor `name` (e.g. "3-10") is in the
    // document, loading what comes before it; true when the document then has
    // an anchor of that name.
    bool EnsureAnchor(const QString& name);

    // Text that stands between two tags of the page (a cache code or name) as
    // QTextDocument shows it: entities decoded, white space collapsed. Where
    // Qt would start a new paragraph (a paragraph separator, or one of the
    // characters it marks frames with) the text has a line break instead, so
    // it stays one paragraph.
    static QString ShownText(QByteArrayView html);

    // ShownText of a code or name as the preview shows it: cut to
    // ShownTextLimit characters and an ellipsis when longer. Decodes no more
    // of `html` than it needs.
    static QString ShownTextShortened(QByteArrayView html);

    // The steps of the event loop taken so far, and the largest of them.
    int Steps() const;
    StepSize LargestStep() const;

signals:
    // Emitted once, when the document is complete: from the event loop, or
    // from within Finish or EnsureAnchor when they add the last list. Never
    // from within Start.
    void Completed();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
