#pragma once

#include <QString>
#include <QStringView>

// Bank texts (stems, choices, explanations, section titles, syllabus) are HTML written by publishers or brought in
// with someone else's backup. In a page they keep their formatting but never act and never reach into the page's own
// markup.
namespace pages {

// Cleans one bank text for a page: parsed as an HTML fragment (inside a div) by an HTML5 parser and written back
// balanced, so unclosed or stray tags cannot reach beyond the text. Kept: formatting, paragraphs, lists, tables,
// pictures and links, with their presentational attributes. Removed with their content: scripts, styles, frames,
// plug-ins, templates, SVG and MathML. Removed, content kept as text: everything else (forms and their controls,
// unknown tags). Removed attributes: event handlers, ids and names (they would clash with the page's own), classes,
// and everything not presentational; addresses other than relative, http(s) and mailto ones (javascript:, data:,
// file:...) and links to the page's command addresses; style values that load or run anything. Text without '<' or
// '&' is returned as it is. A text nested too deeply to parse safely is shown as plain text.
QString cleanBankHtml(const QString& text);
void appendCleanBankHtml(QString& out, const QString& text);

// Text for an attribute value in double quotes: &, ", < and > as character references.
void appendAttributeText(QString& out, QStringView text);
// Text as element content: &, < and > as character references.
void appendEscapedText(QString& out, QStringView text);

} // namespace pages
