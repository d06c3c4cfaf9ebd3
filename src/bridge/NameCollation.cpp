/*
 * Orders names as the Russian interface sorts them, case-insensitively and without numeric
 * ordering, through one collator built per thread.
 */
#include "NameCollation.h"

#include "InterfaceLocale.h"

const QCollator &NameCollation::collator()
{
    thread_local const QCollator c = [] {
        QCollator made{InterfaceLocale::locale()};
        made.setCaseSensitivity(Qt::CaseInsensitive);
        made.setNumericMode(false);
        return made;
    }();
    return c;
}

int NameCollation::compare(const QString &a, const QString &b) { return collator().compare(a, b); }
