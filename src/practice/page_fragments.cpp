#include "practice/page_fragments.h"

#include "practice/html_sanitiser.h"

#include <QStringBuilder>

namespace practice {

namespace {

constexpr int maxLetters = 15;

// Screen readers name the drop-down by the question's text after it.
QString dropDown(qint64 questionId, int letters) {
    return QStringLiteral(" <select name=\"cars\" id=\"a%1\" aria-labelledby=\"fan%1\"> "
                          "<option value=\"daan\" selected>答案 ")
               .arg(questionId) +
           letterList(letters) + QStringLiteral("</select>");
}

// "（第 3 题）" after a button's text; the number is the one the page shows.
QString buttonNameSuffix(const QString& number) {
    return number.isEmpty() ? QString()
                            : QStringLiteral("（第 %1 题）").arg(number.toHtmlEscaped());
}

QString shown(const QString& bankText, const TextMarker& mark) {
    const QString safe = safeBankHtml(bankText);
    return mark ? mark(safe) : safe;
}

} // namespace

QuestionClass classOfCode(int code) {
    if (code >= 1 && code <= 3)
        return QuestionClass::SingleAnswer;
    if (code >= 4 && code <= 7)
        return QuestionClass::MultipleAnswer;
    if (code == 8)
        return QuestionClass::Case;
    if (code == 9)
        return QuestionClass::Matching;
    return QuestionClass::Other;
}

QString headingFragment(const QString& title) {
    return QStringLiteral("&nbsp <b>") + safeBankHtml(title) + QStringLiteral("</b>");
}

QString groupTextFragment(int number, const QString& content, const TextMarker& mark) {
    return QStringLiteral("&nbsp") + QString::number(number) + QStringLiteral(".") +
           shown(content, mark);
}

QString pictureFragment(const QString& picurl, const QString& number) {
    return previewPictureFragment(picurl, number) + QStringLiteral("<br>");
}

QString numberedTextFragment(qint64 questionId, const QString& number, const QString& content,
                             const TextMarker& mark) {
    return QStringLiteral("&nbsp <span  id ='fan") % QString::number(questionId) %
           QStringLiteral("'>") % number % shown(content, mark) % QStringLiteral("</span>");
}

QString itemNumberInGroup(const store::Question& question, int place) {
    const QString own = question.itemnum.trimmed();
    return own.isEmpty() ? QString::number(place) : own;
}

QString letterList(int letters) {
    QString list;
    for (int k = 0; k < std::min(letters, maxLetters); ++k) {
        const QChar letter(u'A' + k);
        list += QStringLiteral("<option value=\"%1\">%1 ").arg(letter);
    }
    return list;
}

QString matchingFragment(int number, int item, qint64 questionId, const QString& content,
                         int letters, const TextMarker& mark) {
    return QStringLiteral("&nbsp%1.%2. ").arg(number).arg(item) + dropDown(questionId, letters) +
           QStringLiteral("<span id ='fan%1'>").arg(questionId) + shown(content, mark) +
           QStringLiteral("</span>");
}

QString optionFragment(QuestionClass questionClass, const store::Option& option,
                       const TextMarker& mark) {
    // Built in one allocation: a page holds thousands of these.
    const QString input = questionClass == QuestionClass::SingleAnswer
                              ? QStringLiteral(" <input type=\"radio\" id=\"")
                              : QStringLiteral(" <input type=\"checkbox\" id=\"");
    const QString separator = questionClass == QuestionClass::SingleAnswer
                                  ? QStringLiteral("\"  name=\"")
                                  : QStringLiteral("\" name=\"");
    // Screen readers name the option by its letter and text, which the
    // span holds; the text itself never goes into an attribute.
    const QString id = QString::number(option.id);
    return input % id % separator % QString::number(option.questionid) %
           QStringLiteral("\" value=\"") % option.code.toHtmlEscaped() %
           QStringLiteral("\" aria-labelledby=\"opt") % id % QStringLiteral("\"><span id=\"opt") %
           id % QStringLiteral("\">") % safeBankHtml(option.code) % QLatin1Char(':') %
           shown(option.content, mark) % QStringLiteral("</span><br>");
}

QString answerBlockFragment(const store::Question& question, const QString& number,
                            const TextMarker& mark) {
    const QString q = QString::number(question.id);
    const QString favouriteValue =
        question.scbt == store::flagSet ? QStringLiteral("取消收藏") : QStringLiteral("收藏本题");
    // Screen readers tell the buttons of one question from the next by the
    // number after the button's own text; the page keeps the text in front
    // when it turns a button's text over.
    const QString ofQuestion = buttonNameSuffix(number);
    return QStringLiteral(
               "<div  style=\"cursor:hand;\"><tr><td width=\"100%\"> <div align=\"right\" > "
               "<input id=\"xs") %
           q % QStringLiteral("\" onclick=\"xsda(this,'ansnote") % q %
           QStringLiteral("')\" name=\"sanyangxsda\" type=\"button\" value=\"显示答案\" "
                          "aria-label=\"显示答案") %
           ofQuestion %
           QStringLiteral(
               "\"/><input id=\"sc\"  onclick=\"scbt(this); window.location.href='http://scbt") %
           q % QStringLiteral("'\" name=\"sanyangscbt\" type=\"button\" value=\"") %
           favouriteValue % QStringLiteral("\" aria-label=\"") % favouriteValue % ofQuestion %
           QStringLiteral(
               "\"/><input  name=\"sanyangctfk\" onclick=\"window.location.href='http://ctfk") %
           q % QStringLiteral("'\" type=\"button\" value=\"错题反馈\" aria-label=\"错题反馈") %
           ofQuestion %
           QStringLiteral("\" /><input name=\"sanyangbj\" "
                          "onclick=\"window.location.href='http://note") %
           q % QStringLiteral("'\" type=\"button\" value=\"笔记\" aria-label=\"笔记") % ofQuestion %
           QStringLiteral("\" /> </div>"
                          "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</div>"
                          "<div  class=\"Answer\" id=\"ansnote") %
           q % QStringLiteral("\" value=\"") % question.answer.toHtmlEscaped() %
           QStringLiteral("\" style=\"display:none\">正确答案：") % safeBankHtml(question.answer) %
           QStringLiteral(" 答案解析：") % shown(question.explain, mark) %
           QStringLiteral("</div></td></tr> ");
}

QString noteFragment(qint64 questionId, const QString& note, const TextMarker& mark) {
    return QStringLiteral("<div class=\"mqnote\" id=\"note%1\"%2>")
               .arg(questionId)
               .arg(note.isEmpty() ? QStringLiteral(" style=\"display:none\"") : QString()) +
           noteBlockHtml(note, mark) + QStringLiteral("</div>");
}

QString noteBlockHtml(const QString& note, const TextMarker& mark) {
    if (note.isEmpty())
        return {};
    const QString text = noteHtml(note);
    return QStringLiteral("<b>我的笔记：</b>") + (mark ? mark(text) : text);
}

QString noteHtml(const QString& note) {
    QString text = note.toHtmlEscaped();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return text;
}

QString previewPictureFragment(const QString& picurl, const QString& number) {
    const QString alt = number.isEmpty()
                            ? QString()
                            : QStringLiteral("\" alt=\"第 %1 题附图").arg(number.toHtmlEscaped());
    return QStringLiteral("&nbsp<br><p> 如图所示：<img src=\"./") + picurl.toHtmlEscaped() + alt +
           QStringLiteral("\"> </p> ");
}

QString previewMatchingFragment(int number, int item, qint64 questionId, const QString& content,
                                int letters) {
    return QStringLiteral("&nbsp%1.%2. ").arg(number).arg(item) + dropDown(questionId, letters) +
           safeBankHtml(content);
}

QString previewAnswerFragment(const store::Question& question) {
    return QStringLiteral("<br> <br><div class=\"Answer\" id=\"ansnote%1\" value=\"")
               .arg(question.id) +
           question.answer.toHtmlEscaped() + QStringLiteral("\" style=\"display\">正确答案：") +
           safeBankHtml(question.answer) + QStringLiteral("</div></td></tr><br><br> ");
}

} // namespace practice
