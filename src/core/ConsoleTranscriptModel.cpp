/*
 * Presents the published console transcript as a Qt list model without copying it. The model
 * registers as a listener on the entry list and turns each list notification (reset, front trim,
 * append, edit, list gone) into the matching model signals, both for the full list and for the
 * filtered subset. While filtering, m_matches holds absolute positions, m_trimmed plus the list
 * index, so a front trim only drops leading matches, and sourceRow subtracts m_trimmed to get back
 * a list index. Per-entry measures follow the list's entries, not the visible rows. Each begin
 * hook stores what its end partner needs.
 */
#include "ConsoleTranscriptModel.h"

#include "core/ConsoleTranscript.h"

ConsoleTranscriptModel::ConsoleTranscriptModel(PublishedList<ConsoleEntry> &entries, QObject *parent)
    : QAbstractListModel(parent), m_entries(&entries), m_measures(size_t(entries.size()))
{
    m_entries->addListener(this);
}

ConsoleTranscriptModel::~ConsoleTranscriptModel()
{
    // Null after listGone, when there is no list left to unregister from.
    if (m_entries)
        m_entries->removeListener(this);
}

void ConsoleTranscriptModel::setSearchText(const QString &typed)
{
    m_typed = typed;
    const QString filter = typed.trimmed();
    const QString highlight = trimmedConsoleText(typed);
    // An unchanged filter means the same rows, so only a repaint for the highlight is signalled,
    // not a reset. Example: going from "adb" to "adb " keeps the filter "adb".
    if (filter == m_filter) {
        if (highlight != m_highlight) {
            m_highlight = highlight;
            if (rowCount() > 0)
                Q_EMIT dataChanged(index(0), index(rowCount() - 1));
        }
        return;
    }
    // A new filter can change any row, so the whole model resets; m_filter must be set before the
    // matches are collected.
    beginResetModel();
    m_filter = filter;
    m_highlight = highlight;
    collectMatches();
    endResetModel();
}

void ConsoleTranscriptModel::collectMatches()
{
    m_matches.clear();
    // Without a filter, m_matches stays empty and view rows map straight to list indexes.
    if (!m_entries || m_filter.isEmpty())
        return;
    const QList<ConsoleEntry> &entries = m_entries->get();
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (consoleEntryMatches(entries.at(i), m_filter))
            m_matches.push_back(m_trimmed + i);
}

const ConsoleEntry &ConsoleTranscriptModel::entryAt(int row) const { return m_entries->at(sourceRow(row)); }

int ConsoleTranscriptModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_entries)
        return 0;
    return int(isFiltering() ? qsizetype(m_matches.size()) : m_entries->size());
}

QString ConsoleTranscriptModel::accessibilityWord(ConsoleEntryKind kind)
{
    switch (kind) {
    case ConsoleEntryKind::command:
        return QStringLiteral("Команда");
    case ConsoleEntryKind::standardOutput:
        return QStringLiteral("Вывод");
    case ConsoleEntryKind::standardError:
        return QStringLiteral("Ошибка");
    case ConsoleEntryKind::system:
        return QStringLiteral("Система");
    }
    // Reached only for a value outside the listed kinds, which yields an empty word.
    return QString();
}

QVariant ConsoleTranscriptModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects rows outside rowCount, which is why entryAt can trust the row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ConsoleEntry &entry = entryAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return entry.text;
    case Qt::AccessibleTextRole:
        return accessibilityWord(entry.kind) + QStringLiteral(": ") + entry.text;
    case KindRole:
        return int(entry.kind);
    case TimestampRole:
        return entry.timestamp;
    case IdRole:
        return entry.id;
    default:
        return {};
    }
}

void ConsoleTranscriptModel::beginListReset() { beginResetModel(); }

void ConsoleTranscriptModel::endListReset()
{
    // After a list reset, indexes start at zero again, so the trim count and the measures restart
    // and the matches are collected from the new contents.
    m_trimmed = 0;
    m_measures.assign(size_t(m_entries->size()), RowMeasure());
    collectMatches();
    endResetModel();
}

void ConsoleTranscriptModel::beginFrontTrim(qsizetype count)
{
    // Kept for endFrontTrim, which runs once the list has dropped the entries.
    m_pendingTrim = count;
    if (!isFiltering()) {
        beginRemoveRows({}, 0, int(count - 1));
        return;
    }
    // Matches are ascending, so the leading matches below end are exactly the rows that vanish.
    // Example: m_trimmed 100 and count 10 give end 110; matches 102, 107 and 115 mean rows 0 and 1
    // are removed.
    const qint64 end = m_trimmed + count;
    m_pendingTrimMatches = 0;
    for (qint64 position : m_matches) {
        if (position >= end)
            break;
        ++m_pendingTrimMatches;
    }
    // If no match is trimmed, no rows are announced; endFrontTrim checks the same count before
    // ending the removal.
    if (m_pendingTrimMatches > 0)
        beginRemoveRows({}, 0, int(m_pendingTrimMatches - 1));
}

void ConsoleTranscriptModel::endFrontTrim()
{
    m_trimmed += m_pendingTrim;
    // Measures belong to list entries, so they lose the trimmed count even when no visible row
    // goes.
    m_measures.erase(m_measures.begin(), m_measures.begin() + m_pendingTrim);
    if (!isFiltering()) {
        endRemoveRows();
        return;
    }
    if (m_pendingTrimMatches > 0) {
        m_matches.erase(m_matches.begin(), m_matches.begin() + m_pendingTrimMatches);
        endRemoveRows();
    }
    m_pendingTrimMatches = 0;
}

void ConsoleTranscriptModel::beginAppend(qsizetype first, qsizetype last)
{
    m_appendFirst = first;
    m_appendLast = last;
    // While filtering, the insertion waits for endAppend, because whether the new entries match
    // can only be read once they are in the list.
    if (!isFiltering())
        beginInsertRows({}, int(first), int(last));
}

void ConsoleTranscriptModel::endAppend()
{
    // One measure is added per appended entry. Example: first 42 and last 44 add three.
    m_measures.resize(m_measures.size() + size_t(m_appendLast - m_appendFirst + 1));
    if (!isFiltering()) {
        endInsertRows();
        return;
    }
    // The new rows are readable only now; the matching ones come in after the others.
    std::vector<qint64> added;
    for (qsizetype i = m_appendFirst; i <= m_appendLast; ++i)
        if (consoleEntryMatches(m_entries->at(i), m_filter))
            added.push_back(m_trimmed + i);
    if (added.empty())
        return;
    // The new matches have higher positions than all older ones, so they become rows at the end.
    const int first = int(m_matches.size());
    beginInsertRows({}, first, first + int(added.size()) - 1);
    m_matches.insert(m_matches.end(), added.begin(), added.end());
    endInsertRows();
}

void ConsoleTranscriptModel::rowEdited(qsizetype row)
{
    // row is a list index; the measures use list indexes, and without a filter view rows are list
    // indexes too.
    m_measures[size_t(row)] = RowMeasure();
    if (!isFiltering()) {
        Q_EMIT dataChanged(index(int(row)), index(int(row)));
        return;
    }
    // An edit may move the row into or out of the matches.
    beginResetModel();
    collectMatches();
    endResetModel();
}

void ConsoleTranscriptModel::listGone()
{
    beginResetModel();
    // With the pointer cleared, rowCount returns 0 and the destructor skips removeListener.
    m_entries = nullptr;
    m_matches.clear();
    m_measures.clear();
    endResetModel();
}
