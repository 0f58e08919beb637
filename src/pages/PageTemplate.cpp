#include "pages/PageTemplate.h"

#include "pages/PageCommand.h"
#include "pages/PageKeys.h"

#include <QUrl>

namespace pages {

namespace {

// Each script is one line: the functions follow one another directly and nothing depends on line breaks.

// Each script is one line: the functions follow one another directly and nothing depends on line breaks. Ids
// and captions come from the page vocabulary, so the scripts and the renderers cannot drift apart.

QString jsText(QStringView text) {
    return QString(u'"' + text + u'"');
}
QString jsText(QLatin1StringView text) {
    return QString(u'"' + text + u'"');
}

QString showAnswerScript() {
    return QStringLiteral("function showAnswer(object,msg){if(object.value==") + jsText(caption::showAnswer) +
           QStringLiteral("){object.value=") + jsText(caption::hideAnswer) +
           QStringLiteral(";document.getElementById(msg).style.display=\"\";}else{object.value=") +
           jsText(caption::showAnswer) + QStringLiteral(";document.getElementById(msg).style.display=\"none\";}}");
}

QString scbtScript() {
    return QStringLiteral("function scbt(object){if(object.value==") + jsText(caption::addFavourite) +
           QStringLiteral("){object.value=") + jsText(caption::removeFavourite) +
           QStringLiteral(";}else{object.value=") + jsText(caption::addFavourite) + QStringLiteral(";}}");
}

// Sets result_<id> from the comparison with the right answer held by answer_result_<id>.
QString judgeScript() {
    return QStringLiteral("var answer=document.getElementById(") + jsText(prefix::answerResult) +
           QStringLiteral("+id).getAttribute(\"value\");if(useranswer!==undefined&&useranswer===answer){"
                          "document.getElementById(") +
           jsText(prefix::result) +
           QStringLiteral("+id).setAttribute(\"value\",\"right\");}else{document.getElementById(") +
           jsText(prefix::result) + QStringLiteral("+id).setAttribute(\"value\",\"error\");}");
}

QString recordUserAnswerScript() {
    return QStringLiteral("document.getElementById(") + jsText(prefix::userAnswer) +
           QStringLiteral("+id).setAttribute(\"value\",useranswer);");
}

QString judge(bool exam) {
    return judgeScript() + (exam ? recordUserAnswerScript() : QString());
}

QString selectAnswer(bool exam) {
    return QStringLiteral("function selectAnswer(obj){var id=obj.name.split(\"_\")[1];var useranswer=obj.value;") +
           judge(exam) + QStringLiteral("}");
}

// Joins the ticked values of all inputs named answer_<id> in page order, then sorts the letters.
QString selectCheckboxAnswer(bool exam) {
    return QStringLiteral("function selectCheckboxAnswer(obj){var id=obj.name.split(\"_\")[1];"
                          "var boxes=document.getElementsByName(") +
           jsText(prefix::answer) +
           QStringLiteral("+id);var ticked=\"\";"
                          "for(var i=0;i<boxes.length;i++){if(boxes[i].checked){ticked+=boxes[i].value;}}"
                          "var useranswer=ticked.split(\"\").sort().join(\"\");") +
           judge(exam) + QStringLiteral("}");
}

// The selected option's value is a letter, or "daan" while the placeholder is selected.
QString bRadioSelect() {
    return QStringLiteral("function B_radio_select(obj){var id=obj.id.split(\"_\")[1];var useranswer=obj.value;") +
           judge(false) + QStringLiteral("}");
}

const QString kStyles = QStringLiteral(
    ".button{ width:85px; height:26px; line-height:23px; color:#FFFFFF; background-color:#21AFF3;  border: 1px solid "
    "#0F99DB; cursor:pointer;}"
    ".button:hover{background-color:#4EBFF5;  border: 1px solid #0F99DB; }"
    ".wk{background-color:#FFFFFF; padding:10px; border: 1px solid #92B4CF; margin-bottom:10px;overflow:hidden; }"
    ".wk:hover{ background-color:#CCE7F5;}");

// A chapter can hold a thousand frames. Frames out of sight are neither laid out nor painted until they come near
// the viewport, so the first screen does not wait for the whole chapter's layout; until then a frame counts with the
// height it last had, or that of a five-choice question in the practice window. Find, anchors and scrolling into
// view still reach them.
const QString kFrameRendering = QStringLiteral(".wk{content-visibility:auto;contain-intrinsic-size:auto 320px;}");

// Pieces 1 to 6 of both heads.
QString headStart(const QString& appPath) {
    return QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                          "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">") +
           QStringLiteral("<base href=\"") + QUrl::fromLocalFile(appPath).toString(QUrl::FullyEncoded) +
           QStringLiteral("\">") + QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">") +
           QStringLiteral("<head>") +
           QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />") +
           QStringLiteral("<title>无标题文档</title>");
}

// In this engine a navigation started while the document is still being parsed stops the parser, and the rest of
// the page never appears. Clicks (the only way a user starts a command) therefore do not act until parsing ends. The
// first screen of a long chapter shows, buttons and all, well before the rest is parsed (most of a second for a
// thousand questions, longer on a busy machine), so the user's last click of that time is made again once parsing
// has ended instead of being lost; the user-action recorder has already seen the real click. Clicks made by page
// script are dropped.
const QString kClickGuard = QStringLiteral(
    "<script>(function(){var held=null;document.addEventListener('click',function(e){"
    "if(document.readyState!=='loading'){return;}e.preventDefault();e.stopImmediatePropagation();"
    "if(e.isTrusted&&e.target instanceof Element){held=e.target;}},true);"
    "document.addEventListener('DOMContentLoaded',function(){var t=held;held=null;if(t&&t.isConnected){t.click();}});"
    "})();</script>");

} // namespace

