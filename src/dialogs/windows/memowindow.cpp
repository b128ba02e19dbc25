#include "dialogs/windows/memowindow.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// A piece the box takes in within a few milliseconds, however short its lines.
constexpr qsizetype PieceCharacters = 8 * 1024;
constexpr int PieceLines = 100;
// Pieces added in one turn of the event loop, until this much time has gone; the box then
// still lays out and paints what changed.
constexpr qint64 TurnMilliseconds = 8;

bool EndsLine(QChar c)
{
    return c == u'\n' || c == u'\r';
}

} // namespace

TMemoWindow::TMemoWindow(const char* caption, int width, int height)
{
    setWindowTitle(caption);
    resize(width, height);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setGeometry(0, 0, width, height);
    PieceTimer.setInterval(0);
    PieceTimer.setSingleShot(true);
    connect(&PieceTimer, &QTimer::timeout, this, &TMemoWindow::AddPendingPieces);
}

void TMemoWindow::ShowText(const QString& text)
{
    Pending.clear();
    PendingLines = 0;
    PieceTimer.stop();
    if (Shown && *Shown == text)
        return;
    Memo1->setPlainText(text);   // caret and view at the top
    Memo1->verticalScrollBar()->setValue(0);
    Memo1->horizontalScrollBar()->setValue(0);
    Shown = text;
}

void TMemoWindow::AddLine(const QString& text)
{
    Shown.reset();
    qsizetype from = 0;
    do {
        qsizetype to = from;
        int lines = 0;
        for (; to < text.size() && to - from < PieceCharacters && lines < PieceLines; ++to)
            if (EndsLine(text[to]))
                ++lines;
        if (to < text.size() && text[to] == u'\n' && text[to - 1] == u'\r')
            ++to;   // "\r\n" stays one line break
        Pending.push_back({text.sliced(from, to - from), from == 0, lines});
        PendingLines += lines;
        from = to;
    } while (from < text.size());
    // What would push itself out of a box with a line limit at once is never added.
    const int limit = Memo1->maximumBlockCount();
    while (limit > 0 && PendingLines > limit && Pending.size() > 1) {
        PendingLines -= Pending.front().Lines;
        Pending.pop_front();
        Pending.front().StartsLine = true;
    }
    if (!PieceTimer.isActive())
        PieceTimer.start();
}

void TMemoWindow::AddPendingPieces()
{
    QElapsedTimer turn;
    turn.start();
    QScrollBar* bar = Memo1->verticalScrollBar();
    while (!Pending.empty() && turn.elapsed() < TurnMilliseconds) {
        const TPiece piece = std::move(Pending.front());
        Pending.pop_front();
        PendingLines -= piece.Lines;
        // A reader at the end goes on seeing the end, as with appendPlainText.
        const bool atEnd = bar->value() == bar->maximum();
        QTextCursor end(Memo1->document());
        end.movePosition(QTextCursor::End);
        // A line break at the end of the text, or at the start of the piece, already begins
        // a new line: another would show an empty line the text does not have.
        const bool brokenBefore = end.block().text().isEmpty();
        const bool breaksFirst = !piece.Text.isEmpty() && EndsLine(piece.Text.front());
        if (piece.StartsLine && !brokenBefore && !breaksFirst)
            end.insertBlock();
        end.insertText(piece.Text);
        if (atEnd)
            bar->setValue(bar->maximum());
    }
    if (!Pending.empty())
        PieceTimer.start();
}

void TMemoWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Memo1->setGeometry(0, 0, this->width(), this->height());
}
