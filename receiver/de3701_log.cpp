// The message pane: the program's log.
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "receiver/de3701.h"

// msgLineCount, not the document, tells whether the pane is empty: an empty document still holds
// one block. The first line goes into that block, and every later line opens a new one.
void TDE3701::AppendMessageLine(const QString &line)
{
    // QPlainTextEdit::appendPlainText swallows a leading empty line; count lines ourselves.
    QTextCursor c(MSG->document());
    c.movePosition(QTextCursor::End);
    if (msgLineCount > 0)
        c.insertBlock();
    c.insertText(line);
    ++msgLineCount;
}

void TDE3701::LogMessage(const QString &text)
{
    QString s = text;
    if (!s.contains(QChar('\n'))) {
        AppendMessageLine(s);
    } else {
        // A trailing line feed adds no empty line; two in a row add one.
        while (!s.isEmpty()) {
            // Example: "a\n\nb\n" appends "a", "" and "b", then the text is empty and the loop
            // ends.
            const qsizetype p = s.indexOf(QChar('\n'));
            AppendMessageLine(p < 0 ? s : s.left(p));
            s.remove(0, p < 0 ? s.size() : p + 1);
        }
    }
    QScrollBar *bar = MSG->verticalScrollBar();
    // Scrolls to the newest line, then pumps events so the pane updates while the caller keeps the
    // event loop busy.
    bar->setValue(bar->maximum());
    DoMessages();
}

QStringList TDE3701::MessageLines() const
{
    QStringList lines;
    // With no lines the document still has one empty block, which would otherwise come back as
    // [""].
    if (msgLineCount == 0)
        return lines;
    for (QTextBlock b = MSG->document()->begin(); b.isValid(); b = b.next())
        lines.append(b.text());
    return lines;
}

void TDE3701::ReplaceLastMessageLine(const QString &text)
{
    if (msgLineCount == 0) {
        AppendMessageLine(text);
        return;
    }
    QTextCursor c(MSG->document()->lastBlock());
    c.select(QTextCursor::BlockUnderCursor);
    // Only the text from the start to the end of the last block is selected, so the separator
    // before it stays and msgLineCount remains correct.
    c.movePosition(QTextCursor::StartOfBlock);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(text);
}

void TDE3701::MSGDblClick()
{
    MSG->clear();
    // The count is reset with the document so the next line fills the initial block instead of
    // opening a second one.
    msgLineCount = 0;
}

void TDE3701::DoMessages()
{
    QApplication::processEvents();
}
