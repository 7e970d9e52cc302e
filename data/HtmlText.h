#pragma once
// Texts that come from outside as bits of HTML (the emergency centre's feed
// items) made into plain text to show and print as they are: the tags of HTML
// go, a line break or the end of a paragraph becomes a line break, character
// references are decoded once. Nothing of it is ever handed to a rich-text
// widget, so markup in such a text can never change what a window shows.
#include <QString>

namespace quadrillo {

// Decodes "&amp;", "&quot;", "&#39;", "&#x27;" and the named references of
// HTML 4 (Latin-1 letters, typographic quotes and dashes, the euro sign...)
// in one pass: "&amp;lt;" gives "&lt;". An unknown name, a reference without
// its ";" and a number that is no character stay as they were written.
QString decodeHtmlEntities(const QString &text);

enum class LineBreaks {
    Keep,    // <br>, <p>, </p>, </div>, </li>, </tr> and headings end a line ("\r\n")
    Blank,   // they become a blank, and line breaks too (titles: one line)
};

// Removes the tags of HTML elements (with the content of <script> and
// <style>) and comments, then decodes the character references. A "<" that
// does not open an HTML element ("<A8>", "a < b") is text and stays.
// Blanks at either end go.
QString htmlToPlainText(const QString &text, LineBreaks breaks = LineBreaks::Keep);

} // namespace quadrillo