QString standardHead(const QString& appPath) {
    return headStart(appPath) + QStringLiteral("<script>") + showAnswerScript() + scbtScript() + selectAnswer(false) +
           selectCheckboxAnswer(false) + bRadioSelect() + QStringLiteral("</script>") + kClickGuard +
           QStringLiteral("<style>") + kStyles + kFrameRendering + QStringLiteral("</style>") +
           QStringLiteral("</head>");
}

QString examHead(const QString& appPath) {
    return headStart(appPath) + QStringLiteral("<script>") + showAnswerScript() + scbtScript() + selectAnswer(true) +
           selectCheckboxAnswer(true) + QStringLiteral("</script>") + kClickGuard + QStringLiteral("</head>");
}

// The engine has no document.selection; clearing the window's selection is the equivalent that cannot throw.
// user-select:none does the actual blocking in this engine.
QString bodyOpening() {
    return QStringLiteral("<html><body onselectstart=\"return false\" "
                          "onselect=\"if(window.getSelection){window.getSelection().removeAllRanges();}\" "
                          "style=\"user-select:none;\">");
}

QString pageText(const QString& head, const QString& content) {
    return head + bodyOpening() + content + QString(pageClosing);
}

QString showpointScript(int questionNumber) {
    return QStringLiteral("function showpoint(){var e=document.getElementById(") +
           jsText(elementId(prefix::point, questionNumber)) +
           QStringLiteral(");if(e){e.scrollIntoView();}}showpoint();");
}

QString showallanswerScript() {
    return QStringLiteral("function showallanswer(){var inputs=document.getElementsByTagName(\"input\");"
                          "for(var i=0;i<inputs.length;i++){"
                          "if(inputs[i].type==\"button\"&&inputs[i].value==") +
           jsText(caption::showAnswer) + QStringLiteral("){inputs[i].click();}}}showallanswer();");
}

// Clicks older than this no longer count: a command follows its click at once.
constexpr int kUserActionMs = 10000;

// Runs after the page's own handler of the click (the window is the last stop of a bubbling click).
QString judgementReporterScript() {
    return QStringLiteral("window.addEventListener('click',function(e){var t=e.target;if(!(t instanceof "
                          "HTMLInputElement)||(t.type!=='radio'&&t.type!=='checkbox')){return;}var m=/^") +
           prefix::answer +
           QStringLiteral("(\\d+)$/.exec(t.getAttribute('name')||'');if(!m){return;}var r=document.getElementById(") +
           jsText(prefix::result) +
           QStringLiteral("+m[1]);var v=r&&r.getAttribute('value');if(v!=='right'&&v!=='error'){return;}"
                          "window.location.href='http://") +
           commandWordText(CommandWord::Judg) + QStringLiteral("'+m[1];},false);");
}

