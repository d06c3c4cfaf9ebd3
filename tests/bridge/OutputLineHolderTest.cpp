#include "bridge/OutputLineHolder.h"

#include <QList>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Output as a phone's shell prints it: Cyrillic (two bytes a letter), an emoji (four), CR LF
// line ends, an empty line, and no line feed at the very end.
const QByteArray kOutput = QStringLiteral("[ro.product.model]: [Pixel 8]\r\n"
                                          "Привет, мир 😀|000000818|0000819|\n"
                                          "\n"
                                          "tail without an end")
                               .toUtf8();

// Feeds `text` cut before each of `cuts` (positions in bytes, ascending) and hands back what
// went on, one piece per call that gave something, and the release at the end.
QList<QByteArray> feed(const QByteArray &text, const QList<qsizetype> &cuts, OutputLineHolder &holder)
{
    QList<QByteArray> pieces;
    qsizetype from = 0;
    QList<qsizetype> ends = cuts;
    ends << text.size();
    for (qsizetype cut : ends) {
        const QByteArray ready = holder.take(QByteArrayView(text).sliced(from, cut - from));
        if (!ready.isEmpty())
            pieces << ready;
        from = cut;
    }
    if (const QByteArray rest = holder.release(); !rest.isEmpty())
        pieces << rest;
    return pieces;
}

TEST(OutputLineHolder, ReadsCutAnywhereGoOnInWholeLines)
{
    // The four lines of the output, and where the reads below cut them.
    const qsizetype cr = kOutput.indexOf('\r');
    const qsizetype emptyLine = kOutput.indexOf("\n\n") + 1;
    const QByteArray model = kOutput.first(cr + 2);
    const QByteArray greeting = kOutput.sliced(cr + 2, emptyLine - (cr + 2));
    const QByteArray empty("\n");
    const QByteArray tail("tail without an end");
    const qsizetype letter = kOutput.indexOf("\xD0\x9F");
    const qsizetype emoji = kOutput.indexOf("\xF0\x9F");
    QList<qsizetype> everyByte;
    for (qsizetype i = 1; i < kOutput.size(); ++i)
        everyByte << i;
    struct Case {
        const char *name;
        QList<qsizetype> cuts;
        QList<QByteArray> pieces; // one per read that finished a line, then what was left
    };
    const Case cases[] = {
        {"one read", {}, {model + greeting + empty, tail}},
        {"between CR and LF", {cr + 1}, {model + greeting + empty, tail}},
        {"inside a two-byte letter", {letter + 1}, {model, greeting + empty, tail}},
        {"inside the emoji, twice", {emoji + 1, emoji + 3}, {model, greeting + empty, tail}},
        {"right after each line feed", {cr + 2, emptyLine, emptyLine + 1}, {model, greeting, empty, tail}},
        {"every byte alone", everyByte, {model, greeting, empty, tail}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OutputLineHolder holder;
        EXPECT_EQ(feed(kOutput, c.cuts, holder), c.pieces);
        EXPECT_FALSE(holder.isHolding());
    }
}

TEST(OutputLineHolder, NeverLosesDuplicatesOrSplitsALine)
{
    QRandomGenerator random(7);
    for (int round = 0; round < 2000; ++round) {
        QList<qsizetype> cuts;
        for (qsizetype i = 1; i < kOutput.size(); ++i)
            if (random.bounded(6) == 0)
                cuts << i;
        OutputLineHolder holder;
        const QList<QByteArray> pieces = feed(kOutput, cuts, holder);
        ASSERT_EQ(pieces.join(), kOutput);
        for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
            ASSERT_TRUE(pieces[i].endsWith('\n')) << pieces[i].toStdString();
        // Every piece is valid UTF-8: the cuts only ever fall at line ends.
        for (const QByteArray &piece : pieces)
            ASSERT_EQ(QString::fromUtf8(piece).toUtf8(), piece);
    }
}

TEST(OutputLineHolder, ALineLongerThanTheLimitGoesOnInPieces)
{
    OutputLineHolder holder(10);
    EXPECT_EQ(holder.take("abcdef"), QByteArray());
    EXPECT_TRUE(holder.isHolding());
    EXPECT_EQ(holder.take("ghijkl"), QByteArray("abcdefghijkl"));
    EXPECT_FALSE(holder.isHolding());
    EXPECT_EQ(holder.take("mn\nop"), QByteArray("mn\n"));
    EXPECT_EQ(holder.release(), QByteArray("op"));
    EXPECT_EQ(holder.release(), QByteArray());
}

} // namespace
