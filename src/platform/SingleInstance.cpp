/*
 * Holds the base constructor and supplies SingleInstanceLocal as the implementation, owned by the
 * caller.
 */
#include "platform/SingleInstance.h"

#include "platform/SingleInstanceLocal.h"

namespace platform
{

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

std::unique_ptr<SingleInstance> createSingleInstance()
{
    return std::make_unique<SingleInstanceLocal>();
}

} // namespace platform
