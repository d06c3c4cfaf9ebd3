/*
 * Derives a device's display name and badge state, and hashes all four fields so that equal
 * devices hash alike.
 */
#include "AndroidDevice.h"

#include <QHashFunctions>

QString AndroidDevice::displayName() const
{
    if (model.isEmpty())
        return id;
    return QString(model).replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString AndroidDevice::shortState() const
{
    return lacksPermissions() ? QStringLiteral("no permissions") : state;
}

size_t qHash(const AndroidDevice &d, size_t seed)
{
    return qHashMulti(seed, d.id, d.state, d.model, d.transport);
}
