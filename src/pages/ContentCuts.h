#pragma once

#include <QList>
#include <QStringView>

namespace pages {

// Where page content can be cut so that its pieces, the first parsed as the page and each further one appended at the
// end of the body, make the same document as the whole text parsed at once: between elements of the body's top
// level, before a start tag.
//
// Returns the offsets of the cuts in ascending order: the first piece at least `firstChars` long, the others at least
// `pieceChars`. Empty when the content is no longer than that, or holds markup that appending could change: scripts
// (appended ones do not run), comments, foreign content, templates, forms, document-level tags, or formatting left
// open where the parser would carry it over.
QList<qsizetype> contentCuts(QStringView content, qsizetype firstChars, qsizetype pieceChars);

} // namespace pages
