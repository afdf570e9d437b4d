#include "platform/session/SingleInstance.h"

#include "platform/session/SingleInstanceLocal.h"

namespace platform
{

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

std::unique_ptr<SingleInstance> createSingleInstance()
{
    return std::make_unique<SingleInstanceLocal>();
}

} // namespace platform
