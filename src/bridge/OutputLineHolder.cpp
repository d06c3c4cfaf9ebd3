/*
 * Splits chunked stream bytes after the last line feed and holds the tail until a later chunk ends
 * it or it reaches the limit.
 */
#include "OutputLineHolder.h"

#include <utility>

QByteArray OutputLineHolder::take(QByteArrayView chunk)
{
    // With no line feed, lastIndexOf gives -1, so end is 0 and the whole chunk is held.
    const qsizetype end = chunk.lastIndexOf('\n') + 1;
    QByteArray ready;
    if (end > 0) {
        ready = std::exchange(m_held, QByteArray());
        ready.append(chunk.first(end));
    }
    m_held.append(chunk.sliced(end));
    if (m_held.size() >= m_longest)
        ready.append(release());
    return ready;
}

QByteArray OutputLineHolder::release()
{
    return std::exchange(m_held, QByteArray());
}
