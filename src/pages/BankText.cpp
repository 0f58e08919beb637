#include "pages/BankText.h"

#include "pages/PageCommand.h"

#include <QByteArray>
#include <QUrl>

#include <gumbo.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace pages {

namespace {

enum class Treatment {
    Keep,   // the element with its allowed attributes
    Unwrap, // its content without the element
    Drop,   // neither element nor content
};

Treatment treatment(const GumboNode* node) {
    if (node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML) {
        return Treatment::Drop; // SVG and MathML can carry scripts and links of their own
    }
    switch (node->v.element.tag) {
    case GUMBO_TAG_A:
    case GUMBO_TAG_ABBR:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_B:
    case GUMBO_TAG_BDI:
    case GUMBO_TAG_BDO:
    case GUMBO_TAG_BIG:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_CITE:
    case GUMBO_TAG_CODE:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_COLGROUP:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DEL:
    case GUMBO_TAG_DFN:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_EM:
    case GUMBO_TAG_FONT:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_I:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INS:
    case GUMBO_TAG_KBD:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_MARK:
    case GUMBO_TAG_NOBR:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_P:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_Q:
    case GUMBO_TAG_RP:
    case GUMBO_TAG_RT:
    case GUMBO_TAG_RUBY:
    case GUMBO_TAG_S:
    case GUMBO_TAG_SAMP:
    case GUMBO_TAG_SMALL:
    case GUMBO_TAG_SPAN:
    case GUMBO_TAG_STRIKE:
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_SUB:
    case GUMBO_TAG_SUP:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TT:
    case GUMBO_TAG_U:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_VAR:
    case GUMBO_TAG_WBR:
        return Treatment::Keep;
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_FRAMESET:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_APPLET:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_META:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_MATH:
    case GUMBO_TAG_CANVAS:
    case GUMBO_TAG_AUDIO:
    case GUMBO_TAG_VIDEO:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_DATALIST:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_MAP:
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_MENUITEM:
        return Treatment::Drop;
    default:
        // Forms and their controls (form, input, button, textarea, label...), html/body and unknown tags: the
        // text stays, the element goes.
        return Treatment::Unwrap;
    }
}

bool isVoid(GumboTag tag) {
    return tag == GUMBO_TAG_BR || tag == GUMBO_TAG_HR || tag == GUMBO_TAG_IMG || tag == GUMBO_TAG_COL ||
           tag == GUMBO_TAG_WBR;
}

// Attributes that only shape how the text looks.
bool isPresentational(QLatin1StringView name) {
    static constexpr QLatin1StringView kNames[] = {
        QLatin1StringView("title"),   QLatin1StringView("alt"),         QLatin1StringView("width"),
        QLatin1StringView("height"),  QLatin1StringView("align"),       QLatin1StringView("valign"),
        QLatin1StringView("border"),  QLatin1StringView("cellpadding"), QLatin1StringView("cellspacing"),
        QLatin1StringView("colspan"), QLatin1StringView("rowspan"),     QLatin1StringView("bgcolor"),
        QLatin1StringView("color"),   QLatin1StringView("face"),        QLatin1StringView("size"),
        QLatin1StringView("dir"),     QLatin1StringView("lang"),        QLatin1StringView("span"),
        QLatin1StringView("nowrap"),  QLatin1StringView("start"),       QLatin1StringView("type"),
        QLatin1StringView("hspace"),  QLatin1StringView("vspace"),      QLatin1StringView("frame"),
        QLatin1StringView("rules"),   QLatin1StringView("summary"),     QLatin1StringView("scope"),
        QLatin1StringView("abbr"),    QLatin1StringView("char"),        QLatin1StringView("charoff"),
        QLatin1StringView("clear"),   QLatin1StringView("datetime"),    QLatin1StringView("reversed"),
    };
    for (QLatin1StringView n : kNames) {
        if (n == name) {
            return true;
        }
    }
    return false;
}

// Browsers drop tabs and line breaks inside addresses and blanks around them; "java\tscript:" is "javascript:".
QString compactAddress(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c.unicode() > 0x20 && c.unicode() != 0x7f) {
            out += c;
        }
    }
    return out;
}

// Relative addresses (pictures under images/), http(s) and, for links, mailto. A link to a page command address is
// no link: a click on it would send the command.
bool isSafeAddress(const QString& value, bool link) {
    const QString address = compactAddress(value);
    qsizetype colon = -1;
    for (qsizetype i = 0; i < address.size(); ++i) {
        const QChar c = address.at(i);
        if (c == u':') {
            colon = i;
            break;
        }
        if (c == u'/' || c == u'?' || c == u'#') {
            break;
        }
    }
    if (colon < 0) {
        return !address.startsWith(u"//"); // scheme-relative would become file://host/ under the page's base
    }
    const QString scheme = address.left(colon).toLower();
    if (link && scheme == u"mailto") {
        return true;
    }
    if (scheme != u"http" && scheme != u"https") {
        return false;
    }
    if (!link) {
        return true;
    }
    // Whatever port, user part or path follows, the engine may reduce it to the bare host: judge the host alone.
    const QUrl url(address);
    return !url.isValid() || url.host().isEmpty() ||
           !parsePageCommand(QString(QStringLiteral("http://") + url.host())).isCommand();
}