// A command uses up the oldest recent action that matches it, and only that one: quick ticks on one question's
// choices share a name, and each sends a command of its own.
QString userActionRecorderScript(bool withKeys, bool reportJudgements) {
    return QStringLiteral("(function(){if(window.__hostActions){return;}var actions=[];window.__hostActions=actions;"
                          "function record(a){a.time=performance.now();actions.push(a);if(actions.length>32)"
                          "{actions.shift();}}"
                          "window.addEventListener('click',function(e){if(!e.isTrusted||!(e.target instanceof Element))"
                          "{return;}record({id:e.target.id||'',name:e.target.getAttribute('name')||''});},true);"
                          "window.__hostTakeAction=function(id,name,namePrefix,maxAge,key){var now=performance.now();"
                          "while(actions.length&&now-actions[0].time>maxAge){actions.shift();}"
                          "for(var i=0;i<actions.length;i++){var a=actions[i];"
                          "if((id&&a.id===id)||(name&&a.name===name)||(namePrefix&&a.name.indexOf(namePrefix)===0)||"
                          "(key&&a.key===key)){actions.splice(i,1);return true;}}return false;};") +
           (withKeys ? pageKeysScript() : QString()) + (reportJudgements ? judgementReporterScript() : QString()) +
           QStringLiteral("})();");
}

QString takeUserActionScript(const PageCommand& command) {
    QString id;
    QString name;
    QString namePrefix;
    QString key;
    switch (command.word) {
    case CommandWord::Ctfk:
        id = elementId(prefix::scbt, command.levelId);
        break;
    case CommandWord::Ctsc:
        id = elementId(prefix::errorProblem, command.levelId);
        break;
    case CommandWord::Note:
        id = elementId(prefix::notes, command.levelId);
        break;
    case CommandWord::Stat:
    case CommandWord::Judg:
        name = elementId(prefix::answer, command.levelId);
        break;
    case CommandWord::Scbt:
        namePrefix = QString(prefix::answer);
        break;
    case CommandWord::Move:
    case CommandWord::Next:
    case CommandWord::Prev:
        key = commandWordText(command.word);
        break;
    case CommandWord::None:
        return QStringLiteral("false");
    }
    return QStringLiteral("(typeof __hostTakeAction==='function')&&__hostTakeAction(") + jsStringLiteral(id) + u',' +
           jsStringLiteral(name) + u',' + jsStringLiteral(namePrefix) + u',' + QString::number(kUserActionMs) + u',' +
           jsStringLiteral(key) + u')';
}

QString judgementScript(qint64 levelId) {
    return QStringLiteral("(function(){var id=") + jsText(QString::number(levelId)) +
           QStringLiteral(";var r=document.getElementById(") + jsText(prefix::result) +
           QStringLiteral("+id);var boxes=document.getElementsByName(") + jsText(prefix::answer) +
           QStringLiteral("+id);var ticked='',several=false;for(var i=0;i<boxes.length;i++){"
                          "if(boxes[i].type==='checkbox'){several=true;}if(boxes[i].checked){ticked+=boxes[i].value;}}"
                          "return [r?(r.getAttribute('value')||''):'',ticked.split('').sort().join(''),several];})()");
}

PageJudgement judgementFromScript(const QVariant& value) {
    const QVariantList parts = value.toList();
    if (parts.size() != 3) {
        return {};
    }
    return {parts.at(0).toString(), parts.at(1).toString(), parts.at(2).toBool()};
}

QString jsStringLiteral(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += u'\\';
            out += c;
        } else if (u >= 0x20 && u < 0x7f && u != u'<' && u != u'>') {
            out += c;
        } else {
            out += QStringLiteral("\\u%1").arg(static_cast<ushort>(u), 4, 16, QLatin1Char('0'));
        }
    }
    out += u'"';
    return out;
}

} // namespace pages
