/*
 * Tests LogLine::parse on logcat threadtime lines and on lines that do not fit that form, checking
 * each field, the stored id and plainText. A line that fits yields timestamp, pid, tid, level
 * letter, tag and message. Any other line becomes a fallback: empty timestamp, pid and tid, level
 * info, tag logcat, and the trimmed text as its message. A recorded crash checks that messages
 * keep their indentation, and the last test fixes LogLevel's letters, order and display helpers.
 */
#include "core/LogLine.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The input text and the six fields it must yield. Fallback rows expect empty timestamp, pid and
// tid.
struct ParseCase {
    const char *name;
    QString text;
    QString timestamp, pid, tid;
    LogLevel level;
    QString tag, message;
};

QString u(const char *text) { return QString::fromUtf8(text); }

// Only plain spaces separate fields, and the date and time join with one space. The tag ends at
// the first colon and is trimmed. It becomes '—' when there is no colon or only blanks before it.
// The message keeps everything after the colon except one leading space, and trailing blanks of
// the line are trimmed. The level must be one upper-case letter, or the line falls back.
TEST(LogLineTest, ParsesThreadtimeAndFallbackLines)
{
    // U+00A0 is trimmed from both ends like an ordinary blank.
    const QString nbsp(QChar(0x00A0));
    const QList<ParseCase> cases = {
        {"threadtime", u("12-09 10:15:01.123  1234  5678 I ActivityManager: Start proc 4567:com.example/u0a12"),
         u("12-09 10:15:01.123"), u("1234"), u("5678"), LogLevel::info, u("ActivityManager"),
         u("Start proc 4567:com.example/u0a12")},
        {"padded tag", u("12-09 10:15:01.123  1000  1000 D  chatty  : uid=1000 expire 3 lines"), u("12-09 10:15:01.123"),
         u("1000"), u("1000"), LogLevel::debug, u("chatty"), u("uid=1000 expire 3 lines")},
        {"fatal", u("01-01 00:00:00.000 1 2 F libc: Fatal signal 11"), u("01-01 00:00:00.000"), u("1"), u("2"),
         LogLevel::fatal, u("libc"), u("Fatal signal 11")},
        {"cyrillic", u("01-01 00:00:00.000 1 2 W Тег: Привет, мир"), u("01-01 00:00:00.000"), u("1"), u("2"),
         LogLevel::warning, u("Тег"), u("Привет, мир")},
        {"no colon: dash tag", u("01-01 00:00:00.000 1 2 E no colon here"), u("01-01 00:00:00.000"), u("1"), u("2"),
         LogLevel::error, u("—"), u("no colon here")},
        {"blank before colon: dash tag", u("01-01 00:00:00.000 1 2 V    : after"), u("01-01 00:00:00.000"), u("1"),
         u("2"), LogLevel::verbose, u("—"), u("after")},
        {"empty message", u("01-01 00:00:00.000 1 2 I Tag:"), u("01-01 00:00:00.000"), u("1"), u("2"), LogLevel::info,
         u("Tag"), u("")},
        {"odd spacing", u("  12-09   10:15:01.123   1234 5678   W   Tag  :   msg  "), u("12-09 10:15:01.123"),
         u("1234"), u("5678"), LogLevel::warning, u("Tag"), u("  msg")},
        {"a stack frame keeps its tab", u("12-11 14:02:17.436  4410  4410 E AndroidRuntime: \tat a.B.c(B.java:1)"),
         u("12-11 14:02:17.436"), u("4410"), u("4410"), LogLevel::error, u("AndroidRuntime"), u("\tat a.B.c(B.java:1)")},
        {"no blank after the colon", u("01-01 00:00:00.000 1 2 I Tag:\tm"), u("01-01 00:00:00.000"), u("1"), u("2"),
         LogLevel::info, u("Tag"), u("\tm")},
        {"a tab does not separate", u("12-09\t10:15 1 2 3 I x"), u("12-09\t10:15 1"), u("2"), u("3"), LogLevel::info,
         u("—"), u("x")},
        {"no-break spaces trimmed", nbsp + u("01-01 00:00:00.000 1 2 D T: m") + nbsp, u("01-01 00:00:00.000"), u("1"),
         u("2"), LogLevel::debug, u("T"), u("m")},
        {"separator line", u("--------- beginning of main"), u(""), u(""), u(""), LogLevel::info, u("logcat"),
         u("--------- beginning of main")},
        {"lower-case level", u("01-01 00:00:00.000 1 2 i Tag: m"), u(""), u(""), u(""), LogLevel::info, u("logcat"),
         u("01-01 00:00:00.000 1 2 i Tag: m")},
        {"two-letter level", u("01-01 00:00:00.000 1 2 IW Tag: m"), u(""), u(""), u(""), LogLevel::info, u("logcat"),
         u("01-01 00:00:00.000 1 2 IW Tag: m")},
        {"five fields only", u(" 01-01 00:00:00.000 1 2 E "), u(""), u(""), u(""), LogLevel::info, u("logcat"),
         u("01-01 00:00:00.000 1 2 E")},
    };
    for (const ParseCase &c : cases) {
        // Labels every failure in this iteration with the row's name.
        SCOPED_TRACE(c.name);
        // The id passed in is stored unchanged, fallback lines included.
        const LogLine line = LogLine::parse(c.text, 7);
        EXPECT_EQ(line.id, 7);
        EXPECT_EQ(line.timestamp().toString(), c.timestamp);
        EXPECT_EQ(line.pid().toString(), c.pid);
        EXPECT_EQ(line.tid().toString(), c.tid);
        EXPECT_EQ(line.level, c.level);
        EXPECT_EQ(line.tag().toString(), c.tag);
        EXPECT_EQ(line.message().toString(), c.message);
        // A line built by make from the expected fields must compare equal to the parsed one.
        EXPECT_EQ(line, LogLine::make(7, c.timestamp, c.pid, c.tid, c.level, c.tag, c.message));
    }
}

