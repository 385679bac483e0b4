#pragma once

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
// The page is drawn as a browser shows it: a box 750 px wide on white, placed
// as the page's alignment says, the lists as rows of the matrix's columns. The
// box is a stack of tables of its width rather than the page's one big table:
// QTextDocument lays out a table as a whole, which is what makes a large page
// slow, so every slice adds small tables of its own, and its text is bounded.
// Undo is switched off for the document.
class PreviewLoader : public QObject {
    Q_OBJECT

public:
    // A code or name is shown with at most this many characters; a longer one
    // is cut there and ends in an ellipsis. The saved page keeps it whole.
    static constexpr qsizetype ShownTextLimit = 2000;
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
    // QTextDocument shows it: entities decoded, white space collapsed. With
    // `oneLine` false the text would not stay in one paragraph.
    static QString ShownText(QByteArrayView html, bool* oneLine = nullptr);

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
