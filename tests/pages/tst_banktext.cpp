/*
 * Checks pages::cleanBankHtml, which turns question-bank HTML into page HTML, and the two escaping
 * helpers beside it. A data table pairs each bank input with the page text expected from it; clean
 * asserts that output and also that cleaning the output again returns it unchanged. The other
 * slots check that text without markup comes back as the very same shared string, that nesting too
 * deep to parse is shown as escaped text, and which characters each escaping helper turns into
 * entities.
 */
#include "pages/BankText.h"

#include <QtTest>

// Bank text in, page text out: what is kept, what goes, and that the result is balanced.
class TestBankText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clean_data();
    void clean();
    void plainTextIsUntouched();
    void deepNestingIsShownAsText();
    void attributeText();
};

void TestBankText::clean_data() {
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QString>("page");

    // Adds one named row of bank text and expected page text to the clean table.
    const auto row = [](const char* name, const QString& bank, const QString& page) {
        QTest::newRow(name) << bank << page;
    };
    // Formatting, pictures, tables and links stay.
    // Light formatting goes in as written, without the parser.
    row("formatting", "<b>阿司匹林</b>的<i>作用</i>H<sub>2</sub>O m<sup>2</sup><br/>下一行&nbsp;&#8451;",
        "<b>阿司匹林</b>的<i>作用</i>H<sub>2</sub>O m<sup>2</sup><br/>下一行&nbsp;&#8451;");
    row("paragraphs and lists", "<p>一</p><ul><li>甲</li><li>乙</li></ul>", "<p>一</p><ul><li>甲</li><li>乙</li></ul>");
    // The upper-case tag name comes out lower-case, while the style on the sub element is kept.
    row("formatting through the parser", "<B>粗</B><br>H<sub style=\"color:red\">2</sub>",
        "<b>粗</b><br>H<sub style=\"color:red\">2</sub>");
    // End tags in the wrong order are put back in nesting order.
    row("misnested formatting", "<b><i>x</b></i>", "<b><i>x</i></b>");
    // A new paragraph closes the open one.
    row("unclosed paragraph", "<p>一<p>二", "<p>一</p><p>二</p>");
    row("font and style", "<font color=\"red\" size=\"3\" face=\"宋体\">红</font><span style=\"color:blue\">蓝</span>",
        "<font color=\"red\" size=\"3\" face=\"宋体\">红</font><span style=\"color:blue\">蓝</span>");
    row("picture", "<img src=\"images/a1.png\" width=\"20\" alt=\"图\">",
        "<img src=\"images/a1.png\" width=\"20\" alt=\"图\">");
    // Spans, fonts and pictures whose attributes all stay as written also go in without the parser; any attribute
    // the parser would drop or rewrite sends the text its way.
    row("kept attributes as written", "<p>甲<img src=\"images/a.png\" alt=\"图\">乙<b style=\"color:red\">粗</b></p>",
        "<p>甲<img src=\"images/a.png\" alt=\"图\">乙<b style=\"color:red\">粗</b></p>");
    // Of two equal attributes only the first is kept.
    row("attribute twice", "<span style=\"color:red\" style=\"color:blue\">x</span>",
        "<span style=\"color:red\">x</span>");
    // Attribute names are lower-cased and values always come out in double quotes.
    row("attribute in upper case", "<span STYLE=\"color:red\">x</span>", "<span style=\"color:red\">x</span>");
    row("attribute in single quotes", "<span style='color:red'>x</span>", "<span style=\"color:red\">x</span>");
    // The self-closing slash is dropped.
    row("picture closed by itself", "<img src=\"images/a.png\"/>", "<img src=\"images/a.png\">");
    // Only the src with a script address goes; the alt on the same picture stays.
    row("picture from a script address", "<img src=\"javascript:x\" alt=\"a\">", "<img alt=\"a\">");
    row("entity in an attribute", "<span title=\"a&quot;b\">x</span>", "<span title=\"a&quot;b\">x</span>");
    // Unquoted values get quotes and the rows are wrapped in tbody.
    row("table", "<table border=1><tr><td colspan=2>甲</td></tr></table>",
        "<table border=\"1\"><tbody><tr><td colspan=\"2\">甲</td></tr></tbody></table>");
    row("link", "<a href=\"http://statistics.gov.cn/\">统计</a>", "<a href=\"http://statistics.gov.cn/\">统计</a>");
    // &nbsp with or without its semicolon becomes the U+00A0 character, while &amp;, &lt; and &gt;
    // stay escaped.
    row("entities", "A&amp;B &lt;x&gt; &nbsp;1&nbsp2", QStringLiteral("A&amp;B &lt;x&gt; \u00a01\u00a02"));
    row("bare ampersand", "A&B", "A&amp;B");
    row("bare less-than", "a < b", "a &lt; b");
    // Quotes in text are left alone, as appendEscapedText below does.
    row("quotes in text", "\"作用\" 'x'", "\"作用\" 'x'");

    // Unbalanced markup is balanced within the text: nothing reaches beyond it.
    row("unclosed div", "<div>解析", "<div>解析</div>");
    row("unclosed bold", "<b>粗", "<b>粗</b>");
    // End tags with nothing to close are dropped and the text around them is joined.
    row("stray end tags", "文</div></span></td>字", "文字");
    // An unclosed textarea swallows the rest as text, so the bold tags come out escaped and the
    // textarea itself goes.
    row("unclosed textarea", "前<textarea>后<b>x</b>", "前后&lt;b&gt;x&lt;/b&gt;");
    // An unclosed comment, like an unclosed title below, drops everything after it.
    row("unclosed comment", "前<!-- 后", "前");
    row("unclosed title", "前<title>后", "前");

    // Active content goes.
    row("script", "A<script>alert(1)</script>B", "AB");
    row("unclosed script", "A<script>alert(1)", "A");
    row("style element", "A<style>body{display:none}</style>B", "AB");
    row("event handler", "<img src=\"images/x.png\" onerror=\"alert(1)\">", "<img src=\"images/x.png\">");
    row("event handler upper case", "<b ONMOUSEOVER=\"x()\">b</b>", "<b>b</b>");
    row("javascript link", "<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>");
    // A tab inside the scheme, an entity for its first letter, and a leading space with upper case
    // each still lose the href.
    row("javascript link with tab", "<a href=\"java\tscript:alert(1)\">x</a>", "<a>x</a>");
    row("javascript link with entity", "<a href=\"&#106;avascript:alert(1)\">x</a>", "<a>x</a>");
    row("javascript upper case", "<a href=\" JAVASCRIPT:alert(1)\">x</a>", "<a>x</a>");
    row("vbscript link", "<a href=\"vbscript:x\">x</a>", "<a>x</a>");
    // Data, file and scheme-relative addresses lose their src or href, leaving the bare element.
    row("data picture", "<img src=\"data:image/png;base64,AAAA\">", "<img>");
    row("data link", "<a href=\"data:text/html,<script>x</script>\">x</a>", "<a>x</a>");
    row("file picture", "<img src=\"file:///etc/hostname\">", "<img>");
    row("scheme-relative picture", "<img src=\"//host/x.png\">", "<img>");
    // Links to these hosts lose their href in any case, with a port, and in full-width letters,
    // while the ordinary link above keeps its own.
    row("command link", "<a href=\"http://ctfk12\">收藏</a>", "<a>收藏</a>");
    row("command link with port", "<a href=\"http://stat1_12:80/\">x</a>", "<a>x</a>");
    row("command link upper case", "<a href=\"HTTP://CTFK12/\">x</a>", "<a>x</a>");
    row("command link full-width", QStringLiteral("<a href=\"http://ｃｔｆｋ12/\">x</a>"), "<a>x</a>");
    // The address stays and only target goes.
    row("link target", "<a href=\"http://example.com/\" target=\"_blank\">x</a>",
        "<a href=\"http://example.com/\">x</a>");
    row("meta refresh", "<meta http-equiv=\"refresh\" content=\"0;url=http://x\">A", "A");
    row("base", "<base href=\"http://evil/\">A", "A");
    row("iframe", "<iframe src=\"http://x\"></iframe>A", "A");
    row("object and embed", "<object data=\"x\"><embed src=\"y\"></object>A", "A");
    // Form controls go, but the button's text is kept.
    row("form", "<form action=\"http://ctfk1\"><input type=\"submit\" value=\"交\"><button>按</button></form>A", "按A");
    row("select", "<select><option>甲</option></select>A", "A");
    row("svg", "<svg><script>alert(1)</script><a xlink:href=\"javascript:x\">s</a></svg>A", "A");
    row("math", "<math><mi>x</mi></math>A", "A");
    row("template", "<template><img src=x onerror=alert(1)></template>A", "A");
    // id, name and class are all dropped, leaving the bare span.
    row("ids and names", "<span id=\"result_42\" name=\"answer_42\" class=\"Answer\">x</span>", "<span>x</span>");
    row("unknown tag", "<o:p>字</o:p>", "字");
    // A style loading a url, holding an expression or using backslash escapes loses the whole
    // attribute.
    row("style loading", "<span style=\"background:url(javascript:x)\">x</span>", "<span>x</span>");
    row("style expression", "<span style=\"width:expression(alert(1))\">x</span>", "<span>x</span>");
    row("style escapes", "<span style=\"background:u\\72l(x)\">x</span>", "<span>x</span>");
    // The single-quoted title keeps its tags as attribute text, rewritten in double quotes with
    // the quote and brackets escaped.
    row("attribute breaking out", "<span title='a\"><script>x</script>'>t</span>",
        "<span title=\"a&quot;&gt;&lt;script&gt;x&lt;/script&gt;\">t</span>");
}