// Style values that load or run something, or that hide it behind escapes or comments, are dropped whole.
bool isSafeStyle(const QString& value) {
    const QString compact = compactAddress(value).toLower();
    static constexpr QLatin1StringView kBad[] = {
        QLatin1StringView("url("),     QLatin1StringView("expression"), QLatin1StringView("javascript"),
        QLatin1StringView("vbscript"), QLatin1StringView("behavior"),   QLatin1StringView("binding"),
        QLatin1StringView("@import"),  QLatin1StringView("\\"),         QLatin1StringView("/*"),
        QLatin1StringView("image("),   QLatin1StringView("image-set"),
    };
    for (QLatin1StringView bad : kBad) {
        if (compact.contains(bad)) {
            return false;
        }
    }
    return true;
}

void appendAttributes(QString& out, const GumboElement& element) {
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        const QLatin1StringView name(attribute->name); // gumbo gives names in lower case
        const QString value = QString::fromUtf8(attribute->value);
        bool keep = false;
        if (name == QLatin1StringView("style")) {
            keep = isSafeStyle(value);
        } else if (name == QLatin1StringView("href")) {
            keep = element.tag == GUMBO_TAG_A && isSafeAddress(value, true);
        } else if (name == QLatin1StringView("src")) {
            keep = element.tag == GUMBO_TAG_IMG && isSafeAddress(value, false);
        } else {
            keep = isPresentational(name);
        }
        if (keep) {
            out += u' ';
            out += name;
            out += u"=\"";
            appendAttributeText(out, value);
            out += u'"';
        }
    }
}

// An element whose content is still being written, with the end tag that follows its content (none when unwrapped).
struct OpenElement {
    const GumboVector* children;
    unsigned next = 0;
    const char* endTag = nullptr;
};

// Written without recursion: nesting depth is up to the bank text.
void appendNodes(QString& out, const GumboVector& top) {
    std::vector<OpenElement> stack{{&top, 0, nullptr}};
    while (!stack.empty()) {
        OpenElement& open = stack.back();
        if (open.next >= open.children->length) {
            if (open.endTag) {
                out += u"</";
                out += QLatin1StringView(open.endTag);
                out += u'>';
            }
            stack.pop_back();
            continue;
        }
        const auto* node = static_cast<const GumboNode*>(open.children->data[open.next++]);
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            appendEscapedText(out, QString::fromUtf8(node->v.text.text));
            break;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const Treatment t = treatment(node);
            if (t == Treatment::Drop) {
                break;
            }
            if (t == Treatment::Unwrap) {
                stack.push_back({&node->v.element.children, 0, nullptr});
                break;
            }
            const char* name = gumbo_normalized_tagname(node->v.element.tag);
            out += u'<';
            out += QLatin1StringView(name);
            appendAttributes(out, node->v.element);
            out += u'>';
            if (!isVoid(node->v.element.tag)) {
                stack.push_back({&node->v.element.children, 0, name});
            }
            break;
        }
        default: // comments, doctypes
            break;
        }
    }
}

// The parser's tree and its clean-up recurse by nesting depth; beyond this many tags left open the text is shown as
// plain text instead. Real texts stay far below it (void elements such as <br> do not count).
constexpr qsizetype kMaxOpenTags = 4000;

bool nestsTooDeeply(const QString& text) {
    qsizetype open = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (text.at(i) != u'<') {
            continue;
        }
        const QChar next = text.at(i + 1);
        if (next == u'/') {
            open = std::max<qsizetype>(0, open - 1);
        } else if (next.isLetter()) {
            const QStringView rest = QStringView(text).mid(i + 1, 4);
            const bool isVoidTag =
                rest.startsWith(u"br", Qt::CaseInsensitive) || rest.startsWith(u"img", Qt::CaseInsensitive) ||
                rest.startsWith(u"hr", Qt::CaseInsensitive) || rest.startsWith(u"wbr", Qt::CaseInsensitive) ||
                rest.startsWith(u"inpu", Qt::CaseInsensitive) || rest.startsWith(u"meta", Qt::CaseInsensitive);
            if (!isVoidTag && ++open > kMaxOpenTags) {
                return true;
            }
        }
    }
    return false;
}

// Most bank texts carry only light formatting: balanced tags of a few kinds, spans, fonts and pictures, with
// attributes the parser's way would keep as they are, and a few entities. Such a text is already clean and balanced
// and goes in as it is, without the parser. Anything else (another tag, an attribute that would go or be rewritten,
// upper case, a misnested or unclosed tag, another entity) takes the parser's way.
bool isSimpleTag(QStringView name) {
    static constexpr QStringView kTags[] = {u"b",     u"i",   u"u", u"s",  u"em", u"strong", u"sup",  u"sub",
                                            u"small", u"big", u"p", u"ul", u"ol", u"li",     u"span", u"font"};
    for (QStringView t : kTags) {
        if (t == name) {
            return true;
        }
    }
    return false;
}

