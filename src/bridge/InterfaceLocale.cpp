/*
 * Builds a new Russian-language, Russia-region QLocale on every call.
 */
#include "InterfaceLocale.h"

QLocale InterfaceLocale::locale() { return QLocale(QLocale::Russian, QLocale::Russia); }
