#pragma once

#include <QStringList>

// Names holding what QString::arg reads as place markers ("%1", "%2", the localised "%L1") or an
// escaped percent sign: every line and text built from such a name must carry it as it is.
inline const QStringList kPlaceMarkerNames{
    QStringLiteral("late%1.txt"),   QStringLiteral("photo%2.jpg"),    QStringLiteral("%L1 отчёт"),
    QStringLiteral("100%% готово"), QStringLiteral("%1%2%3%L1%%.log"), QStringLiteral("it's %1 'quoted'"),
};