bool isSimpleEntity(QStringView entity) {
    static constexpr QStringView kNamed[] = {u"nbsp",  u"amp",    u"lt",  u"gt",    u"quot",  u"apos",  u"middot",
                                             u"times", u"plusmn", u"deg", u"micro", u"ldquo", u"rdquo", u"hellip"};
    if (entity.startsWith(u'#')) {
        const QStringView digits = entity.mid(1);
        return !digits.isEmpty() && digits.size() <= 6 &&
               std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    }
    return std::find(std::begin(kNamed), std::end(kNamed), entity) != std::end(kNamed);
}

// Attributes as the parser's way writes back those it keeps: each one blank, a lower-case name, '=' and a value in
// double quotes that needs no escaping; none twice; every one of them kept.
bool hasKeptAttributes(QStringView tag, QStringView attributes) {
    std::vector<QStringView> names;
    qsizetype at = 0;
    while (at < attributes.size()) {
        if (attributes.at(at) != u' ') {
            return false;
        }
        const qsizetype equals = attributes.indexOf(u"=\"", at + 1);
        if (equals < 0) {
            return false;
        }
        const QStringView name = attributes.mid(at + 1, equals - at - 1);
        const qsizetype close = attributes.indexOf(u'"', equals + 2);
        if (name.isEmpty() || close < 0 ||
            !std::all_of(name.begin(), name.end(), [](QChar c) { return c >= u'a' && c <= u'z'; }) ||
            std::find(names.begin(), names.end(), name) != names.end()) {
            return false;
        }
        const QStringView value = attributes.mid(equals + 2, close - equals - 2);
        if (value.contains(u'&') || value.contains(u'<') || value.contains(u'>')) {
            return false;
        }
        const QString latin = name.toString();
        bool kept = false;
        if (name == u"style") {
            kept = isSafeStyle(value.toString());
        } else if (name == u"src") {
            kept = tag == u"img" && isSafeAddress(value.toString(), false);
        } else if (name != u"href") {
            kept = isPresentational(QLatin1StringView(latin.toLatin1()));
        }
        if (!kept) {
            return false;
        }
        names.push_back(name);
        at = close + 1;
    }
    return true;
}

bool isSimpleMarkup(QStringView text) {
    std::vector<QStringView> open;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'&') {
            const qsizetype end = text.indexOf(u';', i + 1);
            if (end < 0 || end - i > 8 || !isSimpleEntity(text.mid(i + 1, end - i - 1))) {
                return false;
            }
            i = end;
            continue;
        }
        if (c != u'<') {
            continue;
        }
        const qsizetype end = text.indexOf(u'>', i + 1);
        if (end < 0) {
            return false;
        }
        QStringView tag = text.mid(i + 1, end - i - 1);
        i = end;
        if (tag == u"br" || tag == u"br/" || tag == u"br /") {
            continue;
        }
        const bool closing = tag.startsWith(u'/');
        if (closing) {
            tag = tag.mid(1);
        }
        const qsizetype blank = tag.indexOf(u' ');
        if (blank >= 0) {
            if (closing || !hasKeptAttributes(tag.left(blank), tag.mid(blank))) {
                return false;
            }
            tag = tag.left(blank);
        }
        if (tag == u"img" && !closing) {
            continue; // a picture has no end tag
        }
        if (!isSimpleTag(tag)) {
            return false;
        }
        if (!closing) {
            open.push_back(tag);
        } else if (open.empty() || open.back() != tag) {
            return false;
        } else {
            open.pop_back();
        }
    }
    return open.empty();
}

struct OutputDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

// Text as HTML: the markup characters always; the double quote too inside an attribute value.
void appendEscaped(QString& out, QStringView text, bool inAttribute) {
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            if (inAttribute) {
                out += u"&quot;";
                break;
            }
            out += c;
            break;
        default:
            out += c;
        }
    }
}

} // namespace

void appendEscapedText(QString& out, QStringView text) {
    appendEscaped(out, text, false);
}

void appendAttributeText(QString& out, QStringView text) {
    appendEscaped(out, text, true);
}

void appendCleanBankHtml(QString& out, const QString& text) {
    if ((!text.contains(u'<') && !text.contains(u'&')) || isSimpleMarkup(text)) {
        out += text;
        return;
    }
    if (nestsTooDeeply(text)) {
        appendEscapedText(out, text);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    options.fragment_context = GUMBO_TAG_DIV;
    const std::unique_ptr<GumboOutput, OutputDeleter> parsed(
        gumbo_parse_with_options(&options, utf8.constData(), static_cast<size_t>(utf8.size())));
    if (!parsed || !parsed->root) {
        appendEscapedText(out, text);
        return;
    }
    // In a fragment parse the root html element holds the fragment's nodes.
    appendNodes(out, parsed->root->v.element.children);
}

QString cleanBankHtml(const QString& text) {
    if ((!text.contains(u'<') && !text.contains(u'&')) || isSimpleMarkup(text)) {
        return text;
    }
    QString out;
    out.reserve(text.size());
    appendCleanBankHtml(out, text);
    return out;
}

} // namespace pages
