/*
 * Builds the page's keyboard handling as JavaScript text that is spliced into the user-action
 * script, where `record` exists. The script caches the list of question elements, found by the
 * problem id prefix, and rebuilds it when window.__hostPieces changes or the first cached one is
 * detached. A capture-phase keydown handler finds the current question through inView, then
 * letters go to choose, J, K and the arrows to move, and Enter and Space to the show-answer
 * button. Past either end of the list, move navigates to a next or prev command address; send
 * first records an action keyed by that word so the host can match the command to a user action.
 */
#include "pages/PageKeys.h"

#include "pages/PageCommand.h"
#include "pages/PageVocabulary.h"

namespace pages {

namespace {

// Written with the page vocabulary's names in $-words, replaced below, so that the ids cannot drift apart. The
// current question's bar stands inside its frame, or outside a frame without padding (the examination's), whose
// first letters it would cover.
const char kKeys[] = R"JS(
var questions=null,pieces=0,current=null,marked=null,scrollQueued=false;
var LOOK={'border-color':'#21AFF3','box-shadow':'inset 4px 0 0 #21AFF3','outline':'','outline-offset':''};
var ITEM_LOOK={'outline':'2px solid #21AFF3','outline-offset':'2px'};
var OUTER_BAR='-5px 0 0 #21AFF3';
function all(){if(!questions||pieces!==window.__hostPieces||(questions.length&&!questions[0].isConnected)){
pieces=window.__hostPieces;questions=Array.prototype.slice.call(document.querySelectorAll('[id^="$PROBLEM"]'));}
return questions;}
function numberOf(q){return q.id.split('_')[1];}
function questionOf(n){return n?document.getElementById('$PROBLEM'+n):null;}
function frameOf(q){var f=q.closest('.wk');return f&&f.querySelectorAll('[id^="$PROBLEM"]').length===1?f:q;}
function mark(q){if(marked){marked.classList.remove('host-current','host-current-item');
for(var p in LOOK){marked.style.removeProperty(p);}}marked=null;current=q;if(!q){return;}marked=frameOf(q);
var item=marked===q;marked.classList.add(item?'host-current-item':'host-current');
var look=item?ITEM_LOOK:LOOK;for(var n in look){marked.style.setProperty(n,look[n]);}
if(!item&&parseFloat(getComputedStyle(marked).paddingLeft)<6){marked.style.setProperty('box-shadow',OUTER_BAR);}}
function visible(q){var r=frameOf(q).getBoundingClientRect();return r.bottom>0&&r.top<window.innerHeight;}
function topmost(){var list=all(),lo=0,hi=list.length,edge=Math.min(48,window.innerHeight/4);
while(lo<hi){var mid=(lo+hi)>>1;if(frameOf(list[mid]).getBoundingClientRect().bottom>edge){hi=mid;}else{lo=mid+1;}}
return list.length?list[Math.min(lo,list.length-1)]:null;}
function inView(){if(!current||!current.isConnected||!visible(current)){mark(topmost());}return current;}
function owner(e){var m=/_(\d+)$/.exec(e.getAttribute('name')||e.id||'');var q=m?questionOf(m[1]):null;
if(q){return q;}var f=e.closest('.wk');var inside=f?f.querySelectorAll('[id^="$PROBLEM"]'):[];
return inside.length===1?inside[0]:null;}
function typing(e){if(!e||!(e instanceof Element)){return false;}if(e.isContentEditable){return true;}var t=e.tagName;
if(t==='TEXTAREA'||t==='SELECT'){return true;}if(t!=='INPUT'){return false;}
return ['radio','checkbox','button','submit','reset','image'].indexOf((e.type||'').toLowerCase())<0;}
function send(word,n){record({id:'',name:'',key:word});window.location.href='http://'+word+n;}
function choose(q,letter){if(q.tagName==='SELECT'){for(var i=0;i<q.options.length;i++){
if(q.options[i].value===letter){q.value=letter;q.dispatchEvent(new Event('change',{bubbles:true}));return true;}}
return false;}var inputs=document.getElementsByName('$ANSWER'+numberOf(q));
for(var j=0;j<inputs.length;j++){var c=inputs[j];if((c.value||'').toUpperCase()===letter){
if(!c.disabled){record({id:c.id||'',name:c.getAttribute('name')||''});c.click();}return true;}}return false;}
function move(q,step){var list=all(),i=list.indexOf(q)+step;if(i<0||i>=list.length){
send(step>0?'$NEXT':'$PREV',numberOf(q));return;}var t=list[i];mark(t);var f=frameOf(t),r=f.getBoundingClientRect();
if(r.top<0||r.bottom>window.innerHeight){f.scrollIntoView({block:'start'});}var p=t.closest('[id^="$POINT"]');
if(p){send('$MOVE',p.id.split('_')[1]);}}
function toggleAnswer(q){var b=document.getElementById('$SHOW'+numberOf(q));if(!b){return false;}b.click();return true;}
document.addEventListener('DOMContentLoaded',function(){mark(topmost());});
window.addEventListener('scroll',function(){if(scrollQueued){return;}scrollQueued=true;
requestAnimationFrame(function(){scrollQueued=false;if(current&&!visible(current)){mark(topmost());}});},
{passive:true});
window.addEventListener('click',function(e){if(e.isTrusted&&e.target instanceof Element){var q=owner(e.target);
if(q){mark(q);}}},true);
window.addEventListener('keydown',function(e){if(!e.isTrusted||e.defaultPrevented||e.isComposing||e.keyCode===229||
e.ctrlKey||e.altKey||e.metaKey||e.shiftKey||document.readyState==='loading'){return;}
if(typing(e.target)||typing(document.activeElement)){return;}var q=inView();if(!q){return;}
var k=e.key,done=false;if(k.length===1&&/[a-l]/i.test(k)){var letter=k.toUpperCase();done=choose(q,letter);
if(!done&&(letter==='J'||letter==='K')){move(q,letter==='J'?1:-1);done=true;}}
else if(k==='ArrowRight'||k==='ArrowLeft'){move(q,k==='ArrowRight'?1:-1);done=true;}
else if(k==='Enter'||k===' '){
var a=document.activeElement;if(a&&a!==document.body&&a.blur){a.blur();}done=toggleAnswer(q);}
if(done){e.preventDefault();}},true);
)JS";

} // namespace

// The current question's frame is its .wk ancestor when that holds exactly one question, otherwise
// the question itself, which then gets the outline look; a frame whose left padding is under 6 px
// gets its bar drawn outside. topmost binary-searches the list, in document order, for the first
// frame whose bottom lies more than min(48, a quarter of the viewport) px down: with a 400 px
// viewport the edge is 48, with 160 px it is 40.
QString pageKeysScript() {
    QString script = QString::fromUtf8(kKeys);
    // Line breaks are dropped and nothing else, so a break in the raw text must never be the only
    // separator between two tokens.
    script.remove(u'\n');
    // No $-word starts another, so the replacement order does not matter; the command words come
    // from commandWordText, so the next, prev and move addresses the script writes are the ones
    // parsePageCommand reads.
    return script.replace(QLatin1String("$PROBLEM"), prefix::problem)
        .replace(QLatin1String("$ANSWER"), prefix::answer)
        .replace(QLatin1String("$POINT"), prefix::point)
        .replace(QLatin1String("$SHOW"), prefix::displayAnswer)
        .replace(QLatin1String("$NEXT"), commandWordText(CommandWord::Next))
        .replace(QLatin1String("$PREV"), commandWordText(CommandWord::Prev))
        .replace(QLatin1String("$MOVE"), commandWordText(CommandWord::Move));
}

} // namespace pages
