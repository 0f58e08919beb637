#include "pages/ContentCuts.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pages {

namespace {

// The scan follows the HTML tokenizer closely enough to find tags, and keeps the elements left open. Where the
// parser would close more than the scan (implied end tags), the scan stays more cautious; where it would close less
// (an end tag outside its scope), the scan ignores the end tag as the parser does.

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isVoid(std::string_view name) {
    return isOneOf(name, {"br", "input", "img", "hr", "wbr", "meta", "link", "area", "base", "basefont", "bgsound",
                          "col", "embed", "keygen", "param", "source", "track"});
}

// Their text up to their own end tag is no markup.
bool isRawText(std::string_view name) {
    return isOneOf(name, {"style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"});
}

// Elements whose pieces, appended, could make another document than the whole text parsed at once.
bool isRefused(std::string_view name) {
    return isOneOf(name, {"script", "noscript", "plaintext", "template", "svg", "math", "form", "html", "head", "body",
                          "frameset", "frame"});
}

// Formatting that the parser reopens after an element that closed it implicitly.
bool isFormatting(std::string_view name) {
    return isOneOf(name,
                   {"b", "i", "u", "s", "a", "em", "strong", "font", "small", "big", "code", "tt", "strike", "nobr"});
}

// An end tag does not reach an element outside one of these.
bool isScopeBoundary(std::string_view name) {
    return isOneOf(name, {"table", "td", "th", "caption", "applet", "marquee", "object", "html", "template"});
}

bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

class Scanner {
public:
    explicit Scanner(QStringView text) : text_(text), size_(text.size()) {}

    // Reads the tag name at i (lower case); returns the offset after it.
    qsizetype readName(qsizetype i, std::string& name) const {
        name.clear();
        for (; i < size_; ++i) {
            const char16_t c = text_[i].unicode();
            if (isSpace(c) || c == u'/' || c == u'>') {
                break;
            }
            if (c < 0x80) {
                name += static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
            } else { // no element of interest; kept apart from every ASCII name
                name += '\x80';
                name += static_cast<char>(c >> 8);
                name += static_cast<char>(c & 0xff);
            }
        }
        return i;
    }

    // Skips the attributes after a tag name; the offset after the tag's '>', or -1 when the text ends inside it.
    qsizetype skipAttributes(qsizetype i) const {
        for (;;) {
            i = skipSpace(i);
            if (i >= size_) {
                return -1;
            }
            char16_t c = text_[i].unicode();
            if (c == u'>') {
                return i + 1;
            }
            if (c == u'/') {
                ++i;
                continue;
            }
            for (++i; i < size_; ++i) { // the name; its first character may be anything, '=' included
                c = text_[i].unicode();
                if (isSpace(c) || c == u'/' || c == u'>' || c == u'=') {
                    break;
                }
            }
            i = skipSpace(i);
            if (i >= size_) {
                return -1;
            }
            if (text_[i] != u'=') {
                continue;
            }
            i = skipSpace(i + 1);
            if (i >= size_) {
                return -1;
            }
            c = text_[i].unicode();
            if (c == u'"' || c == u'\'') {
                const qsizetype end = text_.indexOf(QChar(c), i + 1);
                if (end < 0) {
                    return -1;
                }
                i = end + 1;
            } else {
                while (i < size_ && !isSpace(text_[i].unicode()) && text_[i] != u'>') {
                    ++i;
                }
            }
        }
    }

    // The offset after the end tag of a raw-text element `name` that starts at i, or -1 when there is none.
    qsizetype skipRawText(qsizetype i, const std::string& name) const {
        std::string found;
        for (;;) {
            i = text_.indexOf(QLatin1StringView("</"), i);
            if (i < 0) {
                return -1;
            }
            const qsizetype after = readName(i + 2, found);
            if (found == name) {
                return skipAttributes(after);
            }
            i += 2;
        }
    }

private:
    qsizetype skipSpace(qsizetype i) const {
        while (i < size_ && isSpace(text_[i].unicode())) {
            ++i;
        }
        return i;
    }

    QStringView text_;
    qsizetype size_;
};

// Closes `name` as the parser would; false when that closes formatting the parser would carry on.
bool close(std::vector<std::string>& open, const std::string& name) {
    for (auto k = open.size(); k-- > 0;) {
        if (open[k] == name) {
            const bool carried = std::any_of(open.begin() + qsizetype(k) + 1, open.end(),
                                             [](const std::string& e) { return isFormatting(e); });
            open.resize(k);
            return !carried;
        }
        if (isScopeBoundary(open[k])) {
            return true; // out of scope: ignored
        }
    }
    return true; // nothing to close: ignored
}

} // namespace

QList<qsizetype> contentCuts(QStringView content, qsizetype firstChars, qsizetype pieceChars) {
    const qsizetype size = content.size();
    if (size <= firstChars) {
        return {};
    }
    const Scanner scan(content);
    QList<qsizetype> cuts;
    std::vector<std::string> open;
    std::string name;
    qsizetype next = std::max<qsizetype>(firstChars, 1); // the next cut lies at or after this offset
    qsizetype i = 0;
    while ((i = content.indexOf(u'<', i)) >= 0 && i + 1 < size) {
        const qsizetype tag = i;
        const char16_t c = content[tag + 1].unicode();
        if (isLetter(c)) {
            i = scan.readName(tag + 1, name);
            if (isRefused(name)) {
                return {};
            }
            if (open.empty() && tag >= next) {
                cuts.append(tag);
                next = tag + std::max<qsizetype>(pieceChars, 1);
            }
            i = scan.skipAttributes(i);
            if (i < 0) {
                break; // the text ends inside the tag, which the parser drops
            }
            if (isRawText(name)) {
                i = scan.skipRawText(i, name);
                if (i < 0) {
                    break; // the rest is the element's text
                }
            } else if (!isVoid(name)) {
                open.push_back(name);
            }
        } else if (c == u'/' && tag + 2 < size && isLetter(content[tag + 2].unicode())) {
            i = scan.readName(tag + 2, name);
            if (isRefused(name) || !close(open, name)) {
                return {};
            }
            i = scan.skipAttributes(i);
            if (i < 0) {
                break;
            }
        } else if (c == u'!' || c == u'?' || c == u'/') {
            return {}; // comments, declarations, bogus end tags
        } else {
            i = tag + 1; // a '<' of the text
        }
    }
    return cuts;
}

} // namespace pages
