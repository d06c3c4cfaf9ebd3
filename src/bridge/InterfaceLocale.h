#pragma once

#include <QLocale>

// The locale the interface writes in: Russian, whatever the machine's own locale. Dates, times
// and the order of names follow it, so a computer set to English or C shows no English month.
namespace InterfaceLocale {

QLocale locale();

} // namespace InterfaceLocale
