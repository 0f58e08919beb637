/*
 * Builds one list's print document. build() reads the list's tree rows, and
 * bottomNodesInTreeOrder() orders the leaf nodes depth first and records each one's path of
 * titles. For each leaf, CollectionPages walks its questions into a PrintWriter. The writer
 * numbers the questions across the whole document and puts the node's heading and any case text
 * inside the block of the first question that follows. build() wraps the writer's markup in a page
 * whose base address is the program folder, adding the print style, the title and the question
 * count.
 */
#include "collections/ListPrint.h"

#include "collections/CollectionEntry.h"
#include "collections/CollectionPages.h"
#include "collections/CollectionStore.h"
#include "pages/BankText.h"
#include "pages/renderers/QuestionMarkup.h"
#include "store/Query.h"
#include "store/unt_DmQx.h"

#include <QHash>
#include <QSet>
#include <QUrl>

namespace collections {

namespace {

using pages::appendCleanBankHtml;
using pages::appendEscapedText;

// A4 print: a CJK face that is installed with the program's fonts, answers and notes set apart by colour and rule,
// and no question split over two pages where it fits on one.
const QString kPrintStyle = QStringLiteral(
    "html{-webkit-print-color-adjust:exact;print-color-adjust:exact;}"
    "body{margin:0;font-family:'Noto Serif CJK SC','Noto Sans CJK SC','Noto Sans SC',serif;font-size:10.5pt;"
    "line-height:1.55;color:#111;}"
    "h1{font-size:17pt;margin:0 0 2pt 0;font-family:'Noto Sans CJK SC',sans-serif;}"
    ".sub{color:#555;font-size:9pt;margin:0 0 10pt 0;padding-bottom:6pt;border-bottom:1.5pt solid #21AFF3;}"
    "h2{font-size:11.5pt;font-family:'Noto Sans CJK SC',sans-serif;color:#0F6FA0;margin:14pt 0 6pt 0;"
    "padding-bottom:2pt;border-bottom:0.6pt solid #9cc9e0;break-after:avoid;page-break-after:avoid;}"
    ".frame{margin:0 0 9pt 0;}"
    ".case{margin:0 0 5pt 0;padding:4pt 6pt;background:#f3f3f3;border-radius:3pt;}"
    ".q{break-inside:avoid;page-break-inside:avoid;margin:0 0 8pt 0;padding-bottom:6pt;"
    "border-bottom:0.5pt dashed #ccc;}"
    ".stem{margin:0 0 3pt 0;}"
    ".no{font-weight:bold;margin-right:4pt;}"
    ".choices{margin:0 0 4pt 1.6em;padding:0;list-style:none;}"
    ".choices li{margin:0;}"
    ".letter{display:inline-block;min-width:1.6em;}"
    ".right .letter{font-weight:bold;color:#0F6FA0;}"
    ".answer{margin:3pt 0 0 0;padding:4pt 7pt;background:#e8f4fb;border-left:3pt solid #21AFF3;}"
    ".answer p{margin:0;}"
    ".label{font-weight:bold;font-family:'Noto Sans CJK SC',sans-serif;}"
    ".note{margin:4pt 0 0 0;padding:4pt 7pt;background:#fff6dc;border-left:3pt solid #e0a800;}"
    ".note .text{white-space:pre-wrap;}"
    "img{max-width:100%;}table{border-collapse:collapse;}td,th{border:0.5pt solid #999;padding:1pt 4pt;}");

// One row of the list's tree statement: its id, its parent's id (from ICO_TREE_ID), the type
// passed to walkNode and the title used in paths.
struct Node {
    qint64 treeId = 0;
    qint64 parentId = 0;
    qint64 levelType = 0;
    QString title;
};

// Writes the questions of the nodes handed to it as print markup, numbering them through the document.
class PrintWriter : public QuestionSink {
public:
    PrintWriter(CollectionStore& store, bool withNotes) : store_(store), withNotes_(withNotes) {}

    // The case text waits for the frame's first question. A frame without case text stores an
    // empty string, which prints nothing.
    void openFrame(const std::optional<QString>& caseText) override {
        out += u"<div class=\"frame\">";
        caseText_ = caseText.value_or(QString());
    }

