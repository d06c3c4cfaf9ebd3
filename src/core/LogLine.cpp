/*
 * Parses logcat "threadtime" lines into LogLine values that keep one QString and store each field
 * as a start and length inside it, then rebuilds text from those fields. `parse` splits off five
 * space-separated fields and checks that the fifth is a known one-letter level. It joins date and
 * time by exactly one space, copying and re-parsing when they were further apart. It splits the
 * rest at its first colon into tag and message. Any line that fails these checks goes through
 * `fallback` and becomes an info line tagged "logcat". `make` builds a line from separate field
 * strings, and `operator==` compares field texts, not storage.
 */
#include "LogLine.h"

namespace {

const QString kDash = QStringLiteral("—");
const QString kLogcatTag = QStringLiteral("logcat");

} // namespace

// Works on views, so the result points into the caller's storage; `parse` relies on this to turn
// the view's data pointer back into an offset. Example: "\t a \t" gives "a", and an all-blank text
// gives an empty view.
QStringView trimmedLogText(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isLogWhitespace(text[begin].unicode()))
        ++begin;
    while (end > begin && isLogWhitespace(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

QStringView LogLine::tag() const
{
    switch (m_tagSource) {
    case TagSource::text:
        return view(m_tag);
    case TagSource::dash:
        return kDash;
    case TagSource::logcat:
        break;
    }
    return kLogcatTag;
}

QString LogLine::plainText() const
{
    QString text;
    // The reserve is only a size hint: the extra 8 covers the separators, and a short reserve
    // costs one reallocation, not wrong text.
    text.reserve(m_timestamp.length + m_pid.length + m_tid.length + tag().size() + m_message.length + 8);
    text.append(timestamp()).append(u' ').append(pid()).append(u'-').append(tid()).append(u' ');
    text.append(rawValue(level)).append(u'/').append(tag()).append(u": ").append(message());
    return text;
}

LogLine LogLine::parse(QString text, qint64 id)
{
    const qsizetype size = text.size();
    return parse(std::move(text), 0, size, id);
}

LogLine LogLine::parse(const QString &buffer, qsizetype start, qsizetype length, qint64 id)
{
    LogLine line;
    line.id = id;
    // Spans are offsets into the whole buffer, not into the slice, so a line parsed from a shared
    // buffer keeps that whole buffer's text alive.
    line.m_text = buffer;
    const QStringView all(line.m_text);
    const QStringView trimmed = trimmedLogText(all.sliced(start, length));
    const qint32 begin = qint32(trimmed.data() - all.data());
    const qint32 end = begin + qint32(trimmed.size());
    const char16_t *data = all.utf16();

    // Resets every field, so a line that failed part way through carries no half-filled spans; the
    // message is the whole trimmed range.
    auto fallback = [&] {
        line.level = LogLevel::info;
        line.m_timestamp = line.m_pid = line.m_tid = line.m_tag = Span{};
        line.m_tagSource = TagSource::logcat;
        line.m_message = Span{begin, end - begin};
        return line;
    };

    // The first five fields, each ended by a run of spaces (a tab does not separate).
    Span pieces[5];
    // Example: "01-02 03:04:05.678  123  456 D Tag: hi" gives the pieces "01-02", "03:04:05.678",
    // "123", "456" and "D"; reaching the end before the fifth piece starts falls back.
    qint32 i = begin;
    for (Span &piece : pieces) {
        while (i < end && data[i] == u' ')
            ++i;
        if (i == end)
            return fallback();
        piece.start = i;
        while (i < end && data[i] != u' ')
            ++i;
        piece.length = i - piece.start;
    }
    while (i < end && data[i] == u' ')
        ++i;
    // Something must follow the level (at least a tag or message), and the level must be exactly
    // one character, so "DE" or a missing sixth field both fall back.
    if (i == end || pieces[4].length != 1)
        return fallback(); // fewer than six fields, or no one-letter level
    const std::optional<LogLevel> level = logLevelFromLetter(data[pieces[4].start]);
    if (!level)
        return fallback();

    // Example: "01-02   03:04" is rebuilt as "01-02 03:04…" and parsed again. The copy then has
    // one space there, so the recursion stops after one step, but the line owns the copy instead
    // of sharing the buffer.
    if (pieces[1].start != pieces[0].start + pieces[0].length + 1) {
        // Date and time apart by more than one space: the stored text joins them by one.
        QString joined;
        joined.reserve(end - begin);
        joined.append(all.sliced(pieces[0].start, pieces[0].length)).append(u' ');
        joined.append(all.sliced(pieces[1].start, end - pieces[1].start));
        const qsizetype size = joined.size();
        return parse(std::move(joined), 0, size, id);
    }

    line.level = *level;
    // One span covers the date, the single space and the time, so `timestamp()` needs no joining.
    line.m_timestamp = Span{pieces[0].start, pieces[1].start + pieces[1].length - pieces[0].start};
    line.m_pid = pieces[2];
    line.m_tid = pieces[3];

    // Only the first colon splits: in "Tag: a: b" the tag is "Tag" and the message "a: b". With no
    // colon at all the tag stays empty (shown as "—") and the message is the whole rest.
    const QStringView rest = trimmedLogText(all.sliced(i, end - i));
    const qint32 restStart = qint32(rest.data() - all.data());
    const qsizetype colon = rest.indexOf(u':');
    QStringView tag;
    QStringView message = rest;
    if (colon >= 0) {
        tag = trimmedLogText(rest.first(colon));
        // logcat writes "tag: message": one blank parts them, and any further blank or tab is the
        // message's own (the frames of a stack trace begin with a tab).
        message = rest.sliced(colon + 1);
        if (message.startsWith(u' '))
            message = message.sliced(1);
    }
    line.m_message = Span{qint32(message.data() - all.data()), qint32(message.size())};
    // An empty message gets a zero-length span at the rest's start instead of wherever the sliced
    // view happened to point.
    if (message.isEmpty())
        line.m_message = Span{restStart, 0};
    if (tag.isEmpty()) {
        line.m_tagSource = TagSource::dash;
    } else {
        line.m_tagSource = TagSource::text;
        line.m_tag = Span{qint32(tag.data() - all.data()), qint32(tag.size())};
    }
    return line;
}

// Fields are appended back to back with no separators, and each span records its offset. An empty
// tag becomes the dash, so `make` never yields the "logcat" source.
LogLine LogLine::make(qint64 id, const QString &timestamp, const QString &pid, const QString &tid, LogLevel level,
                      const QString &tag, const QString &message)
{
    LogLine line;
    line.id = id;
    line.level = level;
    auto add = [&line](const QString &part) {
        const Span span{qint32(line.m_text.size()), qint32(part.size())};
        line.m_text.append(part);
        return span;
    };
    line.m_timestamp = add(timestamp);
    line.m_pid = add(pid);
    line.m_tid = add(tid);
    line.m_tag = add(tag);
    line.m_message = add(message);
    line.m_tagSource = tag.isEmpty() ? TagSource::dash : TagSource::text;
    return line;
}

// Compares the shown texts, so a parsed line and a `make` line with equal fields are equal even
// though their stored strings differ. A tag written as "—" also equals a missing tag.
bool LogLine::operator==(const LogLine &other) const
{
    return id == other.id && level == other.level && timestamp() == other.timestamp() && pid() == other.pid()
           && tid() == other.tid() && tag() == other.tag() && message() == other.message();
}
