#include "rds/RdsSource.h"

namespace rds
{

RdsSource::~RdsSource() = default;

} // namespace rds
