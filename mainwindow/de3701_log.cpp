// The message pane: the program's log.
#include <QApplication>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

#include "core/program/activities.h"
#include "mainwindow/de3701.h"

void TDE3701::AppendMessageLine(const QString &line)
{
    // QPlainTextEdit::appendPlainText swallows a leading empty line, and the view
    // turns a carriage return into a break: the lines themselves are kept here.
    QTextCursor c(MSG->document());
    c.movePosition(QTextCursor::End);
    if (!msgLines.isEmpty())
        c.insertBlock();
    msgLastLineStart = c.position();
    c.insertText(line);
    msgLines.append(line);
    // A pane left running for days with the traffic logs on would otherwise
    // take all memory.
    if (msgLines.size() > MaxMessageLines)
        DropOldestMessageLines(MessageLinesDropped);
}

void TDE3701::DropOldestMessageLines(int count)
{
    // Each line takes as many positions in the view as it has characters (a
    // carriage return becomes a break of one), plus one for the break after it.
    int length = 0;
    for (int i = 0; i < count; ++i)
        length += static_cast<int>(msgLines.at(i).size()) + 1;
    QTextCursor c(MSG->document());
    c.setPosition(0);
    c.setPosition(length, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    msgLines.remove(0, count);
    msgLastLineStart -= length;
}

void TDE3701::LogMessage(const QString &text)
{
    QString s = text;
    if (!s.contains(QChar('\n'))) {
        AppendMessageLine(s);
    } else {
        // A trailing line feed adds no empty line; two in a row add one.
        while (!s.isEmpty()) {
            const qsizetype p = s.indexOf(QChar('\n'));
            AppendMessageLine(p < 0 ? s : s.left(p));
            s.remove(0, p < 0 ? s.size() : p + 1);
        }
    }
    ShowLastMessageLine();
    DoMessages();
}

void TDE3701::ShowLastMessageLine()
{
    // The pane counts the lines of wrapped text as it lays the blocks out,
    // and it lays them out as they come into view: the range can still grow
    // once the end is shown. Lay out what is in view until it holds.
    QScrollBar *bar = MSG->verticalScrollBar();
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(MSG->document()->documentLayout());
    for (int round = 0; round < 8; ++round) {
        bar->setValue(bar->maximum());
        if (!layout)
            break;
        const int before = bar->maximum();
        for (QTextBlock b = MSG->cursorForPosition(QPoint(0, 0)).block(); b.isValid(); b = b.next())
            layout->ensureBlockLayout(b);
        if (bar->maximum() == before)
            break;
    }
}

void TDE3701::MessagePaneLayoutChanging()
{
    QTextCursor end(MSG->document());
    end.movePosition(QTextCursor::End);
    if (!MSG->viewport()->rect().intersects(MSG->cursorRect(end)))
        return;   // scrolled back to read: left where it is
    // After the pane has handled the change and wrapped its lines anew.
    QTimer::singleShot(0, MSG, [this] { ShowLastMessageLine(); });
}

QStringList TDE3701::MessageLines() const { return msgLines; }

void TDE3701::ReplaceLastMessageLine(const QString &text)
{
    if (msgLines.isEmpty()) {
        AppendMessageLine(text);
        return;
    }
    QTextCursor c(MSG->document());
    c.setPosition(msgLastLineStart);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.insertText(text);
    msgLines.last() = text;
}

void TDE3701::MSGDblClick()
{
    MSG->clear();
    msgLines.clear();
    msgLastLineStart = 0;
}

void TDE3701::DoMessages()
{
    {
        // Marked: work put off until no handler runs can tell it is nested.
        const TActivityScope pump(TActivity::EventPump);
        QApplication::processEvents();
    }
    // With the receiver's messages logged, events run inside every exchange
    // and the queue's timer would nearly always strike in one of them: what
    // waited may also run here, between two exchanges of a long loop.
    Activities().RunWaiting(TQueueMoment::BetweenExchanges);
}
