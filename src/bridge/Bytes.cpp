/*
 * Formats byte counts as short decimal sizes and writes Russian month counts. shortText picks the
 * largest unit the count reaches, rounds it with scaled, moves up one unit when the rounding
 * reaches 1000, and groups the whole part. split cuts that text at its unit space. months chooses
 * the noun form from the last one or two digits.
 */
#include "Bytes.h"

namespace Bytes {

namespace {

struct Unit {
    qint64 size;
    int fractionDigits;
    const char16_t *name;
};

constexpr Unit units[] = {
    {1000, 0, u"КБ"},
    {1000 * 1000, 1, u"МБ"},
    {1000 * 1000 * 1000, 2, u"ГБ"},
};

// Rounded to `digits` fraction digits, half away from zero, in units of 10^-digits.
qint64 scaled(qint64 bytes, const Unit &unit)
{
    qint64 factor = 1;
    for (int i = 0; i < unit.fractionDigits; ++i)
        factor *= 10;
    // The 128-bit product cannot overflow: 1549999 bytes in МБ becomes (15499990 + 500000) /
    // 1000000 = 15, which reads "1,5".
    const __int128 numerator = __int128(bytes) * factor;
    return qint64((numerator + unit.size / 2) / unit.size);
}

QString grouped(qint64 whole)
{
    QString digits = QString::number(whole);
    // Thousands are grouped with a no-break space: a number never breaks inside either.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QChar(0x00A0));
    return digits;
}

} // namespace

QString shortText(std::optional<qint64> bytes)
{
    if (!bytes || *bytes < 1)
        return QStringLiteral("—");
    int u = 0;
    // Counts under 1000 stay in КБ: 999 bytes scale to (999 + 500) / 1000 = 1, giving "1 КБ".
    while (u + 1 < int(std::size(units)) && *bytes >= units[u + 1].size)
        ++u;
    qint64 value = scaled(*bytes, units[u]);
    qint64 factor = 1;
    for (int i = 0; i < units[u].fractionDigits; ++i)
        factor *= 10;
    // 999 999 bytes round to "1000 КБ": say "1 МБ" instead.
    if (value >= 1000 * factor && u + 1 < int(std::size(units))) {
        ++u;
        value = scaled(*bytes, units[u]);
        factor = 1;
        for (int i = 0; i < units[u].fractionDigits; ++i)
            factor *= 10;
    }
    // Less than half a kilobyte still reads as a size, not as zero.
    if (value == 0)
        value = 1;
    // Grouping shows only in ГБ, where 1234000000000 bytes read "1 234 ГБ".
    QString text = grouped(value / factor);
    if (factor > 1) {
        QString fraction = QString::number(value % factor).rightJustified(units[u].fractionDigits, QLatin1Char('0'));
        // Trailing zeros are dropped, so 3,20 ГБ reads "3,2 ГБ" and 2,00 ГБ reads "2 ГБ".
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        if (!fraction.isEmpty())
            text += QLatin1Char(',') + fraction;
    }
    return text + kUnitSpace + QString::fromUtf16(units[u].name);
}

Split split(std::optional<qint64> bytes)
{
    const QString text = shortText(bytes);
    if (text == QStringLiteral("—"))
        return {text, QString()};
    // Takes the last no-break space, because the number's thousands groups use the same character.
    const qsizetype space = text.lastIndexOf(kUnitSpace);
    if (space < 0)
        return {text, QString()};
    return {text.left(space), text.mid(space + 1)};
}

QString months(qint64 count)
{
    // 111 has last two digits 11 and takes "месяцев"; 21 ends in 1 and takes "месяц".
    const qint64 lastTwo = count % 100;
    const qint64 last = count % 10;
    const char16_t *noun = u"месяцев";
    if (lastTwo >= 11 && lastTwo <= 14)
        noun = u"месяцев";
    else if (last >= 2 && last <= 4)
        noun = u"месяца";
    else if (last == 1)
        noun = u"месяц";
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf16(noun);
}

} // namespace Bytes