    void question(const CollectedQuestion& q) override {
        // The count runs across all nodes: after three questions in earlier nodes, the next node's
        // first question is numbered 4.
        ++count;
        out += u"<div class=\"q\">";
        // The node's heading and the case go with their first question, so that a page break cannot part them.
        if (headingDue_) {
            out += u"<h2>";
            appendEscapedText(out, heading_);
            out += u"</h2>";
            headingDue_ = false;
        }
        // The case text is cleared once printed, so only the frame's first question carries it.
        if (!caseText_.isEmpty()) {
            out += u"<div class=\"case\">";
            appendCleanBankHtml(out, caseText_);
            out += u"</div>";
            caseText_.clear();
        }
        out += u"<div class=\"stem\"><span class=\"no\">";
        out += QString::number(count);
        out += u".</span>";
        appendCleanBankHtml(out, q.stem);
        out += u"</div>";
        QString right;
        // Choices are listed only for a question with a choice input. The right letters are still
        // gathered below from whatever choices the question has.
        if (q.input != renderers::ChoiceInput::None && !q.choices.isEmpty()) {
            out += u"<ul class=\"choices\">";
            for (const renderers::Choice& c : q.choices) {
                out += c.right ? u"<li class=\"right\"><span class=\"letter\">" : u"<li><span class=\"letter\">";
                appendCleanBankHtml(out, c.letter);
                out += u".</span>";
                appendCleanBankHtml(out, c.text);
                out += u"</li>";
            }
            out += u"</ul>";
        }
        // Right letters are joined in choice order: choices A and C marked right give "AC".
        for (const renderers::Choice& c : q.choices) {
            if (c.right) {
                right += c.letter;
            }
        }
        // The answer box appears when there is a right letter or an explanation that
        // showsExplanation accepts. With neither, it is left out.
        const bool explained = renderers::showsExplanation(q.explain);
        if (!right.isEmpty() || explained) {
            out += u"<div class=\"answer\">";
            if (!right.isEmpty()) {
                out += u"<p><span class=\"label\">正确答案：</span>";
                appendCleanBankHtml(out, right);
                out += u"</p>";
            }
            if (explained) {
                out += u"<p><span class=\"label\">答案解析：</span>";
                appendCleanBankHtml(out, q.explain);
                out += u"</p>";
            }
            out += u"</div>";
        }
        // build() turns notes on only for store::Note. A note that reads empty still prints its
        // labelled box.
        if (withNotes_) {
            // The note is the user's own text: shown as typed, line breaks kept.
            const QString note = store_.ReadNote(q.id);
            out += u"<div class=\"note\"><span class=\"label\">我的笔记：</span><div class=\"text\">";
            appendEscapedText(out, note);
            out += u"</div></div>";
        }
        out += u"</div>";
    }

    void closeFrame() override { out += u"</div>"; }

    // The heading of the node whose questions come next; a node without questions shows none.
    void startSection(const QString& heading) {
        heading_ = heading;
        headingDue_ = true;
    }