// A crash as an Android 11 phone logs it: the frames under "FATAL EXCEPTION" begin with a tab,
// and the system's own notes may begin with blanks.
TEST(LogLineTest, MessagesOfACrashKeepTheirIndentation)
{
    // A recorded crash. Each non-empty row is parsed on its own and only its message is kept.
    QFile file(QStringLiteral(KESTREL_TEST_DATA "/phone-outputs/logcat-threadtime-crash.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList messages;
    for (const QString &text : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
        messages << LogLine::parse(text, 0).message().toString();
    // Of the 17 lines, 0 is the separator kept as a fallback message. 4 and 14 are frames
    // beginning with a tab, and 15 is a note beginning with two blanks.
    ASSERT_EQ(messages.size(), 17);
    EXPECT_EQ(messages[0], u("--------- beginning of crash"));
    EXPECT_EQ(messages[1], u("FATAL EXCEPTION: main"));
    EXPECT_EQ(messages[4], u("\tat android.app.ActivityThread.performLaunchActivity(ActivityThread.java:3449)"));
    EXPECT_EQ(messages[11].left(10), u("Caused by:"));
    EXPECT_EQ(messages[14], u("\t... 11 more"));
    EXPECT_EQ(messages[15], u("  Force finishing activity com.example.notes/.MainActivity"));
    EXPECT_EQ(messages[16], u("add tag=data_app_crash isTagEnabled=true flags=0x2"));
    // Saved as received.
    EXPECT_EQ(LogLine::parse(u("12-11 14:02:17.436  4410  4410 E AndroidRuntime: \tat x"), 0).plainText(),
              u("12-11 14:02:17.436 4410-4410 E/AndroidRuntime: \tat x"));
}

TEST(LogLineTest, PlainTextOfParsedAndFallbackLines)
{
    // plainText rebuilds 'timestamp pid-tid L/tag: message' with single spaces, so doubled blanks
    // vanish. A fallback has empty timestamp, pid and tid, which leaves ' - I/logcat: ' before its
    // text.
    EXPECT_EQ(LogLine::parse(u("12-09  10:15:01.123  1234  5678 I  AM : hi"), 0).plainText(),
              u("12-09 10:15:01.123 1234-5678 I/AM: hi"));
    EXPECT_EQ(LogLine::parse(u("--------- beginning of main"), 0).plainText(), u(" - I/logcat: --------- beginning of main"));
    EXPECT_EQ(LogLine::parse(u("01-01 00:00:00.000 1 2 E no colon"), 0).plainText(), u("01-01 00:00:00.000 1-2 E/—: no colon"));
}

TEST(LogLineTest, LevelsFollowLogcatOrderAndLetters)
{
    // allCases gives the levels in the order that order() numbers from zero.
    const QList<LogLevel> levels = allCases<LogLevel>();
    ASSERT_EQ(levels.size(), kLogLevelCount);
    QString letters;
    for (int i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(order(levels[i]), i);
        letters += rawValue(levels[i]);
        EXPECT_EQ(fromRawValue<LogLevel>(rawValue(levels[i])), levels[i]);
    }
    // One letter per level, from verbose to fatal.
    EXPECT_EQ(letters, u("VDIWEF"));
    EXPECT_LT(LogLevel::verbose, LogLevel::fatal);
    // Only one exact upper-case letter parses. Lower case, empty, doubled, padded or unknown
    // letters give nullopt.
    for (const char *raw : {"v", "", "II", " I", "X"})
        EXPECT_EQ(fromRawValue<LogLevel>(u(raw)), std::nullopt) << raw;
    EXPECT_EQ(title(LogLevel::warning), u("Warning"));
    EXPECT_EQ(tone(LogLevel::info), Tone::accent);
    EXPECT_EQ(tone(LogLevel::fatal), Tone::danger);
    EXPECT_EQ(icon(LogLevel::debug), u("ladybug"));
}

} // namespace
