#include "rbframework/RunLoop.h"

namespace rb {

void YieldToRunLoop() {}

} // namespace rb
