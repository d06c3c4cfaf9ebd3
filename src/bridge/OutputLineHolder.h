#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Holds back the unfinished last line of an output stream that is read in chunks, so that a
// line the child wrote at once is handed on whole however the reads cut it. Works on the bytes
// as read: a line feed never stands inside a multi-byte UTF-8 character, so what goes on ends
// between characters, and a carriage return before the line feed stays with its line.
class OutputLineHolder {
public:
    // A line longer than this goes on in pieces of about this size, so a stream that never
    // ends a line is still shown and never piles up.
    static constexpr qsizetype kLongestLine = 64 * 1024;

    explicit OutputLineHolder(qsizetype longestLine = kLongestLine) : m_longest(longestLine) {}

    // Takes a chunk as read and returns what may go on now: what was held and the chunk up to
    // and including its last line feed (nothing when no line was finished). The rest is held.
    QByteArray take(QByteArrayView chunk);
    // Everything held, for when the stream pauses or ends.
    QByteArray release();
    bool isHolding() const { return !m_held.isEmpty(); }

private:
    qsizetype m_longest;
    QByteArray m_held;
};
