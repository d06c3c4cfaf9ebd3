/*
 * Checks splitLines, indexOfChar and forEachOf against plain loops written here, over random texts
 * from seeded generators so every run sees the same inputs. splitLines must cut at seven break
 * characters and drop empty pieces. indexOfChar must return the first match at or after a start,
 * or -1. forEachOf must report each match in order and return false once its callback asks to
 * stop.
 */
#include "bridge/TextLines.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The rule written the slow, obvious way.
QStringList referenceLines(const QString &text)
{
    QStringList lines;
    QString current;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Only these seven code units end a line. A break right after another, or at either end,
        // leaves an empty piece that the check on current drops, so "\r\n" acts as one gap.
        if (u == '\n' || u == '\v' || u == '\f' || u == '\r' || u == 0x85 || u == 0x2028 || u == 0x2029) {
            if (!current.isEmpty())
                lines << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

TEST(TextLines, EveryBreakCharacterAtEveryPosition)
{
    const char16_t breaks[] = {u'\n', u'\v', u'\f', u'\r', 0x85, 0x2028, 0x2029};
    // The non-breaks include code units right beside the break values, such as 0x09, 0x0E, 0x84,
    // 0x86, 0x2027 and 0x202A, so a range test that is off by one in splitLines would show up.
    const char16_t others[] = {u'a', u'~', 0x0E, 0x09, 0x84, 0x86, 0x0430, 0x2027, 0x202A, 0xFFFF, 0x00};
    QRandomGenerator random(7);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = random.bounded(0, 60);
        for (int i = 0; i < length; ++i) {
            // About one character in six is a break, so the texts hold runs of breaks as well as
            // longer lines.
            const bool isBreak = random.bounded(6) == 0;
            text += QChar(isBreak ? breaks[random.bounded(int(std::size(breaks)))]
                                  : others[random.bounded(int(std::size(others)))]);
        }
        ASSERT_EQ(splitLines(text), referenceLines(text)) << round;
    }
    // CRLF endings and a blank line give no empty entries: only a and b come back.
    EXPECT_EQ(splitLines(QStringLiteral("a\r\nb\r\n\r\n")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(splitLines(QString()).isEmpty());
}

// The one-character search against the obvious loop: every start, the wanted character at
// every position of texts shorter and longer than one block of the scan.
TEST(TextLines, IndexOfCharFindsTheFirstFromEveryStart)
{
    const char16_t alphabet[] = {u'=', u'/', u'a', u' ', 0x3D00, 0x003C, 0x203D, 0xFFFF, 0x00};
    QRandomGenerator random(11);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = random.bounded(0, 40);
        for (int i = 0; i < length; ++i)
            text += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
        for (char16_t wanted : {u'=', u'/'}) {
            // The start runs to one past the end, where nothing can be found and the expected
            // answer stays -1.
            for (qsizetype from = 0; from <= text.size() + 1; ++from) {
                qsizetype expected = -1;
                for (qsizetype i = from; i < text.size() && expected < 0; ++i)
                    if (text[i] == QChar(wanted))
                        expected = i;
                ASSERT_EQ(indexOfChar(text, wanted, from), expected) << round << " from " << from;
            }
        }
    }
    EXPECT_EQ(indexOfChar(QStringView(), u'='), -1);
}

// Every occurrence against the obvious loop, in texts shorter and longer than a block of the
// scan, and a stop asked for after each count of them.
TEST(TextLines, ForEachOfFindsEveryOneInOrderAndStopsWhenAsked)
{
    const char16_t alphabet[] = {u'\n', u'a', 0x0A00, 0x000B, 0xFFFF, 0x00};
    QRandomGenerator random(13);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = random.bounded(0, 80);
        for (int i = 0; i < length; ++i)
            text += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
        QList<qsizetype> expected;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] == QLatin1Char('\n'))
                expected << i;
        QList<qsizetype> found;
        EXPECT_TRUE(forEachOf(text, u'\n', [&](qsizetype at) {
            found << at;
            return true;
        }));
        ASSERT_EQ(found, expected) << round;
        // The callback returns false on the stop-th hit, so forEachOf must give false even when
        // that hit is the last one in the text.
        for (qsizetype stop = 1; stop <= expected.size(); ++stop) {
            found.clear();
            EXPECT_FALSE(forEachOf(text, u'\n', [&](qsizetype at) {
                found << at;
                return found.size() < stop;
            }));
            ASSERT_EQ(found, expected.mid(0, stop)) << round << " stopped after " << stop;
        }
    }
}

} // namespace
