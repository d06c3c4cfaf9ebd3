#include "PackageDump.h"

#include "PackageOutputLines.h"
#include "TextLines.h"

#include <QSet>

#include <algorithm>
#include <forward_list>
#include <iterator>
#include <optional>

namespace {

// UTF-16, as the dump is: a Latin-1 needle is widened again on every search.
constexpr QStringView kGrantedMarker(u": granted=");

QStringList sortedByCodePoint(const QSet<QStringView> &set)
{
    QList<QStringView> views(set.begin(), set.end());
    std::sort(views.begin(), views.end());
    QStringList list;
    list.reserve(views.size());
    for (QStringView view : views)
        list << view.toString();
    return list;
}

// A token is a run of characters between white space. The readers below find the tokens they
// want by a character each holds ("/", "="), so the rest of a line is never read character by
// character.

// End of the token that holds `at`.
qsizetype tokenEnd(QStringView line, qsizetype at)
{
    while (at < line.size() && !isSpaceChar(line[at].unicode()))
        ++at;
    return at;
}

// Index of the first `component` ("package/") in `text` at or after `from`, or -1. Found by its
// closing "/", which lines hold few of; a substring search stops at every "c" of "com.".
qsizetype indexOfComponent(QStringView text, QStringView component, qsizetype from = 0)
{
    const qsizetype length = component.size();
    for (qsizetype slash = indexOfChar(text, u'/', from + length - 1); slash >= 0;
         slash = indexOfChar(text, u'/', slash + 1)) {
        if (text.sliced(slash + 1 - length, length) == component)
            return slash + 1 - length;
    }
    return -1;
}

// Calls `visit(token)` for every token of `line` that begins with `component`.
template <typename F>
void forEachComponentToken(QStringView line, QStringView component, F &&visit)
{
    qsizetype at = indexOfComponent(line, component);
    while (at >= 0) {
        qsizetype next = at + 1;
        if (at == 0 || isSpaceChar(line[at - 1].unicode())) {
            next = tokenEnd(line, at + component.size());
            visit(line.sliced(at, next - at));
        }
        at = indexOfComponent(line, component, next);
    }
}

// Calls `visit(key, value)` for every token of `line` that holds an "=" with text on both sides:
// the key is the text before its first "=", the value all after it.
template <typename F>
void forEachKeyValue(QStringView line, F &&visit)
{
    qsizetype from = 0;
    for (qsizetype eq; (eq = indexOfChar(line, u'=', from)) >= 0;) {
        // No "=" lies between `from` (the end of the last token read) and this one: it is its token's first.
        qsizetype start = eq;
        while (start > from && !isSpaceChar(line[start - 1].unicode()))
            --start;
        const qsizetype end = tokenEnd(line, eq + 1);
        if (eq > start && end > eq + 1)
            visit(line.sliced(start, eq - start), line.sliced(eq + 1, end - eq - 1));
        from = end;
    }
}

QStringView stripComponentPunctuation(QStringView s)
{
    auto strip = [](QChar c) { return c == u':' || c == u',' || c == u'{' || c == u'}'; };
    qsizetype b = 0, e = s.size();
    while (b < e && strip(s[b]))
        ++b;
    while (e > b && strip(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// Whether one line of a runtime list names a permission, and then whether it is granted. Both
// readers of the list (the counts and the list itself) take exactly the lines this accepts.
std::optional<bool> grantOf(QStringView line, qsizetype marker)
{
    if (line.left(marker).trimmed().isEmpty())
        return std::nullopt;
    const QStringView value = line.mid(marker + kGrantedMarker.size());
    if (value.startsWith(u"true"))
        return true;
    if (value.startsWith(u"false"))
        return false;
    return std::nullopt;
}

AppPermission permissionOf(QStringView line, qsizetype marker, bool granted)
{
    AppPermission permission;
    permission.name = line.left(marker).trimmed().toString();
    permission.isGranted = granted;
    const QStringView value = line.mid(marker + kGrantedMarker.size());
    const qsizetype open = value.indexOf(u"flags=[");
    if (open >= 0) {
        const qsizetype from = open + 7;
        const qsizetype close = value.indexOf(u']', from);
        if (close >= 0) {
            // Android 8 and later join the flags with "|", Android 7 and older with blanks.
            const QStringView list = value.mid(from, close - from);
            qsizetype start = 0;
            for (qsizetype i = 0; i <= list.size(); ++i) {
                if (i < list.size() && list[i] != u'|' && !list[i].isSpace())
                    continue;
                if (i > start)
                    permission.flags << list.mid(start, i - start).toString();
                start = i + 1;
            }
        }
    }
    return permission;
}

// The one reading of a dump's layout, shared by both readers: which lines are the user's runtime
// permissions (the list under "runtime permissions:" in the user's "User N:" block, which ends at
// the first line that is not one of its entries; a user line switches blocks), which lines begin
// a section, and which belong to the hidden system copy.
class DumpLayout {
public:
    explicit DumpLayout(int userID) : m_userHeader(QStringLiteral("User %1:").arg(userID)) {}

    // Reads the next line (`line` is `raw` trimmed, not empty), giving each entry of the user's list
    // to `onEntry(line, marker, granted)`. False for a line of the hidden system copy, which
    // repeats what the installed package says and adds nothing to it.
    template <typename Entry>
    bool read(QStringView raw, QStringView line, Entry &&onEntry)
    {
        if (!m_userListEnded && !m_hiddenCopy) {
            if (line.front() == u'U' && line.startsWith(u"User ") && indexOfChar(line, u':') >= 0) {
                m_inUserBlock = line.startsWith(m_userHeader);
                m_inUserList = false;
            } else if (m_inUserList) {
                const qsizetype marker = line.indexOf(kGrantedMarker);
                if (marker < 0)
                    m_userListEnded = true;
                else if (const std::optional<bool> granted = grantOf(line, marker))
                    onEntry(line, marker, *granted);
            } else if (m_inUserBlock) {
                m_inUserList = line == u"runtime permissions:";
            }
        }
        // Every section of the dump begins with a heading at the left margin and holds only
        // indented lines.
        m_heading = line.back() == u':' && !raw.front().isSpace();
        if (m_heading)
            m_hiddenCopy = line == QLatin1StringView("Hidden system packages:");
        return !m_hiddenCopy;
    }

    // Whether the line just read begins a section.
    bool heading() const { return m_heading; }

private:
    QString m_userHeader;
    bool m_inUserBlock = false;
    bool m_inUserList = false;
    bool m_userListEnded = false;
    bool m_hiddenCopy = false;
    bool m_heading = false;
};

} // namespace

QList<AppPermission> PackageDump::runtimePermissions(QStringView text, int userID)
{
    QList<AppPermission> permissions;
    DumpLayout layout(userID);
    forEachLine(text, [&](QStringView raw) {
        const QStringView line = trimmedBlanks(raw);
        if (!line.isEmpty())
            layout.read(raw, line, [&](QStringView entry, qsizetype marker, bool granted) {
                permissions << permissionOf(entry, marker, granted);
            });
    });
    return permissions;
}

PackageDetails PackageDump::details(QStringView text, const QString &packageName)
{
    enum class Section { none, activity, receiver, service, provider };
    Section section = Section::none;
    bool declaredMode = false;
    bool runtimeMode = false;
    PackageDetails details;
    details.packageName = packageName;
    // The component names are views into `text`, copied once each when the sets are listed.
    QSet<QStringView> activities, receivers, services;
    std::forward_list<QString> rewrittenTokens; // what a view points into when a token is not a slice of `text`
    const QString component = packageName + QLatin1Char('/');

    struct KeyField {
        QLatin1StringView key;
        std::optional<QString> PackageDetails::*field;
    };
    const KeyField keys[] = {
        {QLatin1StringView("versionName"), &PackageDetails::versionName},
        {QLatin1StringView("versionCode"), &PackageDetails::versionCode},
        {QLatin1StringView("targetSdk"), &PackageDetails::targetSDK},
        {QLatin1StringView("minSdk"), &PackageDetails::minSDK},
        {QLatin1StringView("installerPackageName"), &PackageDetails::installer},
        {QLatin1StringView("dataDir"), &PackageDetails::dataDirectory},
        {QLatin1StringView("primaryCpuAbi"), &PackageDetails::primaryCPUABI},
    };
    bool seen[std::size(keys)] = {};

    // User 0's counts, taken from the lines the permission manager lists.
    const auto countEntry = [&](QStringView, qsizetype, bool granted) {
        ++details.runtimePermissionsTotal;
        details.runtimePermissionsGranted += granted ? 1 : 0;
    };
    DumpLayout layout(0);
    // The same split as forEachOutputLine, with the faster scan: a large application's
    // dump runs to hundreds of kilobytes.
    forEachLine(text, [&](QStringView raw) {
        const QStringView line = trimmedBlanks(raw);
        if (line.isEmpty() || !layout.read(raw, line, countEntry))
            return;
        // A heading ends a resolver table: "Registered ContentProviders:" lists "package/class" too, and
        // "Permissions:" names "package/uid", neither of them a service.
        if (layout.heading())
            section = Section::none;

        // Headings end with ":", package lines start with "P" and components hold a "/":
        // testing one character first keeps the common line cheap.
        const bool endsWithColon = line.back() == u':';
        if (endsWithColon && line.endsWith(QLatin1StringView("Resolver Table:"))) {
            const QString lower = line.toString().toLower();
            if (lower.contains(QLatin1StringView("activity")))
                section = Section::activity;
            else if (lower.contains(QLatin1StringView("receiver")))
                section = Section::receiver;
            else if (lower.contains(QLatin1StringView("service")))
                section = Section::service;
            else if (lower.contains(QLatin1StringView("provider")))
                section = Section::provider;
            else
                section = Section::none;
            return;
        }

        if (line.front() == u'P'
            && (line.startsWith(QLatin1StringView("Packages:")) || line.startsWith(QLatin1StringView("Package [")))) {
            section = Section::none;
        } else if (section != Section::none && indexOfComponent(line, component) >= 0) {
            QSet<QStringView> *target = section == Section::activity ? &activities
                : section == Section::receiver                     ? &receivers
                : section == Section::service                      ? &services
                                                                   : nullptr;
            forEachComponentToken(line, component, [&](QStringView token) {
                // Every occurrence of the prefix goes; nearly always there is just the leading one.
                QStringView cleaned = token.sliced(component.size());
                if (indexOfComponent(cleaned, component) >= 0) {
                    rewrittenTokens.push_front(token.toString().remove(component));
                    cleaned = rewrittenTokens.front();
                }
                const QStringView name = stripComponentPunctuation(cleaned);
                if (!name.isEmpty() && target)
                    target->insert(name);
            });
            return;
        }

        if (endsWithColon && line == QLatin1StringView("declared permissions:")) {
            declaredMode = true;
            runtimeMode = false;
            return;
        }
        if (endsWithColon && line == QLatin1StringView("runtime permissions:")) {
            runtimeMode = true;
            declaredMode = false;
            return;
        }
        if (endsWithColon && line.endsWith(QLatin1StringView("permissions:"))) {
            declaredMode = runtimeMode = false;
            return;
        }
        // The entries of a runtime list: user 0's are counted above, the other users' nowhere.
        if (runtimeMode && line.contains(kGrantedMarker))
            return;
        if (declaredMode && indexOfChar(line, u':') >= 0
            && (line.startsWith(QLatin1StringView("android.")) || line.startsWith(packageName))) {
            details.declaredPermissions << line.left(indexOfChar(line, u':')).toString();
            return;
        }

        // Only "key=value" tokens matter below; most lines have none.
        if (indexOfChar(line, u'=') < 0) {
            declaredMode = runtimeMode = false;
            return;
        }
        forEachKeyValue(line, [&](QStringView key, QStringView value) {
            for (size_t i = 0; i < std::size(keys); ++i) {
                if (key == keys[i].key) {
                    // The framework writes "null" for a value it does not have ("primaryCpuAbi=null"
                    // for an application without native code): the fact is absent, and as the
                    // first occurrence it still wins over any later line that repeats the key.
                    if (!seen[i]) {
                        seen[i] = true;
                        if (value != QLatin1StringView("null"))
                            details.*(keys[i].field) = value.toString();
                    }
                    break;
                }
            }
        });
        constexpr QStringView firstInstall(u"firstInstallTime=");
        constexpr QStringView lastUpdate(u"lastUpdateTime=");
        if (line.startsWith(firstInstall) && !details.firstInstallTime)
            details.firstInstallTime = line.mid(firstInstall.size()).toString();
        if (line.startsWith(lastUpdate) && !details.lastUpdateTime)
            details.lastUpdateTime = line.mid(lastUpdate.size()).toString();
        declaredMode = runtimeMode = false;
    });

    details.services = sortedByCodePoint(services);
    details.receivers = sortedByCodePoint(receivers);
    details.activities = sortedByCodePoint(activities);
    return details;
}