void TestBankText::clean() {
    QFETCH(QString, bank);
    QFETCH(QString, page);
    QCOMPARE(pages::cleanBankHtml(bank), page);
    // Cleaning is stable: clean text comes out as it went in.
    QCOMPARE(pages::cleanBankHtml(page), page);
}

void TestBankText::plainTextIsUntouched() {
    // A surrogate pair, a control character, quotes and a lone > are all plain text, and repeating
    // the string checks more than one copy.
    const QString text = QStringLiteral("阿司匹林 \"x\" 'y' > 𠮷 \u0001").repeated(2);
    QCOMPARE(pages::cleanBankHtml(text), text);
    // When nothing changes the input is returned without a copy.
    QVERIFY(pages::cleanBankHtml(text).isSharedWith(text));
    QCOMPARE(pages::cleanBankHtml(QString()), QString());
}

// Nesting the parser cannot take safely is shown as text; nothing crashes and the tags cannot act.
void TestBankText::deepNestingIsShownAsText() {
    // 200000 open divs, with a script after them.
    const QString deep = QStringLiteral("<div>").repeated(200000) + QStringLiteral("<script>alert(1)</script>");
    const QString page = pages::cleanBankHtml(deep);
    // No '<' is left anywhere, so the trailing script is escaped along with the divs.
    QVERIFY(!page.contains(u'<'));
    QVERIFY(page.startsWith(QStringLiteral("&lt;div&gt;")));

    // Many void tags are fine: they nest nothing.
    const QString lines = QStringLiteral("行<br>").repeated(20000);
    QCOMPARE(pages::cleanBankHtml(lines), lines);
}

void TestBankText::attributeText() {
    QString out;
    // In attribute text the double quote, &, < and > are escaped, but the single quote is not,
    // since attributes are always written in double quotes.
    pages::appendAttributeText(out, u"A\"B&C<D>'");
    QCOMPARE(out, QStringLiteral("A&quot;B&amp;C&lt;D&gt;'"));
    out.clear();
    // Text escaping leaves the double quote as it is.
    pages::appendEscapedText(out, u"A\"B&C<D>");
    QCOMPARE(out, QStringLiteral("A\"B&amp;C&lt;D&gt;"));
}

QTEST_GUILESS_MAIN(TestBankText)
#include "tst_banktext.moc"
