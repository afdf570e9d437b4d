/*
 * Reads the real date, which the sleeps added up do not move.
 */
#include "TallyClock.h"

QDateTime TallyClock::now() const
{
    return QDateTime::currentDateTime();
}