    QString out;
    int count = 0;

private:
    CollectionStore& store_;
    bool withNotes_;
    QString heading_;
    bool headingDue_ = false;
    QString caseText_;
};

// The list's nodes as the collections tree shows them: a row whose parent is not among the rows is a top node;
// children in row order. A node met twice (a loop or a repeated id) is walked once.
QList<Node> bottomNodesInTreeOrder(const QList<Node>& nodes, QHash<qint64, QString>& paths) {
    // These are the ids present among the rows. A parent id outside this set makes its row a top
    // node.
    QSet<qint64> ids;
    for (const Node& n : nodes) {
        ids.insert(n.treeId);
    }
    QHash<qint64, QList<int>> children;
    QList<int> tops;
    for (int i = 0; i < nodes.size(); ++i) {
        // A row naming itself as its parent is a top node as well, so it is never filed as its own
        // child.
        if (ids.contains(nodes[i].parentId) && nodes[i].parentId != nodes[i].treeId) {
            children[nodes[i].parentId].append(i);
        } else {
            tops.append(i);
        }
    }
    QList<Node> bottoms;
    QSet<qint64> seen;
    struct Step {
        int index;
        QString path;
    };
    QList<Step> stack;
    // Tops are pushed in reverse so the first one is popped first. Children are pushed the same
    // way below, which gives a depth-first walk in row order.
    for (auto it = tops.crbegin(); it != tops.crend(); ++it) {
        stack.append({*it, QString()});
    }
    while (!stack.isEmpty()) {
        const Step step = stack.takeLast();
        const Node& node = nodes[step.index];
        // When several rows share an id, only the first one popped is walked. They share one
        // children list, keyed by that id.
        if (seen.contains(node.treeId)) {
            continue;
        }
        seen.insert(node.treeId);
        // Titles are joined with " › ": a top node "Chapter" over "Section" gives "Chapter ›
        // Section".
        const QString path = step.path.isEmpty() ? node.title : step.path + QStringLiteral(" › ") + node.title;
        const QList<int> below = children.value(node.treeId);
        // Only childless nodes become bottoms, and only bottoms get an entry in paths.
        if (below.isEmpty()) {
            bottoms.append(node);
            paths.insert(node.treeId, path);
            continue;
        }
        for (auto it = below.crbegin(); it != below.crend(); ++it) {
            stack.append({*it, path});
        }
    }
    return bottoms;
}

} // namespace

QString ListPrint::listName(store::FunctionType list) {
    switch (list) {
    case store::Note:
        return QStringLiteral("学习笔记");
    case store::WrongAnswer:
        return QStringLiteral("错题题库");
    case store::SearchHit:
        return QStringLiteral("试题查询");
    case store::Consolidate:
        return QStringLiteral("需巩固");
    case store::Favourite:
    // Any type not named above falls through to the favourites' name.
    default:
        return QStringLiteral("我的收藏");
    }
}

ListPrint::Document ListPrint::build(store::FunctionType list, const QString& appPath, const QDateTime& when) const {
    QList<Node> nodes;
    {
        // The query is scoped to this block, so it ends before the pages walk the nodes.
        store::Query tree(dm_.connection(), QStringLiteral("printTree"));
        tree.open(CollectionEntry::of(list).treeStatement);
        for (tree.first(); !tree.eof(); tree.next()) {
            nodes.append({tree.number(QStringLiteral("TREE_ID")), tree.number(QStringLiteral("ICO_TREE_ID")),
                          tree.number(QStringLiteral("LEVEL_TYPE")), tree.text(QStringLiteral("TREE_TITLE"))});
        }
    }
    QHash<qint64, QString> paths;
    const QList<Node> bottoms = bottomNodesInTreeOrder(nodes, paths);

    CollectionStore store(dm_);
    CollectionPages pages(dm_);
    // Notes are printed only for the notes list.
    PrintWriter writer(store, list == store::Note);
    for (const Node& node : bottoms) {
        // The heading is emitted only when walkNode hands the writer a question, so a node without
        // questions leaves no heading.
        writer.startSection(paths.value(node.treeId));
        pages.walkNode(node.levelType, node.treeId, list, writer);
    }

    const QString title = listName(list);
    Document doc;
    doc.questions = writer.count;
    // Room is reserved for the writer's markup plus the head and style, so the appends below
    // seldom reallocate.
    doc.html.reserve(writer.out.size() + 4096);
    doc.html += u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><base href=\"";
    // The base address is the program folder as a file URL, so relative picture paths in the bank
    // text resolve against it.
    pages::appendAttributeText(doc.html, QUrl::fromLocalFile(appPath).toString(QUrl::FullyEncoded));
    doc.html += u"\"><title>";
    doc.html += title;
    doc.html += u"</title><style>";
    doc.html += kPrintStyle;
    doc.html += u"</style></head><body><h1>";
    doc.html += title;
    doc.html += u"</h1><div class=\"sub\">共 ";
    doc.html += QString::number(writer.count);
    doc.html += u" 题";
    // An invalid time leaves out the export stamp, so the line shows only the question count.
    if (when.isValid()) {
        doc.html += u" · 导出于 ";
        doc.html += when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    doc.html += u"</div>";
    doc.html += writer.out;
    doc.html += u"</body></html>";
    return doc;
}

} // namespace collections
